/*
 * Changes the process's working folder with chdir and turns each refusal into a message.
 */
#include "platform/os/working_folder.h"

#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace platform {

std::string change_working_folder(const std::string& native_path)
{
  const std::string what = "cannot make \"" + native_path + "\" the working folder: ";
  if (native_path.empty()) return what + "no folder named";
  // chdir would stop reading at the zero byte and could enter another folder.
  if (native_path.find('\0') != std::string::npos) return what + "the name holds a zero byte";
  if (::chdir(native_path.c_str()) == 0) return {};
  return what + std::strerror(errno);
}

}  // namespace platform
