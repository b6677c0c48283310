// Test child: for each argument NAME writes "NAME=value" to standard error, or "NAME unset"
// when its environment has no such variable, one line each, and exits 0.
#include <cstdio>
#include <cstdlib>

int main(int argc, char** argv)
{
  for (int i = 1; i < argc; ++i) {
    const char* value = std::getenv(argv[i]);
    if (value)
      std::fprintf(stderr, "%s=%s\n", argv[i], value);
    else
      std::fprintf(stderr, "%s unset\n", argv[i]);
  }
  return 0;
}
