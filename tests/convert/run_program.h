#pragma once
// Runs a converter as a user would: a child process in a working folder, its standard output
// and error caught in files of that folder, and a temporary folder per test.
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "tests/support/captured_run.h"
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

// Standard output and error of the child go to files in `folder`; the test's own streams are
// put back afterwards (files of `capture_folder` instead, when given). The suite folder is
// `suite` (AGROTOPE_HOME), so the programs never look at the build's own suite folder for
// their station list.
inline Program_output run(const char* name, const std::vector<std::string>& args, const fs::path& folder,
                          const fs::path& suite, const fs::path& capture_folder = {})
{
  std::vector<std::string> argv{program(name)};
  argv.insert(argv.end(), args.begin(), args.end());
  ::setenv("AGROTOPE_HOME", suite.c_str(), 1);
  Program_output output = run_captured(argv, folder.string(), capture_folder.string());
  ::unsetenv("AGROTOPE_HOME");
  return output;
}

}  // namespace converter_test
