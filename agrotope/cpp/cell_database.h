#pragma once
// The watershed cell databases: the files that carry water between the per-cell runoff
// model and the watershed editor. In a folder named after a grid cell, "in" holds the
// run-on the editor writes and the model reads, "out" the runoff the model writes and the
// editor reads, and "outlet" (and one database per channel) the water that leaves there.
// Values are depths in metres per interval of a day, under four fixed variable codes.
#include <cstdint>
#include <string>

#include "agrotope/cpp/output_variables.h"
#include "qwd/indexed_database.h"
#include "qwd/standard_codes.h"

// A cell database file "<folder>/<name>.qwd", relative to the working folder; the folder
// is created when the name is built.
class watershed_cell_database_filename : public SIM_output_filename {
 public:
  // The folder is the cell number in decimal ("-1" for -1).
  watershed_cell_database_filename(int16_t cell_number, const char* name);
  watershed_cell_database_filename(const std::string& folder, const char* name);
};

class watershed_cell_in_filename : public watershed_cell_database_filename {
 public:
  explicit watershed_cell_in_filename(int16_t cell_number)
      : watershed_cell_database_filename(cell_number, "in")
  {
  }
  explicit watershed_cell_in_filename(const std::string& folder)
      : watershed_cell_database_filename(folder, "in")
  {
  }
};

class watershed_cell_out_filename : public watershed_cell_database_filename {
 public:
  explicit watershed_cell_out_filename(int16_t cell_number)
      : watershed_cell_database_filename(cell_number, "out")
  {
  }
  explicit watershed_cell_out_filename(const std::string& folder)
      : watershed_cell_database_filename(folder, "out")
  {
  }
};

class watershed_cell_outlet_filename : public watershed_cell_database_filename {
 public:
  explicit watershed_cell_outlet_filename(int16_t cell_number)
      : watershed_cell_database_filename(cell_number, "outlet")
  {
  }
  explicit watershed_cell_outlet_filename(const std::string& folder)
      : watershed_cell_database_filename(folder, "outlet")
  {
  }
};

constexpr uint32_t AG_VC_soil_surface_water_runon = 0x85160002;
constexpr uint32_t AG_VC_soil_surface_water_runoff = 0x85160001;
constexpr uint32_t AG_VC_soil_lateral_in_flow = 0xC5111400;   // layered: + layer number
constexpr uint32_t AG_VC_soil_lateral_out_flow = 0xC5111500;  // layered: + layer number
constexpr uint32_t AG_UC_meter = QWD_STD_UC_meters;
// Interval records carry the 30-minute code whatever their interval: readers take the
// values as a plain sequence from midnight.
constexpr uint32_t AG_interval_time_step = QWD_step_n_minutes + 30;

// The deepest water one interval value of a cell database may hold, in metres: the error
// limit of the cell variables' definitions. Run-on gathers the runoff of every cell
// upstream, so it may stand far above any rain (the greatest daily rainfall measured is
// 1.8 m); 10 km still leaves room for the rain of a record day on thousands of cells.
// A value above it, below 0 or not a number can only be damage.
constexpr float most_interval_depth_m = 10000.0f;

extern const QWD_variable_format_0 AG_VD_soil_surface_water_runon;
extern const QWD_variable_format_0 AG_VD_soil_surface_water_runoff;
extern const QWD_variable_format_0 AG_VD_soil_lateral_in_flow;
extern const QWD_variable_format_0 AG_VD_soil_lateral_out_flow;

// The search increment_from locates its target records with.
class run_XX_event_search : public QWD_time_search {
 public:
  using QWD_time_search::QWD_time_search;
};

// A cell database, opened for reading and writing (created when missing), or only for
// reading (never created nor changed). Deleting it writes what changed and closes the file.
class enumerated_database : public QWD_indexed_database {
 public:
  explicit enumerated_database(const WREN::File_name& file_name, bool read_only = false);
  ~enumerated_database() override;

  // Indexes the file, then declares the metre and the four variable definitions. False when
  // the file could not be opened or is damaged, or when a definition could not be written
  // to a database that can be written (get_problem says why).
  bool initialize() override;

