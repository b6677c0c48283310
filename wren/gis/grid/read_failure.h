#pragma once
// How the grid readers open their files and what they tell their caller when reading fails.
// A file is opened only when it is a regular file, so that a folder, a pipe or a device
// named as a grid is refused rather than waited on. Reading can still fail by an exception
// rather than by a result: the C++ stream library throws on a failed read(2) of a file
// buffer (an input/output error), and a large grid can fail to allocate. Each reader catches
// those at its entry and reports the reason with the file's name.
#include <exception>
#include <fstream>
#include <new>
#include <string>
#include <system_error>

namespace WREN {

// Opens `name` (found as Windows would find it) into `in` for reading when it is a regular
// file, after settling what a save of it that did not finish left (the user told through
// the prompter). Empty when it is open; otherwise "cannot open the <what> <name>: <reason>",
// or "cannot read the <what> <name>: <why>" when a save that did not finish may have cut it
// short.
std::string open_grid_file(std::filebuf& in, const std::string& what, const std::string& name);

// The system's reason for a stream failure ("Input/output error"), "not enough memory" for a
// failed allocation, otherwise the exception's own text.
inline std::string failure_reason(const std::exception& failure)
{
  if (const auto* system = dynamic_cast<const std::system_error*>(&failure)) return system->code().message();
  if (dynamic_cast<const std::bad_alloc*>(&failure)) return "not enough memory";
  return failure.what();
}

}  // namespace WREN
