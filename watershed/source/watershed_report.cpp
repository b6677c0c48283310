#include "watershed/source/watershed_report.h"

#include <cstdio>

std::string readable_status_line(std::string_view line)
{
  if (line.size() <= readable_status_length) return std::string(line);
  size_t cut = readable_status_length;
  // Not inside a character of several bytes.
  while (cut > 0 && (static_cast<unsigned char>(line[cut]) & 0xC0) == 0x80) --cut;
  return std::string(line.substr(0, cut)) + " ... (" + std::to_string(line.size() - cut) +
         " more characters)";
}

void Console_watershed_report::status_line(std::string_view text)
{
  const std::string line = readable_status_line(text);
  std::fwrite(line.data(), 1, line.size(), stdout);
  std::fputc('\n', stdout);
  std::fflush(stdout);
}
