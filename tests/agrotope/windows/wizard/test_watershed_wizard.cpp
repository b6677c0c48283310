// The watershed wizard driven as a user would, from the main window's command: the
// introduction, Back and Next, the details pages from the suite's manuals, the editors of
// steps 3 to 5 opening in the main window, and step 6 starting the watershed project editor
// (the argv logger in its place in the suite folder) or saying that it is missing.
#include <gtest/gtest.h>
#include <wx/dialog.h>
#include <wx/menu.h>
#include <wx/weakref.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "agrotope/cpp/options.h"
#include "agrotope/cpp/suite_paths.h"
#include "agrotope/windows/app.h"
#include "agrotope/windows/frame/commands.h"
#include "agrotope/windows/frame/main_frame.h"
#include "agrotope/windows/wizard/watershed_wizard.h"
#include "platform/gui/dialog_template.h"
#include "platform/gui/form_panel.h"
#include "platform/gui/text.h"
#include "tests/support/gui_test.h"
#include "tests/support/model_runs.h"
#include "tests/support/suite_phrases.h"
#include "wren/jiv/window.h"

namespace {

namespace W = watershed_wizard_id;
using platform::ui::Launch_call;

using gui_test::press;

// The wizard windows shown now.
std::vector<wxDialog*> shown_wizards()
{
  // The title has to match in full, so the dialog titled "Watershed wizard introduction" is not
  // counted, and neither is a wizard that exists but is hidden.
  std::vector<wxDialog*> found;
  for (wxWindow* window : wxTopLevelWindows) {
    auto* dialog = dynamic_cast<wxDialog*>(window);
    if (dialog && dialog->IsShown() && dialog->GetTitle() == "Watershed wizard") found.push_back(dialog);
  }
  return found;
}

// Tests reach the wizard in two ways: through the main window's command, where the test finds the
// dialog with shown_wizards(), or through open_wizard(), which keeps it in the fixture.
// go_to_page() and shown() use the kept one, so open_wizard() has to be called first.
class WatershedWizard : public ::testing::Test {
 protected:
  void SetUp() override
  {
    ASSERT_TRUE(phrases.good());
    install_ag_suite_paths(
        std::make_unique<AG_suite_paths>(WREN::Directory_name(project.tree.path("suite/agrotope"))));
    frame = new agdesk::Main_frame(project.templates, project.app, "");
  }
  void TearDown() override
  {
    wizard.reset();
    JIV_help_paths.reset();
    // The frame is null when a test has already destroyed the main window itself.
    if (frame) {
      frame->documents().discard_all();
      frame->Destroy();
    }
    gui_test::settle();
  }

  // The wizard on its own, shown beside the main window.
  watershed_wizard_dialog& open_wizard()
  {
    wizard = std::make_unique<watershed_wizard_dialog>(frame, watershed_wizard_templates(), project.app);
    wizard->create();
    return *wizard;
  }
  // Moves forward only, one press of Next per page. Asked for page 3 while on page 5, it presses
  // nothing and fails the assertion, so tests that use one wizard for several cases list their
  // pages in ascending order.
  void go_to_page(int page)
  {
    while (wizard->current_page < page) press(wizard->form_window(), W::next);
    ASSERT_EQ(wizard->current_page, page);
  }
  // False both for a control that is hidden and for one that does not exist, so a false result
  // alone does not prove that the control is in the template.
  bool shown(int id) const
  {
    wxWindow* control = wizard->form_window().control(id);
    return control && control->IsShown();
  }
  std::string suite(const std::string& relative) const { return project.tree.path("suite/" + relative); }
  std::string basin_designer() const { return suite("watershed/basin_designer"); }

