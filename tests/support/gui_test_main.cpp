// The main of every window test program. It answers GoogleTest's listing before it touches
// the display (test discovery runs at build time, without one); then it opens the display
// and fails, with exit status 1, when it cannot: a window test never passes by skipping.
//
// While the tests run, every message box, question, file requester, colour chooser and
// launch that a test did not script fails that test, and so does any modal dialog run
// through the window layer and any failed assertion of the toolkit: nothing waits for a
// person who is not there. The toolkit draws without animation and without a blinking
// caret, so that what a test sees on the screen depends on the windows' state alone.
#include <gtest/gtest.h>
#include <wx/app.h>
#include <wx/dialog.h>
#include <wx/init.h>

#include <cstdio>
#include <cstdlib>

#include "gui_test.h"
#include "platform/gui/app.h"
#include "platform/gui/modal.h"
#include "screen_picture.h"

// LeakSanitizer: the toolkit's font, text layout, accessibility and message-bus libraries
// keep caches for the life of the process, and so does the C library for the names of the
// locales setlocale loaded.
extern "C" const char* __lsan_default_suppressions()
{
  return "leak:libfontconfig\nleak:libpango\nleak:libatk\nleak:libatk-bridge\nleak:libdbus\n"
         "leak:libgio\nleak:libglib\nleak:libgobject\nleak:libgtk-3\nleak:libgdk-3\nleak:libharfbuzz\n"
         "leak:__argz_add_sep\n";
}

namespace {

class Test_app : public wxApp {
 public:
  bool OnInit() override { return true; }
};

void toolkit_assertion(const wxString& file, int line, const wxString& func, const wxString& cond,
                       const wxString& msg)
{
  ADD_FAILURE() << "toolkit assertion in " << func.utf8_str() << " (" << file.utf8_str() << ":" << line
                << "): " << cond.utf8_str() << " " << msg.utf8_str();
}

// Installs the strict set around every test, so that one test's script never reaches the
// next.
class Strict_environment : public ::testing::EmptyTestEventListener {
 public:
  void OnTestStart(const ::testing::TestInfo&) override { ui_ = new gui_test::Strict_ui_holder; }
  void OnTestEnd(const ::testing::TestInfo&) override
  {
    delete ui_;
    ui_ = nullptr;
  }

 private:
  gui_test::Strict_ui_holder* ui_ = nullptr;
};

}  // namespace

int main(int argc, char** argv)
{
  ::testing::InitGoogleTest(&argc, argv);
  if (::testing::GTEST_FLAG(list_tests)) return RUN_ALL_TESTS();

  // No accessibility bus: it is not there under a virtual display and only adds noise.
  setenv("NO_AT_BRIDGE", "1", 1);
  wxApp::SetInstance(new Test_app);
  if (!wxEntryStart(argc, argv) || !wxTheApp->CallOnInit()) {
    std::fprintf(stderr, "window tests: cannot open the display (DISPLAY=%s); run them under xvfb-run\n",
                 std::getenv("DISPLAY") ? std::getenv("DISPLAY") : "");
    return 1;
  }
  if (!gui_test::draw_without_animation()) {
    std::fprintf(stderr, "window tests: the toolkit's settings cannot be reached\n");
    return 1;
  }
  platform::gui::adopt_user_locale();
  wxSetAssertHandler(toolkit_assertion);
  platform::gui::set_modal_runner([](wxDialog& dialog) {
    ADD_FAILURE() << "unexpected modal dialog \"" << dialog.GetTitle().utf8_str() << "\"";
    return static_cast<int>(wxID_CANCEL);
  });
  ::testing::UnitTest::GetInstance()->listeners().Append(new Strict_environment);

  const int result = RUN_ALL_TESTS();
  platform::gui::set_modal_runner({});
  wxTheApp->OnExit();
  wxEntryCleanup();
  return result;
}
