#pragma once
// The soil texture triangle, rasterised at whole percentages.
//
// Row r (0 to 100) stands for sand = 100 - r percent and holds r + 1 class letters (then a
// terminator); column c (0 to r) stands for clay = c percent, silt being the rest. The
// letters name the classes: A sand, B loamy sand, C sandy loam, D sandy clay loam, E loam,
// F silt loam, G clay loam, H silty clay loam, I silty clay, J clay, K sandy clay, L silt.
// Upper and lower case name the same class; the texture chart paints lower-case cells grey.
#include <array>

extern const std::array<std::array<char, 102>, 101> texture_triangle_data;
