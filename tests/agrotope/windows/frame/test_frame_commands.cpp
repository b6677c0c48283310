// The main frame's Run, Parameter files and Help menus reaching the application's commands,
// and the parameter editors in its tabs: runs of the stand-in model, the output folder and
// the weather generator, a location opened from its menu, OK and Cancel of an editor form
// closing its tab, and File Save, Save As and Close reaching the editor's document.
#include <gtest/gtest.h>
#include <wx/menu.h>
#include <wx/scrolwin.h>
#include <wx/toolbar.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "agrotope/cpp/options.h"
#include "agrotope/cpp/suite_paths.h"
#include "agrotope/windows/editors/location_editor.h"
#include "agrotope/windows/frame/commands.h"
#include "agrotope/windows/frame/main_frame.h"
#include "platform/gui/form_panel.h"
#include "platform/gui/page_tabs.h"
#include "platform/gui/text.h"
#include "tests/support/gui_test.h"
#include "tests/support/model_runs.h"
#include "tests/support/suite_phrases.h"

namespace {

using agdesk::Main_frame;
using platform::ui::Answer;
using platform::ui::Launch_call;
namespace cmd = agdesk::cmd;
namespace L = location_editor;

// Runs a main frame over a scratch project. Requesters are answered through project.prompter or,
// in tests that declare one, a Scripted_ui, and the model's starts are read back with
// project.starts(). The helpers drive an open location editor by events sent to its controls, so
// they work on a tab that File Open or a template has already opened.
class FrameCommands : public ::testing::Test {
 protected:
  void SetUp() override
  {
    ASSERT_TRUE(phrases.good());
    // The tests expect help pages and the weather generator under this scratch suite, for example
    // suite/nimbrel/nimbrel beside suite/agrotope.
    install_ag_suite_paths(
        std::make_unique<AG_suite_paths>(WREN::Directory_name(project.tree.path("suite/agrotope"))));
    // The frame is released with Destroy() in TearDown, never with delete. Its ini file lies in
    // the scratch tree, so the recent files start empty: a test that opens one file can count on
    // exactly one entry.
    frame = new Main_frame(project.templates, project.app, project.tree.path("suite/agrotope/ag_app.ini"));
  }
  void TearDown() override
  {
    // Discarding comes first because a test may end with a modified editor still open, and nobody
    // is there to answer a save question.
    frame->documents().discard_all();
    // The toolkit only queues a top-level window here and deletes it when events next run idle.
    // Events therefore have to be let run now, while the project and phrases members still exist.
    frame->Destroy();
    gui_test::settle();
  }

  // The menu bar only remembers the state it was last given, so it is refreshed before it is read.
  // The menu wants the toolkit's id, hence the translation; the tool bars take the command number
  // itself.
  bool menu_enabled(int id)
  {
    frame->refresh_commands();
    return frame->GetMenuBar()->IsEnabled(agdesk::toolkit_id(id));
  }
  // The hand-made location file, copied beside the simulations.
  std::string hills()
  {
    // Save tests write to this scratch copy and leave the test data as it is.
    project.tree.write("my sims/hills.loc",
                       Temp_tree::read_file(std::string(AGRO_TEST_DATA) + "/agrotope/editors/hills.loc"));
    return project.sims("hills.loc");
  }
  // Null when the child is another kind of document. The helpers below use the result unchecked,
  // so a test makes sure first that the child is a location.
  LocationDocument* location(std::size_t child) const
  {
    return dynamic_cast<LocationDocument*>(frame->documents().child(child));
  }
  wxWindow* control(std::size_t child, int id) const
  {
    return location(child)->dialog()->form_window().control(id);
  }
  // Keys typed into the latitude bar after a click on it, as a user enters a number.
  void type_latitude(std::size_t child, const std::string& keys)
  {
    // The events go straight to the bar's handlers and are processed before each call returns, so
    // neither the real mouse nor the keyboard focus is needed.
    wxWindow* bar = control(child, L::latitude_bar);
    wxMouseEvent down(wxEVT_LEFT_DOWN);
    down.SetPosition(wxPoint(1, 1));
    down.SetEventObject(bar);
    bar->ProcessWindowEvent(down);
    for (char c : keys) {
      wxKeyEvent key(wxEVT_KEY_DOWN);
      // The character serves as the key code, which holds for digits and the point: "42.25" sends
      // 52, 50, 46, 50, 53. Lower-case letters would not work this way, as key-down codes for
      // letters are the upper-case ones.
      key.m_keyCode = c;
      key.SetEventObject(bar);
      bar->ProcessWindowEvent(key);
    }
  }
  // Finds the button anywhere below the child's view. A failed assertion here leaves only this
  // helper; the calling test goes on. The tab may close after the click has returned, so callers
  // wait for it.
  void press(std::size_t child, int wx_id)
  {
    wxWindow* button = frame->documents().child_view(child)->FindWindow(wx_id);
    ASSERT_NE(button, nullptr);
    wxCommandEvent click(wxEVT_BUTTON, wx_id);
    click.SetEventObject(button);
    button->ProcessWindowEvent(click);
  }

