#pragma once
// The suite's own pseudo-random numbers: 15-bit integers (0 to 32767), the range the
// suite's random distributions are written for, from a generator whose sequence is fixed
// for a given seed and the same on every platform. Nothing reads the clock: a run that
// starts from a reset draws the same numbers every time.
#include <cstdint>

namespace WREN {

class Random_15 {
 public:
  static constexpr int max_value = 32767;

  // Starts as after reset().
  Random_15() { reset(); }
  virtual ~Random_15() = default;

  // Back to the start of the sequence of `seed` (1 unless given); the normal deviate kept
  // between draws is dropped.
  virtual void reset(uint32_t seed = 1);
  // The next number, 0 to 32767: a 32-bit linear congruential generator (multiplier
  // 22695477, increment 1) whose bits 16 to 30 are the result.
  virtual int next();

  // The second value of the last pair drawn by the polar method for normal deviates,
  // handed out by the next normal draw (kept with the generator so that a reset starts
  // both afresh).
  bool normal_kept = false;
  double normal_kept_value = 0.0;

 private:
  uint32_t state = 1;
};

// The program-wide generator, used wherever no other is given. Tests reset it.
Random_15& program_random();

}  // namespace WREN
