#pragma once
// Daily weather text files, one file per year and one line per day: the day of the year
// and then the day's values in the order of the file's layout, separated by blanks.
//
// A year is held as eleven columns of days 1 to 366, each value with a quality attribute
// (lower is better: 0 read from a ".DAT" file, 3 from a generated ".gen" file, 1 computed
// here, 129 outside the column's range, 130 a dew point of 0, 191 not loaded). Reading
// finds the layout from the lines, converts English units (a file whose highest maximum
// temperature exceeds 60 is in degrees Fahrenheit, inches, langleys and miles per day)
// and stores everything in metric units: metres of water, degrees Celsius, MJ m-2,
// percent, metres per day, kPa. Files are written in metric units, wind in m s-1.
//
// A damaged file (a day out of sequence, a value that is not a number, a file that ends
// early) is a failure: the year stays empty and get_problem() names the file and the day.
// A missing file is no failure: the year stays empty. What a save in place of the file that
// did not finish left is settled before it is read, and the user told through the prompter;
// a file that may still be cut short is a failure too. A save that succeeded tells the user
// what it found of an earlier one that did not finish.
#include <cstdint>
#include <string>

#include "wren/struct/dynamic_array.h"
#include "wren/tqlabmod/weather/location.h"
#include "wren/tqlabmod/weather/weather_elements.h"

// Quality attributes of daily weather values.
namespace weather_quality {
constexpr uint8_t read_from_source = 0;
constexpr uint8_t computed = 1;
constexpr uint8_t generated = 3;
constexpr uint8_t from_wind_class = 6;
constexpr uint8_t missing = 0x80;
constexpr uint8_t out_of_range = 0x81;
constexpr uint8_t not_available = 0x82;
constexpr uint8_t not_loaded = 0xBF;
}  // namespace weather_quality

// One element of a year: 32-bit values of days 1 to 366 (index 0 holds nothing) with a
// quality each, a valid range and a rounding precision. Days outside 1..366 hold nothing:
// reading one gives 0, missing; storing one does nothing.
class weather_column_data : public WREN::Dynamic_float_array {
 public:
  weather_column_data(double i_min_range, double i_max_range, double i_clean_precision);

  // The day's value and quality; a value outside the range makes the day's quality 129.
  double get(uint16_t day, uint8_t& quality);
  // Range-checked store: a value outside the range is asked with quality 129. A day whose
  // quality is better than the one asked keeps its value (quality then reports the kept
  // one); otherwise the value is stored with the quality asked and `modified` is set.
  // Returns the value kept.
  double set_known_units(uint16_t day, double value, uint8_t& quality, bool& modified);
  // No range test; the value replaces the day's only when the quality asked is strictly
  // better (a tie keeps the stored value).
  double set_unknown_units(uint16_t day, double value, uint8_t& quality, bool& modified);
  // Day 366 becomes a copy of day 365 with quality 1.
  void fixup_leap_year();
  // Stores the value with `quality`, or 129 when it lies outside the range, whatever the
  // day held: how the values read from a file are put in metric units.
  void replace(uint16_t day, double value, uint8_t quality);
  // Every day 0 with quality 191.
  void clear_days();

  uint8_t quality[367];
  double min_range;
  double max_range;
  double clean_precision;
};

class weather_text_file {
 public:
  // Layouts: what follows the day number on a line.
  enum formats : uint32_t {
    UNKNOWN_format = 0,
    day_precip_temp = 1,                    // precipitation, maximum and minimum temperature
    day_precip_temp_rad = 2,                // ... and solar radiation
    day_precip_temp_rad_dewpoint = 3,       // ... maximum and minimum dew point
    day_precip_temp_rad_humid = 4,          // ... maximum and minimum relative humidity
    day_precip_temp_rad_dewpoint_wind = 5,  // ... dew points and wind speed
    day_precip_temp_rad_humid_wind = 6,     // ... humidities and wind speed
    day_precip_temp_rad_VPD = 7,            // ... solar radiation and vapour pressure deficit
    END_formats = 8
  };

