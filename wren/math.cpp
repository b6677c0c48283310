#include "wren/math.h"

#include <cmath>

double WREN_sqr(double x)
{
  return x * x;
}

double WREN_clean_float(float value, double resolution)
{
  double moved = value > 0 ? value + 0.01 * resolution : value - 0.01 * resolution;
  double steps = std::trunc(moved / resolution);
  // A value that is not a number has no multiple; it stays as it is.
  if (std::isnan(steps)) return moved;
  // Quotients beyond 32 bits are outside the function's use; clamp rather than overflow.
  if (steps > 2147483647.0) steps = 2147483647.0;
  if (steps < -2147483648.0) steps = -2147483648.0;
  return static_cast<double>(static_cast<int32_t>(steps)) * resolution;
}

template <typename X>
static float interpolate_in(X x, const X* table, const float* values, int count)
{
  if (count <= 0) return 0.0f;
  for (int i = 0; i + 1 < count; ++i) {
    if (table[i] <= x && x <= table[i + 1]) {
      if (values[i] == values[i + 1] || table[i] == table[i + 1]) return values[i];
      return values[i] + (values[i + 1] - values[i]) * static_cast<float>(x - table[i]) /
                             static_cast<float>(table[i + 1] - table[i]);
    }
  }
  return values[count - 1];
}

float interpolate(int x, const int* table, const float* values, int count)
{
  return interpolate_in(x, table, values, count);
}

float interpolate(float x, const float* table, const float* values, int count)
{
  return interpolate_in(x, table, values, count);
}
