#pragma once
// Location parameter files (".loc") and the names of a location's per-year daily weather
// files.
//
// A location file describes the site of a simulation: coordinates and elevation, which
// daily weather files it uses, the evapotranspiration model, and the parameters of the
// solar radiation, vapour pressure, wind and storm estimates. A weather file name is a
// short prefix (the location's weather code) followed by the four-digit year, with the
// extension ".DAT" (measured), ".GEN" (generated) or ".QWD" (a database).
#include <memory>
#include <string>
#include <vector>

#include "wren/file_sys/file_name.h"
#include "wren/format/data_record.h"
#include "wren/valid_values.h"

// Phrase numbers of the location parameters.
namespace phrase {
constexpr int location_aridity_factor = 712;
constexpr int location_latitude = 715;
constexpr int location_longitude = 716;
constexpr int location_elevation = 717;
constexpr int location_PT_constant = 721;
constexpr int location_wind_speed_spring_summer = 726;
constexpr int location_wind_speed_fall_winter = 727;
constexpr int location_wind_measurement_height = 733;
constexpr int location_latitude_units = 735;
constexpr int location_longitude_units = 736;
constexpr int location_average_wind_speed = 738;
constexpr int location_units_m = 633;
constexpr int location_units_PT_constant = 641;
constexpr int location_units_aridity_factor = 642;
constexpr int location_units_m_per_s = 653;
}  // namespace phrase

// The name of a location file, with its file type ("loc", "Location") for the file
// dialogs. The name text is kept as it is given.
class LOC_filename : public WREN::File_name {
 public:
  explicit LOC_filename(const std::string& name_text = std::string());
  LOC_filename(const LOC_filename& other) = default;
  LOC_filename& operator=(const LOC_filename& other) = default;
  LOC_filename& operator=(const std::string& name_text)
  {
    set(name_text);
    return *this;
  }
};

// The name of one per-year weather file: the name part is the prefix followed by the year
// in its last four characters (OAKR1990.DAT).
class GEN_DAT_QWD_filename : public WREN::File_name {
 public:
  // The name text with the three weather file types.
  explicit GEN_DAT_QWD_filename(const std::string& name_text = std::string());
  GEN_DAT_QWD_filename(const GEN_DAT_QWD_filename& other) = default;
  GEN_DAT_QWD_filename& operator=(const GEN_DAT_QWD_filename& other) = default;

  // Appends the file types "DAT", "GEN" and "QWD".
  virtual void add_file_type_descriptions();

  // Puts the year, as four digits (leading zeros; a longer text cut to its first four), in
  // place of the last four characters of the name part; a name part of four characters or
  // fewer is a bare prefix and keeps them all. Folder and extension stay.
  void set_year(int year);
  // The name part becomes prefix + "1999", then set_year(year). (An empty prefix leaves
  // "1999" as a bare prefix: the year is appended to it.)
  void set_prefix_year(const std::string& prefix, int year);
  // The number in the last four characters of the name part; 0 when they are no number.
  int get_year() const;
  // The name part without its year: without the last four characters when it is longer
  // than four, else the whole name part ("AB1990" gives "AB", "AB" gives "AB").
  std::string get_prefix() const;
};

// Evapotranspiration models and wind speed classes, as their labels are written.
extern const char* const ET_model_label_table[];
extern const char* const wind_speed_class_label_table[];

class Location_parameters_V3 : public WREN::Data_record_translating {
 public:
  // All defaults; weather_filename becomes a copy of the given name's text with the three
  // weather file types.
  explicit Location_parameters_V3(const GEN_DAT_QWD_filename& i_weather_filename = GEN_DAT_QWD_filename());

  // Binds [location], [ET], the five summer/non-summer sections and [mean_peak_rainfall].
  void expect_structure() override;
  // A file with none of the record's sections or keys is "not a location file".
  std::string_view parameter_file_kind() const override { return "location"; }
  // A wind measurement height below 0.1 m (0 or unreadable) becomes 2 m.
  void get_end() override;
  // An empty description becomes "-", an empty weather folder ".", an empty weather code
  // "NONE".
  void set_start() override;

  // True when all twelve monthly mean peak rainfall fractions are at least 1e-6 in size.
  bool has_mean_peak_rainfall() const;

  // The location's weather file names for the years first_year to last_year: the weather
  // file name with each year put in (set_year), placed in weather_directory when the name
  // has no folder of its own. Only years 0 to 9999 (four digits) have names.
  std::vector<GEN_DAT_QWD_filename> weather_filenames(int first_year, int last_year) const;

  std::string description;
  WREN::Directory_name weather_directory;
  std::string prefix;  // the weather code, written under the key "code"
  GEN_DAT_QWD_filename weather_filename;
  float latitude_dec_deg_32;
  float longitude_dec_deg_32;
  float elevation;  // m
  float aridity_factor_for_agrotope;
  // Index 0: the non-summer value, index 1: the summer value.
  float aridity_factor_32[2];
  float VPD_slope_32[2];
  float VPD_intercept_32[2];
  float dew_pt_slope_32[2];
  float dew_pt_intercept_32[2];
  float ET_slope;      // written as "hargreaves_slope"
  float ET_intercept;  // written as "hargreaves_intercept"
  uint8_t xET_model;   // 0 "best", 1 "PRIESTLEY-TAYLOR", 2 "PENMAN-MONTEITH"
  float PT_constant_32;
  float screening_height_32;  // height of the wind measurement, m
  float wind_speed_spring_summer_ms_32;
  float wind_speed_fall_winter_ms_32;
  uint8_t wind_speed_classification;  // index into wind_speed_class_label_table
  // Per month 1 to 12 (element 0 not used): the mean peak rainfall fraction, 0 to 1.
  float mean_peak_rainfall[13];
  float rain_to_snow_temperature;  // not in the file
  float fitted_B_solar_rad_32;
  float Tnc_solar_rad_32;
  float clear_sky_transmission_coef_32;

  WREN_valid_float_32_translating v_aridity_factor;
  WREN_valid_float_32_translating v_latitude_dec_deg;
  WREN_valid_float_32_translating v_longitude_dec_deg;
  WREN_valid_float_32_translating v_elevation;
  WREN_valid_float_32_translating v_PT_constant;
  WREN_valid_float_32_translating v_screening_height;
  WREN_valid_float_32_translating v_wind_speed_spring_summer_ms;
  WREN_valid_float_32_translating v_wind_speed_fall_winter_ms;

 private:
  // The month abbreviations as the date words held them when the record was built: the
  // monthly values' descriptions point here.
  std::string month_abbreviations[13];

 public:
  // v_mean_peak_rainfall[m] checks month m (1 to 12); element 0 is null.
  std::unique_ptr<WREN_valid_float_32> v_mean_peak_rainfall[13];
};
