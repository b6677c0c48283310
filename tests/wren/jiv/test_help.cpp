// Help pages: the search through the help folders and the Help button.
#include <gtest/gtest.h>
#include <wx/button.h>

#include "../../support/gui_test.h"
#include "../../support/temp_tree.h"
#include "platform/gui/form_panel.h"
#include "platform/os/program_path.h"
#include "wren/jiv/sample_form.h"
#include "wren/jiv/window.h"

namespace {

using platform::ui::Launch_call;

// The list of help folders is global, so it is reset both before and after each test: a folder
// added by one test must not be searched by another.
class Help : public ::testing::Test {
 protected:
  void SetUp() override { JIV_help_paths.reset(); }
  void TearDown() override { JIV_help_paths.reset(); }

  // The paths the viewer was asked to open.
  std::vector<std::string> opened() const
  {
    // Keeps only the requests to open a page in the viewer, in the order they were made, so other
    // kinds of launch do not disturb the comparisons.
    std::vector<std::string> out;
    for (const Launch_call& c : ui.launcher.calls())
      if (c.kind == Launch_call::Kind::open_with_viewer) out.push_back(c.path);
    return out;
  }
  void show_help(const char* label)
  {
    // A window made for this one call is enough, since the page to look for comes from the help
    // label of its layout.
    JIV_window(JIV_layout(1, 0, 0, 0, 1, 1, "", label, 0, 0)).display_help();
  }

