/*
 * Prepares an export run and judges its outcome, without showing the form. export_start turns the
 * command line, or the user's pick in the requester, into the texts the form starts with. The argv
 * functions then turn those texts and the chosen format into the argument vector of one converter.
 * Once the process has ended, judge_export folds its result and its cleaned-up standard error into
 * one message. The functions keep no state between calls, so they depend on each other only
 * through the values passed.
 */
#include "convert/transfer_assistant/export_run.h"

#include <cstring>

#include "platform/os/c_numbers.h"
#include "wren/file_sys/file_name.h"
#include "wren/tqlabmod/weather/location.h"

namespace {

// The length of the UTF-8 sequence that starts with `lead`, or 0 when it starts none.
std::size_t utf8_length(unsigned char lead)
{
  // 0x80 to 0xBF only continue a sequence, 0xC0 and 0xC1 would start overlong forms, and bytes
  // above 0xF4 lie beyond Unicode's last code point, so all of these give 0.
  if (lead < 0x80) return 1;
  if (lead >= 0xC2 && lead <= 0xDF) return 2;
  if (lead >= 0xE0 && lead <= 0xEF) return 3;
  if (lead >= 0xF0 && lead <= 0xF4) return 4;
  return 0;
}

// The first `count` characters: UTF-8 sequences count as one character, other bytes (names
// from Windows-1252) one each.
std::string first_characters(const std::string& text, std::size_t count)
{
  std::size_t at = 0;
  for (std::size_t n = 0; n < count && at < text.size(); ++n) {
    std::size_t length = utf8_length(static_cast<unsigned char>(text[at]));
    // A sequence cut off by the end of the text, or lacking a continuation byte, is not whole. Its
    // lead byte then counts as one character and the scan goes on at the next byte, so `at` moves
    // on in every round and cannot pass the end.
    bool whole = length > 0 && at + length <= text.size();
    for (std::size_t k = 1; whole && k < length; ++k)
      whole = (static_cast<unsigned char>(text[at + k]) & 0xC0) == 0x80;
    at += whole ? length : 1;
  }
  return text.substr(0, at);
}

// What a failure to start says after the program's name ("cannot start X: reason").
std::string reason_of(const std::string& error)
{
  // The last ": " is the one that counts, so a program name that holds ": " itself does not end up
  // in the reason. Text without the separator is returned whole.
  const std::size_t colon = error.rfind(": ");
  return colon == std::string::npos ? error : error.substr(colon + 2);
}

}  // namespace

std::string database_name_of(const std::string& name)
{
  // The name must stay empty here, because agrotope_per_year_filename takes an empty name as its
  // cue to use "noname.dat".
  if (name.empty()) return name;
  WREN::File_name database(name);
  database.set_ext(".QWD");
  return database.get();
}

std::string prefix_of(const std::string& database)
{
  return first_characters(WREN::File_name(database).get_file(), 4);
}

Export_start export_start(const std::vector<std::string>& args, platform::ui::Prompter& prompter)
{
  Export_start start;
  std::string name;
  if (!args.empty()) {
    name = args[0];
    if (args.size() > 1) start.first_year = args[1];
    if (args.size() > 2) start.last_year = args[2];
  } else {
    const platform::ui::File_request request(platform::ui::File_mode::open_one, database_requester_title, "",
                                             "", "QWD database|*.QWD");
    name = prompter.choose_files(request).path();
  }
  // The extension is settled first and the prefix is taken from the result, so both texts describe
  // the same database.
  start.database = database_name_of(name);
  start.prefix = prefix_of(start.database);
  return start;
}

const char* agrotope_format_code(int selected_item)
{
  static const char* const codes[] = {"NONE", "DPT", "DPTR", "DPTRDW", "DPTRHW"};
  // The shift by one puts "no selection" (-1) on codes[0] and item 3 on codes[4], "DPTRHW". An
  // item of 4 or more, or below -1, falls back to "NONE".
  const int index = selected_item + 1;
  return index >= 0 && index < 5 ? codes[index] : codes[0];
}

