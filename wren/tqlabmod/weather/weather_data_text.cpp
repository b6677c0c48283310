/*
 * Serves daily weather by date from per-year text files. A date gives a year, which picks one of
 * two buffers and has a file read or an empty year made when neither holds it, and a day of the
 * year, which indexes the buffer's columns. A year that leaves memory goes through release, so a
 * failed save is noted as a problem. The buffers hold metres, and the store operation converts the
 * elements that callers give in millimetres.
 */
#include "wren/tqlabmod/weather/weather_data_text.h"

#include <string>
#include <utility>
#include <vector>

#include "qwd/database_query.h"
#include "wren/text_list.h"

Weather_data_text::Weather_data_text(const GEN_DAT_QWD_filename& i_template_filename,
                                     const std::string& i_names_folder)
    : template_filename(i_template_filename), names_folder(i_names_folder)
{
}

GEN_DAT_QWD_filename Weather_data_text::year_file(int16_t year, const char* extension) const
{
  GEN_DAT_QWD_filename name(template_filename);
  name.set_year(year);
  name.set_ext(extension);
  // The search needs the complete name, so the year and the extension are set before it.
  name.set(name.found_in(names_folder).get());
  return name;
}

Weather_data_text::~Weather_data_text()
{
  reset_buffers();
}

void Weather_data_text::release(std::unique_ptr<weather_text_file>& buffer)
{
  if (!buffer) return;
  // Saved here and not left to the buffer's destructor, which cannot report a failure.
  if (!buffer->save()) note_problem(buffer->get_problem());
  buffer.reset();
}

void Weather_data_text::setup_current(int16_t year)
{
  // Swapping the pointers leaves both year objects where they are, so references from
  // select_buffer stay valid. A call for the year already in Xcurrent is not caught here; the
  // callers test for that first.
  if (aux && aux->year == year) {
    std::swap(Xcurrent, aux);
    return;
  }
  GEN_DAT_QWD_filename name = year_file(year, preferred_ext.c_str());
  if (!for_write && !name.exists()) name = year_file(year, ".gen");
  // aux is released before it is overwritten, so that a failed save gets noted. With 1999 current
  // and 1998 in aux, a request for 2000 drops 1998, moves 1999 to aux and makes 2000 current.
  release(aux);
  aux = std::move(Xcurrent);
  Xcurrent = std::make_unique<weather_text_file>(name, for_write,
                                                 static_cast<weather_text_file::formats>(write_file_format));
  note_problem(Xcurrent->get_problem());
}

weather_text_file& Weather_data_text::select_buffer(int16_t year)
{
  // The reference lasts until the year is dropped, which two further new years bring about.
  if (Xcurrent && Xcurrent->year == year) return *Xcurrent;
  if (aux && aux->year == year) return *aux;
  setup_current(year);
  return *Xcurrent;
}

weather_text_file& Weather_data_text::buffer_of(const WREN::Date_time& date_time)
{
  return select_buffer(static_cast<int16_t>(date_time.get_year()));
}

void Weather_data_text::set_today(const WREN::Date& date)
{
  today = date;
  const auto year = static_cast<int16_t>(date.get_year());
  if (!Xcurrent || Xcurrent->year != year) setup_current(year);
}

void Weather_data_text::set_current_year(int16_t year)
{
  if (!Xcurrent || Xcurrent->year != year) setup_current(year);
}

void Weather_data_text::invalidate(const WREN::Date_time& date_time)
{
  buffer_of(date_time).invalidate(static_cast<uint16_t>(date_time.get_DOY()));
}

WREN::Dynamic_float_array Weather_data_text::get_precipitation_array_m()
{
  return Xcurrent ? WREN::Dynamic_float_array(Xcurrent->precip_data_m) : WREN::Dynamic_float_array();
}

// ---------------------------------------------------------------------------------------

double Weather_data_text::get_element(Weather_element element, uint8_t& quality,
                                      const WREN::Date_time& date_time)
{
  // Tested before buffer_of, so that asking for an element without a column reads no file.
  if (!Weather_elements::of(element).column) {
    quality = weather_quality::missing;
    return 0.0;
  }
  return buffer_of(date_time).get_element(element, static_cast<uint16_t>(date_time.get_DOY()), quality);
}

double Weather_data_text::avg_annual_temperature(int16_t year)
{
  if (year != 0) {
    uint8_t quality = 0;
    // Called for its side effect of buffering the year; 1999 gives 1999001, the year followed by
    // day 001.
    get_max_temperature(quality, QWD_date_time(year * 1000 + 1));
    if (Xcurrent && Xcurrent->year == year) return Xcurrent->avg_annual_temperature;
    if (aux && aux->year == year) return aux->avg_annual_temperature;
    return 0.0;
  }
  return Xcurrent ? Xcurrent->avg_annual_temperature : 0.0;
}

// The year files keep metres; a value given in millimetres goes back in millimetres.
double Weather_data_text::set_element(Weather_element element, const WREN::Date_time& date_time, double value,
                                      uint8_t& quality)
{
  const Weather_element_row& row = Weather_elements::of(element);
  if (!row.column || !row.stored_by_sources) return value;
  const auto day = static_cast<uint16_t>(date_time.get_DOY());
  if (!row.stored_in_millimetres) return buffer_of(date_time).set_element(element, day, value, quality);
  // 12.5 mm goes in as 0.0125 m and comes back as 12.5. When the day already holds a value of
  // better quality, that older value comes back instead, and quality is set to match it.
  return buffer_of(date_time).set_element(element, day, value * 0.001, quality) * 1000.0;
}

bool Weather_data_text::set_precipitation_intervals_mm(const WREN::Date& date, const WREN::Time& start,
                                                       const WREN::Dynamic_float_array& values,
                                                       uint32_t interval_minutes, uint8_t& quality)
{
  return false;
}

// ---------------------------------------------------------------------------------------

void Weather_data_text::setup_to_write(uint32_t layout)
{
  // Applies to years set up from now on; one already buffered keeps the mode it was opened with.
  for_write = true;
  write_file_format = layout;
}

bool Weather_data_text::is_daily_data_available_for(int16_t year, int unused)
{
  if (for_write) return true;
  weather_text_file& buffer = select_buffer(year);
  if (buffer.file_found()) return true;
  // Every place the year was looked for, measured before generated.
  std::vector<std::string> looked_for;
  for (const char* extension : {preferred_ext.c_str(), ".gen"}) {
    GEN_DAT_QWD_filename name(template_filename);
    name.set_year(year);
    name.set_ext(extension);
    for (const std::string& place : name.places_in(names_folder)) looked_for.push_back(place);
  }
  const bool two = looked_for.size() == 2;
  note_problem("No daily weather for " + std::to_string(year) + ": " + (two ? "neither " : "none of ") +
               WREN::listed(looked_for, two ? "nor" : "or") + " exists");
  return false;
}

void Weather_data_text::reset_buffers()
{
  release(Xcurrent);
  release(aux);
}

bool Weather_data_text::flush()
{
  bool good = true;
  // A failure does not end the loop, so the other year is still tried; both stay buffered.
  for (weather_text_file* buffer : {Xcurrent.get(), aux.get()}) {
    if (buffer && !buffer->save()) {
      note_problem(buffer->get_problem());
      good = false;
    }
  }
  return good;
}
