// drainwick simulation-file [report-format-file [NOGRAPH]]
//
// The runoff model of one watershed cell. The watershed editor writes one simulation
// control file per cell and runs this program on it, in the file's folder; the program
// splits each day's effective precipitation into storm intervals, adds the cell's run-on
// and stores the sum as the cell's runoff in "<cell>/out.qwd", then reports the water
// balance, writes "annual.xls" in the simulation's output folder and appends the cell's
// total runoff to "runoff.txt" beside the simulation file. The cell's folder is opened
// without following a link, so that a link put in its place is never written through.
#include <filesystem>
#include <iostream>
#include <optional>
#include <string>
#include <system_error>
#include <vector>

#include "agrotope/cpp/file_kinds.h"
#include "platform/os/command_line.h"
#include "platform/os/durability.h"
#include "platform/os/folder_handle.h"
#include "platform/os/path_map.h"
#include "platform/os/program_start.h"
#include "platform/os/regular_file.h"
#include "watershed/source/drainwick/simple_model.h"
#include "wren/file_sys/file_name.h"

namespace {

// A wrong command line ends with 2 (platform/os/command_line.h).
enum Exit_status { balance_ok = 0, failed = 1, balance_error = 3 };

const platform::Program_usage program_info{
    "drainwick",
    "1.0",
    "usage: drainwick simulation-file [report-format-file [NOGRAPH]]",
    "Runs the runoff model of one watershed cell on its simulation control file (\".SIM\").\n"
    "Takes the command line every simulation model of the suite is started with: a report\n"
    "format file and \"NOGRAPH\" may follow the simulation file; the model writes no report\n"
    "and draws no graph, so it passes them over.\n"
    "Reads the location and weather the file names, the storm database named after the\n"
    "location (\"<location>.QWD\") when there is one, and the cell's run-on database\n"
    "\"<cell>/in.qwd\"; writes the cell's runoff database \"<cell>/out.qwd\" (replacing the\n"
    "one of an earlier run), \"annual.xls\" in the simulation's output folder, and appends\n"
    "the cell's total runoff (metres) to \"runoff.txt\" beside the simulation file.\n"
    "The balance closes when it is within 0.001 mm plus what 32-bit rounding of the storm\n"
    "and run-on intervals can lose of the water that entered the cell.\n"
    "Exit status: 0 when the water balance closes; 3 when it does not, after every file is\n"
    "written, with a line on standard error naming the cell, the balance and the water that\n"
    "entered; 1 when an input is missing or damaged or an output cannot be written (nothing\n"
    "is written for a missing input); 2 for a wrong command line.\n"
    "With AGRO_SCRATCH_OUTPUTS=1 in the environment (a watershed run sets it) the outputs\n"
    "are scratch: written alike, without waiting for the disk. With AGRO_OWN_WORKING_FOLDER=1\n"
    "(a watershed run sets it too) the working folder holds the run's files alone: a name\n"
    "missing there is not looked for in another letter case.\n"
    "  --help     this text;  --version  the program's version\n",
    1,
    3};

constexpr std::size_t most_messages = 10;

void report(const std::vector<std::string>& messages, const char* kind)
{
  for (std::size_t i = 0; i < messages.size() && i < most_messages; ++i)
    std::cerr << "drainwick: " << kind << messages[i] << '\n';
  if (messages.size() > most_messages)
    std::cerr << "drainwick: ... and " << messages.size() - most_messages << " more\n";
}

}  // namespace

