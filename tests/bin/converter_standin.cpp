// Test stand-in for a converter of the suite: writes every argument it received, the
// program name first, each followed by a NUL byte, to the file named by the environment
// variable CONVERTER_STANDIN_RECORD (when set), then ends as CONVERTER_STANDIN_END says: a
// number is its exit status, "signal" ends it by SIGKILL; 0 when unset.
#include <signal.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

int main(int argc, char** argv)
{
  if (const char* record = std::getenv("CONVERTER_STANDIN_RECORD")) {
    std::FILE* out = std::fopen(record, "wb");
    if (!out) return 101;
    for (int i = 0; i < argc; ++i) std::fwrite(argv[i], 1, std::strlen(argv[i]) + 1, out);
    if (std::fclose(out) != 0) return 102;
  }
  const char* end = std::getenv("CONVERTER_STANDIN_END");
  if (!end) return 0;
  if (std::strcmp(end, "signal") == 0) raise(SIGKILL);
  return std::atoi(end);
}