  Model_run_project project;
  Suite_phrases phrases;
  agdesk::Main_frame* frame = nullptr;
  std::unique_ptr<watershed_wizard_dialog> wizard;
};

TEST_F(WatershedWizard, TheIntroductionDecidesWhetherTheWizardOpens)
{
  frame->refresh_commands();
  EXPECT_TRUE(frame->GetMenuBar()->IsEnabled(agdesk::toolkit_id(agdesk::cmd::watershed_wizard)));

  std::vector<std::string> introductions;
  // The user below holds this by reference, so changing it to 1 later makes the same user accept
  // the introduction. Button 2 goes with wxID_CANCEL and button 1 with wxID_OK.
  int answer = 2;
  gui_test::Playing_user user([&](wxDialog& dialog) {
    introductions.push_back(platform::gui::from_wx(dialog.GetTitle()));
    press(dialog, answer);
    return static_cast<int>(answer == 1 ? wxID_OK : wxID_CANCEL);
  });
  frame->run_command(agdesk::cmd::watershed_wizard);
  EXPECT_EQ(introductions, std::vector<std::string>{"Watershed wizard introduction"});
  // Pending events are handled before looking, so that a wizard appearing late would still be
  // noticed.
  gui_test::settle();
  EXPECT_TRUE(shown_wizards().empty());

  answer = 1;
  frame->run_command(agdesk::cmd::watershed_wizard);
  // The introduction is shown again on the second request; having been cancelled once does not
  // skip it.
  EXPECT_EQ(introductions.size(), 2u);
  const std::vector<wxDialog*> open = shown_wizards();
  ASSERT_EQ(open.size(), 1u);
  EXPECT_FALSE(open[0]->IsModal());
  EXPECT_EQ(open[0]->GetParent(), frame);

  // Closed, it goes on its own.
  wxWeakRef<wxDialog> window(open[0]);
  press(*open[0], 2);
  // Closing does not delete the window at once. The weak reference becomes null when the dialog is
  // really destroyed, so the wait proves deletion and not mere hiding.
  EXPECT_TRUE(gui_test::wait_for([&] { return !window; }));
}

TEST_F(WatershedWizard, AWizardLeftOpenGoesWithTheMainWindow)
{
  gui_test::Playing_user user([&](wxDialog& dialog) {
    press(dialog, 1);
    return static_cast<int>(wxID_OK);
  });
  frame->run_command(agdesk::cmd::watershed_wizard);
  ASSERT_EQ(shown_wizards().size(), 1u);
  wxWeakRef<wxDialog> window(shown_wizards()[0]);
  frame->Destroy();
  // Destroy() has handed the frame over for deletion, so the pointer is cleared to keep TearDown
  // from using it again.
  frame = nullptr;
  EXPECT_TRUE(gui_test::wait_for([&] { return !window; }));
  gui_test::settle();
}

TEST_F(WatershedWizard, BackAndNextShowOnlyWhereTheyLead)
{
  open_wizard();
  ASSERT_TRUE(wizard->template_problems().empty());
  EXPECT_EQ(wizard->current_page, 1);
  // One wizard walks through all the steps, with a single press of Next per round after the first.
  // Back is hidden on the first page, Next on the last, and the ARC/AG edit button appears on page
  // 5 alone.
  for (int page = 1; page <= watershed_wizard_steps; ++page) {
    SCOPED_TRACE(page);
    go_to_page(page);
    EXPECT_EQ(shown(W::back), page != 1);
    EXPECT_EQ(shown(W::next), page != watershed_wizard_steps);
    EXPECT_TRUE(shown(W::details));
    EXPECT_TRUE(shown(W::do_it));
    EXPECT_EQ(shown(W::edit_arcag_now), page == 5);
  }
  press(wizard->form_window(), W::back);
  // The loop ended on page 8, so one press of Back leads to 7. The label checks show that going
  // back changes the visible controls as well as the page number.
  EXPECT_EQ(wizard->current_page, 7);
  EXPECT_TRUE(shown(W::run_watershed_label));
  EXPECT_FALSE(shown(W::visualize_output_label));
}

TEST_F(WatershedWizard, DetailsPagesOpenFromTheirStepsManual)
{
  // The pages have to exist before the buttons are pressed, since a missing page leads to an error
  // message and no launch.
  for (const char* page :
       {"common/manual/whatnow/get_organized/text.htm", "watershed/manual/whatnow/prepare_grids/text.htm",
        "common/manual/whatnow/prepare_template/text.htm",
        "watershed/manual/whatnow/prepare_coopproj/text.htm"})
    project.tree.write(std::string("suite/") + page, "<p>page</p>");
  gui_test::Scripted_ui ui;
  open_wizard();
  // The steps' own details buttons: the common manual for 1, 3 and 4, the watershed
  // manual for the others.
  press(wizard->form_window(), W::detail_organization);
  go_to_page(2);
  press(wizard->form_window(), W::detail_grids);
  go_to_page(3);
  press(wizard->form_window(), W::detail_template);
  // Details of the page.
  go_to_page(5);
  press(wizard->form_window(), W::details);
  std::vector<std::string> paths;
  // The launches are compared in order, so each button must open its own page exactly once: steps
  // 1, 2 and 3 by their own buttons, then step 5 by the general one.
  for (const Launch_call& call : ui.launcher.calls()) {
    EXPECT_EQ(call.kind, Launch_call::Kind::open_with_viewer);
    paths.push_back(call.path);
  }
  EXPECT_EQ(paths, (std::vector<std::string>{suite("common/manual/whatnow/get_organized/text.htm"),
                                             suite("watershed/manual/whatnow/prepare_grids/text.htm"),
                                             suite("common/manual/whatnow/prepare_template/text.htm"),
                                             suite("watershed/manual/whatnow/prepare_coopproj/text.htm")}));

  // Help then shows "start.htm" from the first help folder that has it, not the watershed
  // manual's start page that the wizard opened with.
  for (const std::string& folder : agdesk_help_folders(*ag_suite_paths))
    JIV_help_paths.append(folder, JIV_help_htm);
  // Both manuals get a start page, so the path that is opened tells which folder was searched
  // first.
  project.tree.write("suite/agrotope/manual/whatnow/start.htm", "<p>agrotope</p>");
  project.tree.write("suite/watershed/manual/whatnow/start.htm", "<p>watershed</p>");
  press(wizard->form_window(), 9);
  // Four details pages came before, so Help must add exactly one launch, the fifth.
  ASSERT_EQ(ui.launcher.calls().size(), 5u);
  EXPECT_EQ(ui.launcher.calls().back().path, suite("agrotope/manual/whatnow/start.htm"));
}

TEST_F(WatershedWizard, TheEditorStepsOpenTheChosenFileInTheMainWindow)
{
  project.tree.write("my sims/basin.aag",
                     Temp_tree::read_file(std::string(AGRO_TEST_DATA) + "/agrotope/editors/gis/basin.aag"));
  // One press of a step's button. `last` points into the global options, so the test can read the
  // remembered file both before and after the press.
  struct Case {
    int page;
    int button;
    std::string file;
    Document_kind kind;
    WREN::File_name* last;
  };
  // Pages are in ascending order because one wizard serves all the cases and go_to_page() cannot
  // go back. The second case begins with the simulation that the first one left in the options.
  const Case cases[] = {
      {3, W::do_it, project.sims("maize.SIM"), Document_kind::simulation, &global_options.last_simulation},
      {3, W::edit_template_now, project.sims("maize.SIM"), Document_kind::simulation,
       &global_options.last_simulation},
      {4, W::do_it, project.sims("formats/noirrig.FMT"), Document_kind::report_format,
       &global_options.last_format},
      {5, W::do_it, project.sims("basin.aag"), Document_kind::arcag, &global_options.last_arcag},
  };
  open_wizard();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file);
    gui_test::Scripted_ui ui;
    ui.prompter.expect_messages(1);
    // The step first shows a message and then asks for a file, which is answered with this name.
    // That makes the two calls checked below: index 0 is the message, index 1 the file requester.
    ui.prompter.choose(c.file);
    go_to_page(c.page);
    // Read before the press, which replaces it. For the comparison below the folder is cut off;
    // with no separator in the name, npos + 1 wraps to 0 and the whole name is compared.
    const std::string before = c.last->get();
    press(wizard->form_window(), c.button);
    ASSERT_EQ(ui.prompter.calls().size(), 2u);
    EXPECT_EQ(ui.prompter.calls()[0].caption, "Agrotope Server");
    // The requester starts at the options' last file of the kind and leaves the choice there.
    EXPECT_EQ(ui.prompter.calls()[1].request.default_name, before.substr(before.find_last_of("/\\") + 1));
    EXPECT_EQ(c.last->get(), c.file);
    ASSERT_EQ(frame->documents().child_count(), 1u);
    EXPECT_EQ(frame->documents().child_kind(0), c.kind);
    // The tab is discarded so that the next case again finds exactly one document, the one it
    // opened.
    frame->documents().discard_all();
  }
}

