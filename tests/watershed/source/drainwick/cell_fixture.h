#pragma once
// A hand-made watershed cell for running drainwick as the watershed editor would: a
// simulation file, a location, a year of daily weather and, when a test asks, the cell's
// run-on database; drainwick runs as a child process with its output caught.
#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "agrotope/cpp/cell_database.h"
#include "platform/os/process.h"
#include "qwd/database_query.h"
#include "tests/support/temp_tree.h"

namespace drainwick_test {

struct Program_output {
  int exit_status = -1;
  std::string out;
  std::string err;
};

// One day's weather line: precipitation (mm), maximum and minimum temperature.
struct Weather_day {
  double precipitation_mm = 0.0;
  double max_temperature = 20.0;
  double min_temperature = 10.0;
};

class Cell : public ::testing::Test {
 protected:
  Temp_tree tree;

  // The simulation file "sim_run/12.SIM" with these extra lines in [simulation].
  void simulation(const std::string& simulation_lines, const std::string& name = "sim_run/12.SIM") const
  {
    tree.write(name,
               "[simulation]\r\n" + simulation_lines + "[override]\r\nsteepness=5\r\nsite_aspect=180\r\n");
  }
  static std::string cell_12(const char* start = "1995001", const char* end = "1995365",
                             const char* intensity = "1")
  {
    return std::string("ID=12\r\nstarting_date=") + start + "\r\nending_date=" + end +
           "\r\nlocation_filename=site.loc\r\nrainfall_intensity=" + intensity + "\r\n";
  }
  // The location "sim_run/site.loc"; with peak fractions, all twelve months get `peak`.
  void location(const std::string& weather_line, double peak = 0.0) const
  {
    std::string text =
        "[location]\r\nlatitude=45\r\nlongitude=-100\r\nwind_speed_classification=medium\r\n" + weather_line;
    if (peak > 0.0) {
      text += "[mean_peak_rainfall]\r\n";
      for (int month = 1; month <= 12; ++month)
        text += std::to_string(month) + "=" + std::to_string(peak) + "\r\n";
    }
    tree.write("sim_run/site.loc", text);
  }
  // A year of daily weather text, warm and dry but for the days given.
  void weather_year(const std::string& name, int days, const std::map<int, Weather_day>& special) const
  {
    std::string text;
    for (int d = 1; d <= days; ++d) {
      const auto it = special.find(d);
      const Weather_day day = it == special.end() ? Weather_day() : it->second;
      char line[96];
      std::snprintf(line, sizeof line, "%d %.2f %.1f %.1f 15.0\n", d, day.precipitation_mm,
                    day.max_temperature, day.min_temperature);
      text += line;
    }
    tree.write(name, text);
  }

  // The cell's run-on database, built as the watershed editor builds it.
  void runon(const std::map<int32_t, std::vector<float>>& days) const
  {
    std::filesystem::create_directories(tree.path("sim_run/12"));
    enumerated_database in(WREN::File_name(tree.path("sim_run/12/in.qwd")));
    ASSERT_TRUE(in.initialize());
    for (const auto& [date_num, values] : days) {
      WREN::Dynamic_float_array intervals;
      for (uint32_t i = 0; i < values.size(); ++i) intervals.set(i, values[i]);
      ASSERT_TRUE(in.set_XX_in_intervals(AG_VC_soil_surface_water_runon, AG_UC_meter, QWD_date_time(date_num),
                                         intervals));
    }
  }

  // drainwick with these arguments, started in `folder` of the tree.
  Program_output run(const std::vector<std::string>& args, const std::string& folder = "") const
  {
    std::vector<std::string> argv{std::string(AGRO_SUITE_DIR) + "/watershed/drainwick"};
    argv.insert(argv.end(), args.begin(), args.end());
    const std::string out_path = tree.path(".stdout"), err_path = tree.path(".stderr");
    std::fflush(stdout);
    std::fflush(stderr);
    const int saved_out = ::dup(1), saved_err = ::dup(2);
    const int out_fd = ::open(out_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    const int err_fd = ::open(err_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    ::dup2(out_fd, 1);
    ::dup2(err_fd, 2);
    const platform::Process_result result = platform::run_process(argv, tree.path(folder));
    ::dup2(saved_out, 1);
    ::dup2(saved_err, 2);
    for (int fd : {saved_out, saved_err, out_fd, err_fd}) ::close(fd);
    Program_output output;
    output.exit_status = result.exited ? result.exit_status : -1;
    output.out = Temp_tree::read_file(out_path);
    output.err = Temp_tree::read_file(err_path);
    std::filesystem::remove(out_path);
    std::filesystem::remove(err_path);
    return output;
  }

  // Every file and folder of the tree with its size, to see that nothing was made.
  std::map<std::string, std::uintmax_t> listing() const
  {
    std::map<std::string, std::uintmax_t> entries;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(tree.root))
      entries[std::filesystem::relative(entry.path(), tree.root).string()] =
          entry.is_regular_file() ? entry.file_size() : 0;
    return entries;
  }

  // Every runoff record of the cell's "out" database by date, in file order; a date twice
  // fails the test.
  std::map<int32_t, std::vector<float>> runoff_records() const
  {
    std::map<int32_t, std::vector<float>> records;
    QWD_indexed_database out(WREN::File_name(tree.path("sim_run/12/out.qwd")), true);
    EXPECT_TRUE(out.initialize());
    for (QWD_data_record* record = out.goto_BOF() ? out.goto_next_data_record() : nullptr; record;
         record = out.goto_next_data_record()) {
      EXPECT_EQ(record->get_code(), QWD_data_set_date_var_units);
      EXPECT_EQ(record->get_variable_code(), AG_VC_soil_surface_water_runoff);
      EXPECT_EQ(record->time_step_units_code, AG_interval_time_step);
      EXPECT_EQ(record->date_time.get_seconds(), 0u);
      std::vector<float>& values = records[record->date_time.date_num];
      EXPECT_TRUE(values.empty()) << "two records of " << record->date_time.date_num;
      for (uint16_t i = 0; i < record->get_num_values(); ++i)
        values.push_back(record->data_values.get_no_resize(i));
    }
    return records;
  }
};

// The number after `label` on the line that holds it, or -1e30 when there is none.
inline double number_after(const std::string& text, const std::string& label)
{
  const std::size_t at = text.find(label);
  if (at == std::string::npos) return -1e30;
  return std::strtod(text.c_str() + at + label.size(), nullptr);
}

inline int occurrences(const std::string& text, const std::string& part)
{
  int count = 0;
  for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + part.size()))
    ++count;
  return count;
}

}  // namespace drainwick_test
