/*
 * Keeps the layout of the daily, annual and harvest reports and of the profile prints, and ties it
 * to a sectioned text file. expect_structure binds the keys, with each Report_options binding its
 * own section through setup_structure. get_start empties the numbered slots, get_end caps the
 * counts and gathers problems, and set_start recounts the slots so that the stored counts match
 * them. Slots are used from 1 up, and the value 0 marks an empty one. Three constant tables give
 * the column layout of each variable code, and the last functions look up rows and turn them into
 * text.
 */
#include "agrotope/cpp/report_format.h"

#include <cctype>
#include <cstdio>
#include <utility>

#include "agrotope/cpp/output_variables.h"
#include "wren/format/vv_file.h"
#include "wren/number_text.h"
#include "wren/translator.h"

// Phrase numbers of the report format file.
namespace phrase {
constexpr int format_lines_per_page = 158;
constexpr int format_time_step = 165;
constexpr int format_accumulation_mode = 167;
constexpr int format_profile_time_step = 452;
constexpr int format_units_lines = 639;
}  // namespace phrase

// Phrase numbers of the report variable tables' own rows (the other rows take the output
// variable descriptions).
namespace phrase {
// Describes code 0x80210000, the 25 character column in row 5 of the daily table and row 1 of the
// harvest table.
constexpr int report_var_crop = 7;
// The tables use this constant in the description column only. The 403 in their units column is a
// plain number and does not follow a change made here.
constexpr int report_var_none = 403;
constexpr int report_var_day_of_year = 616;
constexpr int report_var_year = 618;
// Shared by rows 2 and 9 of the harvest table, which differ in units code (401 and 402) and in
// decimals (0 and 3). A new number here changes the description of both.
constexpr int report_var_planting = 833;
constexpr int report_var_soil_nitrogen = 901;
}  // namespace phrase

// These are the words the file uses for accumulation_mode. The closing nullptr has to stay last,
// because expect_enum gets the table without a length.
const char* const accumulation_mode_label_table[] = {"NONE", "GROWTH_PERIOD", "ANNUAL", "CONTINUOUS",
                                                     nullptr};

namespace {

// The day word of the date module as it stands now (from the phrase table when one is
// loaded, else English).
std::string days_word()
{
  // The words of the date module have to be set up before date_L_Days is read.
  if (!WREN::date_phrases_setup) WREN::date_setup_phrases();
  // The word goes back as a std::string, so a report keeps the text it was built with even if the
  // date phrases are set up again later.
  return WREN::date_L_Days;
}

// The number of a decimal key ("101"), or -1 for any other key.
long decimal_key(const std::string& key)
{
  // Nine digits are the most that fit a 32-bit long whatever they are: 999999999 fits, while
  // 9999999999 would make std::stol throw there. An empty key is turned away because std::stol
  // throws on that too.
  if (key.empty() || key.size() > 9) return -1;
  // Signs and blanks are refused here, so "-5" and " 7" give -1 although std::stol would accept
  // both. Leading zeros pass, so "007" gives 7. The cast is needed because std::isdigit is
  // undefined for a negative char.
  for (char c : key)
    if (!std::isdigit(static_cast<unsigned char>(c))) return -1;
  return std::stol(key);
}

// How many entries of the section that nothing binds have a decimal key above `capacity`
// and a value other than 0 (in the radix of the bound slots).
int entries_beyond(WREN::VV_section* section, int capacity, uint8_t radix)
{
  // A file without the section has nothing left over to count.
  if (!section) return 0;
  int beyond = 0;
  for (WREN::Unidirectional_list_node* n = section->get_entries().get_head(); n; n = n->next) {
    // The cast gives null for entries of another kind, and the test below skips them. Text keys
    // need no test of their own, since decimal_key gives -1 for them. With capacity 100 and radix
    // 16, key "101" with the value 80030001 is counted; key "101" with the value 0 and key "100"
    // are not.
    auto* entry = dynamic_cast<WREN::VV_unexpected_entry*>(n->elmt_data);
    if (entry && decimal_key(entry->get_variable()) > capacity &&
        WREN_str_to_uint32(entry->get(), radix) != 0)
      ++beyond;
  }
  return beyond;
}

// A variable code as the file writes it: lower-case hexadecimal.
std::string hex_code(uint32_t code)
{
  char text[16];
  // A 32-bit code takes at most eight digits, so the buffer has room to spare. No prefix and no
  // leading zeros are written: 0x80030001 becomes "80030001".
  std::snprintf(text, sizeof text, "%x", static_cast<unsigned>(code));
  return text;
}

}  // namespace

// ---- one report ------------------------------------------------------------------------------

Report_options::Report_options(const std::string& section_)
    : section(section_),
      time_step_description(common_translate(phrase::format_time_step)),
      time_step_units(days_word()),
      v_lines_per_page(lines_per_page, "lines", 65, 0, 999, 0, 999, phrase::format_lines_per_page, 0,
                       phrase::format_units_lines),
      valid(time_step, "time_step", 1, 0, 999, 0, 999, time_step_description.c_str(), nullptr,
            time_step_units.c_str())
{
}

