// The batch editor driven as a user would: file buttons answered through the scripted file
// requester, Insert, Delete, a line's selection, and Simulate running the stand-in model
// (tests/bin/agrun_standin) on the project "my sims/" of the model-run tests.
#include <gtest/gtest.h>
#include <wx/event.h>
#include <wx/frame.h>
#include <wx/listbox.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "agrotope/cpp/options.h"
#include "agrotope/windows/editors/batch_editor.h"
#include "agrotope/windows/editors/simulation_editor.h"
#include "platform/gui/form_panel.h"
#include "platform/gui/window_ui.h"
#include "tests/support/gis_project.h"
#include "tests/support/gui_test.h"
#include "tests/support/model_runs.h"
#include "tests/support/suite_phrases.h"
#include "wren/format/vv_file.h"
#include "wren/jiv/button.h"

namespace {

namespace B = batch_editor;

class BatchEditor : public ::testing::Test {
 protected:
  void SetUp() override
  {
    ASSERT_TRUE(phrases.good());
    simulation_editor::set_application(&project.app);
    frame = new wxFrame(nullptr, wxID_ANY, "batch");
  }
  void TearDown() override
  {
    document.reset();
    frame->Destroy();
    gui_test::settle();
    simulation_editor::set_application(nullptr);
  }

  // Opens "my sims/<name>" in the batch editor inside the test's window.
  void open(const std::string& name = "run.AGB")
  {
    document = std::make_unique<BatchDocument>();
    (void)document->open(project.sims(name));
    document->create_view(frame);
  }
  BatchDialog& form() { return *document->dialog(); }
  wxWindow* control(int id) { return form().form_window().control(id); }
  void press(int id)
  {
    wxWindow* b = control(id);
    wxCommandEvent click(wxEVT_BUTTON, b->GetId());
    click.SetEventObject(b);
    b->ProcessWindowEvent(click);
  }
  // The user picks the line in the list.
  void select_line(int index)
  {
    auto* box = static_cast<wxListBox*>(control(B::list));
    box->SetSelection(index);
    wxCommandEvent event(wxEVT_LISTBOX, box->GetId());
    event.SetInt(index);
    event.SetEventObject(box);
    box->ProcessWindowEvent(event);
  }
  std::vector<std::string> shown_lines()
  {
    auto* box = static_cast<wxListBox*>(control(B::list));
    std::vector<std::string> lines;
    for (unsigned k = 0; k < box->GetCount(); ++k) lines.push_back(box->GetString(k).utf8_string());
    return lines;
  }
  void write_two_simulations()
  {
    for (const char* name : {"a.SIM", "b.SIM"})
      std::filesystem::copy_file(project.sims("maize.SIM"), project.sims(name));
    project.tree.write("my sims/run.AGB",
                       "------ b.SIM formats\\std.FMT\r\n------ a.SIM formats\\std.FMT\r\n");
  }

