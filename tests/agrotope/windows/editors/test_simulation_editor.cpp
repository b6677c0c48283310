// The simulation control editor on a small hand-made project in "my sims/" (a folder name
// with a blank) whose simulation names its files with relative "\" names, driven through its
// controls as a user would; Simulate runs the stand-in model (tests/bin/agrun_standin).
#include <gtest/gtest.h>

#include <wx/dcclient.h>
#include <wx/dcmemory.h>

#include <filesystem>
#include <sstream>

#include "../../../support/file_size_limit.h"
#include "../../../support/model_runs.h"
#include "agrotope/cpp/simulation_report.h"
#include "agrotope/windows/app.h"
#include "agrotope/windows/editors/simulation_editor.h"
#include "editor_test.h"
#include "platform/gui/dialog_template.h"
#include "platform/ui/console_ui.h"
#include "wren/jiv/edit_bar.h"
#include "wren/jiv/file_button.h"

namespace {

namespace fs = std::filesystem;
namespace S = simulation_editor;
using platform::ui::Answer;
using platform::ui::Launch_call;

// Runs programs for real (the stand-in model) and records every start and viewer without
// starting them.
class Running_launcher : public platform::ui::Fake_launcher {
 public:
  // The call is recorded first and then run; the result returned is the real one, which the editor
  // needs to see how the model ended.
  platform::Process_result run(const platform::ui::Program& program) override
  {
    Fake_launcher::run(program);
    return real.run(program);
  }

 private:
  platform::ui::Console_launcher real;
};

class SimulationEditor : public editor_test::Editor_test {
 protected:
  void SetUp() override
  {
    Editor_test::SetUp();
    reset_shell_globals();
    fs::copy(editor_test::data("my sims"), tree.path("my sims"), fs::copy_options::recursive);
    global_options.preferred_simulation_model.set(std::string(AGRO_TEST_BIN) + "/agrun_standin");
    // Replaces only the launcher of the base fixture's set; install_ui hands back the set that was
    // in place, which TearDown puts back.
    before = platform::ui::install_ui({&ui.prompter, &launcher, &ui.pump, &ui.progress});
  }
  void TearDown() override
  {
    Editor_test::TearDown();
    platform::ui::install_ui(before);
    reset_shell_globals();
  }

  std::string sims(const std::string& relative = {}) const
  {
    return relative.empty() ? tree.path("my sims") : tree.path("my sims/" + relative);
  }
  bool exists(const std::string& relative) const { return fs::exists(sims(relative)); }
  // Opening leaves the test running even if the assertion fails, as ASSERT_TRUE returns only from
  // this function.
  void open_field() { ASSERT_TRUE(open(Document_kind::simulation, sims("field.SIM"))); }
  SimCtrlDlg& dialog() { return static_cast<SimCtrlDlg&>(form()); }
  Valid_simulation_parameters& record() { return dialog().record; }
  // Replaces the first `from` in a file of the project.
  void edit(const std::string& file, const std::string& from, const std::string& to)
  {
    // Works on the file on disk, not on an open document. If `from` is not there the function ends
    // without writing, so a test cannot go on with an edit that silently did nothing.
    std::string text = tree.read("my sims/" + file);
    const size_t at = text.find(from);
    ASSERT_NE(at, std::string::npos) << from;
    tree.write("my sims/" + file, text.replace(at, from.size(), to));
  }

  // One entry per start of the stand-in: the working folder, then argv from argv[0] on.
  std::vector<std::vector<std::string>> starts() const { return standin_starts(tree); }
  std::vector<std::string> viewed() const
  {
    // Only files handed to a viewer are listed; programs run or started are left out.
    std::vector<std::string> paths;
    for (const Launch_call& call : launcher.calls())
      if (call.kind == Launch_call::Kind::open_with_viewer) paths.push_back(call.path);
    return paths;
  }
  std::string caption(int id) { return control(id)->GetLabel().utf8_string(); }

