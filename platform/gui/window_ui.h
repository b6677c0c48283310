#pragma once
// The window forms of the prompter, launcher, event pump and progress sink: what a window
// program installs at start-up (Window_app does it), so that run logic below the window
// layer shows message boxes, file requesters and progress dialogs without knowing wx.
#include <memory>
#include <string>
#include <string_view>

#include "platform/ui/console_ui.h"
#include "platform/ui/progress.h"
#include "platform/ui/prompter.h"
#include "platform/ui/ui.h"

class wxProgressDialog;

namespace platform::gui {

// Message boxes, file requesters and the colour chooser, each owned by the active window.
// A message or question without a caption shows the application's display name. Texts
// that are not UTF-8 are shown as Windows-1252. A message box stands in the middle of its
// window, above it (of the screen when there is no window), in a box wide enough for its
// title; long lines wrap at blanks, and a path too long for a line between its folders, so
// that its file's name stays whole. A text taller than the screen scrolls in a read-only
// field, so that the box with its title bar and buttons stays on the screen. Return takes
// the answer a question preselects; Escape and the close box take the one that changes
// nothing (Cancel, else No).
class Window_prompter : public platform::ui::Prompter {
 public:
  void show_message(platform::ui::Icon icon, std::string_view caption, std::string_view text) override;
  platform::ui::Answer ask(const platform::ui::Question& question) override;
  platform::ui::File_choice choose_files(const platform::ui::File_request& request) override;
  std::optional<platform::ui::Rgb> choose_colour(platform::ui::Colour_request& request) override;
};

// The toolkit's style flags (wxFD_...) for a file request. The requester never changes the
// working folder itself: callers that want that do it with the answer.
long file_dialog_style(const platform::ui::File_request& request);
// A filter text ("label|pattern|...", patterns separated by ";") as the toolkit's wildcard.
// GTK's filters tell letter case apart, so a pattern with letters is offered in lower and
// in upper case as well: "*.sim" becomes "*.sim;*.SIM" (and "*.Sim" "*.Sim;*.sim;*.SIM").
std::string wildcard_of(std::string_view filters);

// Starts programs as the console launcher does; while it waits for a program, the mouse
// pointer shows that the window program is busy (the windows do not answer meanwhile).
class Window_launcher : public platform::ui::Console_launcher {
 public:
  Process_result run(const platform::ui::Program& program) override;
};

// Lets the toolkit handle the user's pending events; a call made while that is already
// going on does nothing.
class Window_event_pump : public platform::ui::Event_pump {
 public:
  void pump() override;
};

// A progress dialog, shown from the first step until finished. It keeps the program's other
// windows disabled while it stands. A stoppable step gets a Stop button; Stop, the dialog's
// close box and Escape all ask the work to stop (the button is then disabled), which the
// work learns from stop_requested().
class Window_progress : public platform::ui::Progress_sink {
 public:
  Window_progress();
  ~Window_progress() override;
  void step(std::string_view text) override;
  void count_done(std::int64_t done, std::int64_t total) override;
  void fraction_done(double fraction) override;
  void finished() override;
  void stoppable_step(std::string_view text) override;
  bool stop_requested() const override;

  // The caption of the button that stops a stoppable step.
  static constexpr const char* stop_caption = "Stop";

 private:
  void begin(std::string_view text, bool stoppable);
  void show(int permille);
  std::unique_ptr<wxProgressDialog> dialog_;
  std::string text_;
  bool stoppable_ = false;
  bool dialog_stoppable_ = false;
};

// Installs the window set program-wide (objects that live until the program ends) and
// returns the set installed before.
platform::ui::Ui_set install_window_ui();

}  // namespace platform::gui