int main(int argc, char** argv)
{
  // A write past the file size limit then fails and is reported like a full disk, and the
  // half-written runoff database is taken back, instead of the signal ending the program.
  platform::start_program();
  // A watershed run says through the environment that this cell's files are scratch: they
  // are then written without waiting for the disk, once per cell and simulated year.
  if (platform::scratch_outputs_requested()) platform::set_scratch_outputs(true);
  const platform::Command_line command = platform::read_command_line(argc, argv, program_info);
  if (command.exit_status) return *command.exit_status;
  const std::vector<std::string>& words = command.operands;
  if (words[0].empty()) return platform::usage_error(program_info, "the simulation file name is empty");
  if (words.size() == 3 && words[2] != "NOGRAPH")
    return platform::usage_error(program_info, "the word after the report format file can only be NOGRAPH");

  // The name is made absolute before the working folder changes to its folder, so that a
  // name with a relative folder still names the same file.
  const std::string native = platform::to_native_path(words[0]);
  WREN::File_name given(native.c_str(), "SIM", "Simulation control", "*.SIM");
  std::error_code error;
  // A simulation named without a folder lies in the working folder, which stays as it is:
  // a watershed run starts the model in the folder it holds open, and a path to it could
  // lead elsewhere by now.
  const bool in_working_folder = native.find('/') == std::string::npos;
  if (!in_working_folder && !given.is_qualified()) {
    const std::filesystem::path here = std::filesystem::current_path(error);
    if (error) {
      std::cerr << "drainwick: the working folder cannot be found: " << error.message() << '\n';
      return failed;
    }
    given.set(here.string() + "/" + given);
  }
  const SIM_filename sim_name(platform::resolve_path(given));
  const std::filesystem::file_status status = std::filesystem::status(sim_name.get(), error);
  if (!std::filesystem::is_regular_file(status)) {
    if (std::filesystem::exists(status))
      std::cerr << "drainwick: " << words[0] << ' ' << platform::regular_file_problem(sim_name.get()) << '\n';
    else
      std::cerr << "drainwick: " << words[0] << ": no such simulation file\n";
    return failed;
  }
  const WREN::Directory_name folder = sim_name.get_path(true);
  if (!in_working_folder && !folder.set_as_current_working_directory()) {
    std::cerr << "drainwick: " << folder << ": cannot be made the working folder\n";
    return failed;
  }
  const std::string output_folder =
      in_working_folder ? sim_name.get_file() : folder.qualify_to(sim_name.get_file());

  // A watershed run starts the model in its own "sim_run", which holds the run's files alone
  // and an entry or two for every cell: a name missing there (the weather of the year after
  // the simulation, looked for from the working folder too) is missing, not looked for in
  // another letter case by listing the folder, so a cell costs the same however many cells
  // the run has. Names beside the location file are found in any letter case as before.
  platform::Folder_handle run_folder;
  std::optional<platform::Names_as_written> run_names;
  if (platform::own_working_folder_requested()) {
    run_folder = platform::Folder_handle::open(".", error);
    if (run_folder.is_open()) run_names.emplace(run_folder);
  }

  simple_model model(sim_name, output_folder);
  const std::vector<std::string> problems = model.input_problems();
  if (!problems.empty()) {
    report(problems, "");
    std::cerr << "drainwick: nothing was run\n";
    return failed;
  }

  std::vector<std::string> errors, warnings;
  const bool ran = model.run(std::cout, errors, warnings);
  if (!ran) {
    report(warnings, "warning: ");
    std::cout << std::endl;
    report(errors, "");
    return failed;
  }
  const Runoff_totals& totals = model.get_totals();
  const bool balance_closes = totals.balance_closes();
  if (balance_closes)
    std::cout << "Balance ok.\n";
  else
    std::cout << "\nBalance error.\n";

  if (!model.validate(std::cout, errors)) {
    std::cout << std::flush;
    report(warnings, "warning: ");
    report(errors, "");
    return failed;
  }
  std::cout << "100% runoff model completed\n" << std::flush;
  // A watershed run tells the first line of a model's standard error with its status: the
  // balance comes first, before the warnings.
  if (!balance_closes)
    std::cerr << "drainwick: " << words[0] << ", cell " << model.ID << ": " << totals.balance_problem()
              << "; every file was written\n";
  report(warnings, "warning: ");
  return balance_closes ? balance_ok : balance_error;
}
