#pragma once
// USGS elevation model files made in tests, field by field as the standard lays them out.
#include <cstdio>
#include <string>
#include <vector>

namespace dem_fixture {

inline std::string right(const std::string& text, size_t width)
{
  return std::string(width - text.size(), ' ') + text;
}
inline std::string i6(long v)
{
  return right(std::to_string(v), 6);
}
inline std::string d24(double v)
{
  char text[40];
  std::snprintf(text, sizeof text, "%.15E", v);
  std::string s = text;
  s[s.find('E')] = 'D';
  return right(s, 24);
}
inline std::string e12(double v)
{
  char text[20];
  std::snprintf(text, sizeof text, "%.6E", v);
  return right(text, 12);
}

struct Dem_recipe {
  double west = 0, south = 0, east = 90, north = 60;
  double spacing[3] = {30, 30, 1};
  int plane_units = 2;      // metres
  int elevation_units = 2;  // metres
  // One column of samples per profile, south first; each profile starts at y = south.
  std::vector<std::vector<long>> profiles = {
      {100, 101, 102}, {200, 201, 202}, {300, 301, 302}, {400, 401, 402}};
  int first_profile_number = 1;
  bool line_ends = true;
  bool byte_order_mark = false;  // a UTF-8 one before record A, as a Windows editor saves it
};

// Record A in its 1024 bytes, then one record B per profile: each record followed by a line
// end, or padded with blanks to whole 1024-byte blocks.
inline std::string dem_file(const Dem_recipe& s)
{
  std::string a(1024, ' ');
  auto put = [&a](size_t column, const std::string& text) { a.replace(column - 1, text.size(), text); };
  put(1, "HAND MADE TEST QUADRANGLE");
  put(136, "1");
  put(141, "MAC ");
  put(145, i6(1) + i6(1) + i6(1) + i6(15));
  for (int i = 0; i < 15; ++i) put(169 + 24 * i, d24(0));
  put(529, i6(s.plane_units) + i6(s.elevation_units) + i6(4));
  const double corners[8] = {s.west, s.south, s.west, s.north, s.east, s.north, s.east, s.south};
  for (int i = 0; i < 8; ++i) put(547 + 24 * i, d24(corners[i]));
  put(739, d24(0) + d24(500) + d24(0));
  put(811, i6(0) + e12(s.spacing[0]) + e12(s.spacing[1]) + e12(s.spacing[2]));
  put(853, i6(1) + i6(static_cast<long>(s.profiles.size())));

  auto end_record = [&s](std::string& record) {
    if (s.line_ends)
      record += "\n";
    else
      record.resize((record.size() + 1023) / 1024 * 1024, ' ');
  };
  std::string file = s.line_ends ? a.substr(0, 864) : a;
  end_record(file);
  for (size_t k = 0; k < s.profiles.size(); ++k) {
    std::string b = i6(1) + i6(static_cast<long>(k) + s.first_profile_number) +
                    i6(static_cast<long>(s.profiles[k].size())) + i6(1) + d24(s.west + k * s.spacing[0]) +
                    d24(s.south) + d24(0) + d24(0) + d24(500);
    for (long v : s.profiles[k]) b += i6(v);
    end_record(b);
    file += b;
  }
  return s.byte_order_mark ? "\xEF\xBB\xBF" + file : file;
}

}  // namespace dem_fixture
