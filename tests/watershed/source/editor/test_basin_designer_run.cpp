// basin_designer runs the watershed model's hand-made 4 x 4 project (in a folder whose name
// holds a blank) with the stand-in as every cell's model: Simulate shows the Progress page
// before the first status line, keeps only the page tabs usable while the run is on, and the
// closing message ends the program with status 0 once the run's files are written.
#include <gtest/gtest.h>
#include <wx/weakref.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "platform/gui/form_panel.h"
#include "platform/gui/page_tabs.h"
#include "platform/ui/console_ui.h"
#include "tests/support/gui_test.h"
#include "tests/support/temp_tree.h"
#include "tests/watershed/model/basin_fixture.h"
#include "watershed/source/editor/main_frame.h"
#include "watershed/source/editor/project_dialog.h"
#include "watershed/source/editor/status_list.h"
#include "watershed/source/editor/watershed_run.h"
#include "watershed/source/watershed_run.h"

namespace {

namespace P = basin_designer::project_id;
namespace cmd = basin_designer::cmd;

// Tells the test when the run writes its first status line.
class Watching_lines : public Watershed_status_lines {
 public:
  // An empty `first` is allowed: two of the tests pass `{}` and then lines are only forwarded.
  Watching_lines(Watershed_status_lines& inner, std::function<void()> first)
      : inner(inner), first(std::move(first))
  {
  }
  void status_line(std::string_view line) override
  {
    // The callback runs before the line is forwarded, so it sees the window as it stands before
    // the list receives its first line. Clearing it afterwards makes it fire once, however many
    // lines follow.
    if (first) {
      first();
      first = nullptr;
    }
    inner.status_line(line);
  }

 private:
  // Held by reference: the target must outlive this object, which lives only for one call of the
  // wrapped run.
  Watershed_status_lines& inner;
  std::function<void()> first;
};

class BasinDesignerRun : public ::testing::Test {
 protected:
  // `before` is declared after the four fakes, so they are already constructed when their
  // addresses are installed. The destructor body puts the earlier set back before the fakes are
  // destroyed.
  BasinDesignerRun() : before(platform::ui::install_ui({&prompter, &launcher, &pump, &progress})) {}
  ~BasinDesignerRun() override { platform::ui::install_ui(before); }
  void TearDown() override
  {
    // TearDown comes before the destructor, so the window goes while the fakes are still
    // installed. A test that has already seen its window close must set `frame` to null first, or
    // this would call into a deleted object.
    if (frame) frame->Destroy();
    gui_test::settle();
  }

  // Starts the program on the project and presses Simulate; `at_first_line` runs when the
  // run writes its first status line.
  void simulate(std::function<void()> at_first_line)
  {
    frame = basin_designer::open_main_window({{basin.project, false}}, "", {});
    window = frame;
    basin_designer::Watershed_run real = basin_designer::watershed_run();
    // Both functions are captured by copy because the dialog keeps this wrapper after simulate()
    // has returned. Each run gets its own Watching_lines, so the callback is armed afresh for each
    // run.
    frame->project_dialog()->run_model = [real, at_first_line](
                                             const std::string& file, Watershed_status_lines& lines,
                                             Watershed_progress& progress, platform::ui::Event_pump& events) {
      Watching_lines watching(lines, at_first_line);
      return real(file, watching, progress, events);
    };
    // The whole run, closing message included, takes place inside ProcessEvent below, so the
    // expectation has to be set before the click.
    prompter.expect_messages(1);  // the closing message
    basin_designer_DlgClient* dialog = frame->project_dialog();
    wxWindow* simulate = dialog->form_window().control(P::simulate);
    wxCommandEvent click(wxEVT_BUTTON, simulate->GetId());
    // An event built by hand has no source object; a real click names its button.
    click.SetEventObject(simulate);
    simulate->GetEventHandler()->ProcessEvent(click);
  }
  std::vector<std::string> status_lines() const
  {
    std::vector<std::string> lines;
    // With no window or dialog the result is empty, so a test fails on its expectation rather than
    // on a null pointer.
    if (!frame || !frame->project_dialog()) return lines;
    JIV_stream_scroller* list = frame->project_dialog()->get_status_scroller();
    for (int i = 0; i < list->get_count(); ++i) lines.push_back(list->get_string(i));
    return lines;
  }

