#pragma once
// What the display server shows, read over an X connection of the test's own: the pixels
// the user sees, after the toolkit has handed over its drawing (the toolkit's own screen
// device may give back a picture from before its last drawing).
#include <cstdint>
#include <vector>

namespace gui_test {

// The screen's pixels in the rectangle, red, green and blue bytes row by row; empty when
// the display cannot be read.
std::vector<std::uint8_t> screen_pixels(int x, int y, int width, int height);

}  // namespace gui_test
