#include "screen_picture.h"

#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <dlfcn.h>
#include <wx/app.h>
#include <wx/toplevel.h>
#include <wx/utils.h>

#include <chrono>
#include <cstddef>
#include <cstring>

namespace gui_test {

namespace {

std::uint8_t channel(unsigned long pixel, unsigned long mask)
{
  return mask == 0 ? 0 : static_cast<std::uint8_t>((pixel & mask) >> __builtin_ctzl(mask));
}

// The few calls of the toolkit's frame clock (GDK) that tell when a frame has been drawn,
// found in the toolkit the program already runs on, so that the tests need no development
// files of it. Each top-level window has a clock; a frame lays out and draws everything the
// window had to draw when it began, all in one step of the event loop.
struct Frame_clock {
  using Clock_of = void* (*)(void* widget);
  using Counter = std::int64_t (*)(void* clock);
  using Request = void (*)(void* clock, int phases);
  Clock_of clock_of = nullptr;  // gtk_widget_get_frame_clock
  Counter counter = nullptr;    // gdk_frame_clock_get_frame_counter: frames begun so far
  Request request = nullptr;    // gdk_frame_clock_request_phase
  static constexpr int paint_phase = 1 << 4;
};

// Lets the toolkit handle its events until `done` holds or `end` has passed.
template <class Done, class Time>
bool pump_until(Done done, Time end)
{
  while (!done()) {
    if (std::chrono::steady_clock::now() > end) return false;
    wxTheApp->Yield(true);
    wxMilliSleep(2);
  }
  return true;
}

const Frame_clock& frame_clock()
{
  static const Frame_clock calls = [] {
    Frame_clock c;
    c.clock_of = reinterpret_cast<Frame_clock::Clock_of>(dlsym(RTLD_DEFAULT, "gtk_widget_get_frame_clock"));
    c.counter =
        reinterpret_cast<Frame_clock::Counter>(dlsym(RTLD_DEFAULT, "gdk_frame_clock_get_frame_counter"));
    c.request = reinterpret_cast<Frame_clock::Request>(dlsym(RTLD_DEFAULT, "gdk_frame_clock_request_phase"));
    return c;
  }();
  return calls;
}

}  // namespace

std::vector<std::uint8_t> screen_pixels(int x, int y, int width, int height)
{
  std::vector<std::uint8_t> pixels;
  if (width <= 0 || height <= 0) return pixels;
  // One connection serves every picture of the test program.
  static Display* const display = XOpenDisplay(nullptr);
  if (!display) return pixels;
  XImage* image = XGetImage(display, DefaultRootWindow(display), x, y, static_cast<unsigned>(width),
                            static_cast<unsigned>(height), AllPlanes, ZPixmap);
  if (image) {
    pixels.resize(static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 3);
    std::uint8_t* out = pixels.data();
    // Pixels of 32 bits are read from the image's memory; other depths one by one.
    const bool direct = image->bits_per_pixel == 32 && image->byte_order == LSBFirst;
    for (int row = 0; row < height; ++row) {
      const char* line = image->data + static_cast<std::ptrdiff_t>(row) * image->bytes_per_line;
      for (int column = 0; column < width; ++column) {
        unsigned long p = 0;
        if (direct) {
          std::uint32_t value;
          std::memcpy(&value, line + static_cast<std::ptrdiff_t>(column) * 4, 4);
          p = value;
        } else {
          p = XGetPixel(image, column, row);
        }
        *out++ = channel(p, image->red_mask);
        *out++ = channel(p, image->green_mask);
        *out++ = channel(p, image->blue_mask);
      }
    }
    XDestroyImage(image);
  }
  return pixels;
}

bool draw_without_animation()
{
  using Default_settings = void* (*)();
  using Set_properties = void (*)(void* object, const char* first, ...);
  const auto settings = reinterpret_cast<Default_settings>(dlsym(RTLD_DEFAULT, "gtk_settings_get_default"));
  const auto set = reinterpret_cast<Set_properties>(dlsym(RTLD_DEFAULT, "g_object_set"));
  void* object = settings ? settings() : nullptr;
  if (!object || !set) return false;
  set(object, "gtk-cursor-blink", 0, "gtk-enable-animations", 0, static_cast<const char*>(nullptr));
  return true;
}

bool drawn(wxWindow& window, double seconds)
{
  wxWindow* top = wxGetTopLevelParent(&window);
  Display* display = wxGetX11Display();
  const Frame_clock& calls = frame_clock();
  if (!top || !top->IsShownOnScreen() || !display || !calls.clock_of || !calls.counter || !calls.request)
    return false;
  void* clock = calls.clock_of(top->GetHandle());
  if (!clock) return false;
  const auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
  // What the server has sent the toolkit is read in (a round trip), and everything the
  // program has pending is handled; then a frame is asked for and drawn. A frame whose
  // handling left more to do is followed by another.
  for (;;) {
    XSync(display, False);
    if (!pump_until([] { return !wxTheApp->Pending() && !wxTheApp->HasPendingEvents(); }, end)) return false;
    const std::int64_t before = calls.counter(clock);
    calls.request(clock, Frame_clock::paint_phase);
    if (!pump_until([&] { return calls.counter(clock) > before; }, end)) return false;
    // The server has done the frame's drawing once it answers a request sent after it.
    XSync(display, False);
    if (!wxTheApp->Pending() && !wxTheApp->HasPendingEvents()) return true;
  }
}

}  // namespace gui_test
