// stationwx_import operation database station-file [station]
//
// Turns a file of NCDC daily station records (one line per station, element and month) into
// one database per station, named after the station number, in the working folder, and writes
// a location file beside each database whose station the suite's station list knows.
#include <filesystem>
#include <iostream>
#include <string>

#include "agrotope/cpp/suite_paths.h"
#include "convert/common/command_line.h"
#include "convert/common/import_reporter.h"
#include "convert/common/station_importer.h"
#include "platform/os/command_line.h"
#include "platform/os/program_start.h"

namespace {

const platform::Program_usage program_info{
    "stationwx_import",
    converter_version,
    "Usage: stationwx_import operation database station-file [station]",
    "Imports NCDC daily station records (one line per station, element and month) into one\n"
    "database per station, \"<station>.QWD\" in the working folder, and writes \"<station>.loc\"\n"
    "beside it for every station of the suite's station list (Database/Weather/NCDC/sodstn.txt\n"
    "in the suite folder; AGROTOPE_HOME names another suite folder).\n"
    "  operation  read and not used (\"import\")\n"
    "  database   read and not used: every station gets its own database\n"
    "  station    only the lines of this station number\n"
    "Stored elements: TMAX, TMIN, TOBS (degrees C), PRCP, SNOW, SNWD (mm). An existing\n"
    "database is extended; values it holds with a better quality stay.\n"
    "A station whose line in the station list is damaged gets no location file.\n"
    "Exit status: 0 when values were stored and every station's database and location file\n"
    "was written, 1 when not, 2 for a wrong command line.\n",
    3,
    4};

// The closing summary: what each station's database received; the exit status.
int summary(const Station_import_result& result, const std::string& station_file, const std::string& filter)
{
  // The error_code overload keeps a vanished working folder from throwing here; the fallback text
  // then stands in for the path in the messages below.
  std::error_code error;
  std::string folder = std::filesystem::current_path(error).string();
  if (error) folder = "the working folder";
  // Counts stations whose database failed too, so the line can read "Imported 0 daily values of 1
  // station".
  const std::size_t stations = result.stations.size();
  std::cout << "Imported " << result.values_stored << " daily values of " << stations << " station"
            << (stations == 1 ? "" : "s") << " from " << station_file << " into " << folder << '\n';
  if (result.values_not_stored)
    std::cout << "Not stored: " << result.values_not_stored
              << " daily values, taken back because a database could not be written (see the errors)\n";
  for (const auto& [key, station] : result.stations) {
    // Judged by what was lost, not by database_problem: one value taken back or one line turned
    // away is enough to count the database as not written.
    const bool database_written = !station.values_not_stored && !station.lines_not_stored;
    // A station with neither a location file nor a location problem takes this short form too;
    // having no location file is not a failure in itself.
    if (database_written && station.location_problem.empty()) {
      std::cout << "  " << station.database_file;
      if (!station.location_file.empty()) std::cout << " and " << station.location_file;
      std::cout << '\n';
    } else {
      // Each file with what became of it: a database that was not written and a location
      // file that was are told apart.
      std::cout << "  " << station.database_file << ": "
                << (database_written            ? "written"
                    : station.values_not_stored ? "writing failed"
                                                : "not written");
      // A failed station may read "250130.QWD: not written (cannot be opened for writing:
      // Permission denied), 12 lines not stored; 250130.loc: written". When both counts are set,
      // "writing failed" wins over "not written", and both counts are still printed.
      if (!station.database_problem.empty()) std::cout << " (" << station.database_problem << ')';
      if (station.values_not_stored)
        std::cout << ", " << station.values_not_stored << " daily values not stored";
      if (station.lines_not_stored)
        std::cout << ", " << station.lines_not_stored << (station.lines_not_stored == 1 ? " line" : " lines")
                  << " not stored";
      if (!station.location_file.empty()) std::cout << "; " << station.location_file << ": written";
      if (!station.location_problem.empty()) std::cout << "; " << station.location_problem;
      std::cout << '\n';
    }
    // The tally's values include the missing ones: 31 values with 2 missing print as "31 days" and
    // "(2 missing)", leaving 29 real readings.
    for (const auto& [element, tally] : station.elements)
      std::cout << "    " << element << ": " << tally.values << " days of "
                << years_text(tally.first_year, tally.last_year) << " (" << tally.missing << " missing)\n";
  }
  if (!result.elements_not_stored.empty()) {
    std::cout << "  Elements not stored:";
    for (const auto& [element, count] : result.elements_not_stored)
      std::cout << ' ' << element << " (" << count << (count == 1 ? " line)" : " lines)");
    std::cout << '\n';
  }
  // Stands outside the chain below, so it can appear together with one of its messages. Lines with
  // errors do not change the exit status by themselves.
  const std::size_t errors = result.lines_with_errors;
  if (errors)
    std::cerr << "stationwx_import: " << errors << (errors == 1 ? " line" : " lines")
              << " with errors (see above)\n";
  // At most one of these messages appears, so the order matters: a filter that matched nothing
  // comes first, even for a file without station lines, and a folder that cannot be written is
  // named before the databases that failed. The last three also need values_not_stored to be zero,
  // because values taken back were already reported above.
  if (!filter.empty() && result.matching == 0)
    std::cerr << "stationwx_import: no line of station \"" << filter << "\" in " << station_file << '\n';
  else if (result.lines == 0)
    std::cerr << "stationwx_import: " << station_file << ": no station lines\n";
  else if (result.values_stored == 0 && result.values_not_stored == 0 && !result.folder_problem.empty())
    std::cerr << "stationwx_import: nothing was stored: " << folder << ": the folder cannot be written ("
              << result.folder_problem << ")\n";
  else if (result.values_stored == 0 && result.values_not_stored == 0 && result.write_failed)
    std::cerr
        << "stationwx_import: nothing was stored; a station's database could not be written (see above)\n";
  else if (result.values_stored == 0 && result.values_not_stored == 0)
    std::cerr << "stationwx_import: " << station_file << ": no line gave a daily value to store\n";
  // Storing something is not enough: 300 values stored with one location file missing still gives
  // 1.
  return result.values_stored > 0 && !result.read_failed && !result.write_failed &&
                 result.location_files_missing == 0
             ? 0
             : 1;
}

}  // namespace

int main(int argc, char** argv)
{
  platform::start_program();
  const platform::Command_line command = platform::read_command_line(argc, argv, program_info);
  // Must come before the operands are used: operands[2] is read below without a check of its own.
  if (command.exit_status) return *command.exit_status;
  const std::string& station_file = command.operands[2];
  const std::string filter = command.operands.size() > 3 ? command.operands[3] : std::string();

  const std::string suite = AG_suite_paths::find_suite_folder("QWD/convert");
  const AG_suite_paths layout(WREN::Directory_name(suite + "/QWD"));
  // Creates the suite's folders as it is built, so they are made even if the station file then
  // turns out to be unusable.
  const Simulation_paths paths(layout);

  // Declared before the importer, which keeps a reference to it, so that it is destroyed after the
  // importer.
  Console_import_reporter reporter(program_info.name.c_str());
  stationwx_import_format_convertor importer(station_file, reporter);
  // Has to precede convert, which writes location files only for stations known from this list.
  importer.load_NCDC_station_list(paths.NCDC_sodstn_txt);
  const Station_import_result result = importer.convert(filter);
  // Without a start there are no stations or counts to sum up, so the summary is skipped and the
  // run counts as failed.
  if (!result.started) return 1;
  return summary(result, station_file, filter);
}