  // The log lies in the test's own tree, so the runs of one test are not counted in another.
  Scoped_env log{"AGRO_STANDIN_LOG", tree.path("standin.log").c_str()};
  Scoped_env signal_switch{"AGRUN_SIGNAL", nullptr};
  Scoped_env exit_switch{"AGRUN_EXIT", nullptr};
  Scoped_env quiet_switch{"AGRUN_NO_OUTPUT", nullptr};
  Running_launcher launcher;
  platform::ui::Ui_set before;
};

TEST_F(SimulationEditor, TheTemplatePassesTheLintWithEveryControlOfTheEditor)
{
  open_field();
  const platform::gui::Dialog_template* t = S::templates().find(S::dialog);
  ASSERT_NE(t, nullptr);
  EXPECT_EQ(form().template_problems(), std::vector<std::string>{});
  EXPECT_EQ(platform::gui::lint_template(*t, form().expected_controls()), std::vector<std::string>{});
  EXPECT_EQ(form().form_window().lint_sizes(), std::vector<std::string>{});
  const wxSize size = form().form_window().GetSize();
  // The form has to fit a screen of 1024 by 768 with 40 pixels of height to spare.
  EXPECT_LE(size.x, 1024);
  EXPECT_LE(size.y, 768 - 40);
}

// The options go to the file that held them, then to "agrotope.ini" beside the simulation,
// which holds them from now on; an existing file of that name in other capitals is it.
TEST_F(SimulationEditor, OpeningMovesTheOptionsFileBesideTheSimulation)
{
  // The empty name stands for a project without an options file, where "agrotope.ini" is made new.
  for (const char* existing : {"", "AGROTOPE.INI", "Agrotope.ini"}) {
    SCOPED_TRACE(existing);
    if (*existing) tree.write(std::string("my sims/") + existing, "[options]\r\n");
    current_global_options_filename.set(tree.path("suite/AGROTOPE.INI"));
    // The folder must exist before the simulation is opened, because the options are first written
    // to the file that held them.
    fs::create_directories(tree.path("suite"));
    open_field();
    const std::string kept = *existing ? existing : "agrotope.ini";
    // An existing file keeps its capitals: with "AGROTOPE.INI" there, the options go to that name.
    EXPECT_EQ(static_cast<const std::string&>(current_global_options_filename), sims(kept));
    EXPECT_NE(tree.read("my sims/" + kept).find("model="), std::string::npos);
    EXPECT_NE(tree.read("suite/AGROTOPE.INI").find("model="), std::string::npos);
    std::size_t option_files = 0;
    // "agrotope.ini" has 12 characters in whatever capitals. On a file system that tells capitals
    // apart, a second file beside the existing one would make the count 2.
    for (const std::string& name : tree.names("my sims"))
      if (name.size() == 12 && WREN::File_name(name).ext_is("ini")) ++option_files;
    EXPECT_EQ(option_files, 1u);
    EXPECT_EQ(static_cast<const std::string&>(global_options.last_simulation), sims("field.SIM"));
    // The editor is closed before its options file is removed, so that the next round starts with
    // only the file it writes itself.
    document.reset();
    fs::remove(sims(kept));
  }
}

TEST_F(SimulationEditor, SwitchingToPageTwoWritesTheSimulationAndItsReportsWithoutEdits)
{
  open_field();
  EXPECT_FALSE(exists("field.htm"));
  EXPECT_FALSE(document->is_modified());
  // Changing the page is what saves the simulation and writes the reports; none of them was there
  // after opening.
  form().show_page(2);
  EXPECT_TRUE(exists("field.htm"));
  EXPECT_TRUE(exists("soils/s1.htm"));
  EXPECT_TRUE(exists("weather/w1.htm"));
  // Written again in the editor's own form, the keys it does not know kept.
  const std::string saved = tree.read("my sims/field.SIM");
  EXPECT_NE(saved, Temp_tree::read_file(editor_test::data("my sims/field.SIM")));
  EXPECT_NE(saved.find("legacy_option=kept as it was"), std::string::npos);
  EXPECT_NE(saved.find("[future]"), std::string::npos);
  EXPECT_NE(saved.find("setting=42"), std::string::npos);
  // The names stay relative and keep their "\" when written back, although the files are looked up
  // with "/" on disk.
  EXPECT_NE(saved.find("soil_filename=soils\\s1.sil"), std::string::npos);
  EXPECT_EQ(record().soil_file_status, good_status);
  EXPECT_EQ(record().location_file_status, good_status);
  EXPECT_FALSE(document->is_modified());
  // The output folder was made when the editor opened.
  EXPECT_TRUE(fs::is_directory(sims("field")));
  EXPECT_EQ(fs::current_path().string(), sims());
}

// The file bars find the files the simulation names in its own folder, wherever the
// working folder has moved since (another document opened later moves it).
TEST_F(SimulationEditor, TheFileBarsFindTheirFilesInTheSimulationsFolder)
{
  open_field();
  // The project's files are not in this folder, so a lookup from the working folder would fail.
  fs::current_path(tree.path("work"));
  JIV::File_bar* soil_bar = dialog().file_bar(S::soil_file_bar);
  ASSERT_NE(soil_bar, nullptr);
  soil_bar->refresh_enabled();
  EXPECT_TRUE(soil_bar->edit_button.enabled);
  // "soils\s1.sil" in the record becomes the absolute path with "/" under the simulation's folder.
  EXPECT_EQ(static_cast<const std::string&>(soil_bar->found(record().soil_filename)), sims("soils/s1.sil"));
}

// What each page shows by the record's values; the values themselves never change.
TEST_F(SimulationEditor, PagesShowTheControlsTheRecordCallsFor)
{
  // The first four fields are set in the record, the last four are what must show for them on
  // their pages.
  struct Case {
    std::uint8_t infiltration, runoff;
    bool erosion, nitrogen;
    bool numerical, intensity, erode, constant_OM;
  };
  // The numerical runoff shows for infiltration model 2, whatever the runoff model; the rainfall
  // intensity needs both to be 2. In the third case runoff is 2 but infiltration is 1, so both
  // stay hidden. Erosion and nitrogen each bring up a control of their own.
  const Case cases[] = {
      {2, 2, true, true, true, true, true, true},      {2, 1, false, false, true, false, false, false},
      {1, 2, true, false, false, false, true, false},  {1, 0, false, true, false, false, false, true},
      {2, 0, false, false, true, false, false, false},
  };
  open_field();
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << int(c.infiltration) << " " << int(c.runoff) << " " << c.erosion << " "
                                    << c.nitrogen);
    // The record is set directly and no control tells the form; showing a page afterwards is what
    // brings the controls in line with the new values.
    record().infiltration_model = c.infiltration;
    record().runoff_model = c.runoff;
    record().run_erosion = c.erosion;
    record().run_nitrogen = c.nitrogen;
    for (int page = 1; page <= 8; ++page) {
      SCOPED_TRACE(page);
      form().show_page(static_cast<std::int8_t>(page));
      EXPECT_EQ(shown(S::numerical_radio), page == 1 && c.numerical);
      EXPECT_EQ(shown(S::rainfall_intensity_check), page == 1 && c.intensity);
      EXPECT_EQ(shown(S::erode_soil_check), page == 3 && c.erode);
      EXPECT_EQ(shown(S::constant_org_matter_check), page == 5 && c.constant_OM);
      EXPECT_EQ(shown(S::optional_events_groupbox), page == 2);
      EXPECT_EQ(shown(S::crop_prod_groupbox), page == 7);
      EXPECT_EQ(shown(S::STATSGO_groupbox), page == 7);
      // Hiding a choice must not reset it: no page may alter the runoff model while it is shown.
      EXPECT_EQ(record().runoff_model, c.runoff);
    }
  }
}