// The two range-checked objects are built anew around this object's own numbers and strings, since
// copying them whole would leave them tied to the fields of the other report. The defaults and
// limits passed here are therefore only starting values, which the body replaces with those of the
// other report. A field added to the class must be added here as well, because a hand-written copy
// constructor does not copy what it leaves out.
Report_options::Report_options(const Report_options& other)
    : section(other.section),
      write_enabled(other.write_enabled),
      header(other.header),
      column_heads(other.column_heads),
      paginate(other.paginate),
      separate_years(other.separate_years),
      Xaccumulation_mode(other.Xaccumulation_mode),
      line_width(other.line_width),
      time_step_description(other.time_step_description),
      time_step_units(other.time_step_units),
      v_lines_per_page(lines_per_page, other.v_lines_per_page.key, 65, 0, 999, 0, 999,
                       phrase::format_lines_per_page, 0, phrase::format_units_lines),
      valid(time_step, other.valid.key, 1, 0, 999, 0, 999, time_step_description.c_str(), nullptr,
            time_step_units.c_str()),
      water_budget(other.water_budget),
      nitrogen_budgets(other.nitrogen_budgets),
      salinity_budget(other.salinity_budget),
      pesticide_budgets(other.pesticide_budgets),
      num_vars_to_print(other.num_vars_to_print)
{
  // The range-checked objects put their defaults in; the copied values come after.
  lines_per_page = other.lines_per_page;
  time_step = other.time_step;
  // The loop runs twice, once for each pair of target and source. The pairs hold pointers, so the
  // assignments reach the objects themselves and not copies of them.
  for (auto [to, from] :
       {std::pair<WREN_valid_number*, const WREN_valid_number*>{&v_lines_per_page, &other.v_lines_per_page},
        {&valid, &other.valid}}) {
    // The source's limits and status may differ by now from the numbers its constructor passed, so
    // they are taken over one by one. The binding to the number and the texts stay as built above.
    to->uint8_decimals = from->uint8_decimals;
    to->default_value = from->default_value;
    to->min_warning = from->min_warning;
    to->max_warning = from->max_warning;
    to->min_error = from->min_error;
    to->max_error = from->max_error;
    to->status = from->status;
  }
  // The bound is inclusive because the slots run from 0 to report_variable_capacity. Slot 0 is
  // copied too, although the counts and searches start at 1.
  for (int slot = 0; slot <= report_variable_capacity; ++slot) sel_var_code[slot] = other.sel_var_code[slot];
}

// Binds one report's keys to its fields. All three reports go through this method with the same
// record, so the keys have the same names in each and only the section tells them apart.
void Report_options::setup_structure(WREN::Data_record& record)
{
  // This has to come before the first key, or the keys would land in the section that was current
  // before the call.
  record.set_current_section(section);
  record.expect_bool("header", header);
  record.expect_bool("column_headers", column_heads);
  record.expect_bool("paginate", paginate);
  record.expect_bool("separate_years", separate_years);
  // The file knows only the key, so the field may be renamed freely, while a new key would no
  // longer find the value in existing files.
  record.expect_bool("fertilizer_budget", nitrogen_budgets);
  record.expect_bool("salinity_budget", salinity_budget);
  record.expect_bool("water_budget", water_budget);
  record.expect_bool("pesticide_budget", pesticide_budgets);
  // The file holds the mode as one of the words of the label table, not as a number.
  record.expect_enum("accumulation_mode", Xaccumulation_mode, accumulation_mode_label_table,
                     common_translate(phrase::format_accumulation_mode));
  record.expect_valid_int16(v_lines_per_page);
  record.expect_valid_int16(valid);
  // The count is stored beside the slots and can disagree with them in a file that was edited by
  // hand. get_end caps it, and count_SRO works it out afresh from the slots.
  record.expect_int16("count", num_vars_to_print);
  // With an empty name the slot number alone is the key, so slot 7 is stored under "7". The values
  // are in radix 16: the text 80030001 stands for 0x80030001.
  record.expect_uint32_array("", sel_var_code, true, report_variable_capacity, 16);
}

// Uses num_vars_to_print and not the slots, so the count must be up to date first. One budget is
// enough to enable a report without variables; a count of 0 with every budget off disables it,
// whatever the header and paging settings are.
void Report_options::setup_write_enabled()
{
  write_enabled =
      num_vars_to_print > 0 || water_budget || nitrogen_budgets || salinity_budget || pesticide_budgets;
}

// Counts the filled slots, not the highest one in use: codes in slots 1 and 3 with slot 2 empty
// give 2.
void Report_options::count_SRO()
{
  num_vars_to_print = 0;
  for (int slot = 1; slot <= report_variable_capacity; ++slot)
    if (sel_var_code[slot]) ++num_vars_to_print;
}

// Makes sure the report lists the code, and returns false only when it is absent and no slot is
// free. num_vars_to_print is not changed, so count_SRO has to run before the count is used. Code 0
// marks an empty slot and so cannot be added as a variable.
bool Report_options::require_variable(uint32_t code)
{
  // All slots are searched for the code before any is filled, because a gap may come ahead of the
  // slot that holds it. With slot 1 empty and the code in slot 2, a single pass would store it
  // twice.
  for (int slot = 1; slot <= report_variable_capacity; ++slot)
    if (sel_var_code[slot] == code) return true;
  // The first gap is taken, so with slots 1 and 3 in use the new code goes into slot 2 and not to
  // the end.
  for (int slot = 1; slot <= report_variable_capacity; ++slot)
    if (sel_var_code[slot] == 0) {
      sel_var_code[slot] = code;
      return true;
    }
  return false;
}

// ---- the file --------------------------------------------------------------------------------

Report_formats_parameters::Report_formats_parameters()
    : WREN::Data_record_translating("format"),
      DLY_options(std::string("daily")),
      HRV_options(std::string("harvest")),
      YLY_options(std::string("annual")),
      profile_time_step_description(common_translate(phrase::format_profile_time_step)),
      profile_time_step_units(days_word()),
      v_profile_spreadsheet_timestep(profile_spreadsheet_timestep, "time_step", 0, 0, 9999, 0, 9999,
                                     profile_time_step_description.c_str(), nullptr,
                                     profile_time_step_units.c_str())
{
  // 0 is the mark of an empty slot, which the searches, the count and the sort all rely on.
  for (WREN::Date& date : profile_print_date_data) date.date_num = 0;
}

