#pragma once
// A launcher that starts programs as the console launcher does and adds up the time spent
// inside them, so that a benchmark can subtract the model's time from a run's total.
#include <chrono>

#include "platform/ui/console_ui.h"

class Timed_standin : public platform::ui::Console_launcher {
 public:
  std::chrono::steady_clock::duration inside{};
  int runs = 0;
  platform::Process_result run(const platform::ui::Program& program) override
  {
    const auto start = std::chrono::steady_clock::now();
    platform::Process_result result = Console_launcher::run(program);
    inside += std::chrono::steady_clock::now() - start;
    ++runs;
    return result;
  }
};