  Model_run_project project;
  Suite_phrases phrases;
  wxFrame* frame = nullptr;
  std::unique_ptr<BatchDocument> document;
};

TEST_F(BatchEditor, InsertWritesProjectAndSimulationLinesAndSaveWritesThemInListOrder)
{
  open();
  // Before any file is chosen, Insert writes the two placeholders.
  press(B::insert_button);
  project.prompter.choose(project.sims("basin/basin.aag"));
  press(B::simulation_button);
  press(B::insert_button);
  // A simulation inserted right after selecting the project's line is a simulation line.
  select_line(1);
  project.prompter.choose(project.sims("a.SIM")).choose(project.sims("formats/std.FMT"));
  press(B::simulation_button);
  press(B::format_button);
  press(B::insert_button);
  EXPECT_EQ(shown_lines(), (std::vector<std::string>{"------ - -", "ArcAG basin/basin.aag ",
                                                     "------ a.SIM formats/std.FMT"}));
  EXPECT_TRUE(document->is_modified());
  // Delete takes the selected line away.
  select_line(0);
  press(B::delete_button);
  // A file not written yet is saved through the requester.
  project.prompter.choose(project.sims("run.AGB"));
  ASSERT_TRUE(document->save());
  EXPECT_EQ(project.tree.read("my sims/run.AGB"),
            "ArcAG basin/basin.aag \r\n------ a.SIM formats/std.FMT\r\n");
  EXPECT_FALSE(document->is_modified());
  EXPECT_TRUE(project.prompter.problems().empty());
  EXPECT_EQ(project.prompter.replies_left(), 0u);
}

TEST_F(BatchEditor, ANameWithABlankIsRefusedWithAMessageAndNothingIsInserted)
{
  open();
  project.tree.write("other place/x.SIM", "");
  project.prompter.choose(project.tree.path("other place/x.SIM"));
  press(B::simulation_button);
  const std::size_t before = project.prompter.calls().size();
  press(B::insert_button);
  ASSERT_EQ(project.prompter.calls().size(), before + 1);
  const platform::ui::Prompt_call& said = project.prompter.calls().back();
  EXPECT_EQ(said.caption, B::insert_refused_caption);
  EXPECT_NE(said.text.find(project.tree.path("other place/x.SIM") + "\" holds a blank"), std::string::npos)
      << said.text;
  EXPECT_TRUE(shown_lines().empty());
  EXPECT_TRUE(form().lines().empty());
}

TEST_F(BatchEditor, TheFileIsShownSortedAndAnUnreadableLineIsReportedOnce)
{
  write_two_simulations();
  project.tree.write("my sims/run.AGB",
                     "------ b.SIM formats\\std.FMT\r\n------ a.SIM formats\\std.FMT extra\r\n"
                     "------ a.SIM formats\\std.FMT\r\n");
  open();
  EXPECT_EQ(shown_lines(),
            (std::vector<std::string>{"------ a.SIM formats\\std.FMT", "------ b.SIM formats\\std.FMT"}));
  ASSERT_EQ(project.prompter.calls().size(), 1u);
  EXPECT_NE(project.prompter.calls()[0].text.find("run.AGB: line 2: the line holds 4 words"),
            std::string::npos)
      << project.prompter.calls()[0].text;
}

// A line the editor cannot read is named when the file opens, is neither shown nor run,
// and goes back into the file as it was, at its place, whenever the file is saved. A file
// that is no batch file is refused and left as it was.
TEST_F(BatchEditor, ALineItCannotReadIsWrittenBackAsItWasAndNoBatchFileIsRefused)
{
  write_two_simulations();
  project.tree.write("my sims/run.AGB",
                     "------ b.SIM formats\\std.FMT\r\n------ a.SIM formats\\std.FMT extra\r\n");
  open();
  ASSERT_EQ(project.prompter.calls().size(), 1u);
  EXPECT_NE(project.prompter.calls()[0].text.find("line 2: the line holds 4 words instead of 3"),
            std::string::npos)
      << project.prompter.calls()[0].text;
  EXPECT_EQ(shown_lines(), std::vector<std::string>{"------ b.SIM formats\\std.FMT"});
  project.prompter.choose(project.sims("a.SIM")).choose(project.sims("formats/std.FMT"));
  press(B::simulation_button);
  press(B::format_button);
  press(B::insert_button);
  press(B::simulate_button);
  const auto starts = project.starts();
  ASSERT_EQ(starts.size(), 2u);
  EXPECT_EQ(starts[0][2], project.sims("a.SIM"));
  EXPECT_EQ(project.tree.read("my sims/run.AGB"),
            "------ b.SIM formats\\std.FMT\r\n------ a.SIM formats\\std.FMT extra\r\n"
            "------ a.SIM formats/std.FMT\r\n");

  const std::string not_batch = "[simulation]\r\nID=-1\r\n";
  project.tree.write("my sims/maize.AGB", not_batch);
  EXPECT_EQ(open_batch_editor(project.sims("maize.AGB")), nullptr);
  const platform::ui::Prompt_call& said = project.prompter.calls().back();
  EXPECT_EQ(said.icon, platform::ui::Icon::error);
  EXPECT_NE(said.text.find(project.sims("maize.AGB") + ": none of its lines is a batch line"),
            std::string::npos)
      << said.text;
  EXPECT_EQ(project.tree.read("my sims/maize.AGB"), not_batch);
}

// A user who clicks Simulate again, and then the close box, once the batch has started:
// both are handled when the batch lets events through, and neither has effect.
TEST_F(BatchEditor, ASecondSimulateDuringARunStartsNothingAndClosingIsRefused)
{
  write_two_simulations();
  const Scoped_env slow("AGRUN_RUN_TIME_MS", "200");
  platform::gui::Window_event_pump pump;
  platform::ui::Ui_set set = platform::ui::installed_ui();
  set.event_pump = &pump;
  const platform::ui::Ui_set before = platform::ui::install_ui(set);
  open();

  bool tried = false, simulate_enabled = true, running = false, closes = true, batch_flag = false;
  bool insert_shown = true, gauge_shown = false;
  // Queued on a handler of the test's own, which drops it should the batch never let it
  // through: nothing is left to run once this test's objects are gone.
  wxEvtHandler during_the_run;
  during_the_run.CallAfter([&] {
    tried = true;
    running = form().running();
    simulate_enabled = control(B::simulate_button)->IsEnabled();
    insert_shown = control(B::insert_button)->IsShown();
    gauge_shown = control(B::gauge)->IsShown();
    batch_flag = global_options.batch_run;
    press(B::simulate_button);
    closes = document->can_close();
  });
  press(B::simulate_button);
  platform::ui::install_ui(before);

  ASSERT_TRUE(tried);
  EXPECT_TRUE(running);
  EXPECT_FALSE(simulate_enabled);
  EXPECT_FALSE(insert_shown);
  EXPECT_TRUE(gauge_shown);
  EXPECT_TRUE(batch_flag);
  EXPECT_FALSE(closes);
  const auto starts = project.starts();
  ASSERT_EQ(starts.size(), 2u);
  EXPECT_EQ(starts[0][2], project.sims("a.SIM"));
  EXPECT_EQ(starts[1][2], project.sims("b.SIM"));
  EXPECT_EQ(starts[1].back(), "NOGRAPH");
  // The refusal is what the user was told, once; the batch itself ended without a word.
  EXPECT_EQ(project.prompter.texts(), std::vector<std::string>{B::still_running});
  EXPECT_FALSE(global_options.batch_run);
  EXPECT_FALSE(form().running());
  EXPECT_TRUE(control(B::simulate_button)->IsEnabled());
  EXPECT_TRUE(control(B::insert_button)->IsShown());
  EXPECT_TRUE(document->can_close());
}

TEST_F(BatchEditor, FailuresAreShownOnceWhenTheBatchEnds)
{
  write_two_simulations();
  project.tree.write("my sims/run.AGB",
                     "------ b.SIM formats\\std.FMT\r\n------ a.SIM formats\\std.FMT\r\n"
                     "ArcAG nowhere\\none.aag \r\n");
  open();
  // The stand-in cannot read this simulation and exits with status 1.
  project.tree.write("my sims/a.SIM", "[simulation]\r\n" + std::string(1 << 20, 'x') + "\r\n");
  press(B::simulate_button);
  ASSERT_EQ(project.prompter.calls().size(), 1u);
  const platform::ui::Prompt_call& said = project.prompter.calls()[0];
  EXPECT_EQ(said.caption, B::ended_caption);
  EXPECT_EQ(said.text.rfind(B::ended_with_failures, 0), 0u) << said.text;
  EXPECT_NE(said.text.find("a.SIM failed"), std::string::npos) << said.text;
  EXPECT_NE(said.text.find("nowhere\\none.aag failed"), std::string::npos) << said.text;
  EXPECT_EQ(said.text.find("b.SIM failed"), std::string::npos) << said.text;
  EXPECT_FALSE(global_options.batch_run);
}

TEST_F(BatchEditor, AnUnnamedBatchAsksForANameAndRunsItsListWhenCancelled)
{
  std::filesystem::copy_file(project.sims("maize.SIM"), project.sims("a.SIM"));
  project.tree.enter("my sims");
  document = std::make_unique<BatchDocument>();
  (void)document->open("");
  document->create_view(frame);
  EXPECT_EQ(form().get_title(), "Agrotope Batch run:noname.AGB");
  project.prompter.choose(project.sims("a.SIM")).choose(project.sims("formats/std.FMT"));
  press(B::simulation_button);
  press(B::format_button);
  press(B::insert_button);
  ASSERT_EQ(shown_lines(), std::vector<std::string>{"------ a.SIM formats/std.FMT"});
  project.prompter.cancel_requester();
  press(B::simulate_button);
  EXPECT_EQ(project.prompter.calls().back().kind, platform::ui::Prompt_call::Kind::file_request);
  EXPECT_EQ(project.prompter.replies_left(), 0u);
  const auto starts = project.starts();
  ASSERT_EQ(starts.size(), 1u);
  EXPECT_EQ(starts[0][2], project.sims("a.SIM"));
  EXPECT_EQ(starts[0].back(), "NOGRAPH");
  EXPECT_FALSE(project.exists("noname.AGB"));
}

// The project of five polygons, one of which names a soil that does not exist: its
// polygons colour the gauge, and the closing message names it as partly failed.
TEST_F(BatchEditor, AProjectLineColoursTheGaugeAndItsFailedPolygonIsReported)
{
  ASSERT_TRUE(gis_test::write_project_in(project.tree, project.sims("basin")));
  project.tree.write("my sims/run.AGB", "ArcAG basin\\basin.aag \r\n");
  open();
  press(B::simulate_button);
  EXPECT_GE(form().gauge().get_cell_count(), 5u);
  EXPECT_EQ(project.starts().size(), 3u);
  ASSERT_EQ(project.prompter.calls().size(), 1u);
  EXPECT_NE(project.prompter.calls()[0].text.find("basin\\basin.aag partly failed: 1 of 5 polygons"),
            std::string::npos)
      << project.prompter.calls()[0].text;
}

TEST_F(BatchEditor, TheTemplateHoldsEveryControlAndFits)
{
  open();
  EXPECT_EQ(platform::gui::lint_template(form().dialog_template(), form().expected_controls()),
            std::vector<std::string>{});
  EXPECT_EQ(form().form_window().lint_sizes(), std::vector<std::string>{});
  EXPECT_EQ(form().get_title(), "Agrotope Batch run:" + project.sims("run.AGB"));
}

}  // namespace
