// basin_designer as a user meets it: the command line, dropped files and the recent-file
// list of the main window; the project dialog's pages, its Reset buttons and horizon bars,
// its close question and what it writes; the status list and the About box. Message
// boxes and requesters are scripted; a test that meets one it did not expect fails.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <wx/button.h>
#include <wx/dialog.h>
#include <wx/dnd.h>
#include <wx/listbox.h>
#include <wx/menu.h>
#include <wx/stattext.h>
#include <wx/statusbr.h>
#include <wx/textctrl.h>
#include <wx/weakref.h>

#include <sstream>
#include <string>
#include <vector>

#include "platform/gui/dialog_template.h"
#include "platform/gui/form_panel.h"
#include "platform/gui/main_window.h"
#include "platform/gui/page_tabs.h"
#include "platform/gui/text.h"
#include "tests/support/gui_test.h"
#include "tests/support/tab_walk.h"
#include "tests/support/temp_tree.h"
#include "watershed/source/editor/about_box.h"
#include "watershed/source/editor/command_line.h"
#include "watershed/source/editor/main_frame.h"
#include "watershed/source/editor/project_dialog.h"
#include "watershed/source/editor/status_list.h"
#include "wren/gis/grid/gis_grid.h"
#include "wren/jiv/file_bar.h"

namespace {

using basin_designer::Main_frame;
using platform::ui::Answer;
namespace cmd = basin_designer::cmd;
namespace P = basin_designer::project_id;

// Runs the words through the real command-line reader, so the window opens as it would from a
// shell. A line that would end the program instead, as --help does, fails the test with the
// reader's error text, though the words are still returned.
std::vector<basin_designer::Command_word> words_of(const std::vector<std::string>& words)
{
  // The program's name takes the first place, as in any argv. The other entries point into the
  // caller's strings, which outlive the call.
  std::vector<const char*> argv{"basin_designer"};
  for (const std::string& w : words) argv.push_back(w.c_str());
  std::ostringstream out, err;
  const basin_designer::Command_line line =
      basin_designer::read_command_line(static_cast<int>(argv.size()), argv.data(), out, err);
  EXPECT_FALSE(line.exit_status) << err.str();
  return line.words;
}

// Each test gets a fresh fixture, and with it its own file tree and recent-file list. Tests build
// their files first, then call start(), then work on the window through dialog(), control() and
// click(). A Scripted_ui is made just before the step that may ask something, so that its calls
// count from there.
class BasinDesigner : public ::testing::Test {
 protected:
  // Destroy() on a top-level window only schedules the deletion. settle() then lets it happen
  // before the fixture's files go away. A test whose window has closed itself must set frame to
  // nullptr, or this would touch a deleted window.
  void TearDown() override
  {
    if (frame) {
      frame->Destroy();
      gui_test::settle();
    }
  }

  // Overwrites frame without closing the window it pointed to, so a test that starts twice has to
  // destroy or close the first one itself. The recent list's path is the same for both starts,
  // which lets the second one find what the first one kept.
  void start(const std::vector<std::string>& words, basin_designer::Watershed_run run = {})
  {
    frame = basin_designer::open_main_window(words_of(words), recent_ini(), std::move(run));
  }
  std::string recent_ini() const { return tree.path("suite/agrotope/basin_designer.ini"); }
  // Writes the file and returns its full path, ready for the command line or open_project(). The
  // default text is the bare section header, which is enough for a file to be taken as a project.
  std::string project(const std::string& name, const std::string& text = "[watershed_grids]\r\n")
  {
    tree.write(name, text);
    return tree.path(name);
  }
  // Dereferences without a check, so it may be called only while a project is open. The unnamed
  // start project counts as one.
  basin_designer_DlgClient& dialog() const { return *frame->project_dialog(); }
  wxWindow* control(int id) const { return dialog().form_window().control(id); }
  // A missing control gives an empty string, so a comparison with the expected label fails instead
  // of crashing.
  std::string button_text(int id) const
  {
    wxWindow* window = control(id);
    return window ? platform::gui::from_wx(window->GetLabel()) : std::string();
  }
  // Hands the event straight to the button's handlers and returns when they are done, so a test
  // can check the result on its next line. The button need not be visible, and whether it is
  // enabled isn't looked at. A failed ASSERT leaves only this helper, not the test that called it.
  void click(int id)
  {
    wxWindow* window = control(id);
    ASSERT_NE(window, nullptr) << "no control " << id;
    wxCommandEvent event(wxEVT_BUTTON, window->GetId());
    event.SetEventObject(window);
    window->GetEventHandler()->ProcessEvent(event);
  }
  bool menu_enabled(int id) const { return frame->command_enabled(id); }

