// Test child: writes one line to standard output, then LINES lines "TEXT 1" to "TEXT LINES"
// to standard error (TEXT defaults to "problem"), and exits with STATUS.
//
//   error_writer LINES STATUS [TEXT]
#include <cstdio>
#include <cstdlib>

int main(int argc, char** argv)
{
  if (argc < 3) return 100;
  const long lines = std::strtol(argv[1], nullptr, 10);
  const char* text = argc > 3 ? argv[3] : "problem";
  std::printf("standard output\n");
  std::fflush(stdout);
  for (long i = 1; i <= lines; ++i) std::fprintf(stderr, "%s %ld\n", text, i);
  return std::atoi(argv[2]);
}
