/*
 * Adds up the annual and harvest sheets of the simulated polygons, weighted by area, and writes
 * the sums divided by the total area as spreadsheets. average_years drives the work: it checks the
 * limits, has the attribute table tallied for the divisor, then walks the records, gets sheet
 * paths from Polygon_sheet_finder and hands them to add_yly_report and add_hrv_report. Those two
 * read through read_data_cells, which names a cell by its column's variable code, and collect
 * cells until a row has what they need. One Year_sums carries the totals from the reading to the
 * writing, which starts after the last polygon.
 */
#include "agrotope/cpp/analysis/average_years.h"

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <system_error>
#include <utility>
#include <vector>

#include "agrotope/cpp/report_format.h"
#include "platform/os/path_map.h"
#include "platform/ui/console_ui.h"
#include "platform/ui/progress.h"
#include "platform/ui/ui.h"
#include "wren/file_sys/file_name.h"
#include "wren/format/spreadsheet.h"

namespace {

constexpr std::uint32_t YLY_year = 0x80030001;
constexpr std::uint32_t YLY_drainage = 0x85110003;
constexpr std::uint32_t YLY_Nleached = 0x85130001;
constexpr std::uint32_t YLY_total_min = 0x85710001;
constexpr std::uint32_t YLY_pot_ET = 0x85020001;
constexpr std::uint32_t YLY_irrigation = 0x85510001;
constexpr std::uint32_t HRV_harvest_year = 0x80210025;
constexpr std::uint32_t HRV_planting_year = 0x80210020;
constexpr std::uint32_t HRV_yield = 0x80210030;
constexpr std::uint32_t HRV_drainage = 0x85110003;
constexpr std::uint32_t HRV_Nleached = 0x87130001;

constexpr int first_data_row = 11;

// The variable codes of a report in column order (the first listed variable in column 0).
std::vector<std::uint32_t> columns_of(const Report_options& report)
{
  // A slot holding 0 is dropped and later codes move up: codes in slots 1, 2 and 4 become columns
  // 0, 1 and 2.
  std::vector<std::uint32_t> codes;
  for (int slot = 1; slot <= report_variable_capacity; ++slot)
    if (report.sel_var_code[slot]) codes.push_back(report.sel_var_code[slot]);
  return codes;
}

// The value of the cell last read, whatever kind of number cell it is; false for others.
bool cell_value(const WREN::Biff_file& sheet, double& value)
{
  if (sheet.get_data_type() == WREN::type_integer) {
    value = sheet.get_int_value();
    return true;
  }
  if (sheet.get_data_type() == WREN::type_float) {
    value = sheet.get_float_value();
    return true;
  }
  return false;
}

// Reads the data cells of a sheet; `take` gets each cell's variable code and value and
// returns false to stop the reading.
template <typename Take>
void read_data_cells(const std::string& spreadsheet, const std::vector<std::uint32_t>& columns, Take take)
{
  WREN::Biff_file sheet(spreadsheet.c_str());
  while (sheet.read_next(WREN::Common_spreadsheet_file::data_cell_record) ==
         WREN::Common_spreadsheet_file::data_cell_record) {
    if (sheet.get_row() < first_data_row || sheet.get_col() < 0) continue;
    const auto column = static_cast<std::size_t>(sheet.get_col());
    if (column >= columns.size()) continue;
    double value = 0;
    if (!cell_value(sheet, value)) continue;
    if (!take(columns[column], value)) return;
  }
}

// The trace of an analysis on standard output: the polygons counted and each complete row
// read. On a terminal a line is rewritten by the next (it ends in a carriage return);
// elsewhere each is a line of its own. A year outside the simulated years gets a line that
// stays.
void trace_line(const std::string& text)
{
  const bool terminal = platform::ui::is_terminal(stdout);
  std::fputs(text.c_str(), stdout);
  std::fputc(terminal ? '\r' : '\n', stdout);
  // A carriage return does not flush a line-buffered terminal, so without this the trace would lag
  // behind the work.
  if (terminal) std::fflush(stdout);
}

void trace_error(const std::string& text)
{
  // trace_line leaves the cursor at the start of its own text; without the newline the error would
  // overwrite it.
  if (platform::ui::is_terminal(stdout)) std::fputc('\n', stdout);
  std::fputs(text.c_str(), stdout);
  std::fputc('\n', stdout);
  std::fflush(stdout);
}

// The year as read, whole (a sheet may hold anything there).
std::string year_text(double year)
{
  char text[64];
  // %.0f rounds, so the fraction is cut first: 1998.7 prints as 1998, the year the callers get
  // from their cast.
  std::snprintf(text, sizeof text, "%.0f", std::trunc(year));
  return text;
}

// A link counts as there even when its target is missing, since symlink_status does not follow it.
// The error_code form keeps a failed lookup from throwing.
bool entry_exists(const std::string& path)
{
  std::error_code error;
  return std::filesystem::exists(std::filesystem::symlink_status(path, error));
}

// The older model's sheet "<ID><extension>" (extension ".XLY" or ".XLH") as it stands in
// `folder`, or "" when it is not there. The extension's three letters are the name's only
// ones, so its eight spellings are tried in name order (capitals first, so the name as
// written first) and the first there is taken, as platform::resolve_path would take it,
// without listing the folder.
std::string older_sheet_in(const std::string& folder, const std::string& ID, const std::string& extension)
{
  const WREN::Directory_name in(folder);
  // Each bit of small lowers one letter: for ID 12 and .XLY, 1 gives 12.XLy, 4 gives 12.xLY and 7
  // gives 12.xly.
  for (unsigned small = 0; small < 8; ++small) {
    std::string name = ID + extension;
    // The first letter is the highest bit: counting up goes through the names in order.
    for (std::size_t k = 0; k < 3; ++k)
      if ((small >> (2 - k)) & 1u)
        name[ID.size() + 1 + k] = static_cast<char>(name[ID.size() + 1 + k] - 'A' + 'a');
    std::string path = in.qualify_to(name);
    if (entry_exists(path)) return path;
  }
  return {};
}

}  // namespace

