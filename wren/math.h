#pragma once
// Small numeric helpers of the general library's mathematics module, shared by the
// growable arrays, the statistics, the soil hydraulics and the database code.
#include <cstdint>

// x * x.
double WREN_sqr(double x);

// Truncates a value to a whole multiple of `resolution` (> 0) with a tolerance of 1 % of a
// step: the value is moved away from zero by resolution / 100, divided by the resolution,
// truncated toward zero to a 32-bit integer and multiplied back. 0.29999 at 0.01 gives
// 0.3; 2.5 at 1 gives 2.
double WREN_clean_float(float value, double resolution);

// Piecewise-linear lookup: for the first i with table[i] <= x <= table[i+1], the value
// interpolated between values[i] and values[i+1] (values[i] when the two table points or
// the two values are equal). When no segment holds x, values[count - 1]; 0 when count is 0.
float interpolate(int x, const int* table, const float* values, int count);
float interpolate(float x, const float* table, const float* values, int count);