  // Declared first, and so destroyed last, because the project and the log path below are built
  // from it.
  Temp_tree tree;
  basin_test::Basin_project basin{tree, std::string(AGRO_TEST_BIN) + "/agrun_standin"};
  Scoped_env log{"AGRO_STANDIN_LOG", tree.path("standin.log").c_str()};
  Scoped_env runoff{"AGRUN_CELL_RUNOFF_M", "0.001"};
  gui_test::Strict_prompter prompter;
  platform::ui::Console_launcher launcher;
  platform::ui::Fake_event_pump pump;
  platform::ui::Fake_progress progress;
  platform::ui::Ui_set before;
  basin_designer::Main_frame* frame = nullptr;
  // Turns null by itself when the window is deleted, which the raw `frame` pointer does not.
  wxWeakRef<wxFrame> window;
};

TEST_F(BasinDesignerRun, SimulateRunsTheProjectShowsItsProgressAndEndsWithZero)
{
  Scoped_env no_failure{"AGRUN_FAIL_CELL", nullptr};
  // One 0.SIM lies in the project's folder and one in the folder entered below. Both are compared
  // at the end, so a run that overwrote a file of that name in either place would be caught.
  tree.write("my project/0.SIM", "a user's simulation\r\n");
  tree.write("start/0.SIM", "another\r\n");
  tree.enter("start");
  // The flags start as true, the opposite of what is expected, so the test also fails if the
  // callback never runs.
  struct {
    std::int8_t page = 0;
    bool simulate = true, file_menu = true, ok = true;
    std::int8_t page_after_tab = 0;
  } seen;
  // The state has to be captured during the run; once simulate() returns, the run is over.
  simulate([&] {
    basin_designer_DlgClient* dialog = frame->project_dialog();
    seen.page = dialog->current_page;
    seen.simulate = dialog->form_window().control(P::simulate)->IsEnabled();
    seen.ok = dialog->form_window().control(1)->IsEnabled();
    // Joined with "or": a single command left enabled is enough to fail the test.
    seen.file_menu = frame->command_enabled(cmd::file_new) || frame->command_enabled(cmd::file_open) ||
                     frame->command_enabled(cmd::file_save) || frame->command_enabled(cmd::file_save_as) ||
                     frame->command_enabled(cmd::exit);
    dialog->form_window().page_tabs(P::tabs)->on_chosen(2);
    // Read at once, because the next line chooses another tab.
    seen.page_after_tab = dialog->current_page;
    dialog->form_window().page_tabs(P::tabs)->on_chosen(3);
  });
  EXPECT_EQ(seen.page, basin_designer::progress_page);
  EXPECT_FALSE(seen.simulate || seen.ok || seen.file_menu);
  EXPECT_EQ(seen.page_after_tab, basin_designer::status_page);

  ASSERT_EQ(prompter.calls().size(), 1u);
  EXPECT_EQ(prompter.calls()[0].caption, "Simulation complete, this program will now close.");
  // These checks read through `frame`, so they must come before the wait that lets the window go.
  ASSERT_TRUE(frame->ended_with());
  EXPECT_EQ(*frame->ended_with(), 0);
  EXPECT_FALSE(status_lines().empty());
  EXPECT_TRUE(gui_test::wait_for([&] { return !window; }));  // the program's window goes: the program ends
  // The window is deleted by now; null keeps TearDown from destroying it again.
  frame = nullptr;

  EXPECT_TRUE(std::filesystem::exists(tree.path("my project/sim_run/results.txt")));
  EXPECT_EQ(tree.read("my project/0.SIM"), "a user's simulation\r\n");
  EXPECT_EQ(tree.read("start/0.SIM"), "another\r\n");
}

TEST_F(BasinDesignerRun, ACellWhoseModelFailsIsNamedInTheStatusList)
{
  Scoped_env fail{"AGRUN_FAIL_CELL", "9"};
  std::vector<std::string> lines;
  simulate({});
  lines = status_lines();
  // rfind with position 0 matches only at the start of the line: "Cell 19 was not simulated: "
  // would not count, and the reason after the colon is left open.
  const bool named = std::any_of(lines.begin(), lines.end(), [](const std::string& line) {
    return line.rfind("Cell 9 was not simulated: ", 0) == 0;
  });
  EXPECT_TRUE(named);
  // The results are not whole: the closing message says so first, and the program ends with 1.
  ASSERT_FALSE(prompter.calls().empty());
  EXPECT_EQ(prompter.calls().back().text.rfind(
                "The results of this run are not whole: 1 cell was not simulated.", 0),
            0u)
      << prompter.calls().back().text;
  ASSERT_TRUE(frame->ended_with());
  EXPECT_EQ(*frame->ended_with(), 1);
}

TEST_F(BasinDesignerRun, AProjectTheRunRefusesStaysOpenAndSaysWhy)
{
  // The project's elevation grid, elev/elev.flt, goes with this folder, before the program opens
  // the project.
  std::filesystem::remove_all(basin.folder + "/elev");
  simulate({});
  ASSERT_EQ(prompter.calls().size(), 1u);
  EXPECT_NE(prompter.calls()[0].text.find("elev.flt: the elevation grid is missing"), std::string::npos)
      << prompter.calls()[0].text;
  // No end status at all, unlike the 0 of a whole run and the 1 of a run with a failed cell.
  EXPECT_FALSE(frame->ended_with());
  basin_designer_DlgClient* dialog = frame->project_dialog();
  ASSERT_NE(dialog, nullptr);
  // A run disables this button and the file commands, so a refused run has to give them back.
  EXPECT_TRUE(dialog->form_window().control(P::simulate)->IsEnabled());
  EXPECT_TRUE(frame->command_enabled(cmd::file_save));
  EXPECT_EQ(dialog->current_page, basin_designer::status_page);
  const std::vector<std::string> lines = status_lines();
  EXPECT_NE(std::find(lines.begin(), lines.end(), "Unable to load grid."), lines.end());
  EXPECT_FALSE(std::filesystem::exists(basin.folder + "/debug.txt"));
}

// Saved into another folder, the project still names its grids, its template simulation
// and its report format: the copy runs every cell.
TEST_F(BasinDesignerRun, ACopySavedElsewhereRuns)
{
  tree.touch("copy/readme.txt");
  frame = basin_designer::open_main_window({{basin.project, false}}, "", {});
  window = frame;
  // The answer is queued first, because the command asks for the file name while it runs.
  prompter.choose(tree.path("copy/basin.aag"));
  frame->run_command(cmd::file_save_as);
  EXPECT_EQ(frame->project_path(), tree.path("copy/basin.aag"));
  const watershed& record = *frame->project();
  // The names still lead to the original folder, not to the copy's.
  EXPECT_EQ(std::string(record.template_simulation_filename), basin.folder + "/template.sim");
  EXPECT_EQ(std::string(record.report_format_filename), basin.folder + "/project.fmt");
  EXPECT_EQ(std::string(record.elevation_grid_filename), basin.folder + "/elev/elev.flt");

  Recording_watershed_report report;
  platform::ui::Fake_prompter quiet;
  const Watershed_run_outcome outcome =
      run_watershed_model(tree.path("copy/basin.aag"), report, report, pump, quiet);
  ASSERT_TRUE(outcome.finished) << outcome.message;
  EXPECT_TRUE(outcome.failed_cells.empty()) << outcome.message;
  // Of the 16 positions in the 4 x 4 grid, 14 have their model run.
  EXPECT_EQ(outcome.cells_simulated, 14u);
  EXPECT_EQ(outcome.exit_status(), 0);
}

}  // namespace
