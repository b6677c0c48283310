#include "platform/gui/app.h"

#include <wx/uilocale.h>

#include <stdlib.h>

#include <clocale>
#include <cstring>
#include <exception>
#include <string>

#include "platform/gui/window_ui.h"

namespace platform::gui {

void adopt_user_locale()
{
  wxUILocale::UseDefault();
  std::setlocale(LC_NUMERIC, "C");
  const char* ctype = std::setlocale(LC_CTYPE, nullptr);
  const bool utf8 = ctype && (std::strstr(ctype, "UTF-8") || std::strstr(ctype, "utf8") ||
                              std::strstr(ctype, "UTF8") || std::strstr(ctype, "utf-8"));
  if (!utf8) std::setlocale(LC_CTYPE, "C.UTF-8");
}

bool Window_app::OnInit()
{
  adopt_user_locale();
  install_window_ui();
  return start();
}

int Window_app::OnExit()
{
  platform::ui::reset_ui();
  return wxApp::OnExit();
}

bool Window_app::OnExceptionInMainLoop()
{
  std::string what = "An unexpected error ended the program.";
  try {
    throw;
  } catch (const std::exception& e) {
    what = e.what();
  } catch (...) {
  }
  platform::ui::prompter().report_error(GetAppDisplayName().utf8_string(), what);
  return false;
}

int run_window_program(const char* program_name)
{
  // Scroll bars that are drawn, not laid over the content only while the pointer moves
  // there: a list line wider than its list, or a form taller than its window, shows that
  // it goes on. A user who chose otherwise keeps the choice.
  ::setenv("GTK_OVERLAY_SCROLLING", "0", 0);
  int argc = 1;
  char* argv[] = {const_cast<char*>(program_name), nullptr};
  return wxEntry(argc, argv);
}

}  // namespace platform::gui