TEST_F(WatershedWizard, StepsDoneWithOtherSoftwareOnlySaySo)
{
  // The remaining steps have no editor to open here: Do it shows one message whose caption names
  // the tool to use, and starts nothing.
  const std::pair<int, std::string> cases[] = {{1, "Use windows explorer"},
                                               {2, "Use ArcView"},
                                               {7, "Use the watershed parameter editor"},
                                               {8, "Use ArcView"}};
  open_wizard();
  for (const auto& [page, caption] : cases) {
    SCOPED_TRACE(page);
    gui_test::Scripted_ui ui;
    ui.prompter.expect_messages(1);
    go_to_page(page);
    press(wizard->form_window(), W::do_it);
    ASSERT_EQ(ui.prompter.calls().size(), 1u);
    EXPECT_EQ(ui.prompter.calls()[0].caption, caption);
    EXPECT_TRUE(ui.launcher.calls().empty());
  }
}

TEST_F(WatershedWizard, DoItOnStepSixStartsTheWatershedEditorOnTheLastProject)
{
  std::filesystem::create_directories(suite("watershed"));
  // The link puts the argument logger where the wizard looks for the editor, so a real process is
  // started and its command line can be read back.
  std::filesystem::create_symlink(std::string(AGRO_TEST_BIN) + "/argv_logger", basin_designer());
  global_options.last_arcag.set(project.sims("basin.aag"));
  // The real launcher starts the stand-in.
  gui_test::Strict_prompter prompter;
  prompter.expect_messages(1);
  // The previous interface is kept and put back right after the press, before the assertions that
  // could leave the test early, because the prompter installed here is a local object.
  const platform::ui::Ui_set before = platform::ui::install_ui({&prompter, nullptr, nullptr, nullptr});
  open_wizard();
  go_to_page(6);
  press(wizard->form_window(), W::do_it);
  platform::ui::install_ui(before);

  // The started process writes its log in its own time, so the test waits for the first entry.
  // Without one the assertion ends the test before the list is indexed.
  ASSERT_TRUE(gui_test::wait_for([&] { return !project.starts().empty(); }));
  const std::vector<std::string> start = project.starts()[0];
  // The first field of an entry is skipped because it comes before the arguments. What remains
  // must be the program's path and the last ARC/AG file, which is passed on without a file
  // requester.
  EXPECT_EQ(std::vector<std::string>(start.begin() + 1, start.end()),
            (std::vector<std::string>{basin_designer(), project.sims("basin.aag")}));
  ASSERT_EQ(prompter.calls().size(), 1u);
  EXPECT_NE(prompter.calls()[0].text.find("This will start the Watershed project editor"), std::string::npos);
}

