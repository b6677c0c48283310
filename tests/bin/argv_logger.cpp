// Stand-in for the companion programs that the main program starts (the weather generator,
// the graph viewer, the watershed editor): it only logs how it was started (see
// standin_log.h: AGRO_STANDIN_LOG names the log) and exits with ARGV_LOGGER_EXIT (0 when
// unset).
#include <cstdlib>

#include "tests/bin/standin_log.h"

int main(int argc, char** argv)
{
  append_standin_log(argc, argv);
  const char* status = std::getenv("ARGV_LOGGER_EXIT");
  return status ? std::atoi(status) : 0;
}
