#pragma once
// The one place where the suite changes the process's working folder: views that move it
// (the location view, the rotation view) and the folder names of the class library go
// through here, so that a refused change always comes back with the system's reason.
#include <string>

namespace platform {

// Makes `native_path` the working folder. Empty when it worked; otherwise a message naming
// the folder and the system's reason ("cannot make /x the working folder: No such file or
// directory"), and the working folder stays as it was.
[[nodiscard]] std::string change_working_folder(const std::string& native_path);

}  // namespace platform