  // A year file: with UNKNOWN_format the file is read at once, with a layout the year
  // starts empty (to be filled and written in that layout). The year comes from the name.
  weather_text_file(const GEN_DAT_QWD_filename& i_file_name, bool i_for_write, formats i_format);
  // A year without a file name, for writing in that layout.
  explicit weather_text_file(formats i_format);
  // A modified year opened for writing is written (save()); whoever must know whether
  // that worked calls save() first.
  virtual ~weather_text_file();
  weather_text_file(const weather_text_file&) = delete;
  weather_text_file& operator=(const weather_text_file&) = delete;

  // Empty columns (all quality 191) and the column flags of the layout.
  void create();
  void allocate_memory();
  // identify_file_format, allocate_memory, read_ASCII, then the conversion to metric units
  // and the average annual temperature. True when the file was found and read whole.
  bool read();
  // The layout of the first line (of at most 365) that decides it: 4 numbers layout 1, 5
  // layout 2, 6 layout 7; 7 numbers layout 3 or 4 and 8 numbers layout 5 or 6, by the
  // sixth number (at least 20 a humidity, positive below 20 a dew point; a line without
  // it decides only on day 365, as a humidity). 0 when nothing decides.
  formats identify_file_format();
  // Reads the days of the layout; a leap year's missing day 366 is copied from day 365.
  // False, with the year emptied and the problem noted, on a damaged file.
  bool read_ASCII();
  // The highest maximum temperature of days 1 to 365 (at least 0) is above 60.
  bool is_english_units();
  // Writes days 1 to 365 (366) in that layout, replacing the file whole; false, with the
  // problem noted, when it cannot be written.
  [[nodiscard]] bool write_ASCII(formats format);
  // One day's line without its line end.
  std::string write_ASCII_line(uint16_t day, formats format);
  // write_ASCII(file_format) when modified and for writing; true when nothing failed.
  [[nodiscard]] bool save();

  // The element's column; null for an element the files do not hold (cloud cover).
  weather_column_data* column(Weather_element element);

  // The value of a day with its quality (which starts at 191, not loaded), in the units
  // the year keeps. A dew point of 0 is reported with quality 130; an element without a
  // column gives 0, missing.
  double get_element(Weather_element element, uint16_t day, uint8_t& quality);
  double get_precipitation_m(uint16_t day, uint8_t& quality)
  {
    return get_element(Weather_element::precipitation, day, quality);
  }
  double get_max_temperature(uint16_t day, uint8_t& quality)
  {
    return get_element(Weather_element::max_temperature, day, quality);
  }
  double get_min_temperature(uint16_t day, uint8_t& quality)
  {
    return get_element(Weather_element::min_temperature, day, quality);
  }
  double get_solar_radiation(uint16_t day, uint8_t& quality)
  {
    return get_element(Weather_element::solar_radiation, day, quality);
  }
  double get_max_relative_humidity(uint16_t day, uint8_t& quality)
  {
    return get_element(Weather_element::max_relative_humidity, day, quality);
  }
  double get_min_relative_humidity(uint16_t day, uint8_t& quality)
  {
    return get_element(Weather_element::min_relative_humidity, day, quality);
  }
  double get_max_dew_point_temperature(uint16_t day, uint8_t& quality)
  {
    return get_element(Weather_element::max_dew_point_temperature, day, quality);
  }
  double get_min_dew_point_temperature(uint16_t day, uint8_t& quality)
  {
    return get_element(Weather_element::min_dew_point_temperature, day, quality);
  }
  double get_wind_speed_md(uint16_t day, uint8_t& quality)
  {
    return get_element(Weather_element::wind_speed, day, quality);
  }
  double get_pot_evapotranspiration_m(uint16_t day, uint8_t& quality)
  {
    return get_element(Weather_element::pot_evapotranspiration, day, quality);
  }
  double get_avg_vapor_pressure_deficit_kPa(uint16_t day, uint8_t& quality)
  {
    return get_element(Weather_element::avg_vapor_pressure_deficit, day, quality);
  }

