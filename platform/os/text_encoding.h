#pragma once
// Texts are kept as the bytes the files hold; the suite's old files are Windows-1252.
// They are turned into UTF-8 only where they are shown.
#include <string>
#include <string_view>

namespace platform {

// Windows-1252 bytes as UTF-8 (the five unassigned bytes become U+FFFD).
std::string cp1252_to_utf8(std::string_view text);

}  // namespace platform