// The older_model that picks the folder is the parameter, which hides the member; the member is
// declared after sheets_folder and is not set yet at that point.
Polygon_sheet_finder::Polygon_sheet_finder(const std::string& project_folder, bool older_model)
    : sheets_folder(platform::resolve_path(
          WREN::Directory_name(project_folder).qualify_to(older_model ? "results" : "sim_run"))),
      older_model(older_model)
{
}

// Returns a path for both sheets whether or not they exist, so a caller has to ask
// result_sheet_exists before reading one.
Polygon_result_sheets Polygon_sheet_finder::sheets_of(std::int32_t polygon_ID) const
{
  const WREN::Directory_name folder(sheets_folder);
  const std::string ID = std::to_string(polygon_ID);
  if (older_model) {
    Polygon_result_sheets sheets;
    for (auto [sheet, extension] : {std::pair{&sheets.annual, ".XLY"}, {&sheets.harvest, ".XLH"}}) {
      *sheet = older_sheet_in(sheets_folder, ID, extension);
      if (sheet->empty()) *sheet = folder.qualify_to(ID + extension);
    }
    return sheets;
  }
  const WREN::Directory_name output(folder.qualify_to(ID));
  const std::string annual = output.qualify_to("annual.xls");
  const std::string harvest = output.qualify_to("harvest.xls");
  // A polygon not run yet has no folder, and nothing in it to look for.
  if (!entry_exists(output)) return {annual, harvest};
  return {platform::resolve_path(annual), platform::resolve_path(harvest)};
}

bool result_sheet_exists(const std::string& sheet, bool older_model)
{
  // The name is the one the finder found: looking it up again would list the folder of
  // the sheets for every sheet that is missing.
  std::error_code error;
  // Both tests follow links, so a link without a target, which entry_exists accepts, is missing
  // here. The older model takes whatever bears the name, a folder too; the current one insists on
  // a file. A lookup that fails counts as missing.
  if (older_model) return std::filesystem::exists(sheet, error);
  return std::filesystem::is_regular_file(sheet, error);
}