  // Range-checked store (set_known_units) of a day's value; returns the value kept. A dew
  // point of 0 is stored with quality 130; an element without a column keeps nothing.
  double set_element(Weather_element element, uint16_t day, double value, uint8_t& quality);
  double set_precip_m(uint16_t day, double value, uint8_t& quality)
  {
    return set_element(Weather_element::precipitation, day, value, quality);
  }
  double set_max_temp(uint16_t day, double value, uint8_t& quality)
  {
    return set_element(Weather_element::max_temperature, day, value, quality);
  }
  double set_min_temp(uint16_t day, double value, uint8_t& quality)
  {
    return set_element(Weather_element::min_temperature, day, value, quality);
  }
  double set_max_rel_humid(uint16_t day, double value, uint8_t& quality)
  {
    return set_element(Weather_element::max_relative_humidity, day, value, quality);
  }
  double set_min_rel_humid(uint16_t day, double value, uint8_t& quality)
  {
    return set_element(Weather_element::min_relative_humidity, day, value, quality);
  }
  double set_max_dew_point(uint16_t day, double value, uint8_t& quality)
  {
    return set_element(Weather_element::max_dew_point_temperature, day, value, quality);
  }
  double set_min_dew_point(uint16_t day, double value, uint8_t& quality)
  {
    return set_element(Weather_element::min_dew_point_temperature, day, value, quality);
  }
  double set_windspeed_md(uint16_t day, double value, uint8_t& quality)
  {
    return set_element(Weather_element::wind_speed, day, value, quality);
  }
  double set_solar_rad(uint16_t day, double value, uint8_t& quality)
  {
    return set_element(Weather_element::solar_radiation, day, value, quality);
  }
  double set_pot_ET_m(uint16_t day, double value, uint8_t& quality)
  {
    return set_element(Weather_element::pot_evapotranspiration, day, value, quality);
  }
  double set_VPD_kPa(uint16_t day, double value, uint8_t& quality)
  {
    return set_element(Weather_element::avg_vapor_pressure_deficit, day, value, quality);
  }

  // The day's quality becomes 191 in every column.
  void invalidate(uint16_t day);

  // The file existed when the year was read.
  bool file_found() const { return found; }
  // What went wrong reading or writing the file (naming it); empty when nothing did.
  const std::string& get_problem() const { return problem; }
  // Days in this year: 366 in a leap year, else 365.
  uint16_t days_in_year() const;

  uint8_t file_quality = 0;  // 3 for a ".gen" file, else 0: the quality of every value read
  GEN_DAT_QWD_filename file_name;
  int16_t year = 0;
  double avg_annual_temperature = 0.0;  // degrees Celsius
  formats file_format;
  bool modified = false;
  bool for_write;
  bool has_solar_rad_column = false;
  bool has_max_rel_humid_column = false;
  bool has_min_rel_humid_column = false;
  bool has_max_dew_point_column = false;
  bool has_min_dew_point_column = false;
  bool has_windspeed_column = false;
  bool has_max_temp_column = false;
  bool has_min_temp_column = false;
  bool has_precip_column = false;
  bool has_VPD_column = false;
  bool has_pot_ET_column = false;
  weather_column_data max_temp_data{-50, 50, 0.001};
  weather_column_data min_temp_data{-50, 50, 0.001};
  weather_column_data max_rel_humid_data{1, 100, 0.0001};
  weather_column_data min_rel_humid_data{1, 100, 0.0001};
  weather_column_data max_dew_point_data{-50, 50, 0.0001};
  weather_column_data min_dew_point_data{-50, 50, 0.0001};
  weather_column_data windspeed_md_data{1, 99999999, 0.0001};
  weather_column_data VPD_data_kPa{0, 6, 0.0001};
  weather_column_data pot_ET_data_m{-1e-9, 0.4, 0.0001};
  weather_column_data precip_data_m{-1e-9, 0.4, 1e-6};
  weather_column_data solar_rad_data{1e-5, 50, 0.0001};

 private:
  bool found = false;
  std::string problem;
  std::string content;  // the file's text while it is read

  bool load_content();
  void clear_columns();
};

// Labels of the layouts, by value, ending with null.
extern const char* const weather_text_file_format_label_table[];
