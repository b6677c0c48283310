#pragma once
// What the export assistant does besides showing its form: the database and years it starts
// with, the argument vectors of the converters it starts, and what it tells the user about
// each run. Nothing here shows a window; the user is reached through the prompter.
//
// Every converter is started from an argument vector: a database name with blanks, quotes
// or ";" reaches the converter as one argument, as typed.
#include <cstddef>
#include <string>
#include <vector>

#include "platform/os/process.h"
#include "platform/ui/prompter.h"

// The form's texts at start: the database name (".QWD" in place of its extension; empty when
// none was given or chosen), the prefix of the per-year files and the two year texts.
struct Export_start {
  std::string database;
  std::string prefix;
  std::string first_year = "0";
  std::string last_year = "9999";
};

// From the command line [database [first-year [last-year]]]: the database named there, or,
// with no argument, the one the user picks in the file requester (a cancel leaves the name
// empty). Years not given keep the form's own "0" and "9999". Further arguments are ignored.
Export_start export_start(const std::vector<std::string>& args, platform::ui::Prompter& prompter);

// The database name with ".QWD" in place of any extension; an empty name stays empty.
std::string database_name_of(const std::string& name);
// The first four characters of the name part (no folder, no extension); a character of
// several UTF-8 bytes counts as one.
std::string prefix_of(const std::string& database);

// The format codes of the product converter by the selected item of the format list: "NONE"
// for no selection (-1), then "DPT", "DPTR", "DPTRDW" and "DPTRHW".
const char* agrotope_format_code(int selected_item);

// The per-year file the product converter writes for the last year: the database's folder,
// the prefix followed by the four-digit year (the last-year text read as a number kept in 16
// bits) and ".GEN". An empty database name counts as "noname.dat".
std::string agrotope_per_year_filename(const std::string& database, const std::string& prefix,
                                       const std::string& last_year_text);

// [converter, "export", database, first, last], as the RZWQM and NOAA MET converters take it.
std::vector<std::string> single_database_argv(const std::string& converter, const std::string& database,
                                              const std::string& first_year, const std::string& last_year);
// [converter, "export", database, per-year file, first, last, format code] for the product
// converter.
std::vector<std::string> agrotope_argv(const std::string& converter, const std::string& database,
                                       const std::string& prefix, const std::string& first_year,
                                       const std::string& last_year, int selected_format);

// The message shown after a converter ran: "Export complete" only when it started and ended
// by itself with status 0; otherwise a failure that names the program and the reason or the
// status it ended with. What the converter wrote to its standard error follows (the first
// error_lines_shown lines, then "... and N more"): its reason for a failure, its warnings
// after a complete export, which is then shown with the warning icon.
struct Export_report {
  bool complete = false;
  platform::ui::Icon icon = platform::ui::Icon::none;
  std::string caption;
  std::string text;
};
Export_report judge_export(const std::string& converter, const platform::Process_result& result);

inline constexpr std::size_t error_lines_shown = 20;
// The lines of a converter's standard error as the message shows them, one per line: blank
// lines dropped, a line rewritten in place ("\r") as it was last written, very long lines
// shortened; after error_lines_shown lines, "... and N more" ("... and more than N more" when
// the output had been cut). Empty when it wrote nothing.
std::string converter_error_lines(const std::string& error_output, bool cut);

inline constexpr const char* export_complete_caption = "Export complete";
inline constexpr const char* export_complete_text =
    "Export complete. Press the [Close] button to exit the export utility";
inline constexpr const char* export_failed_caption = "Export failed";
inline constexpr const char* database_requester_title = "Choose the QWD database to export";
