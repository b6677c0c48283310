#pragma once
// Daily weather from per-year text files: the location's weather file name is a
// template whose last four characters before the extension are the year. A year is read
// from its ".DAT" file (measured), or its ".gen" file (generated) when there is no ".DAT";
// each is found as a name inside the location file is (File_name::found_in): beside the
// location file first, then from the working folder.
// At most two years are kept in memory: asking for a third drops the older one, so a run
// forward through the years reads each file once and looking back across a year end
// costs nothing.
//
// Opened for writing (setup_to_write), each year starts empty in the layout given and a
// year that was stored into is written when it is dropped: by reset_buffers(), flush(),
// when a third year is asked for, or at the end.
#include <memory>
#include <string>

#include "wren/tqlabmod/weather/location.h"
#include "wren/tqlabmod/weather/weather_data.h"
#include "wren/tqlabmod/weather/weather_text_file.h"

class Weather_data_text : public Weather_data_base {
 public:
  // Reading, ".DAT" files, nothing buffered. `i_names_folder` is the folder of the file
  // that names the weather (the location file's); empty: the working folder.
  explicit Weather_data_text(const GEN_DAT_QWD_filename& i_template_filename,
                             const std::string& i_names_folder = std::string());
  ~Weather_data_text() override;

  // The date last given to set_today.
  WREN::Date get_today() const override { return today; }
  void set_today(const WREN::Date& date) override;
  void invalidate(const WREN::Date_time& date_time) override;
  WREN::Dynamic_float_array get_precipitation_array_m() override;
  void set_current_year(int16_t year) override;

  // The year file's value of the day. The text files hold no cloud cover: always 0,
  // missing.
  double get_element(Weather_element element, uint8_t& quality, const WREN::Date_time& date_time) override;

  // Of the year buffered for that year (its 1 January is read first); year 0: of the
  // current buffer.
  double avg_annual_temperature(int16_t year) override;

  // Into the year file of the day. A cloud cover is kept nowhere: the value given comes
  // back.
  double set_element(Weather_element element, const WREN::Date_time& date_time, double value,
                     uint8_t& quality) override;
  // The text files hold no intervals: false.
  bool set_precipitation_intervals_mm(const WREN::Date& date, const WREN::Time& start,
                                      const WREN::Dynamic_float_array& values, uint32_t interval_minutes,
                                      uint8_t& quality) override;

  void setup_to_write(uint32_t layout) override;
  void set_preferred_ext(const std::string& extension) override { preferred_ext = extension; }
  // Reading: the year's file exists (a missing one is noted as a problem). Writing: true.
  bool is_daily_data_available_for(int16_t year, int unused = 0) override;
  void reset_buffers() override;
  [[nodiscard]] bool flush() override;

  // The buffer of that year: the current one, the previous one (without swapping), or a
  // new current one.
  weather_text_file& select_buffer(int16_t year);
  // The year becomes the current buffer: the previous one when it holds the year, else
  // the year's file is read (or, for writing, an empty year made).
  void setup_current(int16_t year);

  bool for_write = false;
  std::string preferred_ext = ".DAT";
  std::unique_ptr<weather_text_file> Xcurrent;
  std::unique_ptr<weather_text_file> aux;  // the previous current year
  uint32_t write_file_format = weather_text_file::UNKNOWN_format;

 private:
  GEN_DAT_QWD_filename template_filename;
  std::string names_folder;
  WREN::Date today = WREN::NO_DATE;

  // The template's file of that year with that extension, where it is found.
  GEN_DAT_QWD_filename year_file(int16_t year, const char* extension) const;

  // Writes the year when it must be, notes what failed, and drops it.
  void release(std::unique_ptr<weather_text_file>& buffer);
  weather_text_file& buffer_of(const WREN::Date_time& date_time);
};
