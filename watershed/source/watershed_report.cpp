/*
 * Prints a run's status lines on standard output, shortening ordinary ones first and passing whole
 * ones through uncut.
 */
#include "watershed/source/watershed_report.h"

#include <cstdio>

#include "platform/os/text_encoding.h"

std::string readable_status_line(std::string_view line)
{
  if (line.size() <= readable_status_length) return std::string(line);
  // Not inside a character of several bytes.
  const size_t cut = platform::utf8_character_start(line, readable_status_length);
  // Sizes are in bytes: 1000 ASCII characters are cut at 300 and the note says 700.
  return std::string(line.substr(0, cut)) + " ... (" + std::to_string(line.size() - cut) +
         " more characters)";
}

void Console_watershed_report::status_line(std::string_view text)
{
  whole_status_line(readable_status_line(text));
}

void Console_watershed_report::whole_status_line(std::string_view line)
{
  // Written by length, because a string_view need not end in a null.
  std::fwrite(line.data(), 1, line.size(), stdout);
  std::fputc('\n', stdout);
  std::fflush(stdout);
}