  // Members outlive TearDown, so the templates and the application given to the frame are still
  // there while it is destroyed.
  Model_run_project project;
  Suite_phrases phrases;
  Main_frame* frame = nullptr;
};

TEST_F(FrameCommands, TheRunParameterAndHelpMenusAreEnabledWhereTheApplicationAnswers)
{
  for (int id : {cmd::run_simulation,
                 cmd::rerun_simulation,
                 cmd::open_output_folder,
                 cmd::define_report_format,
                 cmd::nimbrel,
                 cmd::arcag_cooperator,
                 cmd::open_simulation,
                 cmd::open_rotation,
                 cmd::open_fixed_management,
                 cmd::open_relative_management,
                 cmd::open_soil,
                 cmd::open_crop,
                 cmd::open_location,
                 cmd::open_batch,
                 cmd::sample_tutorial,
                 cmd::agrotope_manual,
                 cmd::nimbrel_manual,
                 cmd::arcag_manual,
                 cmd::watershed_manual,
                 cmd::watershed_wizard})
    EXPECT_TRUE(menu_enabled(id)) << id;
  frame->refresh_commands();
  // Bar 1 has the parameter file buttons and bar 0 the output folder's.
  EXPECT_TRUE(frame->tool_bar(1)->GetToolEnabled(cmd::open_location));
  EXPECT_TRUE(frame->tool_bar(0)->GetToolEnabled(cmd::open_output_folder));
  // Commands the application has no handler for stay disabled; Batch run is the batch
  // editor's.
  for (int id : {cmd::select_graph_variables, cmd::edit_batch_file, cmd::batch_run})
    EXPECT_FALSE(menu_enabled(id)) << id;

  // A Help pick reaches the viewer with the page in the suite folder.
  project.tree.write("suite/watershed/manual/whatnow/start.htm", "<p>page</p>");
  gui_test::Scripted_ui ui;
  frame->run_command(cmd::watershed_manual);
  ASSERT_EQ(ui.launcher.calls().size(), 1u);
  EXPECT_EQ(ui.launcher.calls()[0].path, project.tree.path("suite/watershed/manual/whatnow/start.htm"));
}

TEST_F(FrameCommands, RunSimulationWithTheRequestersAnsweredRunsTheModel)
{
  // Answers are used in the order queued: the first requester takes the simulation, the second the
  // report format.
  project.prompter.choose(project.sims("maize.SIM")).choose(project.sims("formats/noirrig.FMT"));
  frame->run_command(cmd::run_simulation);
  EXPECT_TRUE(project.prompter.problems().empty());
  EXPECT_EQ(project.prompter.calls().size(), 2u);
  const auto starts = project.starts();
  ASSERT_EQ(starts.size(), 1u);
  // A recorded start is the simulations folder, the model's path, then the model's arguments.
  EXPECT_EQ(starts[0],
            (std::vector<std::string>{project.sims(), Model_run_project::model(), project.sims("maize.SIM"),
                                      project.sims("formats/noirrig.FMT")}));
  // Rerun runs the same again without asking.
  frame->run_command(cmd::rerun_simulation);
  // Still two calls, so the rerun opened no requester.
  EXPECT_EQ(project.prompter.calls().size(), 2u);
  ASSERT_EQ(project.starts().size(), 2u);
  EXPECT_EQ(project.starts()[1], starts[0]);
}

TEST_F(FrameCommands, AnOpenedBatchsBatchRunRunsItWithNographOnly)
{
  // A simulation under a name of its own shows that the run takes it from the batch line and not
  // from the project's maize.SIM.
  std::filesystem::copy_file(project.sims("maize.SIM"), project.sims("a.SIM"));
  // The format is written with a backslash and relative to the batch file's folder; the rerun
  // below has it as the full path of formats/std.FMT.
  project.tree.write("my sims/run.AGB", "------ a.SIM formats\\std.FMT\r\n");
  project.prompter.choose(project.sims("run.AGB"));
  frame->run_command(cmd::open_batch);
  ASSERT_EQ(frame->documents().child_count(), 1u);
  EXPECT_EQ(frame->documents().child_kind(0), Document_kind::batch);
  EXPECT_EQ(frame->documents().child_icon(0), 23001);

  // Disabled while no batch file is open, as the menu test above checks; the open batch editor
  // answers it.
  ASSERT_TRUE(menu_enabled(cmd::batch_run));
  frame->run_command(cmd::batch_run);
  ASSERT_EQ(project.starts().size(), 1u);
  EXPECT_EQ(project.starts()[0][2], project.sims("a.SIM"));
  EXPECT_EQ(project.starts()[0].back(), "NOGRAPH");
  // The flag must be down again once the batch has run: the rerun below has to end with its format
  // file and not with NOGRAPH.
  EXPECT_FALSE(global_options.batch_run);
  // A run from the Run menu afterwards is an ordinary run.
  frame->run_command(cmd::rerun_simulation);
  ASSERT_EQ(project.starts().size(), 2u);
  EXPECT_EQ(project.starts()[1].back(), project.sims("formats/std.FMT"));
  // The one requester is the one that opened the batch file.
  EXPECT_EQ(project.prompter.calls().size(), 1u);
}

TEST_F(FrameCommands, OutputFolderHandsTheFolderToTheLauncher)
{
  gui_test::Scripted_ui ui;
  frame->run_command(cmd::open_output_folder);
  ASSERT_EQ(ui.launcher.calls().size(), 1u);
  EXPECT_EQ(ui.launcher.calls()[0].kind, Launch_call::Kind::open_with_viewer);
  // The output folder stands beside maize.SIM and has its name without the extension.
  EXPECT_EQ(ui.launcher.calls()[0].path, project.sims("maize"));
}

TEST_F(FrameCommands, AMissingWeatherGeneratorIsNamed)
{
  gui_test::Scripted_ui ui;
  // The scratch suite is given no generator, so one message is due. It has to name the full path
  // looked for, and nothing may reach the launcher.
  ui.prompter.expect_messages(1);
  frame->run_command(cmd::nimbrel);
  ASSERT_EQ(ui.prompter.calls().size(), 1u);
  EXPECT_EQ(ui.prompter.calls()[0].caption, "Nimbrel not found");
  EXPECT_NE(ui.prompter.calls()[0].text.find(project.tree.path("suite/nimbrel/nimbrel")), std::string::npos);
  EXPECT_TRUE(ui.launcher.calls().empty());
}

TEST_F(FrameCommands, ParameterFilesLocationOpensTheChosenFileInItsEditor)
{
  const std::string path = hills();
  gui_test::Scripted_ui ui;
  ui.prompter.choose(path);
  frame->run_command(cmd::open_location);
  ASSERT_EQ(frame->documents().child_count(), 1u);
  EXPECT_EQ(frame->documents().child_kind(0), Document_kind::location);
  EXPECT_EQ(frame->documents().child_title(0), "hills.loc");
  ASSERT_NE(location(0), nullptr);
  EXPECT_NE(location(0)->dialog(), nullptr);
  // Opening sets the last location to the full path; the requester's default further down is the
  // file name alone.
  EXPECT_EQ(std::string(global_options.last_location), path);
  ASSERT_EQ(frame->recent_files().GetCount(), 1u);
  EXPECT_EQ(platform::gui::from_wx(frame->recent_files().GetHistoryFile(0)), path);
  // The next pick starts at the file last opened.
  ui.prompter.cancel_requester();
  frame->run_command(cmd::open_location);
  EXPECT_EQ(ui.prompter.calls().back().request.default_name, "hills.loc");
  // A cancelled requester opens nothing and leaves the first tab in place.
  EXPECT_EQ(frame->documents().child_count(), 1u);
}

TEST_F(FrameCommands, OkOfAnUnmodifiedEditorClosesItsTab)
{
  gui_test::Scripted_ui ui;
  ASSERT_TRUE(project.templates.open(hills()));
  ASSERT_EQ(frame->documents().child_count(), 1u);
  press(0, wxID_OK);
  // The tab need not be gone when the click returns, so its going is waited for.
  EXPECT_TRUE(gui_test::wait_for([this] { return frame->documents().child_count() == 0; }));
  EXPECT_TRUE(ui.prompter.calls().empty());
  // The toolkit's document manager must drop the document too, not just the tab.
  EXPECT_TRUE(frame->documents().manager().GetDocuments().empty());
}

TEST_F(FrameCommands, CancelOfAModifiedEditorAsksAsTheTabsCloseDoes)
{
  gui_test::Scripted_ui ui;
  const std::string path = hills();
  const std::string before = project.tree.read("my sims/hills.loc");
  ASSERT_TRUE(project.templates.open(path));
  type_latitude(0, "42.25");
  // The typed number counts as a change at once, without leaving the bar.
  ASSERT_TRUE(location(0)->is_modified());

  // Cancel to the question keeps the tab and the change.
  ui.prompter.answer(Answer::cancel);
  press(0, wxID_CANCEL);
  // The result is not looked at, because the count of calls below fails if no question came.
  gui_test::wait_for([&ui] { return !ui.prompter.calls().empty(); });
  // Lets a wrongly started close finish. Without this the tab could still be counted merely
  // because it had not gone yet.
  gui_test::settle();
  ASSERT_EQ(ui.prompter.calls().size(), 1u);
  EXPECT_EQ(ui.prompter.calls()[0].caption, "File modified");
  EXPECT_EQ(ui.prompter.calls()[0].buttons, platform::ui::Buttons::yes_no_cancel);
  ASSERT_EQ(frame->documents().child_count(), 1u);
  EXPECT_TRUE(location(0)->is_modified());

  // No closes it without saving.
  ui.prompter.answer(Answer::no);
  press(0, wxID_CANCEL);
  EXPECT_TRUE(gui_test::wait_for([this] { return frame->documents().child_count() == 0; }));
  // Calls add up over the test: one question for each press of Cancel.
  EXPECT_EQ(ui.prompter.calls().size(), 2u);
  EXPECT_EQ(project.tree.read("my sims/hills.loc"), before);
}

TEST_F(FrameCommands, FileSaveSaveAsAndCloseReachTheEditorsDocument)
{
  gui_test::Scripted_ui ui;
  const std::string path = hills();
  ui.prompter.choose(path);
  frame->run_command(cmd::file_open);
  ASSERT_EQ(frame->documents().child_count(), 1u);
  ASSERT_NE(location(0), nullptr);
  EXPECT_TRUE(menu_enabled(cmd::file_save));
  type_latitude(0, "42.25");
  ASSERT_TRUE(location(0)->is_modified());

  frame->run_command(cmd::file_save);
  EXPECT_FALSE(location(0)->is_modified());
  // A search for the beginning of the value, so digits written after it, as in 42.25000, still
  // match.
  EXPECT_NE(project.tree.read("my sims/hills.loc").find("latitude=42.25"), std::string::npos);
  // Saving also writes a report beside the file, under the same name with .htm.
  EXPECT_TRUE(project.exists("hills.htm"));
  EXPECT_EQ(ui.prompter.calls().size(), 1u);  // the Open requester alone

  // Save As: the file, its report, the tab, the recent files and the last location follow.
  const std::string copy = project.sims("valley.loc");
  ui.prompter.choose(copy);
  frame->run_command(cmd::file_save_as);
  EXPECT_NE(project.tree.read("my sims/valley.loc").find("latitude=42.25"), std::string::npos);
  EXPECT_TRUE(project.exists("valley.htm"));
  EXPECT_EQ(frame->documents().child_title(0), "valley.loc");
  EXPECT_EQ(location(0)->path(), copy);
  // Entry 0 is the file used last.
  EXPECT_EQ(platform::gui::from_wx(frame->recent_files().GetHistoryFile(0)), copy);
  EXPECT_EQ(std::string(global_options.last_location), copy);

  // Saved: closing asks nothing.
  frame->run_command(cmd::file_close);
  // Checked without waiting: unlike the editor's own buttons, the command has closed the tab by
  // the time it returns.
  EXPECT_EQ(frame->documents().child_count(), 0u);
  // The Open and Save As requesters; a save question on closing would make a third call.
  EXPECT_EQ(ui.prompter.calls().size(), 2u);
}

// On a 1024 x 768 screen the frame's first size is the screen less its panels; less a title
// bar of 32 pixels and borders of 4 its windows have 1016 x 736. There every editor shows
// whole in its tab: no scrolling, OK and the page tabs inside the tab.
TEST_F(FrameCommands, EveryEditorFitsItsTabOnA1024By768Screen)
{
  // The whole folder is copied because some editors' files lie in subfolders, such as my sims and
  // gis.
  std::filesystem::copy(std::string(AGRO_TEST_DATA) + "/agrotope/editors", project.tree.path("editors"),
                        std::filesystem::copy_options::recursive);
  project.tree.write("editors/runs.agb", "------ field.SIM runs.fmt\r\n");
  frame->SetSize(wxSize(1024 - 8, 768 - 32));
  const struct {
    Document_kind kind;
    const char* file;
  } editors[] = {{Document_kind::simulation, "my sims/field.SIM"},
                 {Document_kind::rotation, "plan.rot"},
                 {Document_kind::crop, "maize.crp"},
                 {Document_kind::location, "hills.loc"},
                 {Document_kind::crop_management, "crop.mgt"},
                 {Document_kind::specific_management, "spec.mgs"},
                 {Document_kind::soil, "ridge.sil"},
                 {Document_kind::report_format, "runs.fmt"},
                 {Document_kind::batch, "runs.agb"},
                 {Document_kind::arcag, "gis/basin.aag"}};
  for (const auto& editor : editors) {
    SCOPED_TRACE(editor.file);
    // Each editor is child 0, since the one before it is discarded at the end of its round.
    ASSERT_TRUE(frame->documents().open(editor.kind, project.tree.path(std::string("editors/") + editor.file),
                                        agdesk::Document_host::factory_of(editor.kind)));
    // The new size may not have reached the windows inside yet, so they are laid out by hand, the
    // frame first because its child takes its room from it.
    frame->Layout();
    frame->GetChildren().front()->Layout();
    gui_test::settle();
    wxWindow* view = frame->documents().child_view(0);
    // The editor's view sits in a scrolled panel, which is the tab's page. The panel scrolls when
    // its virtual size exceeds its client size, so the two comparisons below say that neither
    // direction needs scrolling.
    auto* tab = dynamic_cast<wxScrolled<wxPanel>*>(view->GetParent());
    ASSERT_NE(tab, nullptr);
    EXPECT_LE(tab->GetVirtualSize().x, tab->GetClientSize().x);
    EXPECT_LE(tab->GetVirtualSize().y, tab->GetClientSize().y);
    // Screen coordinates, because the buttons and page tabs lie at different depths and their own
    // positions are relative to their parents.
    const wxRect inside(tab->GetScreenPosition(), tab->GetClientSize());
    for (const int id : {wxID_OK, wxID_CANCEL, wxID_HELP}) {
      wxWindow* button = view->FindWindow(id);
      ASSERT_NE(button, nullptr) << id;
      EXPECT_TRUE(inside.Contains(button->GetScreenRect())) << id;
    }
    int page_tabs = 0;
    // A std::function so that the lambda can call itself by name and reach page tabs at any depth.
    std::function<void(wxWindow*)> look = [&](wxWindow* window) {
      if (auto* tabs = dynamic_cast<platform::gui::Page_tabs*>(window)) {
        ++page_tabs;
        EXPECT_TRUE(inside.Contains(tabs->GetScreenRect()));
      }
      for (wxWindow* child : window->GetChildren()) look(child);
    };
    look(view);
    // Keeps the check above from passing on an editor in which no page tabs were found: seven of
    // the ten kinds must have some, while crop, rotation and batch must have none.
    EXPECT_EQ(page_tabs > 0, editor.kind != Document_kind::crop && editor.kind != Document_kind::rotation &&
                                 editor.kind != Document_kind::batch);
    frame->documents().discard_all();
  }
}

// A frame smaller than the editor's form lets the form scroll inside its tab.
TEST_F(FrameCommands, AFormTallerThanItsTabScrollsInside)
{
  frame->SetSize(wxSize(800, 500));
  ASSERT_TRUE(frame->documents().open(Document_kind::report_format, project.sims("formats/std.FMT"),
                                      agdesk::Document_host::factory_of(Document_kind::report_format)));
  frame->Layout();
  frame->GetChildren().front()->Layout();
  gui_test::settle();
  auto* page = dynamic_cast<wxScrolled<wxPanel>*>(frame->documents().child_view(0)->GetParent());
  ASSERT_NE(page, nullptr);
  // The reverse of the test above: the page is taller than what shows, so it scrolls.
  EXPECT_GT(page->GetVirtualSize().y, page->GetClientSize().y);
  // The scrolled height covers the form's minimum, so its lowest row can be reached and the form
  // is not squeezed to fit.
  EXPECT_GE(page->GetVirtualSize().y, frame->documents().child_view(0)->GetMinSize().y);
}

}  // namespace
