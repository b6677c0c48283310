#pragma once
// The log that the stand-ins of outside programs keep: with AGRO_STANDIN_LOG naming a file,
// each start appends one line, the working folder and then every argument from argv[0] on,
// separated by tabs, in one write so that programs started together do not mix lines.
#include <fcntl.h>
#include <unistd.h>

#include <cstdlib>
#include <string>

inline void append_standin_log(int argc, char** argv)
{
  const char* log = std::getenv("AGRO_STANDIN_LOG");
  if (!log || !*log) return;
  char cwd[4096];
  std::string line = ::getcwd(cwd, sizeof cwd) ? cwd : "?";
  for (int i = 0; i < argc; ++i) line += std::string("\t") + argv[i];
  line += "\n";
  const int fd = ::open(log, O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0666);
  if (fd < 0) return;
  (void)!::write(fd, line.data(), line.size());
  ::close(fd);
}
