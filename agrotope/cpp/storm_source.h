#pragma once
// Where a day's storm intervals come from: the storm record of the day in the location's
// storm database when there is a storm database, otherwise a synthetic storm when the
// location gives all twelve monthly peak fractions, otherwise equal shares of the day.
// Whatever the source, the intervals are then scaled to sum to the day's effective
// precipitation (rain and snow melt after the snow pack).
//
// The storm database is the location file's name with the extension "QWD", found ignoring
// letter case as Windows would: a location whose weather is the default database
// "<location>.qwd" keeps its storms in that same file.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "qwd/database.h"
#include "qwd/indexed_database.h"
#include "wren/tqlabmod/weather/model_weather.h"
#include "wren/tqlabmod/weather/storm_generator.h"

class storm_database_or_generator : public storm_generator {
 public:
  // Opens the storm database read-only when it exists; takes the monthly peak fractions
  // of the weather's location. The weather must outlive the source.
  storm_database_or_generator(const QWD_filename& storm_database_name, Agrotope_weather_class& daily_weather,
                              WREN::Random_15& random = WREN::program_random());
  ~storm_database_or_generator() override;
  storm_database_or_generator(const storm_database_or_generator&) = delete;
  storm_database_or_generator& operator=(const storm_database_or_generator&) = delete;

  using storm_generator::get_precipitation_mm_by_interval;
  // The day's intervals in millimetres, scaled to the weather's current effective
  // precipitation; a date of 0 stands for the weather's current day. Returns their sum
  // in millimetres. A dry day gives an empty array; a wet day without a usable storm
  // record, or whose storm holds no water, gets a twentieth of its total in each of the
  // first 20 intervals.
  virtual double get_precipitation_mm_by_interval(bool generate_intensity, uint32_t interval_minutes,
                                                  WREN::Time& storm_start,
                                                  WREN::Dynamic_float_array& intervals, WREN::Date date);

  // False when the storm database exists but is no regular file or could not be read
  // whole, or when a storm record asked for held a value that no storm can hold.
  bool good() const { return errors.empty(); }
  // What went wrong so far, oldest first (each text once): an unreadable storm database,
  // storm records that could not be used.
  const std::vector<std::string>& get_problems() const { return problems; }
  // Those of the problems that make the source not good(); a run that meets one stops.
  const std::vector<std::string>& get_errors() const { return errors; }

  std::unique_ptr<QWD_indexed_database> storm_database;
  bool can_generate_storms;
  Agrotope_weather_class* daily_weather;

 private:
  // The storm record's values as intervals of interval_minutes from the storm's start;
  // false (with a problem noted) when the record's time step is no part of a day, or when
  // it holds a value that no storm can hold (which also makes the source not good()).
  bool storm_record_intervals(const QWD_data_record& record, uint32_t interval_minutes,
                              WREN::Dynamic_float_array& intervals);
  void note_problem(const std::string& message, bool stops_the_run = false);

  std::string database_name;
  std::vector<std::string> problems;
  std::vector<std::string> errors;
};

// The most precipitation one value of a storm record may hold, in millimetres: 10 m, more
// than five times the greatest daily rainfall ever measured (1.8 m at Foc-Foc, La Réunion,
// 1966), so that a value above it can only be damage (a flipped bit, an unset number).
constexpr double most_storm_value_mm = 10000.0;

// The length in seconds of one time step of that time-step units code; 0 when the code
// is no step of a day or less.
uint32_t storm_time_step_seconds(uint32_t time_step_units_code);
