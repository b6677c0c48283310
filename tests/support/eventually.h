#pragma once
// Waiting for something a test cannot block on (a file another process writes, a child that
// another thread reaps): the condition is looked at again and again until it holds. The
// bound only keeps a broken build from hanging the suite; it lies far beyond what a loaded
// machine needs, so the verdict is what happened, never how soon.
#include <chrono>
#include <thread>

namespace test_support {

inline constexpr std::chrono::seconds hang_guard{120};

// Looks at `done` every few milliseconds until it holds or `bound` has passed; answers
// whether it holds.
template <class Done>
bool eventually(Done done, std::chrono::steady_clock::duration bound = hang_guard)
{
  const auto end = std::chrono::steady_clock::now() + bound;
  while (!done()) {
    if (std::chrono::steady_clock::now() > end) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  return true;
}

}  // namespace test_support