  Temp_tree tree;
  // Not owned: wxWidgets deletes the window after Destroy() or an accepted Close().
  Main_frame* frame = nullptr;
};

TEST(BasinDesignerCommandLine, OnlyADashIntroducesAnOptionAndUnregisterStopsTheRest)
{
  struct Case {
    std::vector<std::string> words;
    std::vector<std::string> opened;
  };
  // An unregister option drops what follows it but not what came before: of "a.aag -u b.aag" only
  // a.aag opens. The extension matches in either case and needs a name before the dot. A slash
  // starts a path, not an option, and after "--" even "-u.aag" is a file.
  const Case cases[] = {
      {{"-unregister", "basin.aag"}, {}},
      {{"-U", "basin.aag"}, {}},
      {{"-Unreg", "a.aag", "b.aag"}, {}},
      {{"a.aag", "-u", "b.aag"}, {"a.aag"}},
      {{"-Automation", "a.aag"}, {"a.aag"}},
      {{"a.aag", "b.AAG"}, {"a.aag", "b.AAG"}},
      {{"/home/user/basin.aag"}, {"/home/user/basin.aag"}},
      {{"basin.txt", "aag", ".aag"}, {}},
      {{"--", "-u.aag"}, {"-u.aag"}},
  };
  for (const Case& c : cases) {
    std::string label;
    for (const std::string& w : c.words) label += w + " ";
    EXPECT_EQ(basin_designer::projects_to_open(words_of(c.words)), c.opened) << label;
  }
}

TEST(BasinDesignerCommandLine, HelpAndVersionEndBeforeAnyWindow)
{
  for (const char* word : {"--help", "--version"}) {
    const char* argv[] = {"basin_designer", word};
    std::ostringstream out, err;
    const basin_designer::Command_line line = basin_designer::read_command_line(2, argv, out, err);
    // The status is an optional, so it has to be known to hold a value before the next line reads
    // it.
    ASSERT_TRUE(line.exit_status);
    EXPECT_EQ(*line.exit_status, 0);
    EXPECT_NE(out.str().find("basin_designer"), std::string::npos);
  }
  // A watershed run ends the program with the run's status, which need not be 0.
  const char* help[] = {"basin_designer", "--help"};
  std::ostringstream help_out, help_err;
  (void)basin_designer::read_command_line(2, help, help_out, help_err);
  // The expected text includes the line break, so rewrapping the help text breaks this check too.
  EXPECT_NE(help_out.str().find("after a watershed run, the run's status\n(0, 1 or 3"), std::string::npos)
      << help_out.str();
  const char* wrong[] = {"basin_designer", "--frobnicate"};
  std::ostringstream out, err;
  // Compares the optional itself with 2. An empty one is unequal to 2, so the check fails cleanly
  // without a dereference.
  EXPECT_EQ(basin_designer::read_command_line(2, wrong, out, err).exit_status, 2);
}

TEST_F(BasinDesigner, UnregisterOptionsOpenNothingBeyondTheStartProject)
{
  const std::string basin = project("basin.aag");
  for (const char* option : {"-unregister", "-U"}) {
    start({option, basin});
    // A dialog with an empty path is the start project: the window opens as usual, but the file
    // named after the option is not loaded.
    ASSERT_NE(frame->project_dialog(), nullptr) << option;
    EXPECT_EQ(frame->project_path(), "") << option;
    // The empty recent list also rules out that the project was opened and then replaced.
    EXPECT_EQ(frame->recent_files().GetCount(), 0u) << option;
    frame->Destroy();
    gui_test::settle();
    // Cleared on each pass because the window is already gone. After the last pass TearDown would
    // otherwise destroy it a second time.
    frame = nullptr;
  }
}

TEST_F(BasinDesigner, TheLastOfTwoProjectsStaysOpenAndOtherFilesOpenNothing)
{
  const std::string first = project("one/first.aag");
  const std::string second = project("two/second.AAG");
  start({first, second});
  // Both files are opened in turn, so the later one is what remains. The path is checked in the
  // frame, in the project record and in the title, which have to agree.
  EXPECT_EQ(frame->project_path(), second);
  EXPECT_EQ(frame->project()->get_file_name().get(), second);
  EXPECT_EQ(platform::gui::from_wx(frame->GetTitle()).find(second) != std::string::npos, true);

  frame->Destroy();
  gui_test::settle();
  start({project("notes.txt", "x")});
  EXPECT_EQ(frame->project_path(), "");
}

TEST_F(BasinDesigner, WhatIsNoProjectIsRefusedUntouchedAndTheOpenOneStays)
{
  const std::string basin = project("basin.aag", "[watershed_grids]\r\nelevation=dem.asc\r\n");
  // Creating a file inside it makes folder.aag a folder that has a project's extension.
  tree.touch("folder.aag/inside");
  std::string bytes;
  // A repeatable spread of bytes, starting 13, 151. Since 251 is prime and no divisor of 7919, the
  // 2048 steps pass through each value from 0 to 250, zero bytes included.
  for (int i = 0; i < 2048; ++i) bytes.push_back(static_cast<char>((i * 7919 + 13) % 251));
  tree.write("random.aag", bytes);
  tree.write("notes.aag", "Rain came late this year.\r\nThe creek ran dry in August.\r\n");
  // Opening a pipe that nobody writes to would block on an ordinary read, so the kind of file has
  // to be found out before its contents are read.
  ASSERT_EQ(::mkfifo(tree.path("pipe.aag").c_str(), 0600), 0);
  start({basin});
  struct Case {
    std::string path;
    std::string said;
  };
  // For the random bytes only the file's name is required in the message. The other cases also fix
  // the reason given.
  const Case cases[] = {
      {tree.path("folder.aag"), "folder.aag: is a folder"},
      {tree.path("random.aag"), "random.aag"},
      {tree.path("notes.aag"), "notes.aag: not a watershed project file"},
      {tree.path("pipe.aag"), "pipe.aag: is not a regular file (a pipe)"},
      {"/dev/null", "/dev/null: is not a regular file (a device)"},
  };
  for (const Case& c : cases) {
    // A new script for each case makes the count of calls start at zero, so one message per
    // refused file can be checked.
    gui_test::Scripted_ui ui;
    ui.prompter.expect_messages(1);
    EXPECT_FALSE(frame->open_project(c.path)) << c.path;
    // The refusal must come before the open project is given up.
    EXPECT_EQ(frame->project_path(), basin);
    ASSERT_EQ(ui.prompter.calls().size(), 1u) << c.path;
    EXPECT_NE(ui.prompter.calls()[0].text.find(c.said), std::string::npos) << ui.prompter.calls()[0].text;
  }
  EXPECT_EQ(tree.read("random.aag"), bytes);
  EXPECT_EQ(tree.read("notes.aag"), "Rain came late this year.\r\nThe creek ran dry in August.\r\n");
}

TEST_F(BasinDesigner, ADropOfThreeFilesOpensTheFirst)
{
  start({});
  wxArrayString dropped;
  for (const char* name : {"a.aag", "b.aag", "c.aag"}) dropped.Add(platform::gui::to_wx(project(name)));
  ASSERT_NE(frame->drop_target(), nullptr);
  // The drop handler returns before the project is opened. That is why the script can be set up
  // afterwards and why the test has to wait for the path to change.
  frame->drop_target()->OnDropFiles(5, 5, dropped);
  gui_test::Scripted_ui ui;
  ui.prompter.answer(Answer::no);  // the start project's close question
  ASSERT_TRUE(gui_test::wait_for([this] { return !frame->project_path().empty(); }));
  EXPECT_EQ(frame->project_path(), tree.path("a.aag"));
  // A single question shows that only one project replaced the start project. Opening b.aag or
  // c.aag as well could have asked again.
  EXPECT_EQ(ui.prompter.texts(), std::vector<std::string>{"Save file"});
}

TEST_F(BasinDesigner, TheRecentListKeepsFourProjectsBesideTheOptionsFileForTheNextStart)
{
  start({});
  gui_test::Scripted_ui ui;
  std::vector<std::string> opened;
  for (int k = 1; k <= 5; ++k) {
    opened.push_back(project("p" + std::to_string(k) + ".aag"));
    // One answer per round, because each open replaces a project that asks to be saved, beginning
    // with the unnamed start project.
    ui.prompter.answer(Answer::no);
    ASSERT_TRUE(frame->open_project(opened.back()));
  }
  ASSERT_EQ(frame->recent_files().GetCount(), 4u);
  // The newest comes first. After p1 to p5 the list reads p5, p4, p3, p2, so index 0 is opened[4],
  // index 3 is opened[1], and p1 has dropped out.
  EXPECT_EQ(platform::gui::from_wx(frame->recent_files().GetHistoryFile(0)), opened[4]);
  EXPECT_EQ(platform::gui::from_wx(frame->recent_files().GetHistoryFile(3)), opened[1]);
  EXPECT_EQ(basin_designer::recent_files_ini(tree.path("suite/agrotope/AGROTOPE.INI")), recent_ini());

  ui.prompter.answer(Answer::no);
  // The window is closed as a user would close it, and the next start reads the list back from the
  // same ini file.
  frame->Close();
  gui_test::settle();
  frame = nullptr;
  start({});
  ASSERT_EQ(frame->recent_files().GetCount(), 4u);
  ui.prompter.answer(Answer::no);
  // Index 2 of p5, p4, p3, p2 is p3, which is opened[2]. Selecting it replaces the start project,
  // hence the answer scripted above.
  ASSERT_TRUE(frame->recent_file_selected(2));
  EXPECT_EQ(frame->project_path(), opened[2]);
}

TEST_F(BasinDesigner, ResetShowsTheResetTextAndHorizonBarsShowTheirFiles)
{
  // Only the file for horizon 3 exists. Horizon 4 names a file that doesn't, and horizon 5 has no
  // entry at all, which gives the three states checked below.
  tree.touch("basin/h3.asc");
  const std::string basin =
      project("basin/basin.aag", "[watershed_grids]\r\nslope=slope.asc\r\n3=h3.asc\r\n4=gone.asc\r\n");
  start({basin});
  EXPECT_EQ(button_text(P::slope_button), "slope.asc");
  click(P::slope_reset);
  EXPECT_EQ(button_text(P::slope_button), "Optional (Not selected).ASC");
  // The record holds the same placeholder text as the button, not an empty name. Code that tests
  // whether a grid is chosen has to allow for it.
  EXPECT_EQ(std::string(frame->project()->slope_grid_filename), "Optional (Not selected).ASC");

  JIV::File_bar* bar = dialog().horizon_bar(3);
  ASSERT_NE(bar, nullptr);
  EXPECT_EQ(bar->get_control_ID(), 203);
  EXPECT_EQ(bar->get_label_text(), "Horizon 3");
  EXPECT_EQ(std::string(bar->filename), "h3.asc");
  EXPECT_EQ(bar->valid_status, good_status);
  EXPECT_EQ(dialog().horizon_bar(4)->valid_status, missing_status);
  EXPECT_EQ(std::string(dialog().horizon_bar(5)->filename), "(Optional - Not selected)");
}

TEST_F(BasinDesigner, ClosingRightAfterOpeningAsksAndNoWritesNothing)
{
  const std::string text = "[watershed_grids]\r\nelevation=dem.asc\r\n";
  const std::string basin = project("basin.aag", text);
  start({basin});
  gui_test::Scripted_ui ui;
  ui.prompter.answer(Answer::no);
  // The weak reference becomes null when the window is deleted. The plain frame pointer would
  // dangle at that moment and couldn't be used to wait for it.
  wxWeakRef<wxFrame> window(frame);
  frame->run_command(cmd::exit);
  EXPECT_TRUE(gui_test::wait_for([&] { return !window; }));
  frame = nullptr;
  ASSERT_EQ(ui.prompter.calls().size(), 1u);
  EXPECT_EQ(ui.prompter.calls()[0].caption, "File modified");
  EXPECT_EQ(ui.prompter.calls()[0].text, "Save file");
  // Loading alone makes closing ask, though nothing was edited, and the answer No must leave the
  // file byte for byte as it was.
  EXPECT_EQ(tree.read("basin.aag"), text);
}

// Saved under a new name, the project is what its file holds: another project takes its
// place without a question, until a change makes closing ask again.
TEST_F(BasinDesigner, AfterSaveAsClosingAsksOnlyOnceTheProjectChanges)
{
  start({project("basin.aag", "[watershed_grids]\r\nslope=slope.asc\r\n")});
  gui_test::Scripted_ui ui;
  ui.prompter.choose(tree.path("copy.aag"));
  frame->run_command(cmd::file_save_as);
  ASSERT_EQ(frame->project_path(), tree.path("copy.aag"));
  ASSERT_TRUE(frame->open_project(project("other.aag")));
  // The one call is the Save As requester itself, so opening other.aag asked nothing.
  EXPECT_EQ(ui.prompter.calls().size(), 1u);

  ui.prompter.choose(tree.path("other copy.aag"));
  frame->run_command(cmd::file_save_as);
  ASSERT_EQ(frame->project_path(), tree.path("other copy.aag"));
  // other.aag names no slope grid, so this Reset puts the placeholder where no file was chosen. It
  // still counts as a change.
  click(P::slope_reset);
  ui.prompter.answer(Answer::no);
  frame->run_command(cmd::exit);
  gui_test::settle();
  frame = nullptr;
  // Two Save As requesters and one close question make three calls, so the question is at index 2.
  ASSERT_EQ(ui.prompter.calls().size(), 3u);
  EXPECT_EQ(ui.prompter.calls()[2].text, "Save file");
  EXPECT_EQ(tree.read("other copy.aag").find("Optional (Not selected)"), std::string::npos);
}

TEST_F(BasinDesigner, AnUnnamedProjectAnsweredYesOpensSaveAs)
{
  start({});
  gui_test::Scripted_ui ui;
  // The first answer goes to the close question, the second to the requester that the Yes leads
  // to.
  ui.prompter.answer(Answer::yes).cancel_requester();
  frame->Close();
  // frame stays set here: cancelling the requester is meant to keep the window, which TearDown
  // then destroys.
  gui_test::settle();
  ASSERT_EQ(ui.prompter.calls().size(), 2u);
  EXPECT_EQ(ui.prompter.calls()[1].kind, platform::ui::Prompt_call::Kind::file_request);
  EXPECT_EQ(ui.prompter.calls()[1].request.mode, platform::ui::File_mode::save_as);
}

TEST_F(BasinDesigner, AProjectLoadedAndSavedKeepsTheEntriesItDoesNotKnow)
{
  const std::string basin = project(
      "basin.aag", "[watershed_grids]\r\nelevation=dem.asc\r\nmystery=42\r\n[notes]\r\nauthor=Ann\r\n");
  start({basin});
  frame->run_command(cmd::file_save);
  const std::string saved = tree.read("basin.aag");
  // Neither the unknown key in a known section nor a whole unknown section may be lost when the
  // record is written back. Only their presence is checked, not their order.
  EXPECT_NE(saved.find("mystery=42"), std::string::npos) << saved;
  EXPECT_NE(saved.find("[notes]"), std::string::npos) << saved;
  EXPECT_NE(saved.find("author=Ann"), std::string::npos) << saved;
  EXPECT_NE(saved.find("elevation=dem.asc"), std::string::npos) << saved;
}

TEST_F(BasinDesigner, AProjectWritesTheSameBytesAgainSaveAsKeepsItsEntriesAndAReadOnlyOneStays)
{
  const std::string basin = project(
      "basin.aag", Temp_tree::read_file(std::string(AGRO_TEST_DATA) + "/../../samples/watershed/valley.aag") +
                       "[field notes]\r\nsurvey=north slope\r\n");
  start({basin});
  frame->run_command(cmd::file_save);
  // The first save is the reference, not the sample's own text, since saving may lay the file out
  // differently. What has to hold is that loading and saving again changes nothing more.
  const std::string first = tree.read("basin.aag");
  ASSERT_NE(first.find("survey=north slope"), std::string::npos) << first;
  ASSERT_TRUE(frame->open_project(basin, false));
  frame->run_command(cmd::file_save);
  EXPECT_EQ(tree.read("basin.aag"), first);

  {
    gui_test::Scripted_ui ui;
    ui.prompter.choose(tree.path("copy.aag"));
    frame->run_command(cmd::file_save_as);
  }
  // The copy lies in the same folder, so relative grid names need no rewriting and the bytes can
  // be equal.
  EXPECT_EQ(tree.read("copy.aag"), first);

  ::chmod(tree.path("copy.aag").c_str(), 0444);
  // The earlier script ended with its block, so this one counts only the message about the
  // read-only file.
  gui_test::Scripted_ui ui;
  ui.prompter.expect_messages(1);
  frame->run_command(cmd::file_save);
  ASSERT_EQ(ui.prompter.calls().size(), 1u);
  EXPECT_NE(ui.prompter.calls()[0].text.find(tree.path("copy.aag") + ", which is read-only"),
            std::string::npos)
      << ui.prompter.calls()[0].text;
  EXPECT_EQ(tree.read("copy.aag"), first);
}

TEST_F(BasinDesigner, ChosenGridsAreNamedFromTheProjectFolder)
{
  tree.touch("project/grids/slope.asc");
  tree.touch("elsewhere/aspect.asc");
  // Names worked out from the working folder would turn the aspect grid into plain "aspect.asc",
  // and the last check would catch it.
  tree.enter("elsewhere");  // the working folder is not the project's
  start({project("project/basin.aag")});
  gui_test::Scripted_ui ui;
  // The choices are used up in order, so the slope button has to be clicked before the aspect
  // button.
  ui.prompter.choose(tree.path("project/grids/slope.asc")).choose(tree.path("elsewhere/aspect.asc"));
  click(P::slope_button);
  click(P::aspect_button);
  // A file inside the project's folder is stored relative to it, which lets the folder be moved as
  // a whole. A file outside it is stored with its full path.
  EXPECT_EQ(std::string(frame->project()->slope_grid_filename), "grids/slope.asc");
  EXPECT_EQ(button_text(P::slope_button), "grids/slope.asc");
  EXPECT_EQ(std::string(frame->project()->aspect_grid_filename), tree.path("elsewhere/aspect.asc"));
}

TEST_F(BasinDesigner, HorizonBarButtonsFindTheFileInTheProjectFolder)
{
  tree.touch("project/h3.asc");
  tree.touch("elsewhere/other.txt");
  tree.enter("elsewhere");  // the working folder is not the project's
  start({project("project/basin.aag", "[watershed_grids]\r\n3=h3.asc\r\n4=gone.asc\r\n")});
  JIV::File_bar* bar = dialog().horizon_bar(3);
  ASSERT_NE(bar, nullptr);
  // Brings the buttons' enabled flags up to date with the file on disk. Horizon 4's file doesn't
  // exist, so both of its buttons must come out disabled.
  bar->refresh_enabled();
  EXPECT_TRUE(bar->qualify_button.enabled);
  EXPECT_TRUE(bar->edit_button.enabled);
  JIV::File_bar* missing = dialog().horizon_bar(4);
  missing->refresh_enabled();
  EXPECT_FALSE(missing->qualify_button.enabled || missing->edit_button.enabled);

  gui_test::Scripted_ui ui;
  bar->edit_file_clicked();
  ASSERT_EQ(ui.launcher.calls().size(), 1u);
  // The launcher must get the full path. The bare "h3.asc" would be looked for in the working
  // folder, where it isn't.
  EXPECT_EQ(ui.launcher.calls()[0].path, tree.path("project/h3.asc"));

  // The first toggle turns the relative name into the full path and the second brings it back,
  // both worked out from the project's folder.
  bar->toggle_path_clicked();
  EXPECT_EQ(std::string(bar->filename), tree.path("project/h3.asc"));
  bar->toggle_path_clicked();
  EXPECT_EQ(std::string(bar->filename), "h3.asc");
}

TEST_F(BasinDesigner, SaveAsElsewhereRenamesRelativeGridsToTheSameFiles)
{
  tree.touch("old/dem.asc");
  tree.touch("old/grids/slope.asc");
  tree.touch("old/h3.asc");
  // Makes the folder that the second Save As writes into.
  tree.touch("moved/readme.txt");
  start({project("old/basin.aag",
                 "[watershed_grids]\r\nelevation=dem.asc\r\nslope=grids/slope.asc\r\n"
                 "aspect=gone.asc\r\nchannel=Optional (Not selected).ASC\r\n3=h3.asc\r\n")});
  struct Step {
    std::string save_as;
    std::string elevation, slope, horizon3;
  };
  // The steps build on each other. The first turns "dem.asc" into "old/dem.asc", seen from the
  // tree's top folder. The second has to resolve that name from there, not from old/, to reach the
  // same file.
  const Step steps[] = {
      // Into the folder above: the files lie inside it and stay relative.
      {"top.aag", "old/dem.asc", "old/grids/slope.asc", "old/h3.asc"},
      // Into a folder beside: the files lie outside it and get their full paths.
      {"moved/basin.aag", tree.path("old/dem.asc"), tree.path("old/grids/slope.asc"),
       tree.path("old/h3.asc")},
  };
  for (const Step& step : steps) {
    gui_test::Scripted_ui ui;
    ui.prompter.choose(tree.path(step.save_as));
    frame->run_command(cmd::file_save_as);
    const watershed& record = *frame->project();
    EXPECT_EQ(std::string(record.elevation_grid_filename), step.elevation) << step.save_as;
    EXPECT_EQ(std::string(record.slope_grid_filename), step.slope) << step.save_as;
    EXPECT_EQ(std::string(record.horizon_thickness_grid_filenames[3]), step.horizon3) << step.save_as;
    // gone.asc doesn't exist in the project's folder, so its name is kept as written. The
    // placeholder is no file name either and also stays.
    EXPECT_EQ(std::string(record.aspect_grid_filename), "gone.asc") << step.save_as;
    EXPECT_EQ(std::string(record.channel_grid_filename), "Optional (Not selected).ASC") << step.save_as;
    EXPECT_EQ(button_text(P::elevation_button), step.elevation) << step.save_as;
    // The status shows that the rewritten name still leads to the existing file.
    EXPECT_EQ(dialog().horizon_bar(3)->valid_status, good_status) << step.save_as;
    const std::string saved = tree.read(step.save_as);
    EXPECT_NE(saved.find("elevation=" + step.elevation), std::string::npos) << saved;
  }
}

TEST_F(BasinDesigner, CurrentElevationShowsTheCellTheRunSimulates)
{
  start({});
  WREN::GIS_grid_float_32 elevations;
  // Two rows of three columns with -9999 as the no-data value. Only two cells are set below, so
  // cell (0, 0) has no elevation.
  ASSERT_TRUE(elevations.initialize(2, 3, 30.0f, -9999.0f, 0.0f, 500.0f));
  elevations.set_at(1, 2, 412.5f);
  elevations.set_at(0, 1, 398.25f);
  basin_designer_DlgClient& d = dialog();
  d.set_grid_size(2, 3);
  d.set_elevation_grid(elevations);
  // Reads the text in the edit field, to check what the user sees apart from the value the dialog
  // keeps. A control that is missing or of another type gives a text that matches no elevation.
  auto shown = [&] {
    auto* edit = dynamic_cast<wxTextCtrl*>(control(P::current_elevation));
    return edit ? platform::gui::from_wx(edit->GetValue()) : std::string("no edit");
  };
  EXPECT_EQ(d.get_current_elevation(), 0.0f);
  // Marking a cell pending or done is no work on it; the background code comes right
  // before its simulation.
  d.set_progress_color(1, 2, Progress_code::pending);
  EXPECT_EQ(d.get_current_elevation(), 0.0f);
  d.set_progress_color(1, 2, Progress_code::background);
  EXPECT_EQ(d.get_current_elevation(), 412.5f);
  EXPECT_EQ(shown(), "412.50");
  d.set_progress_color(0, 1, Progress_code::background);
  d.set_progress_color(0, 1, Progress_code::completed);
  // Marking the cell completed leaves its elevation on show until another cell's simulation
  // begins.
  EXPECT_EQ(shown(), "398.25");
  d.set_progress_color(0, 0, Progress_code::background);  // no data: the last one stays
  EXPECT_EQ(d.get_current_elevation(), 398.25f);
}

TEST_F(BasinDesigner, AboutShowsTheProgramAndItsVersion)
{
  start({});
  std::vector<std::string> seen;
  {
    // The About box is modal, so run_command() comes back only after it is closed. This callback
    // looks at the open dialog and ends it with OK.
    gui_test::Playing_user user([&seen](wxDialog& dialog) {
      seen.push_back(platform::gui::from_wx(dialog.GetTitle()));
      // Template ids and wxWidgets ids differ, so the id is translated before the lookup. If the
      // line were missing, seen would hold one text and the comparison would fail.
      if (auto* line = dynamic_cast<wxStaticText*>(
              dialog.FindWindow(platform::gui::wx_id_of(basin_designer::about_id::version_line))))
        seen.push_back(platform::gui::from_wx(line->GetLabel()));
      return static_cast<int>(wxID_OK);
    });
    frame->run_command(cmd::about);
  }
  EXPECT_EQ(seen, (std::vector<std::string>{"About basin_designer", "basin_designer Version 1.0"}));
}

// The About box has the keyboard on its OK button: Return and the keypad's Enter press it.
TEST_F(BasinDesigner, ReturnAndTheKeypadsEnterPressTheAboutBoxsOK)
{
  start({});
  // Key presses reach only an active window, so the frame has to be on screen first.
  ASSERT_TRUE(gui_test::show_and_activate(frame));
  gui_test::expect_enter_keys_press_ok([this] { frame->run_command(cmd::about); });
}

// The frame's status bar holds the menu hints and, after them, the Caps Lock, Num Lock,
// Scroll Lock and Overtype indicators; a lock key pressed on the keyboard shows in its field.
TEST_F(BasinDesigner, TheStatusBarShowsTheLockKeysAndOvertype)
{
  start({});
  wxStatusBar* bar = frame->GetStatusBar();
  ASSERT_NE(bar, nullptr);
  // Field 0 is for the hints, fields 1 to 3 for the lock keys and field 4 for Overtype.
  ASSERT_EQ(bar->GetFieldsCount(), 5);
  EXPECT_TRUE(gui_test::status_field_follows_lock(*frame, 1, WXK_CAPITAL, "CAPS"));
  EXPECT_TRUE(gui_test::status_field_follows_lock(*frame, 2, WXK_NUMLOCK, "NUM"));
  // Insert is sent as an event instead of a real key press. One press in a new window switches
  // from inserting to overtyping.
  wxKeyEvent insert(wxEVT_CHAR_HOOK);
  insert.m_keyCode = WXK_INSERT;
  frame->ProcessWindowEvent(insert);
  EXPECT_EQ(bar->GetStatusText(4), "OVR");
}

TEST_F(BasinDesigner, StatusListAddsWholeLinesInOrderAndCutsLongOnes)
{
  start({});
  JIV_stream_scroller* list = dialog().get_status_scroller();
  ASSERT_NE(list, nullptr);

  *list << "Cells " << 12;
  // Streamed text is held back until endl(), so the list is still empty here.
  EXPECT_EQ(list->get_count(), 0);
  list->endl();
  // The first endl() completes "Cells 12". This second one has no text to end and adds an empty
  // item.
  list->endl();
  dialog().status_line("second\nline");
  // add_line() puts the text into one item and cuts it: of 1500 characters 999 remain. It doesn't
  // wrap at the list's width, as status_line() does below.
  list->add_line(std::string(1500, 'x'));
  ASSERT_EQ(list->get_count(), 4);
  EXPECT_EQ(list->get_string(0), "Cells 12");
  EXPECT_EQ(list->get_string(1), "");
  EXPECT_EQ(list->get_string(2), "second\nline");
  EXPECT_EQ(list->get_string(3), std::string(999, 'x'));
  *list << "next";
  list->endl();
  EXPECT_EQ(list->get_string(4), "next");

  // A run's line wider than the list goes on, indented, over the next items: none is cut
  // at the list's right edge, and the whole line (to its 999 characters) can be read.
  const std::string reason =
      "Cell 9 was not simulated: the model ended with status 1 (/home/user/watersheds/my "
      "basin/sim_run/9.SIM: "
      "the soil file prairie.sil cannot be read)";
  dialog().status_line(reason);
  wxWindow* box = control(P::status_list);
  ASSERT_NE(box, nullptr);
  std::string joined;
  // Five items, 0 to 4, are already there, so the wrapped line starts at 5.
  for (int i = 5; i < list->get_count(); ++i) {
    const std::string item = list->get_string(i);
    EXPECT_LE(box->GetTextExtent(wxString::FromUTF8(item.c_str())).GetWidth(),
              box->GetClientSize().GetWidth())
        << item;
    // Continuation items begin with a four-character indent, which is taken off. The line was
    // broken at spaces, so one is put back between the pieces to get the original text.
    joined += (i == 5 ? item : " " + item.substr(4));
  }
  // More than 6 items means that the line took at least two, so the wrapping really was exercised.
  EXPECT_GT(list->get_count(), 6);
  EXPECT_EQ(joined, reason);

  // A line the user needs whole (where a file set aside is kept) goes on past the characters
  // one item holds.
  const std::string path = "/" + std::string(1500, 'k');
  const int first = list->get_count();
  dialog().whole_status_line(path);
  std::string shown;
  for (int i = first; i < list->get_count(); ++i) {
    const std::string item = list->get_string(i);
    // The path has no spaces to break at, so its pieces are joined with nothing between them and
    // must give all 1501 characters.
    shown += i == first ? item : item.substr(4);
  }
  EXPECT_EQ(shown, path);
}

TEST_F(BasinDesigner, TheProjectDialogTemplateHoldsEveryControlOnItsPage)
{
  start({});
  // Comparing with an empty list, instead of testing for emptiness, makes a failure print the
  // problems found.
  EXPECT_EQ(dialog().template_problems(), std::vector<std::string>{});
  EXPECT_EQ(platform::gui::lint_template(dialog().dialog_template(), dialog().expected_controls()),
            std::vector<std::string>{});
  EXPECT_EQ(dialog().form_window().lint_sizes(), std::vector<std::string>{});
  // The box is built but not shown, which is enough to check its template and needs no scripted
  // user.
  Tbasin_designer_AboutDlg about(frame);
  EXPECT_EQ(platform::gui::lint_template(about.dialog_template(), about.expected_controls()),
            std::vector<std::string>{});
  auto* tabs = dialog().form_window().page_tabs(P::tabs);
  ASSERT_NE(tabs, nullptr);
  ASSERT_EQ(tabs->GetPageCount(), 4u);
  EXPECT_EQ(platform::gui::from_wx(tabs->GetPageText(1)), "Horizon thickness grids");
}

// Tab, page by page, stops only where the user sees the focus: not on the page strip's
// empty page under its tabs, and on a horizon bar only when it shows that it has the focus.
TEST_F(BasinDesigner, TabStopsOnlyWhereTheUserSeesTheFocus)
{
  start({project("basin.aag", "[watershed_grids]\r\nelevation=dem.asc\r\n")});
  dialog().form_window().SetFocus();
  ASSERT_TRUE(gui_test::show_and_activate(frame));
  // show_page() counts from 1, while the tab strip's own indexes start at 0: page 2 here is
  // GetPageText(1) in the test above.
  for (std::int8_t page = 1; page <= 4; ++page) {
    dialog().show_page(page);
    for (const std::string& stop : gui_test::unseen_tab_stops(dialog().form_window()))
      ADD_FAILURE() << "page " << int{page} << ": " << stop;
  }
}

TEST_F(BasinDesigner, SimulateOnAnUnnamedProjectAsksForANameAndACancelRunsNothing)
{
  bool ran = false;
  // Stands in for the model run and only records that it was called, so the test can tell a
  // cancelled start from a run that ended with status 0.
  start({},
        [&ran](const std::string&, Watershed_status_lines&, Watershed_progress&, platform::ui::Event_pump&) {
          ran = true;
          return 0;
        });
  gui_test::Scripted_ui ui;
  ui.prompter.cancel_requester();
  click(P::simulate);
  EXPECT_FALSE(ran);
  ASSERT_EQ(ui.prompter.calls().size(), 1u);
  EXPECT_EQ(ui.prompter.calls()[0].request.mode, platform::ui::File_mode::save_as);
  // No run took place, so there is no status at all, which is not the same as a status of 0.
  EXPECT_FALSE(frame->ended_with());
}

TEST_F(BasinDesigner, DuringARunOnlyThePageTabsStayUsable)
{
  // The flags start at the values the test must not find. If the run is never called, they stay
  // true and the checks after the click fail.
  struct Seen {
    std::int8_t page_at_first_line = 0;
    bool simulate = true, ok = true, cancel = true, file_button = true, reset = true, horizon = true;
    bool menu_new = true, menu_open = true, menu_save = true, menu_exit = true;
    bool close_vetoed = false;
    std::int8_t page_after_tab = 0;
    std::string saved;
  } seen;
  const std::string basin = project("run/basin.aag", "[watershed_grids]\r\nelevation=dem.asc\r\n");
  start({basin}, [&](const std::string& file, Watershed_status_lines& lines, Watershed_progress& progress,
                     platform::ui::Event_pump&) {
    seen.page_at_first_line = dialog().current_page;
    seen.saved = file;
    lines.status_line("Reading grids");
    progress.set_cells_remaining(7);
    seen.simulate = control(P::simulate)->IsEnabled();
    seen.ok = control(1)->IsEnabled();
    seen.cancel = control(2)->IsEnabled();
    seen.file_button = control(P::elevation_button)->IsEnabled();
    seen.reset = control(P::slope_reset)->IsEnabled();
    seen.horizon = control(P::first_horizon_bar)->IsEnabled();
    seen.menu_new = menu_enabled(cmd::file_new);
    seen.menu_open = menu_enabled(cmd::file_open);
    seen.menu_save = menu_enabled(cmd::file_save);
    seen.menu_exit = menu_enabled(cmd::exit);
    // Close() returns false when the window refuses, so the negation records a veto.
    seen.close_vetoed = !frame->Close();
    auto* tabs = dialog().form_window().page_tabs(P::tabs);
    // Calls the handler that a click on the tab leads to, to show that changing pages still works
    // during the run.
    if (tabs && tabs->on_chosen) tabs->on_chosen(2);
    seen.page_after_tab = dialog().current_page;
    return 0;
  });
  click(P::simulate);
  EXPECT_EQ(seen.saved, basin);
  EXPECT_EQ(seen.page_at_first_line, basin_designer::progress_page);
  EXPECT_FALSE(seen.simulate || seen.ok || seen.cancel || seen.file_button || seen.reset || seen.horizon);
  EXPECT_FALSE(seen.menu_new || seen.menu_open || seen.menu_save || seen.menu_exit);
  EXPECT_TRUE(seen.close_vetoed);
  EXPECT_EQ(seen.page_after_tab, basin_designer::status_page);
  // The count reported during the run is still there afterwards. The window closes itself only
  // once events are handled again, so dialog() and frame can still be used here.
  EXPECT_EQ(dialog().get_cells_remaining(), 7);
  ASSERT_TRUE(frame->ended_with());
  EXPECT_EQ(*frame->ended_with(), 0);
  wxWeakRef<wxFrame> window(frame);
  // After a finished run the window goes away without a close command, so the test waits for the
  // deletion and then clears frame for TearDown.
  EXPECT_TRUE(gui_test::wait_for([&] { return !window; }));
  frame = nullptr;
}

}  // namespace