// Lays out the whole file: the profile prints, the profile spreadsheets and then the three
// reports. Each expect call binds a key in the section that was set last, so a key must stay under
// its own set_current_section.
void Report_formats_parameters::expect_structure()
{
  set_current_section("profile_print");
  expect_valid_int16(v_profile_spreadsheet_timestep);
  expect_bool("at_planting", at_planting);
  expect_bool("at_emergence", at_emergence);
  expect_bool("at_flowering", at_flowering);
  expect_bool("at_maturity", at_maturity);
  expect_bool("at_harvest", at_harvest);
  // As in a report, the count stands beside numbered slots. get_end caps it and set_start works it
  // out again from the dates.
  expect_int16("count", num_profile_print_dates);
  // The dates are stored under their slot numbers, "1" for the first, in the same section as the
  // flags above.
  expect_date_array("", profile_print_date_data, true, profile_print_date_capacity);

  set_current_section("profile_spreadsheets");
  expect_bool("hydraulic_properties", SS_hydraulic_properties);
  expect_bool("ammonium", SS_ammonium);
  expect_bool("nitrate", SS_nitrate);
  expect_bool("denitrification", SS_denitrification);
  expect_bool("nitrification", SS_nitrification);
  expect_bool("mineralization", SS_NH4_mineralization);
  expect_bool("organic_matter", SS_organic_matter);
  expect_bool("plant_residue", SS_plant_residue);
  expect_bool("manure_residue", SS_manure_residue);
  expect_bool("temperature", SS_temperature);
  expect_bool("water_content", SS_water_content);
  expect_bool("water_potential", SS_water_potential);
  expect_bool("salinity", SS_salinity);

  // Each of these calls leaves the record's current section on its own report, so a key added for
  // the spreadsheets has to stand above them.
  DLY_options.setup_structure(*this);
  YLY_options.setup_structure(*this);
  HRV_options.setup_structure(*this);
}

// Clears what an earlier read may have left. Without this, a file that lists three codes after one
// that listed five could leave the old fourth and fifth in place. The flags and the counts are not
// reset here.
void Report_formats_parameters::get_start()
{
  // The loop covers the whole array, slot 0 included, although no key is bound to that slot.
  for (Report_options* report : {&DLY_options, &YLY_options, &HRV_options})
    for (uint32_t& code : report->sel_var_code) code = 0;
  for (WREN::Date& date : profile_print_date_data) date.date_num = 0;
  // The list then tells of the latest read alone.
  problems.clear();
}

// Needs the entries that no field was bound to, so it has to run while the record's sections still
// hold them. A report with a count of 120 gets one problem line and the count 100. A report with a
// count of 100 and a code under "101" gets the line too, but keeps its count.
void Report_formats_parameters::get_end()
{
  // Only slots 1 to 100 were bound: anything the file lists beyond them is left out, and a
  // count beyond them would lead a reader of the slots past their end.
  for (Report_options* report : {&DLY_options, &YLY_options, &HRV_options}) {
    // The radix has to be the one setup_structure binds the slots with, as the codes are
    // hexadecimal.
    const int beyond = entries_beyond(find_section(report->section), report_variable_capacity, 16);
    // Either sign is enough: a filled entry past the last slot, or a count that is too large. When
    // both are present, one line still covers them.
    if (beyond > 0 || report->num_vars_to_print > report_variable_capacity) {
      problems.push_back("[" + report->section + "]: a report holds at most " +
                         std::to_string(report_variable_capacity) +
                         " variables; those after the 100th are left out");
      if (report->num_vars_to_print > report_variable_capacity)
        report->num_vars_to_print = report_variable_capacity;
    }
  }
  // The same check for the print dates, whose values are read in radix 10 and not 16.
  const int dates_beyond = entries_beyond(find_section("profile_print"), profile_print_date_capacity, 10);
  if (dates_beyond > 0 || num_profile_print_dates > profile_print_date_capacity) {
    problems.push_back("[profile_print]: at most " + std::to_string(profile_print_date_capacity) +
                       " profile print dates are kept; those after the 100th are left out");
    // The count may be in range while entries were left over, and then it stays as it is.
    if (num_profile_print_dates > profile_print_date_capacity)
      num_profile_print_dates = profile_print_date_capacity;
  }
  // The flags are worked out last, from the counts as they now stand and the budget switches that
  // were read.
  DLY_options.setup_write_enabled();
  YLY_options.setup_write_enabled();
  HRV_options.setup_write_enabled();
}

// The slots decide and the counts follow. require_variable, add_profile_date and
// delete_profile_date change slots without touching a count, so this has to run before the counts
// are stored or relied on.
void Report_formats_parameters::set_start()
{
  DLY_options.count_SRO();
  YLY_options.count_SRO();
  HRV_options.count_SRO();
  num_profile_print_dates = 0;
  // Gaps do not matter here: dates in slots 2 and 5 alone give a count of 2.
  for (const WREN::Date& date : profile_print_date_data)
    if (date.date_num != 0) ++num_profile_print_dates;
}

// Compares day numbers only. Date 0 is found as long as one slot is empty, since an empty slot
// holds 0 too.
bool Report_formats_parameters::profile_print_date_exists(const WREN::Date& date) const
{
  for (const WREN::Date& slot : profile_print_date_data)
    if (slot.date_num == date.date_num) return true;
  return false;
}