TEST_F(WatershedWizard, AMissingWatershedEditorIsNamed)
{
  gui_test::Scripted_ui ui;
  ui.prompter.expect_messages(2);
  global_options.last_arcag.set(project.sims("basin.aag"));
  open_wizard();
  go_to_page(6);
  // No link is made in this test, so the editor's path leads to no file. The step's own edit
  // button is used here instead of Do it; the second message must give the full path that was
  // tried, and no launch may follow.
  press(wizard->form_window(), W::edit_watershed_now);
  ASSERT_EQ(ui.prompter.calls().size(), 2u);
  EXPECT_EQ(ui.prompter.calls()[1].caption, "Watershed editor not found");
  EXPECT_NE(ui.prompter.calls()[1].text.find(basin_designer()), std::string::npos);
  EXPECT_TRUE(ui.launcher.calls().empty());
}

// Needs no main window: both dialogs are built without a parent and examined without calling
// create().
TEST(WatershedWizardTemplates, EveryControlIsInItsPlaceAndBothDialogsFitTheScreen)
{
  Model_run_project project;
  watershed_intro_dialog intro(nullptr, watershed_wizard_templates());
  watershed_wizard_dialog wizard(nullptr, watershed_wizard_templates(), project.app);
  // The casts give both entries one pointer type, which a braced list in a range-based for needs.
  for (const JIV_dialog* dialog :
       {static_cast<const JIV_dialog*>(&intro), static_cast<const JIV_dialog*>(&wizard)}) {
    SCOPED_TRACE(dialog->get_title());
    EXPECT_TRUE(dialog->template_problems().empty());
    // Compares the template with the controls the dialog's code expects, so changing one without
    // the other shows up here.
    EXPECT_TRUE(platform::gui::lint_template(dialog->dialog_template(), dialog->expected_controls()).empty());
    const wxSize size = dialog->dialog_window()->GetSize();
    EXPECT_LE(size.x, 1024);
    EXPECT_LE(size.y, 740);
  }
  EXPECT_EQ(intro.get_title(), "Watershed wizard introduction");
}

}  // namespace
