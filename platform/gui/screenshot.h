#pragma once
// A picture of a window as the screen shows it, for the tools that let a person look at
// the suite's windows under a virtual display.
#include <string>

class wxWindow;

namespace platform::gui {

// Copies the window's rectangle of the screen into a PNG file. False, with nothing
// written, when the file cannot be written.
[[nodiscard]] bool save_screenshot(wxWindow& window, const std::string& png_path);

}  // namespace platform::gui