// Returns true when the date is already listed, so adding it twice uses one slot. It returns false
// when the date is new and every slot is taken. Date 0 is never stored, because it matches an
// empty slot in the first test.
bool Report_formats_parameters::add_profile_date(const WREN::Date& date)
{
  if (profile_print_date_exists(date)) return true;
  // The search for a gap starts at 1, the first slot that is bound to a key, and takes the lowest
  // one that is free.
  for (int slot = 1; slot <= profile_print_date_capacity; ++slot)
    if (profile_print_date_data[slot].date_num == 0) {
      profile_print_date_data[slot].date_num = date.date_num;
      return true;
    }
  return false;
}

// Empties every slot that holds the date, so duplicates that came from a file go as well. It
// returns true whether or not the date was found. The gap stays until add_profile_date fills it or
// the sort moves it to the front, and num_profile_print_dates is not changed.
bool Report_formats_parameters::delete_profile_date(const WREN::Date& date)
{
  for (WREN::Date& slot : profile_print_date_data)
    if (slot.date_num == date.date_num) slot.date_num = 0;
  return true;
}

// Bubble sort in place over slots 1 up to the capacity. As the empty slots gather at the front, a
// list of two dates ends up in slots 99 and 100, the earlier one in 99.
void Report_formats_parameters::sort_profile_print_dates()
{
  // Empty slots (0) come before every date, negative years included.
  auto out_of_order = [](int32_t lower, int32_t upper) {
    // This covers two empty neighbours as well. They must not count as out of order, or they would
    // be swapped in every pass and the loop would not end.
    if (lower == 0) return false;
    // Needed for negative day numbers: -5 followed by an empty slot has to be swapped, although -5
    // > 0 is false.
    if (upper == 0) return true;
    // Strictly greater, so equal dates stay put and cannot keep the loop going.
    return lower > upper;
  };
  // The bound is one past the last slot to compare. With 100 slots it starts at 101, so the first
  // pass ends with the pair 99 and 100.
  int bound = profile_print_date_capacity + 1;
  bool swapped = true;
  while (swapped) {
    swapped = false;
    int last_swap = 0;
    for (int i = 1; i + 1 < bound; ++i) {
      // These are references, so the swap below changes the slots themselves.
      int32_t& lower = profile_print_date_data[i].date_num;
      int32_t& upper = profile_print_date_data[i + 1].date_num;
      if (out_of_order(lower, upper)) {
        std::swap(lower, upper);
        swapped = true;
        last_swap = i;
      }
    }
    // Everything above the last swap is already in its final place, so the next pass can stop
    // sooner. A last swap at i = 40 makes the bound 41, and the next pass ends with the pair 39
    // and 40.
    bound = last_swap + 1;
  }
}

// Picks the report by number: 1 is daily, 2 annual and 3 harvest. The message is written only when
// the chosen report is full, and problem may be null if the caller does not want it.
bool Report_formats_parameters::require_variable(int report, uint32_t code, std::string* problem)
{
  Report_options* options = report == 1   ? &DLY_options
                            : report == 2 ? &YLY_options
                            : report == 3 ? &HRV_options
                                          : nullptr;
  // An unknown report number gives false without a message, so a caller that shows problem should
  // not take its text as new after every false.
  if (!options) return false;
  // Success leaves problem as it was, with any older text still in it.
  if (options->require_variable(code)) return true;
  if (problem)
    *problem = "[" + options->section + "]: a report holds at most " +
               std::to_string(report_variable_capacity) + " variables; " + hex_code(code) + " is not added";
  return false;
}

// The result tells only whether the file was read. True can come with text in problem, when
// get_end left out surplus variables or dates, so a caller that cares has to look at both. problem
// may be null, and then those notes are still in record.get_problems().
bool read_report_format(Report_formats_parameters& record, const std::string& file_name, std::string* problem)
{
  WREN::VV_file file(file_name);
  if (!file.get(record)) {
    // The file object's own error text is preferred. When it is empty, a message is made from the
    // file name, so a failed read does not leave the caller with a blank reason.
    if (problem) *problem = file.error().empty() ? file_name + ": cannot be read" : file.error();
    return false;
  }
  if (problem) {
    // Older text is removed first, so an empty problem after a true result means that get_end had
    // nothing to report.
    problem->clear();
    // Each line gets the file name in front. The line break goes before every line but the first,
    // so the text does not end with one.
    for (const std::string& line : record.get_problems()) {
      if (!problem->empty()) *problem += '\n';
      *problem += file_name + ": " + line;
    }
  }
  return true;
}

// ---- report variable tables ------------------------------------------------------------------

