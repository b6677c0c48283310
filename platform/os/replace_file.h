#pragma once
// Replacing a file's whole contents so that a crash or a failed write never leaves a mix:
// the text goes to a temporary file in the same folder, is flushed to disk and renamed over
// the old file, which keeps its permissions. A symbolic link is followed, so it stays a link.
#include <string>

namespace platform {

// False when anything failed; then the old file is as it was, no temporary file is left,
// and `error` (when given) says what failed and why.
bool replace_file_contents(const std::string& path, const std::string& text, std::string* error = nullptr);

}  // namespace platform