  Temp_tree tree;
  gui_test::Scripted_ui ui;
};

TEST_F(Help, StartsWithFourEntriesForTheProgramsOwnFolder)
{
  ASSERT_EQ(JIV_help_paths.entries.size(), 4u);
  const JIV_help_types types[] = {JIV_help_hlp, JIV_help_htm, JIV_help_html, JIV_help_chm};
  // The order of the entries counts as well as their number, because the search goes through the
  // list from the front.
  for (size_t i = 0; i < 4; ++i) {
    EXPECT_EQ(JIV_help_paths.entries[i].document_path, platform::program_folder());
    EXPECT_EQ(JIV_help_paths.entries[i].help_type, types[i]);
  }
}

TEST_F(Help, AnAnchorIsLeftOutOfTheSearchAndKeptForTheViewer)
{
  tree.touch("help/crop/classification.htm");
  JIV_help_paths.append(tree.path("help"), JIV_help_htm);
  show_help("crop\\classification.htm#description");
  // The file is looked for without "#description", as no file of that name exists, and the anchor
  // is added again to the path that was found. The backslash of the label matches the folder
  // separator on disk.
  EXPECT_EQ(opened(), std::vector<std::string>{tree.path("help/crop/classification.htm") + "#description"});
}

TEST_F(Help, AFolderWithTrailingSeparatorsGivesOneSeparator)
{
  tree.touch("help/crop/general.htm");
  // The literal adds two backslashes. They are removed when the folder is appended, so the stored
  // path is already clean before a page name is joined to it.
  JIV_help_paths.append(tree.path("help") + "\\\\", JIV_help_htm);
  EXPECT_EQ(JIV_help_paths.entries.back().document_path, tree.path("help"));
  show_help("crop\\general.htm");
  EXPECT_EQ(opened(), std::vector<std::string>{tree.path("help/crop/general.htm")});
}

TEST_F(Help, TheEarliestFolderThatHoldsThePageWins)
{
  // The first folder exists but lacks the page, so it has to be passed over. The second and third
  // both hold it, and the search must stop at the second.
  tree.touch("first/other.htm");
  tree.touch("second/crop/general.htm");
  tree.touch("third/crop/general.htm");
  for (const char* folder : {"first", "second", "third"})
    JIV_help_paths.append(tree.path(folder), JIV_help_html);
  show_help("crop\\general.htm");
  EXPECT_EQ(opened(), std::vector<std::string>{tree.path("second/crop/general.htm")});
}

TEST_F(Help, PagesAreFoundIgnoringLetterCaseAndOpenedAsOnDisk)
{
  tree.touch("help/Crop/General.HTM");
  JIV_help_paths.append(tree.path("help"), JIV_help_htm);
  show_help("crop\\general.htm");
  EXPECT_EQ(opened(), std::vector<std::string>{tree.path("help/Crop/General.HTM")});
}

// A label without a page (a plain label clicked) opens nothing and says nothing.
TEST_F(Help, NothingHappensForAnEmptyLabel)
{
  show_help("");
  show_help(nullptr);
  show_help("No Help");
  EXPECT_TRUE(opened().empty());
  EXPECT_TRUE(ui.prompter.calls().empty());
}

// A page no folder holds is named with every file looked for, each once; a page that no
// viewer could show is named with the viewer's failure.
TEST_F(Help, APageNoFolderHoldsOrNoViewerCouldShowIsSaidSo)
{
  // The entries for the program's own folder are removed so that the message lists only the
  // folders added here. "first" is added twice to show that a repeated file is named once.
  JIV_help_paths.entries.clear();
  for (const char* folder : {"first", "second", "first"})
    JIV_help_paths.append(tree.path(folder), JIV_help_htm);
  ui.prompter.expect_messages(2);
  show_help("crop\\missing.htm#top");
  tree.touch("second/crop/there.htm");
  // The page is now present in "second", so the search succeeds and the failure comes from the
  // viewer. The reason given here must reach the end of the second message.
  ui.launcher.fail_to_start("no viewer here");
  show_help("crop\\there.htm");
  ASSERT_EQ(ui.prompter.calls().size(), 2u);
  EXPECT_EQ(ui.prompter.calls()[0].icon, platform::ui::Icon::error);
  EXPECT_EQ(ui.prompter.calls()[0].text, "This help page is not installed: none of these files was found:\n" +
                                             tree.path("first/crop/missing.htm") + "\n" +
                                             tree.path("second/crop/missing.htm"));
  EXPECT_EQ(ui.prompter.calls()[1].text,
            "No viewer could show the help page " + tree.path("second/crop/there.htm") + ": no viewer here");
}

TEST_F(Help, TheHelpButtonOpensTheFormsPage)
{
  tree.touch("help/sample/form.htm");
  JIV_help_paths.append(tree.path("help"), JIV_help_htm);
  JIV_sample_form form(nullptr);
  // The click is handed to the button's event handler directly, so the test needs no user. Control
  // 9 is the form's Help button.
  wxCommandEvent click(wxEVT_BUTTON, wxID_HELP);
  click.SetEventObject(form.form_window().control(9));
  form.form_window().control(9)->GetEventHandler()->ProcessEvent(click);
  EXPECT_EQ(opened(), std::vector<std::string>{tree.path("help/sample/form.htm")});
}

// The Help button of a form without a page, an empty label or the layouts' "No Help",
// says that the window has none.
TEST_F(Help, TheHelpButtonOfAFormWithoutAPageSaysSo)
{
  tree.touch("help/sample/form.htm");
  // A file that bears the name "No Help" really exists in the searched folder. If the label were
  // treated as a page, it would be found and opened.
  tree.touch("help/No Help");
  JIV_help_paths.append(tree.path("help"), JIV_help_htm);
  for (const char* label : {"", "No Help"}) {
    SCOPED_TRACE(label);
    // The recorded messages add up over both rounds of the loop, so each round compares with the
    // count it started from.
    const size_t before = ui.prompter.calls().size();
    ui.prompter.expect_messages(1);
    JIV_sample_form form(nullptr);
    // The label is changed after the form was constructed, which works because it is read when the
    // button is clicked.
    form.help_label = label;
    wxCommandEvent click(wxEVT_BUTTON, wxID_HELP);
    form.form_window().control(9)->GetEventHandler()->ProcessEvent(click);
    EXPECT_TRUE(opened().empty());
    ASSERT_EQ(ui.prompter.calls().size(), before + 1);
    EXPECT_EQ(ui.prompter.calls().back().caption, "Help");
    EXPECT_EQ(ui.prompter.calls().back().text, "This window has no help page.");
  }
}

}  // namespace
