// The GIS cooperator project editor on a project of five polygons, driven through its
// controls, with a launcher that plays the model.
#include <gtest/gtest.h>
#include <wx/event.h>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <functional>

#include "../../../support/gis_project.h"
#include "../../../support/model_runs.h"
#include "agrotope/windows/editors/arcag_editor.h"
#include "editor_test.h"
#include "platform/gui/window_ui.h"
#include "wren/jiv/button.h"

namespace {

namespace A = arcag_editor;
using platform::ui::Answer;

// The model's part, with a look at the editor while it runs.
class Watching_model : public gis_test::Sheet_writing_launcher {
 public:
  std::function<void()> during_run;
  platform::Process_result run(const platform::ui::Program& program) override
  {
    if (during_run) during_run();
    return Sheet_writing_launcher::run(program);
  }
};

class ArcagEditor : public editor_test::Editor_test {
 protected:
  std::unique_ptr<gis_test::Project_files> files;
  Watching_model model;
  platform::ui::Ui_set before;

  void SetUp() override
  {
    Editor_test::SetUp();
    files = std::make_unique<gis_test::Project_files>(tree);
    ArcAG_cooperator_simulation project;
    project.coverage_filename = std::string("basin.dbf");
    project.template_simulation_filename = std::string("template.SIM");
    project.report_format_filename = std::string("project.FMT");
    project.polygon_ID_attribute = "CELL_ID";
    project.soils_mapped = true;
    project.soil_attribute = "SOIL";
    ASSERT_TRUE(WREN::VV_file(files->project).set(project));
    // The launcher plays the model, but a run first finds its program.
    tree.write("model/agrun", "#!/bin/sh\n");
    std::filesystem::permissions(tree.path("model/agrun"), std::filesystem::perms::owner_exec,
                                 std::filesystem::perm_options::add);
    global_options.preferred_simulation_model.set(tree.path("model/agrun"));
    before = platform::ui::install_ui({&ui.prompter, &model, &ui.pump, &ui.progress});
  }
  void TearDown() override
  {
    platform::ui::install_ui(before);
    Editor_test::TearDown();
  }
  void open_project() { ASSERT_TRUE(open(Document_kind::arcag, files->project)); }
  ArcAG_dialog& dialog() { return static_cast<ArcAG_dialog&>(form()); }
  ArcAG_cooperator_simulation& record() { return dialog().data; }
  // The user selects item `index` of a list box.
  void select(int id, int index)
  {
    auto* box = static_cast<wxListBox*>(control(id));
    box->SetSelection(index);
    wxCommandEvent event(wxEVT_LISTBOX, box->GetId());
    event.SetInt(index);
    event.SetEventObject(box);
    box->ProcessWindowEvent(event);
  }
  bool ticked(int id) { return static_cast<wxCheckBox*>(control(id))->GetValue(); }
};

// Annual variables of the project's report format: position 2 drainage and position 5
// potential evapotranspiration can be mapped.
constexpr int drainage = 1;
constexpr int pot_ET = 4;

TEST_F(ArcagEditor, TicksBelongToTheirVariableAndComeBackWhenItIsSelectedAgain)
{
  open_project();
  form().show_page(2);
  EXPECT_FALSE(shown(A::mean_check));  // nothing selected yet
  select(A::annual_list, drainage);
  ASSERT_TRUE(shown(A::mean_check));
  EXPECT_FALSE(shown(A::crop_separation_check));  // an annual variable
  EXPECT_FALSE(ticked(A::mean_check));
  click_check_box(A::mean_check);
  click_check_box(A::prob95_check);
  select(A::annual_list, pot_ET);
  EXPECT_FALSE(ticked(A::mean_check));
  EXPECT_FALSE(ticked(A::prob95_check));
  select(A::annual_list, drainage);
  EXPECT_TRUE(ticked(A::mean_check));
  EXPECT_TRUE(ticked(A::prob95_check));
  EXPECT_FALSE(ticked(A::sum_check));
  EXPECT_EQ(record().annual_tally_options[2], 0x0801);
  EXPECT_EQ(record().annual_tally_options[5], 0);

  // A variable that cannot be mapped shows no statistics.
  select(A::annual_list, 0);
  EXPECT_FALSE(shown(A::mean_check));
  // Unticking a mapped attribute hides its choice at once.
  form().show_page(1);
  EXPECT_TRUE(shown(A::soil_combo));
  click_check_box(A::soils_check);
  EXPECT_FALSE(shown(A::soil_combo));
}

// Every variable of the tally lists is named, those without a text of their own by what
// their code says, so the user can tell them apart.
TEST_F(ArcagEditor, EveryTallyListNamesItsVariables)
{
  open_project();
  form().show_page(2);
  for (int id : {A::annual_list, A::harvest_list}) {
    auto* box = static_cast<wxListBox*>(control(id));
    std::vector<std::string> names;
    for (unsigned i = 0; i < box->GetCount(); ++i) names.push_back(box->GetString(i).utf8_string());
    SCOPED_TRACE(::testing::PrintToString(names));
    ASSERT_EQ(names.size(), id == A::annual_list ? 6u : 5u);
    for (const std::string& name : names)
      EXPECT_TRUE(std::any_of(name.begin(), name.end(),
                              [](unsigned char c) { return std::isalpha(c) && !std::isxdigit(c); }));
    std::sort(names.begin(), names.end());
    EXPECT_EQ(std::adjacent_find(names.begin(), names.end()), names.end());
  }
}

TEST_F(ArcagEditor, OkRightAfterTickingSavesAndRunsWithTheTicks)
{
  open_project();
  form().show_page(2);
  select(A::annual_list, drainage);
  click_check_box(A::mean_check);
  click_check_box(A::prob95_check);
  ui.prompter.expect_messages(1).answer(Answer::ok);  // the run names the missing soil's polygon
  press(1);
  EXPECT_EQ(model.runs.size(), 2u);  // soils s1 (polygons 1, 2 and 4 alike) and s2
  EXPECT_FALSE(document->is_modified());
  ArcAG_cooperator_simulation saved;
  ASSERT_TRUE(WREN::VV_file(files->project).get(saved));
  EXPECT_EQ(saved.annual_tally_options[2], 0x0801);
  const auto names = gis_test::field_names(files->folder + "/ybasin.DBF");
  ASSERT_EQ(names.size(), 3u);
  EXPECT_EQ(names[1].substr(0, 2), "AV");
  EXPECT_EQ(names[2].substr(0, 2), "95");
  ASSERT_EQ(ui.prompter.calls().size(), 2u);
  EXPECT_EQ(ui.prompter.calls()[0].text, "Simulations are ready to run, this may take several minutes");
}

TEST_F(ArcagEditor, AMissingReportFormatStopsBeforeAnythingIsSaved)
{
  open_project();
  std::filesystem::remove(files->folder + "/project.FMT");
  const std::string before_text = tree.read("my project/basin.aag");
  form().show_page(3);
  type(A::equilibrate_bar, "2");
  ASSERT_TRUE(document->is_modified());
  ui.prompter.expect_messages(1);
  press(1);
  ASSERT_EQ(ui.prompter.calls().size(), 1u);
  EXPECT_EQ(ui.prompter.calls()[0].caption, "Report format required");
  EXPECT_EQ(tree.read("my project/basin.aag"), before_text);
  EXPECT_TRUE(document->is_modified());
  EXPECT_TRUE(model.runs.empty());
}

TEST_F(ArcagEditor, CancelInTheConfirmationLeavesTheProjectSavedAndNothingRun)
{
  open_project();
  form().show_page(3);
  type(A::equilibrate_bar, "2");
  ui.prompter.answer(Answer::cancel);
  press(1);
  EXPECT_FALSE(document->is_modified());
  ArcAG_cooperator_simulation saved;
  ASSERT_TRUE(WREN::VV_file(files->project).get(saved));
  EXPECT_EQ(saved.equilibriate_years, 2);
  EXPECT_TRUE(model.runs.empty());
  EXPECT_FALSE(std::filesystem::exists(files->folder + "/sim_run"));
}

TEST_F(ArcagEditor, DuringARunOkAndTheAnalysesAreDisabledClosingIsRefusedAndCancelStops)
{
  open_project();
  int looks = 0;
  model.during_run = [&] {
    if (looks++ > 0) return;
    EXPECT_FALSE(control(1)->IsEnabled());
    EXPECT_FALSE(control(A::analysis_button)->IsEnabled());
    EXPECT_FALSE(control(A::WHC_button)->IsEnabled());
    EXPECT_TRUE(dialog().running());
    EXPECT_FALSE(document->can_close());
    EXPECT_FALSE(form().CloseWindow(1));
    press(2);  // Cancel: the run stops before the next polygon
  };
  // The refused close, and the run's word that it was stopped.
  ui.prompter.expect_messages(2).answer(Answer::ok);
  press(1);
  EXPECT_EQ(model.runs.size(), 1u);
  EXPECT_EQ(ui.prompter.calls().back().text.rfind("The run was stopped after 1 of 5 polygons.", 0), 0u);
  EXPECT_EQ(gis_test::table_records(files->folder + "/ybasin.DBF").size(), 1u);
  EXPECT_TRUE(control(1)->IsEnabled());
  EXPECT_FALSE(dialog().running());
  EXPECT_TRUE(document->can_close());
}

// A run without failures ends with its summary; the gauge has a cell per record from the
// first polygon on, so it does not look full at the start.
TEST_F(ArcagEditor, ARunThatWentWellEndsWithItsSummaryAndTheGaugeStartsEmpty)
{
  gis_test::write_coverage(files->folder + "/basin.dbf",
                           {gis_test::coverage_rows.begin(), gis_test::coverage_rows.begin() + 4});
  open_project();
  std::uint32_t cells_at_start = 0;
  model.during_run = [&] {
    if (model.runs.empty()) cells_at_start = dialog().gauge().get_cell_count();
  };
  ui.prompter.expect_messages(1).answer(Answer::ok);
  press(1);
  EXPECT_EQ(cells_at_start, 5u);  // polygons 1 to 4, and cell 0
  ASSERT_EQ(ui.prompter.calls().size(), 2u);
  EXPECT_EQ(ui.prompter.calls()[1].icon, platform::ui::Icon::information);
  EXPECT_EQ(
      ui.prompter.calls()[1].text,
      "The GIS cooperator run has ended.\n4 polygons: 2 simulated, 2 sharing the results of an identical "
      "polygon.");
}

// The user stops a run in the progress window, as its Stop is pressed while the stand-in
// model's first polygon runs: the run ends before the next polygon, keeps what was done and
// says how many polygons ran.
TEST_F(ArcagEditor, StopInTheProgressWindowEndsTheRunBeforeTheNextPolygon)
{
  global_options.preferred_simulation_model.set(Model_run_project::model());
  const Scoped_env slow("AGRUN_RUN_TIME_MS", "300");
  platform::gui::Window_event_pump pump;
  platform::gui::Window_progress progress;
  platform::gui::Window_launcher launcher;
  const platform::ui::Ui_set fakes = platform::ui::install_ui({&ui.prompter, &launcher, &pump, &progress});
  open_project();
  bool stop_offered = false;
  // Queued on a handler of the test's own, which drops it should the run never let it
  // through: nothing is left to run once this test's objects are gone.
  wxEvtHandler during_the_run;
  during_the_run.CallAfter([&] {
    wxGenericProgressDialog* shown = gui_test::shown_progress_dialog();
    wxWindow* stop = shown ? shown->FindWindow(wxID_CANCEL) : nullptr;
    if (!stop) return;
    stop_offered = stop->GetLabel() == platform::gui::Window_progress::stop_caption;
    wxCommandEvent click(wxEVT_BUTTON, wxID_CANCEL);
    click.SetEventObject(stop);
    stop->ProcessWindowEvent(click);
  });
  ui.prompter.expect_messages(1).answer(Answer::ok);
  press(1);
  platform::ui::install_ui(fakes);
  EXPECT_TRUE(stop_offered);
  EXPECT_EQ(gis_test::table_records(files->folder + "/ybasin.DBF").size(), 1u);
  EXPECT_TRUE(std::filesystem::exists(files->folder + "/sim_run/1/annual.xls"));
  EXPECT_FALSE(std::filesystem::exists(files->folder + "/sim_run/2"));
  ASSERT_EQ(ui.prompter.calls().size(), 2u);
  EXPECT_EQ(ui.prompter.calls()[1].text.rfind("The run was stopped after 1 of 5 polygons.\n", 0), 0u)
      << ui.prompter.calls()[1].text;
  EXPECT_EQ(gui_test::shown_progress_dialog(), nullptr);
  EXPECT_FALSE(dialog().running());
}

// The analysis and the water holding capacities name what they wrote when no program can
// show it.
TEST_F(ArcagEditor, AFileNoViewerCanShowIsNamedAsWritten)
{
  tree.write("my project/results/equiv.equ", "1 0 -1\n");
  gis_test::write_sheet(files->folder + "/sim_run/1/annual.xls", {{1995, 100, 10, 5, 600, 0}}, true);
  open_project();
  const struct {
    int button;
    const char* file;
  } cases[] = {{A::WHC_button, "/notes.xls"}, {A::analysis_button, "/results/avg_yly.xls"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.file);
    const std::size_t before = ui.prompter.calls().size();
    ui.prompter.expect_messages(1);
    press(c.button);
    ASSERT_EQ(ui.prompter.calls().size(), before + 1);
    const std::string& text = ui.prompter.calls().back().text;
    EXPECT_NE(text.find(files->folder + c.file + " was written, but no program could show it: not expected"),
              std::string::npos)
        << text;
  }
}

TEST_F(ArcagEditor, TheTemplateHoldsEveryControlTheEditorTakes)
{
  open_project();
  EXPECT_TRUE(form().template_problems().empty());
  for (const auto& problem : form().template_problems()) ADD_FAILURE() << problem;
}

}  // namespace
