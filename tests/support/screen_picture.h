#pragma once
// What the display server shows, read over an X connection of the test's own: the pixels
// the user sees, after the toolkit has handed over its drawing (the toolkit's own screen
// device may give back a picture from before its last drawing); and the wait until the
// toolkit has handed over all it had to draw.
#include <cstdint>
#include <vector>

class wxWindow;

namespace gui_test {

// The screen's pixels in the rectangle, red, green and blue bytes row by row; empty when
// the display cannot be read.
std::vector<std::uint8_t> screen_pixels(int x, int y, int width, int height);

// Makes what the toolkit draws depend on the state of the windows alone: no blinking caret
// and no animated change (a focus mark that fades in), so that a picture taken once a frame
// is drawn shows how the windows look. False when the toolkit's settings cannot be reached.
bool draw_without_animation();

// Lets the toolkit handle what is pending for the program, then waits until it has drawn
// a whole frame of `window`'s top-level window after that and the display server has done
// the drawing, so that a picture taken next shows all of it. False when that did not happen
// within `seconds` (only a hang takes that long) or the window is not shown.
bool drawn(wxWindow& window, double seconds = 60.0);

}  // namespace gui_test