TEST_F(SimulationEditor, ChoosingTheCascadeHidesTheNumericalRunoffAndKeepsIt)
{
  open_field();
  // The finite difference model has to be chosen first, because the numerical runoff shows only
  // with it.
  click_radio(S::finite_diff_radio);
  click_radio(S::numerical_radio);
  EXPECT_EQ(record().runoff_model, 2);
  EXPECT_TRUE(shown(S::numerical_radio));
  EXPECT_TRUE(shown(S::rainfall_intensity_check));
  click_check_box(S::rainfall_intensity_check);
  // The value after the click is kept for comparison, so the test does not depend on how the file
  // had the box.
  const bool intensity = record().rainfall_intensity;
  click_radio(S::cascade_radio);
  EXPECT_EQ(record().infiltration_model, 1);
  EXPECT_FALSE(shown(S::numerical_radio));
  EXPECT_FALSE(shown(S::rainfall_intensity_check));
  // The record keeps the hidden choice, so runoff model 2 may stand beside infiltration model 1;
  // code that reads the runoff model must not take it as shown.
  EXPECT_EQ(record().runoff_model, 2);
  EXPECT_EQ(record().rainfall_intensity, intensity);
  EXPECT_TRUE(document->is_modified());
}

// The nitrogen bars follow the nitrogen check box, the CO2 bars the CO2 one, the water
// table salinity the salinity one; the residue bars and the sequence number never grey.
TEST_F(SimulationEditor, NumberBarsAreEnabledByTheirCheckBoxes)
{
  struct Case {
    int page, check;
    std::vector<int> bars;
  };
  const Case cases[] = {
      {5,
       S::run_nitrogen_check,
       {S::adjust_nitrify_bar, S::adjust_denitrify_bar, S::adjust_mineralize_bar,
        S::max_transform_depth_bar}},
      {6, S::CO2_check, {S::initial_CO2_bar, S::annual_CO2_change_bar}},
      {1, S::salinity_check, {S::water_table_salinity_bar}},
  };
  open_field();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.check);
    form().show_page(static_cast<std::int8_t>(c.page));
    // The first click ticks the box and the second clears it. This relies on all three boxes being
    // clear in field.SIM, which the assertion on the box's value checks.
    for (bool expected : {true, false}) {
      click_check_box(c.check);
      const bool checked = static_cast<wxCheckBox*>(control(c.check))->GetValue();
      ASSERT_EQ(checked, expected);
      for (int id : c.bars) {
        ASSERT_NE(dialog().float_bar(id), nullptr) << id;
        EXPECT_EQ(dialog().float_bar(id)->enabled, expected) << id;
      }
    }
  }
  // No check box governs these bars, so they must be enabled after all the clicks above.
  for (int id : {S::surface_residue_bar, S::incorp_residue_bar, S::residue_N_conc_bar})
    EXPECT_TRUE(dialog().float_bar(id)->enabled) << id;
  EXPECT_TRUE(dialog().seqnum_bar()->enabled);
}

