/*
 * Draws numbers from a 32-bit state that wraps modulo 2^32.
 */
#include "wren/random.h"

namespace WREN {

void Random_15::reset(uint32_t seed)
{
  state = seed;
  normal_kept = false;
  normal_kept_value = 0.0;
}

int Random_15::next()
{
  // From seed 1 the state becomes 22695478, and the draw is 346.
  state = state * 22695477u + 1u;
  return static_cast<int>((state >> 16) & 0x7FFFu);
}

Random_15& program_random()
{
  static Random_15 generator;
  return generator;
}

}  // namespace WREN