// Rows 1 and after: where the output variable table (output_variables.h) describes the
// variable, by its code or else by its class and number (the code without the layout flags
// of its top byte), the row takes that description and may be graphed and tallied;
// otherwise it has the empty row's description (phrase 403) and may not. Unless given
// otherwise below, a column is 8 characters wide with 2 decimals, its units code is 403
// (none), and the variable has no run-time graph and colour 0.
const report_var_layout_with_graph DLY_report_var_opts[DLY_report_var_count] = {
    {0x00000000, 0, 0, 403, phrase::report_var_none, false, RTG_none, 0, false},         // 0
    {0x80030001, 5, 0, 403, phrase::report_var_year, false, RTG_none, 0, false},         // 1
    {0x80030002, 4, 0, 403, phrase::report_var_day_of_year, false, RTG_none, 0, false},  // 2
    {0x80030003, 8, 2, 403, phrase::report_var_none, false, RTG_none, 0, false},         // 3
    {0x80030004, 8, 2, 403, phrase::report_var_none, false, RTG_none, 0, false},         // 4
    {0x80210000, 25, 0, 403, phrase::report_var_crop, false, RTG_none, 0, false},        // 5
    {0x8021000E, 8, 2, 403, phrase::report_var_none, false, RTG_none, 0, false},         // 6
    {0x87210001, 6, 1, 403, 121, true, RTG_Crop, 1, false},                              // 7
    {0x80210007, 7, 1, 392, 117, true, RTG_Crop, 10, false},                             // 8
    {0x80210003, 8, 2, 403, 122, true, RTG_none, 0, false},                              // 9
    {0x80210004, 8, 2, 403, 118, true, RTG_none, 0, false},                              // 10
    {0x80210005, 8, 2, 403, 120, true, RTG_none, 0, false},                              // 11
    {0x80210006, 8, 2, 403, 123, true, RTG_none, 0, false},                              // 12
    {0x80210008, 6, 2, 385, 116, true, RTG_Stress, 4, false},                            // 13
    {0x80210009, 8, 2, 403, 119, true, RTG_none, 0, false},                              // 14
    {0x8021000A, 8, 2, 403, 114, true, RTG_none, 0, false},                              // 15
    {0x80300001, 8, 2, 403, phrase::report_var_none, false, RTG_none, 0, false},         // 16
    {0x80300002, 8, 2, 403, phrase::report_var_none, false, RTG_none, 0, false},         // 17
    {0x80300003, 8, 2, 403, phrase::report_var_none, false, RTG_none, 0, false},         // 18
    {0xC0311000, 8, 2, 403, phrase::report_var_none, false, RTG_none, 0, false},         // 19
    {0xC0321000, 8, 2, 403, phrase::report_var_none, false, RTG_none, 0, false},         // 20
    {0x80150001, 8, 2, 403, phrase::report_var_none, false, RTG_none, 0, false},         // 21
    {0x85150002, 8, 2, 403, phrase::report_var_none, false, RTG_none, 0, false},         // 22
    {0x85020001, 6, 2, 389, 150, true, RTG_weather, 14, false},                          // 23
    {0x85020002, 8, 2, 403, 152, true, RTG_none, 0, false},                              // 24
    {0x8521000B, 8, 2, 403, 124, true, RTG_none, 0, false},                              // 25
    {0x8521000C, 8, 2, 403, 126, true, RTG_none, 0, false},                              // 26
    {0x85110004, 8, 2, 403, phrase::report_var_none, false, RTG_none, 0, false},         // 27
    {0x85110005, 8, 2, 403, 378, true, RTG_none, 0, false},                              // 28
    {0x85300005, 8, 2, 403, phrase::report_var_none, false, RTG_none, 0, false},         // 29
    {0x85300006, 8, 2, 403, phrase::report_var_none, false, RTG_none, 0, false},         // 30
    {0x85510001, 8, 2, 403, phrase::report_var_none, false, RTG_none, 0, false},         // 31
    {0x85000001, 8, 2, 403, 152, true, RTG_none, 0, false},                              // 32
    {0x8521000D, 8, 2, 403, 115, true, RTG_none, 0, false},                              // 33
    {0x85300007, 8, 2, 403, phrase::report_var_none, false, RTG_none, 0, false},         // 34
    {0x85160001, 8, 2, 403, 373, true, RTG_none, 0, false},                              // 35
    {0x85110002, 8, 2, 403, 374, true, RTG_none, 0, false},                              // 36
    {0x85110003, 8, 2, 403, 375, true, RTG_none, 0, false},                              // 37
    {0x86020001, 7, 2, 387, 150, true, RTG_weather_accum, 14, false},                    // 38
    {0x86020002, 8, 2, 403, 152, true, RTG_none, 0, false},                              // 39
    {0x8721000B, 8, 2, 403, 124, true, RTG_none, 0, false},                              // 40
    {0x8721000C, 8, 2, 403, 126, true, RTG_none, 0, false},                              // 41
    {0x86110004, 8, 2, 403, phrase::report_var_none, false, RTG_none, 0, false},         // 42
    {0x86110005, 8, 2, 403, 378, true, RTG_none, 0, false},                              // 43
    {0x86300005, 8, 2, 403, phrase::report_var_none, false, RTG_none, 0, false},         // 44
    {0x86300006, 8, 2, 403, phrase::report_var_none, false, RTG_none, 0, false},         // 45
    {0x86510001, 8, 2, 403, phrase::report_var_none, false, RTG_none, 0, false},         // 46
    {0x86000001, 8, 2, 403, 152, true, RTG_none, 0, false},                              // 47
    {0x8721000D, 8, 2, 403, 115, true, RTG_none, 0, false},                              // 48
    {0x86300007, 8, 2, 403, phrase::report_var_none, false, RTG_none, 0, false},         // 49
    {0x86160001, 8, 2, 403, 373, true, RTG_none, 0, false},                              // 50
    {0x80180000, 8, 2, 403, phrase::report_var_none, false, RTG_none, 0, false},         // 51
    {0x86110002, 8, 2, 403, 374, true, RTG_none, 0, false},                              // 52
    {0x86110003, 8, 2, 403, 375, true, RTG_none, 0, false},                              // 53
    {0x80000002, 8, 2, 403, phrase::report_var_none, false, RTG_none, 0, false},         // 54
    {0x86110009, 8, 2, 403, phrase::report_var_none, false, RTG_none, 0, false},         // 55
    {0x8611000A, 8, 2, 403, phrase::report_var_none, false, RTG_none, 0, false},         // 56
    {0x80230002, 8, 2, 403, 260, true, RTG_none, 0, false},                              // 57
    {0x89230002, 8, 2, 403, 260, true, RTG_none, 0, false},                              // 58
    {0x85520001, 8, 2, 403, phrase::report_var_none, false, RTG_none, 0, false},         // 59
    {0x85230006, 8, 2, 403, phrase::report_var_none, false, RTG_none, 0, false},         // 60
    {0x85130001, 8, 2, 403, phrase::report_var_none, false, RTG_none, 0, false},         // 61
    {0x86520001, 8, 2, 403, phrase::report_var_none, false, RTG_none, 0, false},         // 62
    {0x87230006, 8, 2, 403, phrase::report_var_none, false, RTG_none, 0, false},         // 63
    {0x80230007, 8, 2, 403, phrase::report_var_none, false, RTG_none, 0, false},         // 64
    {0x86130001, 8, 2, 403, phrase::report_var_none, false, RTG_none, 0, false},         // 65
    {0x80230004, 8, 2, 403, 145, true, RTG_none, 0, false},                              // 66
    {0x85300008, 8, 2, 403, phrase::report_var_none, false, RTG_none, 0, false},         // 67
    {0x86300008, 8, 2, 403, phrase::report_var_none, false, RTG_none, 0, false},         // 68
    {0x85320001, 8, 2, 403, phrase::report_var_none, false, RTG_none, 0, false},         // 69
    {0x86320001, 8, 2, 403, phrase::report_var_none, false, RTG_none, 0, false},         // 70
    {0x85350010, 8, 2, 403, phrase::report_var_none, false, RTG_none, 0, false},         // 71
    {0x86350010, 8, 2, 403, phrase::report_var_none, false, RTG_none, 0, false},         // 72
    {0x85230008, 8, 2, 403, phrase::report_var_none, false, RTG_none, 0, false},         // 73
    {0x87230008, 8, 2, 403, phrase::report_var_none, false, RTG_none, 0, false},         // 74
    {0x85520002, 8, 2, 403, phrase::report_var_none, false, RTG_none, 0, false},         // 75
    {0x86520002, 8, 2, 403, phrase::report_var_none, false, RTG_none, 0, false},         // 76
    {0x80230005, 8, 2, 403, 94, true, RTG_none, 0, false},                               // 77
    {0x86230005, 8, 2, 403, 94, true, RTG_none, 0, false},                               // 78
    {0x80230009, 8, 2, 403, phrase::report_var_none, false, RTG_none, 0, false},         // 79
    {0x8623000A, 8, 2, 403, phrase::report_var_none, false, RTG_none, 0, false},         // 80
    {0x8623000B, 8, 2, 403, phrase::report_var_none, false, RTG_none, 0, false},         // 81
};

