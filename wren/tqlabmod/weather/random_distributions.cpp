/*
 * Maps draws of the 15-bit generator to triangular and Weibull samples by inverting their
 * distribution functions, and to normal samples by rejection. The number of draws a call uses can
 * vary, so repeatable results need the same order of calls.
 */
#include "wren/tqlabmod/weather/random_distributions.h"

#include <algorithm>
#include <cmath>

namespace {
double uniform(WREN::Random_15& random)
{
  return static_cast<double>(random.next()) / WREN::Random_15::max_value;
}
}  // namespace

double triangle_random(double L, double H, double M, WREN::Random_15& random)
{
  if (!(H > L)) return L;
  M = std::clamp(M, L, H);
  // With L 0, H 10 and M 4, Fc is 0.4, and a draw of 0.1 gives sqrt(4 * 0.1 * 10) = 2.
  const double Fc = (M - L) / (H - L);
  const double RA = uniform(random);
  if (RA > Fc) return H - std::sqrt((1.0 - RA) * (H - M) * (H - L));
  return L + std::sqrt((M - L) * RA * (H - L));
}

double Weibull_random_32(double alpha, double beta, WREN::Random_15& random)
{
  if (!(alpha > 0.0)) return 0.0;
  double r;
  do {
    r = uniform(random);
  } while (r <= 0.0 || r >= 1.0);
  return beta * std::pow(-std::log(r), 1.0 / alpha);
}

double gasdev_normal_random(WREN::Random_15& random)
{
  if (random.normal_kept) {
    random.normal_kept = false;
    return random.normal_kept_value;
  }
  double a, b, rsq;
  do {
    a = 2.0 * random.next() / WREN::Random_15::max_value - 1.0;
    b = 2.0 * random.next() / WREN::Random_15::max_value - 1.0;
    rsq = a * a + b * b;
  } while (rsq >= 1.0 || rsq == 0.0);
  const double fac = std::sqrt(-2.0 * std::log(rsq) / rsq);
  random.normal_kept_value = a * fac;
  random.normal_kept = true;
  return b * fac;
}