  // The day's interval values of the variable (the array takes the record's count); false,
  // leaving the array as it was, when no record holds the day. Reading changes nothing in
  // the file.
  bool get_XX_in_intervals(uint32_t variable_code, uint32_t units_code, const WREN::Date& date,
                           WREN::Dynamic_float_array& intervals);
  // As get_XX_in_intervals, but a record holding a value that is no depth of water (below
  // 0, not a finite number, or above most_interval_depth_m) is not taken: false then, with
  // the array as it was and `problem` naming the day, the record's place in the file, the
  // value and its interval. `problem` is emptied otherwise.
  bool get_checked_XX_in_intervals(uint32_t variable_code, const WREN::Date& date,
                                   WREN::Dynamic_float_array& intervals, std::string& problem);
  // Appends a new interval record of the day holding the array, written at once. An
  // existing record of that day is not replaced: the new one is found from then on. False
  // when nothing was stored (an empty array, or a file that cannot be written).
  [[nodiscard]] bool set_XX_in_intervals(uint32_t variable_code, uint32_t units_code, const WREN::Date& date,
                                         const WREN::Dynamic_float_array& intervals);
  // Each layer's value (values[1] to values[layer_count]; element 0 is not used) stored
  // for the date under the variable code + layer, in daily year records, attribute 2.
  // False when a value could not be stored.
  [[nodiscard]] bool set_by_layer(uint32_t variable_code, uint32_t units_code, const WREN::Date& date,
                                  uint8_t layer_count, const double values[]);
  // Reads values[1] to values[layer_count]; a layer without a record reads 0.
  bool get_by_layer(uint32_t variable_code, uint32_t units_code, const WREN::Date& date, uint8_t layer_count,
                    double values[]);
  // Adds `fraction` of every interval record of `from_code` in `source` into the same-day
  // records of `to_code` here, creating those that are missing and growing shorter ones.
  // A layered from code makes a pass for each layer 0 to 31. Of several source records of
  // one day only the one the source's index finds (the later) counts. Prints the totals of
  // each pass to standard output; a fraction above 1 is reported on standard error and
  // used as given. total_received is the sum of the scaled values.
  [[nodiscard]] bool increment_from(QWD_indexed_database& source, uint32_t from_code, uint32_t to_code,
                                    uint32_t units_code, float fraction, double& total_received);

  bool get_runon_in_intervals(const WREN::Date& date, WREN::Dynamic_float_array& intervals)
  {
    return get_XX_in_intervals(AG_VC_soil_surface_water_runon, AG_UC_meter, date, intervals);
  }
  bool get_checked_runon_in_intervals(const WREN::Date& date, WREN::Dynamic_float_array& intervals,
                                      std::string& problem)
  {
    return get_checked_XX_in_intervals(AG_VC_soil_surface_water_runon, date, intervals, problem);
  }
  bool get_runoff_in_intervals(const WREN::Date& date, WREN::Dynamic_float_array& intervals)
  {
    return get_XX_in_intervals(AG_VC_soil_surface_water_runoff, AG_UC_meter, date, intervals);
  }
  [[nodiscard]] bool set_runoff_in_intervals(const WREN::Date& date,
                                             const WREN::Dynamic_float_array& intervals)
  {
    return set_XX_in_intervals(AG_VC_soil_surface_water_runoff, AG_UC_meter, date, intervals);
  }
  // Reads the "lateral out flow" code, as both programs have always stored it.
  bool get_lateral_flow_in_by_layer(const WREN::Date& date, uint8_t layer_count, double values[])
  {
    return get_by_layer(AG_VC_soil_lateral_out_flow, AG_UC_meter, date, layer_count, values);
  }
  [[nodiscard]] bool set_lateral_flow_out_by_layer(const WREN::Date& date, uint8_t layer_count,
                                                   const double values[])
  {
    return set_by_layer(AG_VC_soil_lateral_out_flow, AG_UC_meter, date, layer_count, values);
  }
};

// The database of the cell that drains to the watershed outlet.
class cell_outlet_database : public enumerated_database {
 public:
  using enumerated_database::enumerated_database;
  bool initialize() override;
  [[nodiscard]] bool set_outlet_in_intervals(const WREN::Date& date,
                                             const WREN::Dynamic_float_array& intervals)
  {
    return set_XX_in_intervals(AG_VC_soil_surface_water_runon, AG_UC_meter, date, intervals);
  }
};

// A channel segment's run-in database.
class channel_runin_database : public enumerated_database {
 public:
  using enumerated_database::enumerated_database;
  bool initialize() override;
};
