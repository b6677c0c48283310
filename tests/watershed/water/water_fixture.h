#pragma once
// Cell databases made and read back by the water tests: a cell's runoff written into its
// "out" database, and the day records of a database read back; and the folders the tests
// hold open, as a run holds its folders.
#include <filesystem>
#include <string>
#include <vector>

#include "agrotope/cpp/cell_database.h"
#include "platform/os/folder_handle.h"

// The folder at `path`, made when missing, held open.
inline platform::Folder_handle held(const std::string& path)
{
  std::error_code error;
  std::filesystem::create_directories(path, error);
  return platform::Folder_handle::open(path, error);
}

inline WREN::Date water_day(int32_t date_num)
{
  WREN::Date date(WREN::NO_DATE);
  date.date_num = date_num;
  return date;
}

inline WREN::Dynamic_float_array intervals_of(const std::vector<float>& values)
{
  WREN::Dynamic_float_array array;
  for (uint32_t i = 0; i < values.size(); ++i) array.set(i, values[i]);
  return array;
}

// Appends one day's runoff intervals to the database at `path` (its folder is made).
inline bool write_runoff(const std::string& path, int32_t date_num, const std::vector<float>& values)
{
  std::error_code error;
  std::filesystem::create_directories(std::filesystem::path(path).parent_path(), error);
  enumerated_database out{WREN::File_name(path)};
  out.initialize();
  const bool stored = out.set_runoff_in_intervals(water_day(date_num), intervals_of(values));
  return out.finish() && stored;
}

// One data record of a cell database: its day, variable and values.
struct Day_record {
  int32_t date_num = 0;
  uint32_t variable = 0;
  std::vector<float> values;
};

// Every data record of the database at `path`, in file order; none when it is missing.
inline std::vector<Day_record> day_records(const std::string& path)
{
  std::vector<Day_record> records;
  std::error_code error;
  if (!std::filesystem::exists(path, error)) return records;
  enumerated_database database(WREN::File_name(path), true);
  database.initialize();
  database.goto_BOF();
  while (QWD_data_record* record = database.goto_next_data_record()) {
    Day_record day{static_cast<int32_t>(record->date_time.date_num), record->variable_code, {}};
    for (uint16_t i = 0; i < record->get_num_values(); ++i)
      day.values.push_back(record->data_values.get_no_resize(i));
    records.push_back(day);
  }
  return records;
}

// The sum of every value of the variable in the database at `path`.
inline double total_of(const std::string& path, uint32_t variable)
{
  double total = 0;
  for (const Day_record& record : day_records(path))
    if (record.variable == variable)
      for (float value : record.values) total += value;
  return total;
}
