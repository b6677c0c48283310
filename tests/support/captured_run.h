#pragma once
// Runs a program as a user would: a child process started in a working folder, its standard
// output and error caught in two files of that folder, or of another folder where the
// program's own may not be written (removed afterwards), the test's own streams put back
// once it has ended.
#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/os/process.h"
#include "tests/support/files.h"

struct Program_output {
  bool started = false;
  int exit_status = -1;  // -1 when the program did not end by itself
  std::string out;
  std::string err;
};

inline Program_output run_captured(const std::vector<std::string>& argv, const std::string& folder,
                                   const std::string& capture_folder = {})
{
  const std::filesystem::path captured = capture_folder.empty() ? folder : capture_folder;
  const std::filesystem::path out_path = captured / ".stdout";
  const std::filesystem::path err_path = captured / ".stderr";
  std::fflush(stdout);
  std::fflush(stderr);
  const int saved_out = ::dup(1), saved_err = ::dup(2);
  const int out_fd = ::open(out_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
  const int err_fd = ::open(err_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
  ::dup2(out_fd, 1);
  ::dup2(err_fd, 2);
  const platform::Process_result result = platform::run_process(argv, folder);
  ::dup2(saved_out, 1);
  ::dup2(saved_err, 2);
  for (int fd : {saved_out, saved_err, out_fd, err_fd}) ::close(fd);
  Program_output output;
  output.started = result.started;
  output.exit_status = result.exited ? result.exit_status : -1;
  output.out = file_text(out_path);
  output.err = file_text(err_path);
  std::error_code ignored;
  std::filesystem::remove(out_path, ignored);
  std::filesystem::remove(err_path, ignored);
  return output;
}