// Works cell by cell: the callback stores values until the five required codes have been seen,
// then adds the row, clears the flags and starts over. The order of those five columns does not
// matter.
bool add_yly_report(Year_sums& sums, const std::string& spreadsheet, const Report_formats_parameters& format,
                    float area, std::int16_t first_year, std::int16_t sim_years)
{
  const std::vector<std::uint32_t> columns = columns_of(format.YLY_options);
  double year = 0, drainage = 0, Nleached = 0, total_min = 0, pot_ET = 0, irrigation = 0;
  bool has_year = false, has_drainage = false, has_Nleached = false, has_total_min = false,
       has_irrigation = false;
  bool in_range = true;
  bool any_row = false;
  read_data_cells(spreadsheet, columns, [&](std::uint32_t code, double value) {
    switch (code) {
      case YLY_year:
        year = value;
        has_year = true;
        break;
      case YLY_drainage:
        drainage = value;
        has_drainage = true;
        break;
      case YLY_Nleached:
        Nleached = value;
        has_Nleached = true;
        break;
      case YLY_total_min:
        total_min = value;
        has_total_min = true;
        break;
      case YLY_pot_ET:
        pot_ET = value;
        break;
      case YLY_irrigation:
        irrigation = value;
        has_irrigation = true;
        break;
      default:
        return true;
    }
    // pot_ET is not waited for: a report that does not list it still counts and adds 0 to its sum.
    if (!(has_year && has_drainage && has_Nleached && has_total_min && has_irrigation)) return true;
    has_year = has_drainage = has_Nleached = has_total_min = has_irrigation = false;
    trace_line(spreadsheet + " " + year_text(year));
    // Index 0 is first_year: with 1990, a row of 1992 goes to index 2. Both limits are tested
    // because the arrays hold average_years_capacity years whatever sim_years a caller passes.
    const int i = static_cast<int>(year) - first_year;
    if (i < 0 || i >= sim_years || i >= average_years_capacity) {
      trace_error("error in file:" + spreadsheet);
      in_range = false;
      return false;
    }
    // Amount times area is summed here and divided by the total area in average_years. Polygons of
    // area 2 and 4 with drainage 30 and 60 add 60 and 240, and 300 / 6 gives 50.
    sums.YLY_drainage[i] += static_cast<float>(drainage * area);
    sums.YLY_Nleached[i] += static_cast<float>(Nleached * area);
    sums.YLY_total_min[i] += static_cast<float>(total_min * area);
    sums.YLY_pot_ET[i] += static_cast<float>(pot_ET * area);
    sums.YLY_irrigation[i] += static_cast<float>(irrigation * area);
    any_row = true;
    return true;
  });
  return in_range && any_row;
}

// Uses two indexes: drainage and N leached go by calendar year, yield by the place of the harvest
// in the sheet. Hence the rows have to be in harvest order and start with the first year of the
// rotation for the yields of different polygons to match.
bool add_hrv_report(Year_sums& sums, const std::string& spreadsheet, const Report_formats_parameters& format,
                    float area, std::int16_t first_year, std::int16_t sim_years,
                    std::int16_t years_in_rotation)
{
  const std::vector<std::uint32_t> columns = columns_of(format.HRV_options);
  const int rotation = years_in_rotation < 1 ? 1 : years_in_rotation;
  double harvest_year = 0, planting_year = 0, yield = 0, drainage = 0, Nleached = 0;
  bool has_harvest = false, has_planting = false, has_yield = false, has_drainage = false,
       has_Nleached = false;
  // y is the year of the rotation, from 1, and r the cycle, from 0. With a rotation of 3 the first
  // four harvests go to [1][0], [2][0], [3][0] and [1][1] of HRV_yield.
  int y = 1, r = 0;
  bool in_range = true;
  bool any_row = false;
  read_data_cells(spreadsheet, columns, [&](std::uint32_t code, double value) {
    switch (code) {
      case HRV_harvest_year:
        harvest_year = value;
        has_harvest = true;
        break;
      case HRV_planting_year:
        planting_year = value;
        has_planting = true;
        break;
      case HRV_yield:
        yield = value;
        has_yield = true;
        break;
      case HRV_drainage:
        drainage = value;
        has_drainage = true;
        break;
      case HRV_Nleached:
        Nleached = value;
        has_Nleached = true;
        break;
      default:
        return true;
    }
    if (!(has_harvest && has_planting && has_yield && has_drainage && has_Nleached)) return true;
    has_harvest = has_planting = has_yield = has_drainage = has_Nleached = false;
    trace_line(spreadsheet + " " + year_text(harvest_year));
    // A crop harvested in the year after its planting may carry no harvest year.
    int year = static_cast<int>(harvest_year);
    // A harvest year that reads as 0 with planting in 1998 becomes 1999. The planting year is one
    // of the required codes, so it has been read by now.
    if (year == 0) year = static_cast<int>(planting_year) + 1;
    const int i = year - first_year;
    // i guards the arrays by year, r and y the two dimensions of HRV_yield; a sheet with more
    // harvests than the sums can hold is stopped like one with a year out of range.
    if (i < 0 || i >= sim_years || i >= average_years_capacity || r >= average_years_capacity ||
        y > average_rotation_capacity) {
      trace_error("error in file:" + spreadsheet + " year:" + std::to_string(year));
      in_range = false;
      return false;
    }
    sums.HRV_yield[y][r] += static_cast<float>(yield * area);
    sums.year_has_harvest_data[i] = true;
    sums.HRV_drainage[i] += static_cast<float>(drainage * area);
    sums.HRV_Nleached[i] += static_cast<float>(Nleached * area);
    if (++y > rotation) {
      y = 1;
      ++r;
    }
    any_row = true;
    return true;
  });
  return in_range && any_row;
}