// A code can have another layout here than in the daily table: 0x85020001 is 6 characters wide
// there, with units 389 and a graph, and here 8 wide, with units 403 and no graph. A lookup must
// therefore be given the table of the report being written. Apart from the empty row 0, only rows
// 1 and 33 depart from the usual width and decimals; row 33 has 6 characters and 3 decimals.
const report_var_layout_with_graph YLY_report_var_opts[YLY_report_var_count] = {
    {0x00000000, 0, 0, 403, phrase::report_var_none, false, RTG_none, 0, false},          // 0
    {0x80030001, 5, 0, 403, phrase::report_var_year, false, RTG_none, 0, false},          // 1
    {0x80300001, 8, 2, 403, phrase::report_var_none, false, RTG_none, 0, false},          // 2
    {0x85150002, 8, 2, 403, phrase::report_var_none, false, RTG_none, 0, false},          // 3
    {0x85020001, 8, 2, 403, 150, true, RTG_none, 0, false},                               // 4
    {0x85020002, 8, 2, 403, 152, true, RTG_none, 0, false},                               // 5
    {0x8521000B, 8, 2, 403, 124, true, RTG_none, 0, false},                               // 6
    {0x8521000C, 8, 2, 403, 126, true, RTG_none, 0, false},                               // 7
    {0x85110004, 8, 2, 403, phrase::report_var_none, false, RTG_none, 0, false},          // 8
    {0x85110005, 8, 2, 403, 378, true, RTG_none, 0, false},                               // 9
    {0x85300005, 8, 2, 403, phrase::report_var_none, false, RTG_none, 0, false},          // 10
    {0x85300006, 8, 2, 403, phrase::report_var_none, false, RTG_none, 0, false},          // 11
    {0x85510001, 8, 2, 403, phrase::report_var_none, false, RTG_none, 0, false},          // 12
    {0x85000001, 8, 2, 403, 152, true, RTG_none, 0, false},                               // 13
    {0x8521000D, 8, 2, 403, 115, true, RTG_none, 0, false},                               // 14
    {0x85300007, 8, 2, 403, phrase::report_var_none, false, RTG_none, 0, false},          // 15
    {0x85160001, 8, 2, 403, 373, true, RTG_none, 0, false},                               // 16
    {0x80180000, 8, 2, 403, phrase::report_var_none, false, RTG_none, 0, false},          // 17
    {0x85110002, 8, 2, 403, 374, true, RTG_none, 0, false},                               // 18
    {0x85110003, 8, 2, 403, 375, true, RTG_none, 0, false},                               // 19
    {0x8611000A, 8, 2, 403, phrase::report_var_none, false, RTG_none, 0, false},          // 20
    {0x85520001, 8, 2, 403, phrase::report_var_none, false, RTG_none, 0, false},          // 21
    {0x85130001, 8, 2, 403, phrase::report_var_none, false, RTG_none, 0, false},          // 22
    {0x85230006, 8, 2, 403, phrase::report_var_none, false, RTG_none, 0, false},          // 23
    {0x85230008, 8, 2, 403, phrase::report_var_none, false, RTG_none, 0, false},          // 24
    {0x85300008, 8, 2, 403, phrase::report_var_none, false, RTG_none, 0, false},          // 25
    {0x85320001, 8, 2, 403, phrase::report_var_none, false, RTG_none, 0, false},          // 26
    {0x85350010, 8, 2, 403, phrase::report_var_none, false, RTG_none, 0, false},          // 27
    {0x85710001, 8, 2, 403, phrase::report_var_none, false, RTG_none, 0, false},          // 28
    {0x85520002, 8, 2, 403, phrase::report_var_none, false, RTG_none, 0, false},          // 29
    {0x85520003, 8, 2, 403, phrase::report_var_none, false, RTG_none, 0, false},          // 30
    {0x85520004, 8, 2, 403, phrase::report_var_none, false, RTG_none, 0, false},          // 31
    {0x85230005, 8, 2, 403, 94, true, RTG_none, 0, false},                                // 32
    {0x85120001, 6, 3, 392, phrase::report_var_soil_nitrogen, true, RTG_none, 0, false},  // 33
    {0x85120002, 8, 2, 403, phrase::report_var_none, false, RTG_none, 0, false},          // 34
};