TEST_F(SimulationEditor, SimulateRunsTheModelOnceAndShowsFreshOutputs)
{
  open_field();
  press(S::simulate_button);
  EXPECT_TRUE(ui.prompter.calls().empty());
  const auto runs = starts();
  ASSERT_EQ(runs.size(), 1u);
  // The first entry is the working folder, then come the program, the simulation and the report
  // format. The model is given both files by absolute paths, though the simulation names its
  // format as "formats\std.FMT".
  EXPECT_EQ(runs[0], (std::vector<std::string>{sims(), std::string(AGRO_TEST_BIN) + "/agrun_standin",
                                               sims("field.SIM"), sims("formats/std.FMT")}));
  EXPECT_EQ(form().current_page, 8);
  // The caption changes while the model runs and has to be back once it has ended.
  EXPECT_EQ(caption(S::simulate_button), "Simulate");
  EXPECT_EQ(dialog().output_file_button(S::daily_button)->determine_file_status(),
            JIV::View_file_button::good);
  EXPECT_EQ(dialog().output_file_button(S::plot_view_button)->determine_file_status(),
            JIV::View_file_button::good);
  EXPECT_EQ(dialog().output_file_button(S::summary_button)->determine_file_status(),
            JIV::View_file_button::doesnot_exist);
  EXPECT_EQ(dialog().output_dir_button(S::directory_button)->determine_dir_status(),
            JIV::View_dir_button::good);
  // Only the model's argument is made absolute; the option keeps the name as the simulation has
  // it.
  EXPECT_EQ(static_cast<const std::string&>(global_options.last_format), "formats\\std.FMT");
  EXPECT_FALSE(global_options.batch_run);
}

