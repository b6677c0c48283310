/*
 * Keeps the four program-wide pointers through which run logic reaches the user, and falls back to
 * a console object wherever a pointer is null. The accessors load their slot anew at each call, so
 * an installation takes effect at the next call. The slots are atomic one by one, not as a set.
 */
#include "platform/ui/ui.h"

#include <atomic>

#include "platform/ui/console_ui.h"

namespace platform::ui {

namespace {

std::atomic<Prompter*> installed_prompter{nullptr};
std::atomic<Launcher*> installed_launcher{nullptr};
std::atomic<Event_pump*> installed_pump{nullptr};
std::atomic<Progress_sink*> installed_progress{nullptr};

// Built on first use and never destroyed, so that run logic may still report from the
// destructors of other program-wide objects at exit.
Console_prompter& console_prompter()
{
  // The language runs this initialisation once even when several threads come here first.
  static auto* p = new Console_prompter;
  return *p;
}
Console_launcher& console_launcher()
{
  static auto* l = new Console_launcher;
  return *l;
}
Console_event_pump& console_pump()
{
  static auto* p = new Console_event_pump;
  return *p;
}
Console_progress& console_progress()
{
  static auto* p = new Console_progress;
  return *p;
}

}  // namespace

Prompter& prompter()
{
  Prompter* p = installed_prompter.load();
  return p ? *p : console_prompter();
}

Launcher& launcher()
{
  Launcher* l = installed_launcher.load();
  return l ? *l : console_launcher();
}

Event_pump& event_pump()
{
  Event_pump* p = installed_pump.load();
  return p ? *p : console_pump();
}

Progress_sink& progress()
{
  Progress_sink* p = installed_progress.load();
  return p ? *p : console_progress();
}

Ui_set install_ui(const Ui_set& set)
{
  Ui_set before;
  // exchange() reads and replaces a slot in one step, so the returned set holds exactly the
  // pointers that were displaced.
  before.prompter = installed_prompter.exchange(set.prompter);
  before.launcher = installed_launcher.exchange(set.launcher);
  before.event_pump = installed_pump.exchange(set.event_pump);
  before.progress = installed_progress.exchange(set.progress);
  return before;
}

Ui_set installed_ui()
{
  return {installed_prompter.load(), installed_launcher.load(), installed_pump.load(),
          installed_progress.load()};
}

void reset_ui()
{
  install_ui({});
}

}  // namespace platform::ui