std::string agrotope_per_year_filename(const std::string& database, const std::string& prefix,
                                       const std::string& last_year_text)
{
  GEN_DAT_QWD_filename per_year(database.empty() ? std::string("noname.dat") : database);
  per_year.set_ext(".GEN");
  // The cast keeps the low 16 bits: 9999 passes unchanged, while 70000 would become 4464.
  per_year.set_prefix_year(prefix, static_cast<int16_t>(platform::read_int32(last_year_text)));
  return per_year.get();
}

std::vector<std::string> single_database_argv(const std::string& converter, const std::string& database,
                                              const std::string& first_year, const std::string& last_year)
{
  return {converter, "export", database, first_year, last_year};
}

std::vector<std::string> agrotope_argv(const std::string& converter, const std::string& database,
                                       const std::string& prefix, const std::string& first_year,
                                       const std::string& last_year, int selected_format)
{
  return {converter,
          "export",
          database,
          agrotope_per_year_filename(database, prefix, last_year),
          first_year,
          last_year,
          agrotope_format_code(selected_format)};
}

std::string converter_error_lines(const std::string& error_output, bool cut)
{
  // A line longer than this says what it has to say in its first part; the message box
  // would otherwise grow wider than the screen.
  constexpr std::size_t longest_line = 300;
  std::string shown;
  std::size_t lines = 0;
  std::size_t from = 0;
  while (from < error_output.size()) {
    std::size_t end = error_output.find('\n', from);
    if (end == std::string::npos) end = error_output.size();
    std::string line = error_output.substr(from, end - from);
    // At the last line `end` is the size of the text, so `from` lands beyond it and the loop ends.
    from = end + 1;
    while (!line.empty() && line.back() == '\r') line.pop_back();
    // Carriage returns at the end are already gone, or a line ending in "\r\n" would be erased
    // whole here. From "10%\r50%\r100%" only "100%" stays.
    const std::size_t rewritten = line.rfind('\r');
    if (rewritten != std::string::npos) line.erase(0, rewritten + 1);
    if (line.find_first_not_of(" \t") == std::string::npos) continue;
    ++lines;
    // Lines past the limit are still counted, though not shown, because the closing note needs
    // their number: 25 lines give 20 and "... and 5 more".
    if (lines > error_lines_shown) continue;
    if (line.size() > longest_line) line = line.substr(0, longest_line) + "...";
    if (!shown.empty()) shown += '\n';
    shown += line;
  }
  // Output cut short had more lines than were counted.
  if (lines > error_lines_shown)
    shown += std::string("\n... and ") + (cut ? "more than " : "") +
             std::to_string(lines - error_lines_shown) + " more";
  else if (cut && !shown.empty())
    shown += "\n... and more";
  return shown;
}

Export_report judge_export(const std::string& converter, const platform::Process_result& result)
{
  Export_report report;
  const std::string said = converter_error_lines(result.error_output, result.error_output_cut);
  // Success is tested before anything else. The failure cases further down run from the earliest
  // stage to the last: not started, ended with a status, ended by a signal, and finally a wait
  // that failed. A later case may assume that the earlier ones do not hold.
  if (result.succeeded()) {
    report.complete = true;
    report.caption = export_complete_caption;
    report.text = export_complete_text;
    if (!said.empty()) {
      report.icon = platform::ui::Icon::warning;
      report.text += "\n\nThe converter " + converter + " warned:\n" + said;
    }
    return report;
  }
  report.icon = platform::ui::Icon::error;
  report.caption = export_failed_caption;
  const std::string program = "The converter " + converter;
  if (!result.started)
    report.text = program + " could not be started: " + reason_of(result.error) + ".\nNothing was exported.";
  else if (result.exited)
    report.text = program + " ended with status " + std::to_string(result.exit_status) +
                  ": the export did not complete.";
  else if (result.signal != 0)
    report.text = program + " was ended by signal " + std::to_string(result.signal) + " (" +
                  strsignal(result.signal) + "): the export did not complete.";
  else
    report.text = program + " could not be waited for: " + reason_of(result.error) + ".";
  if (!said.empty()) report.text += "\n\n" + said;
  return report;
}