// While the model runs, the Simulate button says so on the screen: its caption is drawn,
// not left blank until the run is over.
TEST_F(SimulationEditor, WhileTheModelRunsTheSimulateButtonReadsSimulating)
{
  // The model's run is the one moment when the caption can be seen, so the launcher takes the
  // picture itself. It starts no program and returns what the fake returns.
  class Looking_launcher : public platform::ui::Fake_launcher {
   public:
    wxWindow* button = nullptr;
    // Stays at -1 if the model is never started, so the check at the end fails then as well.
    int dark_pixels = -1;
    platform::Process_result run(const platform::ui::Program& program) override
    {
      // Read from the button's own window: a copy of the whole screen keeps a picture of
      // it that later copies in this process would show again.
      const wxSize size = button->GetSize();
      wxBitmap shot(size.x, size.y);
      {
        // The block ends the memory DC before the bitmap is converted, as wxWidgets wants a bitmap
        // released from its DC before other use.
        wxWindowDC seen(button);
        wxMemoryDC memory(shot);
        memory.Blit(0, 0, size.x, size.y, &seen, 0, 0);
      }
      const wxImage image = shot.ConvertToImage();
      // A pixel counts as dark when its three channels add up to less than 300 of 765, which picks
      // out the letters from a light button.
      dark_pixels = 0;
      for (int y = 0; y < image.GetHeight(); ++y)
        for (int x = 0; x < image.GetWidth(); ++x)
          if (image.GetRed(x, y) + image.GetGreen(x, y) + image.GetBlue(x, y) < 300) ++dark_pixels;
      return Fake_launcher::run(program);
    }
  } looking;
  platform::ui::Ui_set set = platform::ui::installed_ui();
  set.launcher = &looking;
  // Keeps the fixture's set to put back before `looking` goes out of scope, since the installed
  // set only points to the launcher.
  const platform::ui::Ui_set running = platform::ui::install_ui(set);
  open_field();
  frame->SetClientSize(form().form_window().GetSize());
  frame->Show();
  // The picture is read from a real window, so the frame must be on the screen and its pending
  // events done before the button is pressed.
  ASSERT_TRUE(gui_test::wait_for([this] { return frame->IsShownOnScreen(); }));
  gui_test::settle();
  looking.button = control(S::simulate_button);
  press(S::simulate_button);
  platform::ui::install_ui(running);
  frame->Hide();
  // A blank button would give next to no dark pixels; the letters of a caption give well over 30.
  EXPECT_GT(looking.dark_pixels, 30);
  EXPECT_EQ(caption(S::simulate_button), "Simulate");
}

