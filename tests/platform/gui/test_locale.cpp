// A window program under a German desktop: the toolkit takes the user's locale, numbers in
// files and edit fields keep the ".".
#include <gtest/gtest.h>
#include <wx/dialog.h>
#include <wx/textctrl.h>

#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <sstream>
#include <string>

#include "../../support/temp_tree.h"
#include "platform/gui/app.h"
#include "platform/gui/text.h"
#include "platform/os/c_numbers.h"
#include "platform/os/process.h"
#include "wren/number_text.h"

namespace {

class GermanDesktop : public ::testing::Test {
 protected:
  void SetUp() override
  {
    // The German locale is compiled into the test's own folder (Debian's package
    // "locales" brings its sources), so the test needs no change to the system.
    const std::string locale_dir = tree.path("locale");
    std::filesystem::create_directories(locale_dir);
    const platform::Process_result made =
        platform::run_process({"localedef", "-i", "de_DE", "-f", "UTF-8", locale_dir + "/de_DE.UTF-8"});
    ASSERT_TRUE(made.succeeded()) << "localedef could not make de_DE.UTF-8 (is the package \"locales\" "
                                     "installed?) "
                                  << made.error;
    saved_locpath = std::getenv("LOCPATH") ? std::getenv("LOCPATH") : "";
    setenv("LOCPATH", locale_dir.c_str(), 1);
    setenv("LC_ALL", "de_DE.UTF-8", 1);
  }
  void TearDown() override
  {
    unsetenv("LC_ALL");
    if (saved_locpath.empty()) {
      unsetenv("LOCPATH");
    } else {
      setenv("LOCPATH", saved_locpath.c_str(), 1);
    }
    std::setlocale(LC_ALL, "C");
    platform::gui::adopt_user_locale();
  }
  Temp_tree tree;
  std::string saved_locpath;
};

TEST_F(GermanDesktop, NumbersInFilesAndEditsKeepThePoint)
{
  platform::gui::adopt_user_locale();
  // The user's locale is in force for the rest...
  EXPECT_STREQ(std::setlocale(LC_TIME, nullptr), "de_DE.UTF-8");
  EXPECT_STREQ(std::setlocale(LC_CTYPE, nullptr), "de_DE.UTF-8");
  // ...but not for numbers.
  EXPECT_STREQ(std::setlocale(LC_NUMERIC, nullptr), "C");
  char text[32];
  std::snprintf(text, sizeof text, "%.2f", 3.25);
  EXPECT_STREQ(text, "3.25");
  EXPECT_DOUBLE_EQ(std::strtod("3.25", nullptr), 3.25);
  EXPECT_STREQ(WREN_float_32_to_str(3.25f, 2), "3.25");
  EXPECT_EQ(platform::format_c("%g", 0.003), "0.003");
  std::ostringstream file_line;
  file_line << "light_to_biomass=" << 0.003;
  EXPECT_EQ(file_line.str(), "light_to_biomass=0.003");

  wxDialog dialog(nullptr, wxID_ANY, "edit");
  auto* edit = new wxTextCtrl(&dialog, wxID_ANY);
  edit->ChangeValue(platform::gui::to_wx(WREN_float_32_to_str(12.5f, 1)));
  EXPECT_EQ(edit->GetValue(), "12.5");
  EXPECT_EQ(wxString::Format("%.1f", 12.5), "12.5");
}

TEST(WindowLocale, CharactersAreUtf8EvenUnderTheCLocale)
{
  setenv("LC_ALL", "C", 1);
  platform::gui::adopt_user_locale();
  unsetenv("LC_ALL");
  const std::string ctype = std::setlocale(LC_CTYPE, nullptr);
  EXPECT_TRUE(ctype == "C.UTF-8" || ctype == "C.utf8") << ctype;
  EXPECT_STREQ(std::setlocale(LC_NUMERIC, nullptr), "C");
  wxDialog dialog(nullptr, wxID_ANY, "edit");
  auto* edit = new wxTextCtrl(&dialog, wxID_ANY);
  edit->ChangeValue(platform::gui::to_wx("K\xC3\xB6ln"));
  EXPECT_EQ(platform::gui::from_wx(edit->GetValue()), "K\xC3\xB6ln");
  // An old file's Windows-1252 text shows as well.
  EXPECT_EQ(platform::gui::from_wx(platform::gui::to_wx("K\xF6ln")), "K\xC3\xB6ln");
  EXPECT_EQ(platform::gui::from_wx(platform::gui::to_wx("")), "");
}

}  // namespace
