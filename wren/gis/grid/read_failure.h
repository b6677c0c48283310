#pragma once
// What a grid reader tells its caller when reading a file fails by an exception rather than
// by a result: the C++ stream library throws on a failed read(2) of a file buffer (a folder,
// an input/output error), and a large grid can fail to allocate. Each reader catches those
// at its entry and reports the reason with the file's name.
#include <exception>
#include <new>
#include <string>
#include <system_error>

namespace WREN {

// The system's reason for a stream failure ("Input/output error"), "not enough memory" for a
// failed allocation, otherwise the exception's own text.
inline std::string failure_reason(const std::exception& failure)
{
  if (const auto* system = dynamic_cast<const std::system_error*>(&failure)) return system->code().message();
  if (dynamic_cast<const std::bad_alloc*>(&failure)) return "not enough memory";
  return failure.what();
}

}  // namespace WREN
