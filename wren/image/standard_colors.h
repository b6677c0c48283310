#pragma once
// The class library's named colours, one table for every program that draws with them:
// the graph viewer's plots and legends, and the texture triangle and grid plotters.
#include "wren/image/color_ramp.h"

namespace WREN::standard_color {

inline constexpr TColor Black = color_of(0, 0, 0);
inline constexpr TColor White = color_of(255, 255, 255);
inline constexpr TColor Gray = color_of(128, 128, 128);
inline constexpr TColor LtGray = color_of(192, 192, 192);
inline constexpr TColor LtRed = color_of(255, 0, 0);
inline constexpr TColor LtGreen = color_of(0, 255, 0);
inline constexpr TColor LtBlue = color_of(0, 0, 255);
inline constexpr TColor LtYellow = color_of(255, 255, 0);
inline constexpr TColor LtMagenta = color_of(255, 0, 255);
inline constexpr TColor LtCyan = color_of(0, 255, 255);

}  // namespace WREN::standard_color