TEST_F(SimulationEditor, AMissingSoilOrLocationFileStopsSimulateWithOneMessage)
{
  struct Case {
    const char* soil;
    const char* location;
    const char* caption;
  };
  // In the first case both files are missing and only the soil is reported: it is checked first
  // and stops the rest. The second case mends the soil, so the location is reached.
  for (const Case& c : {Case{"soils\\gone.sil", "weather\\gone.loc", "Missing soil file"},
                        Case{"soils\\s1.sil", "weather\\gone.loc", "Missing location file"}}) {
    SCOPED_TRACE(c.caption);
    // Each case starts from the original file, because edit() looks for the original names and the
    // case before has replaced them.
    fs::copy_file(editor_test::data("my sims/field.SIM"), sims("field.SIM"),
                  fs::copy_options::overwrite_existing);
    edit("field.SIM", "soils\\s1.sil", c.soil);
    edit("field.SIM", "weather\\w1.loc", c.location);
    open_field();
    form().show_page(2);
    EXPECT_EQ(record().location_file_status, missing_status);
    // The prompter keeps the calls of the earlier cases, so the new message is counted from here.
    const size_t before = ui.prompter.calls().size();
    ui.prompter.expect_messages(1);
    press(S::simulate_button);
    ASSERT_EQ(ui.prompter.calls().size(), before + 1);
    EXPECT_EQ(ui.prompter.calls().back().caption, c.caption);
    EXPECT_EQ(ui.prompter.calls().back().icon, platform::ui::Icon::error);
    EXPECT_TRUE(starts().empty());
    EXPECT_EQ(caption(S::simulate_button), "Simulate");
    document.reset();
  }
}

TEST_F(SimulationEditor, FilesWithErrorsAskFirstAndWarningsDoNot)
{
  // A latitude cannot be more than 90 degrees, so this value is an error and not a mere warning.
  edit("weather/w1.loc", "latitude=42.02", "latitude=95");
  open_field();
  ui.prompter.answer(Answer::cancel);
  press(S::simulate_button);
  ASSERT_EQ(ui.prompter.calls().size(), 1u);
  const platform::ui::Prompt_call& question = ui.prompter.calls()[0];
  EXPECT_EQ(question.caption, "Proceed with simulation?");
  EXPECT_EQ(
      question.text,
      "One or more parameters in your parameter files may have invalid values.\nProceed with simulation?");
  EXPECT_EQ(question.buttons, platform::ui::Buttons::yes_no_cancel);
  EXPECT_TRUE(starts().empty());
  EXPECT_TRUE(viewed().empty());
  EXPECT_EQ(caption(S::simulate_button), "Simulate");
  // Cancel leaves everything as it was: no run, no report opened and the same page.
  EXPECT_EQ(form().current_page, 1);

  ui.prompter.answer(Answer::no);
  // No also runs nothing, but opens the reports of the files so that the user can see what is
  // wrong.
  press(S::simulate_button);
  EXPECT_TRUE(starts().empty());
  EXPECT_EQ(viewed(),
            (std::vector<std::string>{sims("soils/s1.htm"), sims("weather/w1.htm"), sims("mgmt/m1.htm")}));

  // Warnings only (nitrogen on, the residue without N): no question.
  edit("weather/w1.loc", "latitude=95", "latitude=42.02");
  form().show_page(5);
  click_check_box(S::run_nitrogen_check);
  press(S::simulate_button);
  EXPECT_GE(static_cast<SimDocument&>(*document).report_status, warning_low_status);
  EXPECT_LE(static_cast<SimDocument&>(*document).report_status, warning_high_status);
  // The two calls are the questions answered above with cancel and no; the run with warnings adds
  // none.
  EXPECT_EQ(ui.prompter.calls().size(), 2u);
  EXPECT_EQ(starts().size(), 1u);
  EXPECT_EQ(form().current_page, 8);
}

TEST_F(SimulationEditor, TheCropProductionFlagRunsTheAnalysisAndAPlainRunAfterItHasNoNograph)
{
  open_field();
  form().show_page(7);
  click_check_box(S::crop_prod_check);
  press(S::simulate_button);
  // The text after << is evaluated only when the check fails, and then there is a call to take it
  // from.
  EXPECT_TRUE(ui.prompter.calls().empty()) << ui.prompter.texts().front();
  auto runs = starts();
  ASSERT_EQ(runs.size(), 17u);
  // In the runs of the analysis the last argument is NOGRAPH, in place of the report format file.
  for (const auto& run : runs) EXPECT_EQ(run.back(), "NOGRAPH");
  // The analysis must put the batch flag and the last format back when it is done, or the next
  // plain run would still be treated as part of a batch.
  EXPECT_FALSE(global_options.batch_run);
  EXPECT_EQ(static_cast<const std::string&>(global_options.last_format), "formats\\std.FMT");
  EXPECT_EQ(form().current_page, 8);

  form().show_page(7);
  // The second click clears the box again.
  click_check_box(S::crop_prod_check);
  press(S::simulate_button);
  runs = starts();
  // The 17 starts of the analysis are still in the log, so one plain run makes 18.
  ASSERT_EQ(runs.size(), 18u);
  EXPECT_EQ(runs.back().back(), sims("formats/std.FMT"));
  EXPECT_EQ(runs.back()[2], sims("field.SIM"));
}

