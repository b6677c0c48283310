#pragma once
// Long work reports how far it got through a Progress_sink and lets the user's pending
// events through an Event_pump between its steps.
#include <cstdint>
#include <string_view>

namespace platform::ui {

class Event_pump {
 public:
  virtual ~Event_pump() = default;
  // Handles the user's events that are waiting, then returns. Must be safe to call often.
  virtual void pump() = 0;
};

class Progress_sink {
 public:
  virtual ~Progress_sink() = default;

  // A new step begins; its count is unknown until told.
  virtual void step(std::string_view text) = 0;
  // How much of the current step is done, as a count of a total...
  virtual void count_done(std::int64_t done, std::int64_t total) = 0;
  // ...or as a fraction from 0 to 1.
  virtual void fraction_done(double fraction) = 0;
  // The work has ended (completed or not).
  virtual void finished() = 0;

  // A step the user may stop: the display offers a way to stop it, and stop_requested()
  // answers true once the user took it. The work asks at the points where it can end with
  // what it has done kept; it says itself that it stopped. Without such a display the step
  // is a plain one that nothing stops.
  virtual void stoppable_step(std::string_view text) { step(text); }
  virtual bool stop_requested() const { return false; }
};

}  // namespace platform::ui