// Rows 1, 2 and 9 depart from the usual layout, with 25, 10 and 8 characters and 0, 0 and 3
// decimals. HRV_report_var_count has to be raised along with a new row: a count that is too small
// does not compile, and one that is too large adds zero-filled rows at the end. A row put in the
// middle shifts the index of all rows after it.
const report_var_layout_with_graph HRV_report_var_opts[HRV_report_var_count] = {
    {0x00000000, 0, 0, 403, phrase::report_var_none, false, RTG_none, 0, false},       // 0
    {0x80210000, 25, 0, 403, phrase::report_var_crop, false, RTG_none, 0, false},      // 1
    {0x80210010, 10, 0, 401, phrase::report_var_planting, false, RTG_none, 0, false},  // 2
    {0x80210011, 8, 2, 403, phrase::report_var_none, false, RTG_none, 0, false},       // 3
    {0x80210012, 8, 2, 403, phrase::report_var_none, false, RTG_none, 0, false},       // 4
    {0x80210013, 8, 2, 403, phrase::report_var_none, false, RTG_none, 0, false},       // 5
    {0x80210014, 8, 2, 403, phrase::report_var_none, false, RTG_none, 0, false},       // 6
    {0x80210015, 8, 2, 403, phrase::report_var_none, false, RTG_none, 0, false},       // 7
    {0x80210016, 8, 2, 403, phrase::report_var_none, false, RTG_none, 0, false},       // 8
    {0x80210020, 8, 3, 402, phrase::report_var_planting, false, RTG_none, 0, false},   // 9
    {0x80210021, 8, 2, 403, phrase::report_var_none, false, RTG_none, 0, false},       // 10
    {0x80210022, 8, 2, 403, phrase::report_var_none, false, RTG_none, 0, false},       // 11
    {0x80210023, 8, 2, 403, phrase::report_var_none, false, RTG_none, 0, false},       // 12
    {0x80210024, 8, 2, 403, phrase::report_var_none, false, RTG_none, 0, false},       // 13
    {0x80210025, 8, 2, 403, phrase::report_var_none, false, RTG_none, 0, false},       // 14
    {0x80210026, 8, 2, 403, phrase::report_var_none, false, RTG_none, 0, false},       // 15
    {0x82210031, 8, 2, 403, phrase::report_var_none, false, RTG_none, 0, false},       // 16
    {0x80210030, 8, 2, 403, phrase::report_var_none, false, RTG_none, 0, false},       // 17
    {0x80210007, 8, 2, 403, 117, true, RTG_none, 0, false},                            // 18
    {0x80210006, 8, 2, 403, 123, true, RTG_none, 0, false},                            // 19
    {0x80300003, 8, 2, 403, phrase::report_var_none, false, RTG_none, 0, false},       // 20
    {0xC0311000, 8, 2, 403, phrase::report_var_none, false, RTG_none, 0, false},       // 21
    {0xC0321000, 8, 2, 403, phrase::report_var_none, false, RTG_none, 0, false},       // 22
    {0x87150003, 8, 2, 403, phrase::report_var_none, false, RTG_none, 0, false},       // 23
    {0x85150002, 8, 2, 403, phrase::report_var_none, false, RTG_none, 0, false},       // 24
    {0x85020001, 8, 2, 403, 150, true, RTG_none, 0, false},                            // 25
    {0x85020002, 8, 2, 403, 152, true, RTG_none, 0, false},                            // 26
    {0x8521000B, 8, 2, 403, 124, true, RTG_none, 0, false},                            // 27
    {0x8521000C, 8, 2, 403, 126, true, RTG_none, 0, false},                            // 28
    {0x85110004, 8, 2, 403, phrase::report_var_none, false, RTG_none, 0, false},       // 29
    {0x85110005, 8, 2, 403, 378, true, RTG_none, 0, false},                            // 30
    {0x85300005, 8, 2, 403, phrase::report_var_none, false, RTG_none, 0, false},       // 31
    {0x85300006, 8, 2, 403, phrase::report_var_none, false, RTG_none, 0, false},       // 32
    {0x85510001, 8, 2, 403, phrase::report_var_none, false, RTG_none, 0, false},       // 33
    {0x85000001, 8, 2, 403, 152, true, RTG_none, 0, false},                            // 34
    {0x8521000D, 8, 2, 403, 115, true, RTG_none, 0, false},                            // 35
    {0x85300007, 8, 2, 403, phrase::report_var_none, false, RTG_none, 0, false},       // 36
    {0x85160001, 8, 2, 403, 373, true, RTG_none, 0, false},                            // 37
    {0x80180000, 8, 2, 403, phrase::report_var_none, false, RTG_none, 0, false},       // 38
    {0x85110002, 8, 2, 403, 374, true, RTG_none, 0, false},                            // 39
    {0x85110003, 8, 2, 403, 375, true, RTG_none, 0, false},                            // 40
    {0x80210008, 8, 2, 403, 116, true, RTG_none, 0, false},                            // 41
    {0x89210009, 8, 2, 403, 119, true, RTG_none, 0, false},                            // 42
    {0x89230002, 8, 2, 403, 260, true, RTG_none, 0, false},                            // 43
    {0x87130001, 8, 2, 403, phrase::report_var_none, false, RTG_none, 0, false},       // 44
    {0x87230006, 8, 2, 403, phrase::report_var_none, false, RTG_none, 0, false},       // 45
    {0x87520001, 8, 2, 403, phrase::report_var_none, false, RTG_none, 0, false},       // 46
    {0x80230007, 8, 2, 403, phrase::report_var_none, false, RTG_none, 0, false},       // 47
    {0x87230008, 8, 2, 403, phrase::report_var_none, false, RTG_none, 0, false},       // 48
    {0x87130002, 8, 2, 403, phrase::report_var_none, false, RTG_none, 0, false},       // 49
    {0x87300008, 8, 2, 403, phrase::report_var_none, false, RTG_none, 0, false},       // 50
    {0x87320001, 8, 2, 403, phrase::report_var_none, false, RTG_none, 0, false},       // 51
    {0x87350010, 8, 2, 403, phrase::report_var_none, false, RTG_none, 0, false},       // 52
    {0xC7131300, 8, 2, 403, 147, true, RTG_none, 0, false},                            // 53
    {0x87520002, 8, 2, 403, phrase::report_var_none, false, RTG_none, 0, false},       // 54
    {0x87520003, 8, 2, 403, phrase::report_var_none, false, RTG_none, 0, false},       // 55
    {0x87520004, 8, 2, 403, phrase::report_var_none, false, RTG_none, 0, false},       // 56
    {0x87230005, 8, 2, 403, 94, true, RTG_none, 0, false},                             // 57
};