TEST_F(SimulationEditor, SaveAsMovesEveryOutputButtonToTheNewOutputFolder)
{
  open_field();
  bool renamed = false;
  // The callback is how the rest of the program learns of the new name, for instance to show it.
  document->path_changed = [&renamed] { renamed = true; };
  ui.prompter.choose(sims("other.SIM"));
  press(JIV::save_as_button);
  EXPECT_TRUE(renamed);
  EXPECT_EQ(document->path(), sims("other.SIM"));
  EXPECT_TRUE(exists("other.SIM"));
  EXPECT_TRUE(fs::is_directory(sims("other")));
  // Each button holds its own path, so one left out of the change would go on showing the outputs
  // of the old simulation.
  for (int id :
       {S::plot_view_button, S::summary_button, S::schedule_button, S::daily_button, S::harvest_button,
        S::annual_button, S::daily_N_button, S::harvest_N_button, S::annual_N_button}) {
    SCOPED_TRACE(id);
    JIV::View_file_button* b = dialog().output_file_button(id);
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(b->file_to_view.get_path(true), sims("other"));
  }
  EXPECT_EQ(static_cast<const std::string&>(dialog().output_dir_button(S::directory_button)->dir_to_view),
            sims("other"));
  EXPECT_EQ(static_cast<const std::string&>(dialog().output_dir_button(S::profile_button)->dir_to_view),
            sims("other/soil_profile"));
  press(S::simulate_button);
  ASSERT_EQ(starts().size(), 1u);
  // The run after the save must take the new simulation and fill the new folder, where the daily
  // button now finds its file.
  EXPECT_EQ(starts()[0][2], sims("other.SIM"));
  EXPECT_EQ(dialog().output_file_button(S::daily_button)->determine_file_status(),
            JIV::View_file_button::good);
}

TEST_F(SimulationEditor, OutputButtonsOpenTheirFilesWithAbsolutePathsAndPlotviewApart)
{
  open_field();
  press(S::plot_view_button);  // no database yet: nothing
  press(S::simulate_button);
  press(S::plot_view_button);
  press(S::daily_button);
  press(S::summary_button);  // not written by the stand-in: nothing
  std::vector<std::vector<std::string>> started;
  // Plotview is started as a program of its own and the other outputs go to a viewer, so the two
  // are told apart by the kind of call.
  for (const Launch_call& call : launcher.calls())
    if (call.kind == Launch_call::Kind::start) started.push_back(call.program.argv);
  // The plot button was pressed twice but started plotview once: the press before the run had no
  // database to show.
  ASSERT_EQ(started.size(), 1u);
  ASSERT_EQ(started[0].size(), 2u);
  EXPECT_EQ(fs::path(started[0][0]).filename(), "plotview");
  EXPECT_TRUE(fs::path(started[0][0]).is_absolute());
  EXPECT_EQ(started[0][1], sims("field/recorded.qwd"));
  EXPECT_EQ(viewed(), std::vector<std::string>{sims("field/daily.xls")});
}

