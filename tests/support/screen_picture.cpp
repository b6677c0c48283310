#include "screen_picture.h"

#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <cstddef>
#include <cstring>

namespace gui_test {

namespace {

std::uint8_t channel(unsigned long pixel, unsigned long mask)
{
  return mask == 0 ? 0 : static_cast<std::uint8_t>((pixel & mask) >> __builtin_ctzl(mask));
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

}  // namespace gui_test