// Searches row by row, because the codes are not in ascending order. The whole code has to match,
// top byte included: 0x85020001 and 0x86020001 share a description but are rows 23 and 38 of the
// daily table. The result points into the table itself, so the caller must not free it; it is null
// when the code is not there.
const report_var_layout_with_graph* lookup_report_var_layout(const report_var_layout_with_graph* table,
                                                             int count, uint32_t code)
{
  // The first match wins, so code 0 finds the empty row 0. count must not be larger than the table
  // passed with it.
  for (int row = 0; row < count; ++row)
    if (table[row].ID == code) return &table[row];
  return nullptr;
}

// An unknown code gives 0, the index of the empty row. In the daily table 0x80030002 gives 2,
// while a code that is not listed gives 0 just as code 0 does. A caller that has to tell these
// apart should use lookup_report_var_layout and test for null.
int lookup_variable_index(const report_var_layout_with_graph* table, int count, uint32_t code)
{
  const report_var_layout_with_graph* row = lookup_report_var_layout(table, count, code);
  // Subtracting the start of the table from the row's address gives the index, which holds because
  // both point into the same array.
  return row ? static_cast<int>(row - table) : 0;
}

// Takes the row's phrase when it has at least one letter, and otherwise builds a description from
// the variable code. This gives rows without a worded phrase a text of their own.
std::string report_variable_description(const report_var_layout_with_graph& row)
{
  std::string text = common_translate(row.desc);
  // The empty row leaves before the letter test, since code 0 names no variable to compose a
  // description from.
  if (row.ID == 0) return text;
  // One letter anywhere is enough. An empty text, or one of digits and signs alone, falls through
  // to the composed description. The cast is needed because std::isalpha is undefined for a
  // negative char.
  for (char c : text)
    if (std::isalpha(static_cast<unsigned char>(c))) return text;
  return agrotope_smart_variable_code(row.ID).compose_description();
}

// Joins the lookup and the description. A code that is not in the table gives an empty text, while
// code 0 gives the phrase of row 0.
std::string lookup_description(const report_var_layout_with_graph* table, int count, uint32_t code)
{
  const report_var_layout_with_graph* row = lookup_report_var_layout(table, count, code);
  return row ? report_variable_description(*row) : "";
}

std::string& column_header(std::string CH, int16_t num, int16_t N, std::string& CHn)
{
  // CH is a copy, so this does not disturb the text even when the caller passes one string for
  // both.
  CHn.clear();
  int line = N;
  // The test comes before the decrement, so i runs from the last character down to 0, and an empty
  // heading skips the loop without the unsigned index wrapping round.
  for (size_t i = CH.size(); i-- > 0;) {
    // Each blank moves up one line, so two in a row leave an empty line between the words.
    if (CH[i] == ' ') {
      --line;
      continue;
    }
    // An underscore stands for a blank within a line, as a real blank would start another one. The
    // text is read backwards, so each character goes in at the front to restore its order.
    if (line == num) CHn.insert(CHn.begin(), CH[i] == '_' ? ' ' : CH[i]);
  }
  return CHn;
}
