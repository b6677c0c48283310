// The crop production function analysis with the stand-in model on the "my sims/" project:
// the automatic irrigations read back from a hand-made daily sheet (irrigations of 25, 30
// and 0.000001 mm), the sixteen scaled simulation and management pairs, the older model's
// ".XLD", and the refusals that come before anything is run or deleted.
#include "agrotope/cpp/analysis/crop_production.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "agrotope/cpp/management_file.h"
#include "agrotope/cpp/management_operations.h"
#include "agrotope/cpp/options.h"
#include "agrotope/cpp/simulation.h"
#include "tests/support/model_runs.h"
#include "wren/format/spreadsheet.h"
#include "wren/format/vv_file.h"

namespace {

// The flags change only how the cells are encoded and which records lie between them, never the
// values, so every form must give the same events.
struct Sheet_form {
  const char* name;
  bool record_between_rows;    // a WINDOW1 record between two data rows
  bool irrigation_as_integer;  // whole millimetres written as INTEGER cells
};

// A daily sheet in std.FMT's column order (year, irrigation, day of year) for days 148 to
// 182 of 2001: 25 mm on day 150, 0.000001 mm on day 165, 30 mm on day 180.
void write_daily_sheet(const std::string& path, const Sheet_form& form)
{
  // 46 and 3 are one past the last row and column written: day 182 goes to row 11 + 182 - 148 =
  // 45, and the columns are 0 to 2.
  WREN::Biff_file sheet(path.c_str(), 0, 46, 0, 3);
  sheet.write_label_cell(0, 0, WREN::CSS_justify_left, "daily");
  for (int day = 148; day <= 182; ++day) {
    const auto row = static_cast<std::int16_t>(11 + day - 148);
    // The trace of 0.000001 mm on day 165 is there to be dropped: the tests expect events for days
    // 150 and 180 alone.
    const double irrigation = day == 150 ? 25 : day == 165 ? 0.000001 : day == 180 ? 30 : 0;
    sheet.write_integer_cell(0, row, 2001);
    // A value is whole if truncating it changes nothing, which holds for 0, 25 and 30. The
    // 0.000001 truncates to 0, so it stays a number cell even in the integer form.
    if (form.irrigation_as_integer && irrigation == static_cast<int>(irrigation))
      sheet.write_integer_cell(1, row, static_cast<int>(irrigation));
    else
      sheet.write_number_cell(1, row, irrigation, 6);
    sheet.write_integer_cell(2, row, day);
    // The record falls between the irrigations of days 150 and 180, so a reader that stopped at it
    // would lose the second event.
    if (form.record_between_rows && day == 160) sheet.write_window1(0, 0, 100, 100, 0);
  }
  // A failure here returns from this helper only; the calling test goes on.
  ASSERT_TRUE(sheet.close_document());
}

struct Irrigation {
  std::int32_t date;
  float amount;
  // Amounts are compared exactly, which works because expected values such as 12.5 and 37.5 have
  // exact binary forms.
  friend bool operator==(const Irrigation&, const Irrigation&) = default;
};

// Reads a management file back into plain date and amount pairs, in the order of its list. It uses
// EXPECT since ASSERT cannot be used in a function that returns a value.
std::vector<Irrigation> irrigations_of(const std::string& management_file)
{
  Management_parameters management;
  WREN::VV_file file(management_file);
  EXPECT_TRUE(file.get(management)) << management_file;
  std::vector<Irrigation> found;
  for (auto* node = management.irrigation_operations.get_head(); node; node = node->next) {
    const auto* irrigation = dynamic_cast<const Irrigation_operation*>(node->get());
    EXPECT_EQ(irrigation->sync, ACTUAL_DATE);
    found.push_back({irrigation->date_num, irrigation->irrigation_amount_32});
  }
  return found;
}

class CropProduction : public ::testing::Test {
 protected:
  void SetUp() override
  {
    write_daily_sheet(project.tree.path("daily fixture.xls"), {"plain", false, false});
    ::setenv("AGRUN_DAILY_SHEET", project.tree.path("daily fixture.xls").c_str(), 1);
  }
  // Each call builds a new analysis, so events collected by an earlier run cannot leak into the
  // next.
  bool run_analysis(const std::string& simulation = "maize.SIM",
                    const std::string& format = "formats\\std.FMT")
  {
    crop_production_function_simulation analysis(project.sims(simulation), project.sims(format));
    return analysis.run(project.app);
  }
  // Built anew for each test, and before SetUp runs, which already writes into its tree.
  Model_run_project project;
};

TEST_F(CropProduction, SixteenScaledRunsCarryTheAutomaticIrrigations)
{
  ASSERT_TRUE(run_analysis());
  EXPECT_TRUE(project.prompter.calls().empty());
  for (int percent = 0; percent <= 150; percent += 10) {
    const std::string name = std::to_string(percent);
    EXPECT_TRUE(project.exists(name + ".sim")) << name;
    EXPECT_TRUE(project.exists(name + ".MGS")) << name;
    EXPECT_TRUE(project.exists(name + "/daily.xls")) << name;
  }
  const auto starts = project.starts();
  // One run of the base simulation, whose daily sheet supplies the irrigations, then one for each
  // of the 16 steps from 0 to 150 %.
  ASSERT_EQ(starts.size(), 17u);
  for (const auto& start : starts) EXPECT_EQ(start.back(), "NOGRAPH");
  // The base run is start 0 and the 0 % run start 1, so the 50 % run is start 1 + 50 / 10 = 6.
  EXPECT_EQ(starts[6][2], project.sims("50.sim"));
  EXPECT_FALSE(global_options.batch_run);
  // The analysis leaves the last scaled simulation here and does not put the base back.
  EXPECT_EQ(global_options.last_simulation.get(), project.sims("150.sim"));

  // Dates are year * 1000 + day of year, so 2001150 is day 150 of 2001. Amounts are scaled by the
  // percentage: 25 * 0.5 = 12.5 and 30 * 0.5 = 15.
  EXPECT_EQ(irrigations_of(project.sims("50.MGS")),
            (std::vector<Irrigation>{{2001150, 12.5f}, {2001180, 15.0f}}));
  EXPECT_EQ(irrigations_of(project.sims("150.MGS")),
            (std::vector<Irrigation>{{2001150, 37.5f}, {2001180, 45.0f}}));
  // At 0 % the operations are left out altogether, not written with an amount of zero.
  EXPECT_TRUE(irrigations_of(project.sims("0.MGS")).empty());

  Simulation_parameters scaled;
  WREN::VV_file file(project.sims("50.sim"));
  ASSERT_TRUE(file.get(scaled));
  // The water now comes from the scaled management file; automatic irrigation left on could add to
  // it and blur the percentage.
  EXPECT_TRUE(scaled.automatic_irrigation_disable);
  EXPECT_FALSE(scaled.crop_production_function);
  EXPECT_EQ(scaled.management_filename.get(), project.sims("50.MGS"));
  EXPECT_EQ(scaled.rotation_filename.get(), project.sims("rotations/corn.rot"));
  // The scaled management holds the irrigations alone: the base's fertilization is not
  // carried over.
  Management_parameters management;
  WREN::VV_file management_file(project.sims("50.MGS"));
  ASSERT_TRUE(management_file.get(management));
  EXPECT_EQ(management.inorganic_nitrogen_operations.count(), 0);
  EXPECT_EQ(management.description, "crop production function simulation 50% of optimal irrigation amount");

  // The model got the scaled irrigations: its daily sheet of the 50 % run holds them.
  crop_production_function_simulation reader(project.sims("maize.SIM"), project.sims("formats/std.FMT"));
  std::string problem;
  // Collecting needs no run of this analysis: the sheet's path is passed in, and the base names
  // serve only to construct the reader.
  ASSERT_TRUE(reader.collect_automatic_irrigation(project.sims("50/daily.xls"), problem)) << problem;
  ASSERT_EQ(reader.events().size(), 2u);
  EXPECT_EQ(reader.events()[0].amount, 12.5f);
  EXPECT_EQ(reader.events()[1].amount, 15.0f);
}

TEST_F(CropProduction, EveryFormOfTheDailySheetGivesTheSameEvents)
{
  for (const Sheet_form& form :
       {Sheet_form{"plain", false, false}, Sheet_form{"record between rows", true, false},
        Sheet_form{"integer irrigations", false, true}, Sheet_form{"both", true, true}}) {
    SCOPED_TRACE(form.name);
    write_daily_sheet(project.tree.path("form.xls"), form);
    crop_production_function_simulation analysis(project.sims("maize.SIM"), project.sims("formats/std.FMT"));
    std::string problem;
    ASSERT_TRUE(analysis.collect_automatic_irrigation(project.tree.path("form.xls"), problem)) << problem;
    ASSERT_EQ(analysis.events().size(), 2u);
    EXPECT_EQ(analysis.events()[0].date, 2001150);
    // Collected amounts are the unscaled ones of the sheet; scaling comes later, when the
    // management files are written.
    EXPECT_EQ(analysis.events()[0].amount, 25.0f);
    EXPECT_EQ(analysis.events()[1].date, 2001180);
    EXPECT_EQ(analysis.events()[1].amount, 30.0f);
  }
}

TEST_F(CropProduction, TheOlderModelsDailySheetIsTheXld)
{
  // With the older model the sheet is maize.XLD beside the simulation, instead of daily.xls in a
  // folder named after it.
  global_options.preferred_simulation_model.set(Model_run_project::older_model());
  global_options.last_run_was_pascal_version = true;
  ASSERT_TRUE(run_analysis());
  EXPECT_TRUE(project.exists("maize.XLD"));
  EXPECT_FALSE(project.exists("maize/daily.xls"));
  EXPECT_EQ(irrigations_of(project.sims("50.MGS")),
            (std::vector<Irrigation>{{2001150, 12.5f}, {2001180, 15.0f}}));
}

TEST_F(CropProduction, ABaseWithAGeneratedNameIsRefusedBeforeAnythingIsDeleted)
{
  // Two clashes are tried: a base simulation itself called 50.sim, and base.SIM, whose own name is
  // fine but whose management file is 0.MGS.
  const std::string base = project.tree.read("my sims/maize.SIM");
  project.tree.write("my sims/50.sim", base);
  project.tree.touch("my sims/50/keep.xls");
  std::string own_management = base;
  // 14 is the length of the replaced name, its backslash counted once. If the fixture no longer
  // held that name, replace would throw instead of leaving the test without its clash.
  own_management.replace(own_management.find("mgmt\\maize.MGS"), 14, "0.MGS");
  project.tree.write("my sims/base.SIM", own_management);
  project.tree.touch("my sims/0.MGS", "[management]\r\n");
  for (const char* simulation : {"50.sim", "base.SIM"}) {
    SCOPED_TRACE(simulation);
    // A new prompter for each case, so that the count of one message below belongs to this
    // simulation alone.
    project.prompter = platform::ui::Fake_prompter();
    EXPECT_FALSE(run_analysis(simulation));
    ASSERT_EQ(project.prompter.calls().size(), 1u);
    EXPECT_NE(project.prompter.calls()[0].text.find("the analysis writes files of this name"),
              std::string::npos);
    EXPECT_FALSE(global_options.batch_run);
  }
  EXPECT_EQ(project.tree.read("my sims/50.sim"), base);
  EXPECT_TRUE(project.exists("50/keep.xls"));
  EXPECT_EQ(project.tree.read("my sims/0.MGS"), "[management]\r\n");
  EXPECT_TRUE(project.starts().empty());
}

TEST_F(CropProduction, AFormatWithoutIrrigationOrAMissingDailySheetStopsBeforeTheScaledRuns)
{
  EXPECT_FALSE(run_analysis("maize.SIM", "formats\\noirrig.FMT"));
  ASSERT_EQ(project.prompter.calls().size(), 1u);
  EXPECT_EQ(project.prompter.calls()[0].text,
            project.sims("formats/noirrig.FMT") +
                ": the daily report lacks irrigation; the automatic irrigations cannot be read back.");
  // The format is checked before the model is started, so not even the base run takes place.
  EXPECT_TRUE(project.starts().empty());
  EXPECT_FALSE(global_options.batch_run);

  ::setenv("AGRUN_NO_OUTPUT", "1", 1);
  project.prompter = platform::ui::Fake_prompter();
  EXPECT_FALSE(run_analysis());
  ASSERT_EQ(project.prompter.calls().size(), 1u);
  EXPECT_NE(
      project.prompter.calls()[0].text.find(project.sims("maize/daily.xls") + ": the daily spreadsheet"),
      std::string::npos);
  // The one start is the base run; its sheet is missing, so no scaled pair is written, not even
  // the first, 0.sim.
  EXPECT_EQ(project.starts().size(), 1u);
  EXPECT_FALSE(project.exists("0.sim"));
  EXPECT_FALSE(global_options.batch_run);
}

TEST(CropProductionNames, GeneratedNamesIgnoreLetterCase)
{
  // Folders are ignored with either separator, and both extensions count in any letter case.
  for (const char* name : {"0.sim", "50.SIM", "/a/b/150.sim", "c:\\x\\10.mgs", "100.MGS"})
    EXPECT_TRUE(is_crop_production_generated_name(name)) << name;
  // Refused in turn: not a multiple of ten, above 150, another extension, a leading zero, no
  // number, no extension.
  for (const char* name : {"5.sim", "160.sim", "50.FMT", "050.sim", "maize.SIM", "50"})
    EXPECT_FALSE(is_crop_production_generated_name(name)) << name;
}

}  // namespace
