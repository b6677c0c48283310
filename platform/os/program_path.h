#pragma once
// The running program's own path, as the suite folder layout is derived from it.
#include <string>

namespace platform {

// Absolute path of the running executable ("/opt/suite/agrotope/agdesk"); empty when it
// cannot be read.
std::string program_path();
// The folder that holds the running executable, without a trailing "/".
std::string program_folder();

// Programs on this system carry no ".exe"; composed program names append this.
inline constexpr const char* program_extension = "";

}  // namespace platform
