// The text view's reading and saving of a file that a killed save in place left cut short.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <optional>
#include <string>

#include "agrotope/windows/frame/text_view.h"
#include "tests/support/gui_test.h"
#include "tests/support/temp_tree.h"
#include "tests/support/unfinished_save.h"

namespace {

// A save in place killed part way left notes.txt cut short, with its old and new contents
// beside it. Opening it completes that save before the text is shown, or refuses it when it
// cannot be completed (this user may not write it) rather than showing what is left of it;
// saving over a file cut so since it was opened completes that save first. Either way the
// user is told, naming the file.
TEST(TextView, AFileThatASaveLeftCutShortIsSettledAndTheUserToldBeforeItIsShownOrSaved)
{
  const std::string old_text = "first line\nsecond line\n", new_text = "first line\nsecond line, changed\n";
  const std::string cut = "first li";
  const struct {
    const char* what;
    bool cut_after_opening;  // else before
    unsigned mode;
    bool opens;
    platform::ui::Icon icon;
    const char* caption;
    std::string told;   // the start of the message, after the file's name
    std::string shown;  // the view's text
    std::string holds;  // the file, after
  } cases[] = {
      {"opened", false, 0644, true, platform::ui::Icon::warning, "A save that did not finish",
       ": a save of it did not finish and had cut it short; it was completed", new_text, new_text},
      {"opened, the file read-only", false, 0444, false, platform::ui::Icon::error, "Open",
       " may be cut short: a save of it did not finish, and you may not write it to complete it", "", cut},
      {"saved", true, 0644, true, platform::ui::Icon::warning, "File saved",
       ": a save of it did not finish and had cut it short; it was completed", old_text, old_text},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    Temp_tree t;
    const std::string file = t.path("notes.txt");
    t.write("notes.txt", old_text);
    if (!c.cut_after_opening) {
      ASSERT_TRUE(leave_unfinished_save(file, old_text, new_text, cut));
    }
    ::chmod(file.c_str(), c.mode);

    gui_test::Scripted_ui ui;
    ui.prompter.expect_messages(1);
    std::unique_ptr<agdesk::Text_view_document> view = agdesk::Text_view_document::open(file);
    EXPECT_EQ(view != nullptr, c.opens);
    if (view) {
      std::string shown;
      const std::optional<std::vector<std::string>> lines = view->printable_lines();
      ASSERT_TRUE(lines.has_value());
      for (const std::string& line : *lines) shown += line + "\n";
      EXPECT_EQ(shown, c.shown);
    }
    if (c.cut_after_opening) {
      ASSERT_TRUE(leave_unfinished_save(file, old_text, new_text, cut));
      ASSERT_TRUE(view && view->save());
    }
    ASSERT_EQ(ui.prompter.calls().size(), 1u);
    const platform::ui::Prompt_call& told = ui.prompter.calls()[0];
    EXPECT_EQ(told.icon, c.icon);
    EXPECT_EQ(told.caption, c.caption);
    EXPECT_EQ(told.text.rfind(file + c.told, 0), 0u) << told.text;
    EXPECT_EQ(t.read("notes.txt"), c.holds);
  }
}

}  // namespace
