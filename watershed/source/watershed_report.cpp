#include "watershed/source/watershed_report.h"

#include <cstdio>

void Console_watershed_report::status_line(std::string_view line)
{
  std::fwrite(line.data(), 1, line.size(), stdout);
  std::fputc('\n', stdout);
  std::fflush(stdout);
}