// The steps depend on their order: limits are checked before Year_sums is indexed, the total area
// is known before a division by it, and the output sheets are opened after the reading, so an
// early return leaves earlier averages in the results folder untouched.
Average_years_result average_years(const Report_formats_parameters& format, std::int16_t first_year,
                                   std::int16_t sim_years, std::int16_t years_in_rotation,
                                   const Polygon_equivalences* equivalent_to_polygon,
                                   polygon_attribute_table& pat, const std::string& project_folder,
                                   bool older_model)
{
  Average_years_result result;
  if (sim_years > average_years_capacity) {
    result.message = "The template simulation covers " + std::to_string(sim_years) +
                     " years; multi-year averages are limited to " + std::to_string(average_years_capacity) +
                     " years. Nothing was written.";
    return result;
  }
  if (years_in_rotation > average_rotation_capacity) {
    result.message = "The template's rotation lasts " + std::to_string(years_in_rotation) +
                     " years; multi-year averages are limited to rotations of " +
                     std::to_string(average_rotation_capacity) + " years. Nothing was written.";
    return result;
  }
  const int rotation = years_in_rotation < 1 ? 1 : years_in_rotation;
  const int years = sim_years < 0 ? 0 : sim_years;
  // Tallied afresh, so the divisor fits the table as it is now. It follows the equivalences the
  // table was made with, while the loop below follows equivalent_to_polygon; the two have to leave
  // out the same records for the weights to fit the divisor.
  pat.tally();
  const float total_area = pat.get_total_polygon_area();
  if (!(total_area > 0)) {
    result.message = pat.get_error().empty()
                         ? std::string("No simulated polygon has an area above 0: no averages were written.")
                         : pat.get_error() + ": no averages were written.";
    return result;
  }

  auto sums = std::make_unique<Year_sums>();
  const Polygon_sheet_finder sheet_finder(project_folder, older_model);
  platform::ui::Progress_sink& progress = platform::ui::progress();
  progress.step("Multi-year averages");
  const std::int32_t count = pat.record_count();
  for (std::int32_t record = 1; record <= count; ++record) {
    if (!pat.goto_record(record)) break;
    if (pat.record_deleted()) continue;
    const float area = pat.get_record_area();
    const std::int32_t entry =
        equivalent_to_polygon ? equivalent_to_polygon->get(record) : Polygon_equivalences::simulated;
    // The same tests as in tally(); the negated form also turns away an area that is not a number.
    if (!(area > 0) || entry < Polygon_equivalences::simulated) continue;
    std::int32_t ID = 0;
    std::string problem;
    if (!pat.get_record_polygon_ID(ID, problem)) continue;
    trace_line(std::to_string(ID));
    progress.count_done(record, count);
    platform::ui::event_pump().pump();
    // An entry of 0 or more names the polygon whose sheets stand in for this one; below 0 the
    // polygon has its own. The area stays that of the record: if polygon 7 shares the results of
    // polygon 3, sheet 3 is added again with the area of 7.
    const std::int32_t results_polygon = entry >= 0 ? entry : ID;
    const Polygon_result_sheets sheets = sheet_finder.sheets_of(results_polygon);
    bool read = false;
    if (result_sheet_exists(sheets.annual, older_model)) {
      add_yly_report(*sums, sheets.annual, format, area, first_year, static_cast<std::int16_t>(years));
      read = true;
    }
    if (result_sheet_exists(sheets.harvest, older_model)) {
      add_hrv_report(*sums, sheets.harvest, format, area, first_year, static_cast<std::int16_t>(years),
                     static_cast<std::int16_t>(rotation));
      read = true;
    }
    if (read) ++result.polygons;
  }

  const WREN::Directory_name results(WREN::Directory_name(project_folder).qualify_to("results"));
  if (!results.create()) {
    result.message = results + ": the folder cannot be made; no averages were written.";
    progress.finished();
    return result;
  }
  auto in_results = [&](const std::string& name) { return platform::resolve_path(results.qualify_to(name)); };
  WREN::Biff_file annual(in_results("avg_yly.xls").c_str(), 0, 1001, 0, 21);
  const char* annual_labels[] = {"year",   "drainage",  "N leached", "total mineralization",
                                 "pot ET", "irrigation"};
  for (int c = 0; c < 6; ++c)
    annual.write_label_cell(static_cast<std::int16_t>(c), 1, WREN::CSS_justify_left, annual_labels[c]);
  std::unique_ptr<WREN::Biff_file> harvest[average_rotation_capacity + 1];
  std::int16_t harvest_row[average_rotation_capacity + 1] = {};
  const char* harvest_labels[] = {"year", "yield", "drainage", "N leached"};
  for (int file = 1; file <= average_rotation_capacity; ++file) {
    // With a rotation of 3 the files are avg_hrvA, B and C, then avg_hrv4 and avg_hrv5. The last
    // two get labels but no rows, since y below does not go beyond the rotation.
    const char mark = file <= rotation ? static_cast<char>('A' + file - 1) : static_cast<char>('0' + file);
    harvest[file] = std::make_unique<WREN::Biff_file>(
        in_results(std::string("avg_hrv") + mark + ".xls").c_str(), 0, 1001, 0, 21);
    for (int c = 0; c < 4; ++c)
      harvest[file]->write_label_cell(static_cast<std::int16_t>(c), 1, WREN::CSS_justify_left,
                                      harvest_labels[c]);
    harvest_row[file] = 2;
  }
  // Walks y and r as add_hrv_report does, one step for each year with harvest data, to find again
  // the yield that was stored by count. The pairing of year and yield relies on polygons having
  // one harvest in each marked year.
  int y = 1, r = 0;
  for (int i = 0; i < years; ++i) {
    const std::int32_t year = first_year + i;
    if (sums->year_has_harvest_data[i] && r < average_years_capacity) {
      WREN::Biff_file& sheet = *harvest[y];
      // The sheets fill in turn, so each keeps its own next row: with a rotation of 2, harvests of
      // 1990 to 1993 put 1990 and 1992 in rows 2 and 3 of sheet A.
      const std::int16_t row = harvest_row[y]++;
      sheet.write_integer_cell(0, row, year);
      sheet.write_number_cell(1, row, sums->HRV_yield[y][r] / total_area, 3);
      sheet.write_number_cell(2, row, sums->HRV_drainage[i] / total_area, 3);
      sheet.write_number_cell(3, row, sums->HRV_Nleached[i] / total_area, 3);
      if (++y > rotation) {
        y = 1;
        ++r;
      }
    }
    const auto row = static_cast<std::int16_t>(2 + i);
    annual.write_integer_cell(0, row, year);
    annual.write_number_cell(1, row, sums->YLY_drainage[i] / total_area, 3);
    annual.write_number_cell(2, row, sums->YLY_Nleached[i] / total_area, 3);
    annual.write_number_cell(3, row, sums->YLY_total_min[i] / total_area, 3);
    annual.write_number_cell(4, row, sums->YLY_pot_ET[i] / total_area, 3);
    annual.write_number_cell(5, row, sums->YLY_irrigation[i] / total_area, 3);
  }
  // Each sheet that could not be written is named with its reason.
  std::string unwritten;
  const auto close = [&](WREN::Biff_file& sheet) {
    // A failure is noted below and the closing goes on, so one sheet that cannot be written does
    // not cost the others.
    if (sheet.close_document()) return;
    const std::string& reason = sheet.get_write_problem();
    unwritten += "\n" + sheet.get_file_name() + ": cannot be written" + (reason.empty() ? "" : ": " + reason);
  };
  close(annual);
  for (int file = 1; file <= average_rotation_capacity; ++file) close(*harvest[file]);
  progress.finished();
  result.written = unwritten.empty();
  if (!result.written) result.message = results + ": the averages could not all be written." + unwritten;
  return result;
}
