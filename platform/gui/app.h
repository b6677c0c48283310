#pragma once
// Start-up of the suite's window programs.
//
// The toolkit speaks the user's language, but numbers in files, on command lines and in
// the suite's own edit fields stay in the C locale: once the user's locale is adopted
// ("de_DE" writes 3,25), LC_NUMERIC goes back to "C". Characters are UTF-8 whatever the
// locale says, so that names like "ä" still show.
#include <wx/app.h>

namespace platform::gui {

// Adopts the user's locale for the toolkit, then sets LC_NUMERIC to "C" and, unless the
// user's character set is UTF-8 already, LC_CTYPE to "C.UTF-8".
void adopt_user_locale();

// The application object of a window program: it adopts the locale and installs the
// window prompter, launcher, event pump and progress sink program-wide, then calls
// start(), where the program opens its first window (false ends the program). At the end
// the console set comes back. An exception that reaches the event loop is shown to the user
// under the program's display name, then ends the program.
class Window_app : public wxApp {
 public:
  bool OnInit() override;
  int OnExit() override;
  bool OnExceptionInMainLoop() override;

 protected:
  virtual bool start() = 0;
};

// Runs the toolkit's event loop for the application object that wxIMPLEMENT_APP_NO_MAIN
// names, once main has read its own command line: the toolkit gets the program's name
// alone, so that it takes no word of the command line for an option of its own. Scroll
// bars are drawn in full (GTK_OVERLAY_SCROLLING=0 unless the environment says otherwise).
int run_window_program(const char* program_name);

}  // namespace platform::gui