TEST_F(SimulationEditor, AModelThatDiesIsReportedAndTheOutputPageShown)
{
  open_field();
  Scoped_env dies("AGRUN_SIGNAL", "9");
  ui.prompter.expect_messages(1);
  press(S::simulate_button);
  ASSERT_EQ(ui.prompter.calls().size(), 1u);
  EXPECT_EQ(ui.prompter.calls()[0].icon, platform::ui::Icon::error);
  EXPECT_NE(ui.prompter.calls()[0].text.find("ended on signal 9"), std::string::npos);
  // The output page comes up after a failed run too, with its buttons showing that nothing was
  // written.
  EXPECT_EQ(form().current_page, 8);
  EXPECT_EQ(dialog().output_file_button(S::daily_button)->determine_file_status(),
            JIV::View_file_button::doesnot_exist);
}

// The editor never deletes the output database; the next run replaces the folder.
TEST_F(SimulationEditor, ClearingTheRunTimeGraphLeavesThePreviousDatabase)
{
  open_field();
  // Puts a database in the output folder as if an earlier run had left it, with a text that shows
  // whether it is later replaced.
  tree.touch("my sims/field/recorded.qwd", "database");
  click_check_box(S::runtime_graph_check);
  EXPECT_FALSE(record().plot_view);
  // Each change of page may save the simulation, so going through all eight gives the editor every
  // chance to touch the output folder.
  for (int page = 1; page <= 8; ++page) form().show_page(static_cast<std::int8_t>(page));
  EXPECT_EQ(tree.read("my sims/field/recorded.qwd"), "database");
  EXPECT_NE(tree.read("my sims/field.SIM").find("run_time_graph=0"), std::string::npos);
}

TEST_F(SimulationEditor, AFailedAutomaticSaveIsReportedOnceAndClosingStillAsks)
{
  open_field();
  // Gives the automatic save a change to write; the salinity also shows later whether it reached
  // the file.
  click_check_box(S::salinity_check);
  {
    // The limit ends with this block, and the page change after it stands for the disk taking
    // writes again.
    File_size_limit disk_full(100);
    ASSERT_TRUE(disk_full.active);
    ui.prompter.expect_messages(1);
    // Each of the three page changes tries to save and fails, yet the user is told once and not on
    // each page.
    form().show_page(2);
    form().show_page(3);
    form().show_page(2);
  }
  ASSERT_EQ(ui.prompter.calls().size(), 1u);
  EXPECT_NE(ui.prompter.calls()[0].text.find(sims("field.SIM")), std::string::npos);
  // The failed saves must leave the file on disk whole, not cut off at 100 bytes.
  EXPECT_EQ(tree.read("my sims/field.SIM"), Temp_tree::read_file(editor_test::data("my sims/field.SIM")));
  EXPECT_TRUE(document->is_modified());
  // The earlier message does not stand for an answer: closing asks about the unsaved change, and
  // cancel keeps the document open.
  ui.prompter.answer(Answer::cancel);
  EXPECT_FALSE(document->can_close());
  // Once the disk takes it again, the next page change saves.
  form().show_page(3);
  EXPECT_FALSE(document->is_modified());
  EXPECT_NE(tree.read("my sims/field.SIM").find("salinity=1"), std::string::npos);
}

TEST_F(SimulationEditor, ASimulationOfFilesThatAreNotThereOpensAndRunsNothing)
{
  // A minimal file: the keys left out are no obstacle to opening, and all three files it names are
  // in a folder that does not exist.
  tree.write("my sims/lost.SIM",
             "[simulation]\r\nsoil_filename=nowhere\\x.sil\r\nlocation_filename=nowhere\\y.loc\r\n"
             "[last]\r\nformat=nowhere\\z.FMT\r\n");
  ASSERT_TRUE(open(Document_kind::simulation, sims("lost.SIM")));
  form().show_page(2);
  EXPECT_EQ(record().soil_file_status, missing_status);
  EXPECT_EQ(record().location_file_status, missing_status);
  // Soil and location are both missing, but one message is expected, as the soil file is checked
  // first and stops the run.
  ui.prompter.expect_messages(1);
  press(S::simulate_button);
  EXPECT_EQ(ui.prompter.calls().back().caption, "Missing soil file");
  EXPECT_TRUE(starts().empty());
}

}  // namespace
