#pragma once
// Runs a converter as a user would: a child process in a working folder, its standard output
// and error caught in files of that folder, and a temporary folder per test.
#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "platform/os/process.h"
#include "tests/support/temp_tree.h"

namespace converter_test {

namespace fs = std::filesystem;


inline std::string program(const char* name)
{
  return std::string(AGRO_SUITE_DIR) + "/QWD/convert/" + name;
}

inline std::string read_file(const fs::path& path)
{
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

inline void write_file(const fs::path& path, const std::string& text)
{
  fs::create_directories(path.parent_path());
  std::ofstream(path, std::ios::binary) << text;
}

struct Program_output {
  bool started = false;
  int exit_status = -1;
  std::string out;
  std::string err;
};

// Standard output and error of the child go to files in `folder`; the test's own streams are
// put back afterwards. The suite folder is `suite` (AGROTOPE_HOME), so the programs never look
// at the build's own suite folder for their station list.
inline Program_output run(const char* name, const std::vector<std::string>& args, const fs::path& folder,
                          const fs::path& suite)
{
  std::vector<std::string> argv{program(name)};
  argv.insert(argv.end(), args.begin(), args.end());
  const fs::path out_path = folder / ".stdout", err_path = folder / ".stderr";
  std::fflush(stdout);
  std::fflush(stderr);
  const int saved_out = ::dup(1), saved_err = ::dup(2);
  const int out_fd = ::open(out_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
  const int err_fd = ::open(err_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
  ::dup2(out_fd, 1);
  ::dup2(err_fd, 2);
  ::setenv("AGROTOPE_HOME", suite.c_str(), 1);
  const platform::Process_result result = platform::run_process(argv, folder.string());
  ::unsetenv("AGROTOPE_HOME");
  ::dup2(saved_out, 1);
  ::dup2(saved_err, 2);
  for (int fd : {saved_out, saved_err, out_fd, err_fd}) ::close(fd);
  Program_output output;
  output.started = result.started;
  output.exit_status = result.exited ? result.exit_status : -1;
  output.out = read_file(out_path);
  output.err = read_file(err_path);
  fs::remove(out_path);
  fs::remove(err_path);
  return output;
}

}  // namespace converter_test
