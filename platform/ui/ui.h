#pragma once
// The program-wide prompter, launcher, event pump and progress sink.
//
// Run logic reaches the user through these four. A program installs its own set once at
// start-up (a window program its window implementations); until then, and for every member
// left null, the console implementations on standard input, output and error are used.
// Tests install fakes (see fake_ui.h) and put the previous set back afterwards.
namespace platform::ui {

class Prompter;
class Launcher;
class Event_pump;
class Progress_sink;

struct Ui_set {
  Prompter* prompter = nullptr;
  Launcher* launcher = nullptr;
  Event_pump* event_pump = nullptr;
  Progress_sink* progress = nullptr;
};

Prompter& prompter();
Launcher& launcher();
Event_pump& event_pump();
Progress_sink& progress();

// Installs all four (null members: the console ones) and returns the set that was
// installed before. The objects must outlive their installation.
Ui_set install_ui(const Ui_set& set);
// The set installed now (null members: the console ones).
Ui_set installed_ui();
// Back to the console implementations.
void reset_ui();

}  // namespace platform::ui
