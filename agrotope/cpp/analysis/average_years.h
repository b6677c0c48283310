#pragma once
// Multi-year averages of a GIS cooperator run: the results of every simulated polygon
// averaged over the coverage, each polygon weighted by its area. One spreadsheet of annual
// values per simulated year ("avg_yly.xls") and one of harvest values per year of the crop
// rotation ("avg_hrvA.xls" ...), written into the project's "results" folder.
//
// The sums are held for at most 51 years and rotations of at most 5 years; a longer
// simulation or rotation stops the analysis with a message before anything is read.
#include <cstdint>
#include <string>

#include "agrotope/cpp/analysis/avg_prob_map.h"

class Report_formats_parameters;

inline constexpr int average_years_capacity = 51;
inline constexpr int average_rotation_capacity = 5;

// The area-weighted sums of one analysis.
struct Year_sums {
  float YLY_drainage[average_years_capacity] = {};
  float YLY_Nleached[average_years_capacity] = {};
  float YLY_total_min[average_years_capacity] = {};
  float YLY_pot_ET[average_years_capacity] = {};
  float YLY_irrigation[average_years_capacity] = {};
  float HRV_drainage[average_years_capacity] = {};
  float HRV_Nleached[average_years_capacity] = {};
  bool year_has_harvest_data[average_years_capacity] = {};
  // By year of the rotation (1 to 5) and rotation cycle.
  float HRV_yield[average_rotation_capacity + 1][average_years_capacity] = {};
};

// Where each polygon's result spreadsheets are: the current model writes
// "sim_run/<ID>/annual.xls" and "harvest.xls" in the project's folder, the older one
// "results/<ID>.XLY" and ".XLH" (any letter case).
struct Polygon_result_sheets {
  std::string annual;
  std::string harvest;
};

// Finds the polygons' sheets for one run or one analysis, names in any letter case as a
// project made on Windows holds them. The folder of the sheets ("sim_run", or the older
// model's "results") is looked up when the finder is made, once; that folder holds two
// entries for every polygon, so a polygon's sheets are found without listing it: the
// current model's folder "<ID>" has no letters and is taken as written (only that small
// folder is searched, for a sheet missing as written), and the older model's "<ID>.XLY"
// has three, whose eight spellings are tried in name order.
class Polygon_sheet_finder {
 public:
  Polygon_sheet_finder(const std::string& project_folder, bool older_model);
  // The sheets as found, or as written where they are missing.
  Polygon_result_sheets sheets_of(std::int32_t polygon_ID) const;

 private:
  std::string sheets_folder;
  bool older_model;
};

// Whether a sheet as Polygon_sheet_finder names it exists, for the current model only as a
// regular file (or a link to one).
bool result_sheet_exists(const std::string& sheet, bool older_model);

struct Average_years_result {
  bool written = false;       // the spreadsheets were written
  std::string message;        // what the user is told; empty when all went well
  std::int32_t polygons = 0;  // polygons whose sheets were read
};

// The analysis over the attribute table: polygons with an area above 0 that were simulated
// or share a simulated polygon's results (all, without an equivalence table). `sim_years`
// is the number of years counted from `first_year`. Reports each polygon through the
// progress sink and lets the user's events through between polygons.
Average_years_result average_years(const Report_formats_parameters& format, std::int16_t first_year,
                                   std::int16_t sim_years, std::int16_t years_in_rotation,
                                   const Polygon_equivalences* equivalent_to_polygon,
                                   polygon_attribute_table& pat, const std::string& project_folder,
                                   bool older_model);

// One polygon's annual sheet added to the sums with its area. False when the sheet has no
// complete row or a year outside the simulated years stopped its reading (rows before it
// stay).
bool add_yly_report(Year_sums& sums, const std::string& spreadsheet, const Report_formats_parameters& format,
                    float area, std::int16_t first_year, std::int16_t sim_years);
// One polygon's harvest sheet, the harvests counted through the rotation.
bool add_hrv_report(Year_sums& sums, const std::string& spreadsheet, const Report_formats_parameters& format,
                    float area, std::int16_t first_year, std::int16_t sim_years,
                    std::int16_t years_in_rotation);
