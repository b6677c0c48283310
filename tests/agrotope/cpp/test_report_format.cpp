/*
 * Checks report formats from the file to the column heading: writing and reading a format,
 * choosing variables and profile dates, validating options, and looking up and describing the
 * variables of the daily, annual and harvest tables. Selections and dates are kept in slots 1 to
 * 100, where a zero marks an empty slot. Gaps are allowed, and a variable's slot number is its key
 * in the file. Saved files are compared as whole texts with expected ones, so order, line ends and
 * phrases all count.
 */
#include "agrotope/cpp/report_format.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <sstream>
#include <string>
#include <vector>

#include "agrotope/cpp/output_variables.h"
#include "platform/os/text_compare.h"
#include "tests/support/suite_phrases.h"
#include "tests/support/temp_tree.h"
#include "wren/format/vv_file.h"
#include "wren/number_text.h"
#include "wren/translator.h"

namespace {

// Ends with a slash because file names are appended to it directly.
const std::string data = std::string(AGRO_TEST_DATA) + "/agrotope/format/";

// Loads the suite's phrases before each test, since both saved formats and variable descriptions
// contain phrase text, and gives each test a folder of its own.
class ReportFormat : public With_suite_phrases {
 protected:
  Temp_tree tree;

  static bool write(Report_formats_parameters& format, const std::string& file)
  {
    return WREN::VV_file(file).set(format);
  }
};

WREN::Date date(int year, unsigned month, unsigned day)
{
  return WREN::Date(year, month, day, WREN::D_YMD, WREN::D_default_styles, '/');
}

TEST_F(ReportFormat, NewFormatWrittenAtOnceEqualsTheGoldenFile)
{
  Report_formats_parameters format;
  EXPECT_STREQ(format.get_extension(), ".FMT");
  EXPECT_EQ(format.DLY_options.line_width, 80);
  // Nothing is read or changed before this save, so the file shows the defaults a new record
  // starts with.
  ASSERT_TRUE(write(format, tree.path("new.FMT")));
  const std::string text = tree.read("new.FMT");
  EXPECT_EQ(text, Temp_tree::read_file(data + "new_expected.FMT"));
  // Each report section opens with its options and their defaults.
  for (const char* section : {"daily", "annual", "harvest"})
    EXPECT_NE(text.find(std::string("[") + section +
                        "]\r\nheader=1\r\ncolumn_headers=1\r\npaginate=0\r\nseparate_years=0\r\n"
                        "fertilizer_budget=0\r\nsalinity_budget=0\r\nwater_budget=0\r\npesticide_budget=0\r\n"
                        "accumulation_mode=CONTINUOUS Accumulation mode\r\nlines=65 Lines per page\r\n"
                        "time_step=1 Time step\r\ncount=0\r\n1=0\r\n"),
              std::string::npos)
        << section;
  // The number is followed by its phrase, so this check and the golden file depend on the phrases
  // being loaded.
  EXPECT_NE(text.find("[profile_print]\r\ntime_step=0 Profile spreadsheet time step\r\n"), std::string::npos);
}

TEST_F(ReportFormat, FileRoundTripsKeepingTheColumnOrder)
{
  // A copy, because the test saves over the file it has read.
  tree.write("runs.FMT", Temp_tree::read_file(data + "runs.FMT"));
  Report_formats_parameters format;
  // Starts with old text to show that a read without problems clears it.
  std::string problem = "stale";
  ASSERT_TRUE(read_report_format(format, tree.path("runs.FMT"), &problem));
  EXPECT_EQ(problem, "");

  EXPECT_TRUE(format.DLY_options.write_enabled);   // three variables
  EXPECT_TRUE(format.YLY_options.write_enabled);   // a budget, no variables
  EXPECT_FALSE(format.HRV_options.write_enabled);  // variables listed, but a count of 0
  EXPECT_EQ(format.DLY_options.sel_var_code[1], 0x85020001u);
  EXPECT_EQ(format.DLY_options.sel_var_code[3], 0x80030002u);
  EXPECT_EQ(format.DLY_options.lines_per_page, 50);
  EXPECT_EQ(format.DLY_options.time_step, 5);
  EXPECT_EQ(format.DLY_options.Xaccumulation_mode, 2);
  EXPECT_EQ(format.profile_spreadsheet_timestep, 7);
  EXPECT_TRUE(format.at_planting && format.at_harvest && !format.at_maturity);
  EXPECT_TRUE(format.SS_water_content && format.SS_nitrate && !format.SS_salinity);
  EXPECT_EQ(format.profile_print_date_data[2].date_num, 2001032);

  // A gap in the selection is not counted; the order of the codes is the column order.
  format.DLY_options.sel_var_code[2] = 0;
  format.DLY_options.sel_var_code[5] = 0x80210007;
  // Number 3 is the harvest report, as the checks of HRV_options below show. The code lands in
  // slot 3, the lowest empty one.
  EXPECT_TRUE(format.require_variable(3, 0x80210020));
  ASSERT_TRUE(format.add_profile_date(date(1999, 12, 31)));
  ASSERT_TRUE(write(format, tree.path("runs.FMT")));
  EXPECT_EQ(tree.read("runs.FMT"), Temp_tree::read_file(data + "runs_saved.FMT"));

  Report_formats_parameters again;
  ASSERT_TRUE(read_report_format(again, tree.path("runs.FMT")));
  // Slots 1, 3 and 5 are filled, so the count is 3 although the highest key is 5. A read that
  // stopped at the key equal to the count would lose 0x80210007.
  EXPECT_EQ(again.DLY_options.num_vars_to_print, 3);
  const uint32_t daily[] = {0x85020001, 0, 0x80030002, 0, 0x80210007, 0};
  for (int slot = 1; slot <= 6; ++slot)
    EXPECT_EQ(again.DLY_options.sel_var_code[slot], daily[slot - 1]) << slot;
  // The harvest report was read with a count of 0 and so was switched off. The save counts the
  // filled slots instead, the two listed codes and the one added, and the resulting 3 switches the
  // report on at the next read.
  EXPECT_EQ(again.HRV_options.num_vars_to_print, 3);
  EXPECT_EQ(again.HRV_options.sel_var_code[3], 0x80210020u);
  EXPECT_TRUE(again.HRV_options.write_enabled);
  EXPECT_EQ(again.num_profile_print_dates, 4);
  EXPECT_TRUE(again.profile_print_date_exists(date(1999, 12, 31)));
}

TEST_F(ReportFormat, AReadReplacesTheSelection)
{
  tree.write("one.FMT", "[daily]\r\ncount=1\r\n1=80030001\r\n");
  Report_formats_parameters format;
  // Neither slot 7 nor the date below is in the file. If a read stored just the keys it finds,
  // both would survive and mix the old selection with the new.
  format.DLY_options.sel_var_code[7] = 0x85020001;
  format.add_profile_date(date(2001, 1, 1));
  ASSERT_TRUE(read_report_format(format, tree.path("one.FMT")));
  EXPECT_EQ(format.DLY_options.sel_var_code[7], 0u);
  EXPECT_FALSE(format.profile_print_date_exists(date(2001, 1, 1)));
  EXPECT_EQ(format.DLY_options.sel_var_code[1], 0x80030001u);
}

TEST_F(ReportFormat, MoreThanAHundredVariablesAreRefused)
{
  // The codes are written as decimal sums but read as hexadecimal digits: key 100 gives the text
  // 80030100, which is read as 0x80030100. Keys 101 and 102 are two too many.
  std::string text = "[daily]\r\ncount=102\r\n";
  for (int key = 1; key <= 102; ++key)
    text += std::to_string(key) + "=" + std::to_string(80030000 + key) + "\r\n";
  // The harvest section has too high a count but no keys, and the profile section one key past the
  // last slot. Each is enough to be reported, and the harvest count is still cut to 100.
  text += "[harvest]\r\ncount=150\r\n[profile_print]\r\n101=2001032\r\n";
  tree.write("big.FMT", text);
  Report_formats_parameters format;
  std::string problem;
  // Too many entries are no reason to fail: the read succeeds, keeps the first 100 and describes
  // the rest in the problem text.
  ASSERT_TRUE(read_report_format(format, tree.path("big.FMT"), &problem));
  const std::string file = tree.path("big.FMT");
  // One message for each section, each opening with the file's name and parted by a line end, with
  // none after the last.
  EXPECT_EQ(
      problem,
      file + ": [daily]: a report holds at most 100 variables; those after the 100th are left out\n" + file +
          ": [harvest]: a report holds at most 100 variables; those after the 100th are left out\n" + file +
          ": [profile_print]: at most 100 profile print dates are kept; those after the 100th "
          "are left out");
  EXPECT_EQ(format.DLY_options.num_vars_to_print, 100);
  EXPECT_EQ(format.HRV_options.num_vars_to_print, 100);
  EXPECT_EQ(format.DLY_options.sel_var_code[100], 0x80030100u);

  // Full: a new code is refused with the reason; one already there is fine.
  EXPECT_TRUE(format.require_variable(1, 0x80030100));
  EXPECT_FALSE(format.require_variable(1, 0x85020001, &problem));
  EXPECT_EQ(problem, "[daily]: a report holds at most 100 variables; 85020001 is not added");
  // 4 is not the number of a report, so the call is refused. No problem text is passed, which is
  // allowed.
  EXPECT_FALSE(format.require_variable(4, 0x85020001));
  // The refused code must not have replaced the one in the last slot.
  EXPECT_EQ(format.DLY_options.sel_var_code[100], 0x80030100u);

  // A file that cannot be read says so.
  EXPECT_FALSE(read_report_format(format, tree.path("missing.FMT"), &problem));
  EXPECT_EQ(problem, tree.path("missing.FMT") + ": cannot be read");
}

TEST_F(ReportFormat, RequireVariableFillsTheLowestEmptySlot)
{
  Report_options report("daily");
  // The code sits in the last slot with all the others empty, so the search must cover every slot
  // before it takes a free one. Stopping at the empty slot 1 would add the code again, and the
  // count below would be 2.
  report.sel_var_code[100] = 0x85020001;
  EXPECT_TRUE(report.require_variable(0x85020001));
  report.count_SRO();
  EXPECT_EQ(report.num_vars_to_print, 1);
  report.sel_var_code[1] = 0x80030001;
  EXPECT_TRUE(report.require_variable(0x80030002));
  EXPECT_EQ(report.sel_var_code[2], 0x80030002u);
}

TEST_F(ReportFormat, ProfileDates)
{
  Report_formats_parameters format;
  EXPECT_TRUE(format.add_profile_date(date(2001, 5, 1)));
  // A date that is already there is accepted without taking a second slot, so the count is 1 and a
  // single delete removes it.
  EXPECT_TRUE(format.add_profile_date(date(2001, 5, 1)));
  format.set_start();
  EXPECT_EQ(format.num_profile_print_dates, 1);
  EXPECT_TRUE(format.delete_profile_date(date(2001, 5, 1)));
  EXPECT_FALSE(format.profile_print_date_exists(date(2001, 5, 1)));

  // Fills all 100 slots with dates other than the one added next, which then finds no empty slot
  // and is refused.
  for (int slot = 1; slot <= 100; ++slot) format.profile_print_date_data[slot].date_num = 2000000 + slot;
  EXPECT_FALSE(format.add_profile_date(date(2001, 5, 1)));

  // Sorting: dates ascending at the high end, empty slots first, display settings kept.
  for (int slot = 1; slot <= 100; ++slot) format.profile_print_date_data[slot].date_num = 0;
  const int32_t scattered[] = {2001100, 0, -1999050, 1998200, 0, 2001032};
  // The six values go to slots 10, 25, 40, 55, 70 and 85. Two of them are zero, which leaves four
  // dates to sort.
  for (int i = 0; i < 6; ++i) format.profile_print_date_data[10 + i * 15].date_num = scattered[i];
  format.profile_print_date_data[10].styles = WREN::D_Mmm;
  format.sort_profile_print_dates();
  // Plain signed order, so the negative number comes first. The four dates end up in slots 97 to
  // 100.
  const int32_t sorted[] = {-1999050, 1998200, 2001032, 2001100};
  for (int slot = 1; slot <= 96; ++slot) EXPECT_EQ(format.profile_print_date_data[slot].date_num, 0) << slot;
  for (int i = 0; i < 4; ++i) EXPECT_EQ(format.profile_print_date_data[97 + i].date_num, sorted[i]);
  // Display settings belong to the slot, not to the date: 2001100 moves from slot 10 to slot 100,
  // while the style set on slot 10 stays there.
  EXPECT_EQ(format.profile_print_date_data[10].styles, WREN::D_Mmm);
}

TEST_F(ReportFormat, CopiedReportChecksItsOwnVariables)
{
  Report_options report("annual");
  report.time_step = 30;
  report.sel_var_code[4] = 0x85160001;
  report.v_lines_per_page.max_warning = 70;
  // The checks inside a report refer to that report's own fields, so a copy has to point its
  // checks at itself and still take over changed limits such as the 70 set above.
  Report_options copy(report);
  EXPECT_EQ(copy.section, "annual");
  EXPECT_EQ(copy.time_step, 30);
  EXPECT_EQ(copy.sel_var_code[4], 0x85160001u);
  EXPECT_EQ(copy.v_lines_per_page.max_warning, 70);
  EXPECT_STREQ(copy.valid.description1, report.valid.description1);
  EXPECT_EQ(copy.valid.key, "time_step");
  // If the copy's checks still referred to the original, they would see its time step of 30 and
  // find it good. The copy's 2000 is an error, while 75 lines exceed just the warning limit of 70.
  copy.time_step = 2000;
  copy.lines_per_page = 75;
  std::ostringstream ignored;
  EXPECT_EQ(copy.valid.validate(ignored), error_high_status);
  EXPECT_EQ(copy.v_lines_per_page.validate(ignored), warning_high_status);
  EXPECT_EQ(report.valid.validate(ignored), good_status);
  EXPECT_EQ(report.v_lines_per_page.validate(ignored), good_status);
}

TEST_F(ReportFormat, VariableTables)
{
  EXPECT_EQ(lookup_variable_index(DLY_report_var_opts, DLY_report_var_count, 0x86020001), 38);
  EXPECT_EQ(lookup_variable_index(HRV_report_var_opts, HRV_report_var_count, 0x87230005), 57);
  // An unknown code gives index 0, the empty row, so the result can index the table without a
  // test. lookup_report_var_layout gives null instead, which its callers must check.
  EXPECT_EQ(lookup_variable_index(YLY_report_var_opts, YLY_report_var_count, 0x12345678), 0);
  EXPECT_EQ(lookup_variable_index(YLY_report_var_opts, YLY_report_var_count, 0), 0);
  EXPECT_EQ(lookup_report_var_layout(YLY_report_var_opts, YLY_report_var_count, 0x12345678), nullptr);
  EXPECT_EQ(lookup_description(DLY_report_var_opts, DLY_report_var_count, 0x80030001), "Year");
  EXPECT_EQ(lookup_description(DLY_report_var_opts, DLY_report_var_count, 0x12345678), "");

  // Row 38, found by its code above, has a layout of its own, unlike the common width 8 and unit
  // phrase 403 checked in the loop below.
  const report_var_layout_with_graph& rain = DLY_report_var_opts[38];
  EXPECT_EQ(rain.w, 7);
  EXPECT_EQ(rain.d, 2);
  EXPECT_EQ(rain.u, 387);
  EXPECT_EQ(rain.runtime_graph, RTG_weather_accum);
  EXPECT_EQ(rain.default_color, 14);

  // Every row beyond those given their own layout takes its description and whether it may
  // be tallied from the output variable table, matched by code or else by class and number.
  struct Table {
    const report_var_layout_with_graph* rows;
    int count;
    // The rows listed here are left out of the comparison with the output variable table, but
    // their code and their cleared used flag are still checked.
    std::vector<int> own_layout;
  } tables[] = {{DLY_report_var_opts, DLY_report_var_count, {1, 2, 5, 7, 8, 13, 23, 38}},
                {YLY_report_var_opts, YLY_report_var_count, {1, 33}},
                {HRV_report_var_opts, HRV_report_var_count, {1, 2, 9}}};
  for (const Table& table : tables) {
    const report_var_layout_with_graph& empty = table.rows[0];
    EXPECT_EQ(empty.ID, 0u);
    EXPECT_EQ(empty.desc, 403);
    for (int i = 1; i < table.count; ++i) {
      const report_var_layout_with_graph& row = table.rows[i];
      SCOPED_TRACE(row.ID);
      EXPECT_NE(row.ID, 0u);
      EXPECT_FALSE(row.used);
      if (std::find(table.own_layout.begin(), table.own_layout.end(), i) != table.own_layout.end()) continue;
      const AG_output_variable_layout* known = find_AG_output_variable(row.ID);
      // Used when the full code is not in the table. The mask drops the top byte, so 0x85130001 is
      // compared as 0x130001, and the loop ends at the first row that matches.
      for (int v = 0; !known && v < AG_output_variable_count; ++v)
        if ((AG_output_variables[v].code & 0xFFFFFF) == (row.ID & 0xFFFFFF)) known = &AG_output_variables[v];
      // 403 is the phrase number of a row without a description of its own, the same as in the
      // empty row 0.
      EXPECT_EQ(row.desc, known ? known->description : 403);
      EXPECT_EQ(row.graphable_tallyable, known != nullptr);
      EXPECT_EQ(row.w, 8);
      EXPECT_EQ(row.d, 2);
      EXPECT_EQ(row.u, 403);
      EXPECT_EQ(row.runtime_graph, RTG_none);
      EXPECT_EQ(row.default_color, 0);
    }
  }
}

// Every variable has a name a user can tell from the others': the text of its phrase, or,
// where the phrase has none, what its code says (class, number, qualifier). The tally maps
// name their fields after it.
TEST_F(ReportFormat, EveryVariableHasADescriptionOfItsOwn)
{
  EXPECT_EQ(lookup_description(DLY_report_var_opts, DLY_report_var_count, 0x80210007),
            "Above ground biomass");
  EXPECT_EQ(lookup_description(YLY_report_var_opts, YLY_report_var_count, 0x85130001),
            "Soil freezing variable 1 (time step sum)");
  // The number in the code is shown in decimal: 0x25 is 37. In the layer code 0xC0311000 below it
  // stands one byte higher, where 0x10 gives 16.
  EXPECT_EQ(lookup_description(HRV_report_var_opts, HRV_report_var_count, 0x80210025),
            "Crop growth variable 37 (at time step)");
  EXPECT_EQ(lookup_description(DLY_report_var_opts, DLY_report_var_count, 0xC0311000),
            "Residue straw variable 16 by layer (at time step)");
  const struct {
    const report_var_layout_with_graph* rows;
    int count;
  } tables[] = {{DLY_report_var_opts, DLY_report_var_count},
                {YLY_report_var_opts, YLY_report_var_count},
                {HRV_report_var_opts, HRV_report_var_count}};
  for (const auto& table : tables) {
    // Collects the descriptions made up from codes, for one table at a time. Phrases are not
    // collected, so two variables may share one without failing the test.
    std::vector<std::string> composed;
    for (int i = 1; i < table.count; ++i) {
      const report_var_layout_with_graph& row = table.rows[i];
      SCOPED_TRACE(row.ID);
      const std::string description = report_variable_description(row);
      // The lambda takes an unsigned char because isalpha is undefined for negative values, which
      // a plain char above 127 can have.
      EXPECT_TRUE(std::any_of(description.begin(), description.end(),
                              [](unsigned char c) { return std::isalpha(c) != 0; }));
      const std::string phrase = common_translate(row.desc);
      if (row.desc != 403) {
        EXPECT_EQ(description, phrase);
      } else {
        composed.push_back(description);
      }
      // A tally field takes its name from the description shortened to 8, so a description that
      // shrinks to nothing would leave the field nameless.
      std::string short_name;
      WREN::shrink_to(8, description, short_name);
      EXPECT_FALSE(short_name.empty());
    }
    // Sorting puts equal descriptions side by side, and adjacent_find compares neighbours alone.
    std::sort(composed.begin(), composed.end());
    EXPECT_EQ(std::adjacent_find(composed.begin(), composed.end()), composed.end());
  }
}

TEST(ColumnHeader, WordsAreAlignedToTheLastLine)
{
  const struct {
    const char* description;
    int16_t line;
    int16_t lines;
    const char* expected;
  } cases[] = {
      {"Soil water_content", 1, 3, ""},
      {"Soil water_content", 2, 3, "Soil"},
      {"Soil water_content", 3, 3, "water content"},
      {"Soil  water", 1, 3, "Soil"},
      {"Soil  water", 2, 3, ""},
      {"Crop dry biomass", 1, 2, "dry"},
      {"Crop dry biomass", 2, 2, "biomass"},
  };
  for (const auto& c : cases) {
    // Starts with old text so that the cases expecting an empty line show that it is cleared.
    std::string line = "stale";
    EXPECT_EQ(column_header(c.description, c.line, c.lines, line), c.expected)
        << c.description << " line " << c.line << " of " << c.lines;
  }
}

}  // namespace
