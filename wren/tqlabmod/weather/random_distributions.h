#pragma once
// Samples of continuous distributions for the weather generators (a storm's peak and
// duration, among others). Each uniform number u is a draw of the suite's 15-bit generator
// divided by 32767, so 0 and 1 are both possible. The generator is the program-wide one
// unless another is given; resetting it makes the samples repeat.
#include "wren/random.h"

// Triangular distribution with lower limit L, upper limit H and mode M: L for u = 0, H for
// u = 1, M for u = (M - L) / (H - L). When H is not above L the result is L; a mode
// outside L..H is taken at the nearer limit.
double triangle_random(double L, double H, double M, WREN::Random_15& random = WREN::program_random());

// Weibull distribution of shape alpha and scale beta: beta (-ln u)^(1 / alpha), with u
// drawn again while it is 0 or 1. A shape that is not positive gives 0.
double Weibull_random_32(double alpha, double beta, WREN::Random_15& random = WREN::program_random());

// Standard normal distribution (mean 0, deviation 1) by the polar method: one accepted
// pair of uniform draws gives two deviates; the second is kept with the generator and
// returned by the next call.
double gasdev_normal_random(WREN::Random_15& random = WREN::program_random());
