// USGS elevation models built field by field as the standard lays them out: records with
// and without line ends, units, spacing, voids and damaged profiles.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "tests/support/temp_tree.h"
#include "wren/gis/grid/dem.h"

using namespace WREN;

namespace {

std::string right(const std::string& text, size_t width) { return std::string(width - text.size(), ' ') + text; }
std::string i6(long v) { return right(std::to_string(v), 6); }
std::string d24(double v)
{
  char text[40];
  std::snprintf(text, sizeof text, "%.15E", v);
  std::string s = text;
  s[s.find('E')] = 'D';
  return right(s, 24);
}
std::string e12(double v)
{
  char text[20];
  std::snprintf(text, sizeof text, "%.6E", v);
  return right(text, 12);
}

struct Dem_spec {
  double west = 0, south = 0, east = 90, north = 60;
  double spacing[3] = {30, 30, 1};
  int plane_units = 2;      // metres
  int elevation_units = 2;  // metres
  // One column of samples per profile, south first; each profile starts at y = south.
  std::vector<std::vector<long>> profiles = {{100, 101, 102}, {200, 201, 202}, {300, 301, 302}, {400, 401, 402}};
  int first_profile_number = 1;
  bool line_ends = true;
};

// Record A in its 1024 bytes, then one record B per profile: each record followed by a line
// end, or padded with blanks to whole 1024-byte blocks.
std::string dem_file(const Dem_spec& s)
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
  return file;
}

std::vector<std::vector<int>> rows_of(const GIS_grid_int16& g)
{
  std::vector<std::vector<int>> out(g.get_rows());
  for (int r = 0; r < g.get_rows(); ++r)
    for (int c = 0; c < g.get_cols(); ++c) out[r].push_back(g.get_at(r, c));
  return out;
}

class Dem_test : public ::testing::Test {
 protected:
  Temp_tree tree;
  GIS_digital_elevation_model read(const Dem_spec& spec, bool expect_success = true)
  {
    tree.write("test.dem", dem_file(spec));
    GIS_digital_elevation_model dem(DEM_filename(tree.path("test.dem")));
    EXPECT_EQ(dem.read(), expect_success) << dem.get_error();
    return dem;
  }
};

}  // namespace

TEST_F(Dem_test, ThreeByFourExampleReadsWithAndWithoutLineEndsNorthernmostSampleFirst)
{
  for (bool line_ends : {true, false}) {
    SCOPED_TRACE(line_ends ? "line ends" : "1024-byte records");
    Dem_spec spec;
    spec.line_ends = line_ends;
    const GIS_digital_elevation_model dem = read(spec);
    EXPECT_EQ(dem.get_rows(), 3);
    EXPECT_EQ(dem.get_cols(), 4);
    EXPECT_EQ(dem.get_cell_size(), 30.f);
    EXPECT_EQ(dem.get_no_data_value(), 0);
    EXPECT_EQ(rows_of(dem), (std::vector<std::vector<int>>{
                                {102, 202, 302, 402}, {101, 201, 301, 401}, {100, 200, 300, 400}}));
    EXPECT_EQ(dem.description.substr(0, 25), "HAND MADE TEST QUADRANGLE");
    EXPECT_EQ(dem.originating_agency, MAC);
    EXPECT_EQ(dem.ground_system, UTM);
    EXPECT_EQ(dem.ground_zone, 15);
    EXPECT_EQ(dem.profile_dimension[1], 4);
  }
}

TEST_F(Dem_test, AProfileLongerThanOneBlockReadsAcrossTheBlockPadding)
{
  Dem_spec spec;
  spec.east = 0;
  spec.north = 30 * 199;
  spec.profiles = {std::vector<long>(200)};
  for (long i = 0; i < 200; ++i) spec.profiles[0][i] = 1000 + i;
  spec.line_ends = false;
  const GIS_digital_elevation_model dem = read(spec);
  ASSERT_EQ(dem.get_rows(), 200);
  EXPECT_EQ(dem.get_at(0, 0), 1199);
  EXPECT_EQ(dem.get_at(199 - 146, 0), 1146) << "the first sample of the second block";
  EXPECT_EQ(dem.get_at(199, 0), 1000);
}

TEST_F(Dem_test, ElevationsAreScaledConvertedFromFeetAndVoidsStayNoData)
{
  Dem_spec feet;
  feet.elevation_units = 1;
  feet.profiles = {{1000, -32767, 1}, {-1000, 2, 3}, {4, 5, 6}, {7, 8, 9}};
  EXPECT_EQ(read(feet).get_at(2, 0), 304) << "1000 feet";
  EXPECT_EQ(read(feet).get_at(1, 0), 0) << "a void";
  EXPECT_EQ(read(feet).get_at(2, 1), -304);

  Dem_spec decimetres;
  decimetres.spacing[2] = 0.1;
  decimetres.profiles = {{1234, 1230, 99999}, {-32767, 2, 3}, {4, 5, 6}, {7, 8, 9}};
  const GIS_digital_elevation_model dem = read(decimetres);
  EXPECT_EQ(dem.get_at(2, 0), 123);
  EXPECT_EQ(dem.get_at(1, 0), 123);
  EXPECT_EQ(dem.get_at(0, 0), 9999);
  EXPECT_EQ(dem.get_at(2, 1), 0);
}

TEST_F(Dem_test, CellSizeComesFromTheSpacingInMetres)
{
  struct Case {
    int plane_units;
    double spacing;
    float cell_size;
  } cases[] = {{2, 10, 10.f}, {1, 30, 9.144f}, {3, 30, 30.f}};
  for (const Case& c : cases) {
    Dem_spec spec;
    spec.plane_units = c.plane_units;
    spec.spacing[0] = spec.spacing[1] = c.spacing;
    spec.east = 3 * c.spacing;
    spec.north = 2 * c.spacing;
    EXPECT_EQ(read(spec).get_cell_size(), c.cell_size) << c.plane_units;
  }
}

TEST_F(Dem_test, ThreeArcSecondEdgesSnapToTheSampleSpacing)
{
  Dem_spec spec;
  spec.plane_units = 3;
  spec.spacing[0] = spec.spacing[1] = 3;
  spec.west = -3602;
  spec.east = -3591;
  spec.south = 0;
  spec.north = 6;
  const GIS_digital_elevation_model dem = read(spec);
  EXPECT_EQ(dem.comp, 2.0);
  EXPECT_EQ(dem.get_cols(), 4) << "west -3602 snaps to -3600";
  EXPECT_EQ(dem.get_rows(), 3);
  EXPECT_EQ(dem.get_at(0, 3), 402);
}

TEST_F(Dem_test, DamagedFilesFailNamingTheFileAndKeepWhatWasRead)
{
  Dem_spec misnumbered;
  misnumbered.first_profile_number = 2;
  GIS_digital_elevation_model dem = read(misnumbered, false);
  EXPECT_NE(dem.get_error().find("profile 1: record B is numbered 2"), std::string::npos) << dem.get_error();
  EXPECT_EQ(rows_of(dem), std::vector<std::vector<int>>(3, std::vector<int>(4, 0)));

  for (double spacing : {0.0, 0.5}) {
    Dem_spec bad;
    bad.spacing[0] = spacing;
    dem = read(bad, false);
    EXPECT_NE(dem.get_error().find("test.dem record A: the sample spacing"), std::string::npos) << dem.get_error();
  }

  Dem_spec huge;
  huge.east = 1e7;
  dem = read(huge, false);
  EXPECT_NE(dem.get_error().find("not 1 to 32767"), std::string::npos) << dem.get_error();

  Dem_spec cut;
  std::string text = dem_file(cut);
  tree.write("cut.dem", text.substr(0, text.size() - 20));
  GIS_digital_elevation_model cut_dem(DEM_filename(tree.path("cut.dem")));
  EXPECT_FALSE(cut_dem.read());
  EXPECT_NE(cut_dem.get_error().find("cut.dem profile 4"), std::string::npos) << cut_dem.get_error();
  EXPECT_EQ(cut_dem.get_at(0, 2), 302) << "earlier profiles stay";

  tree.write("tiny.dem", "x");
  GIS_digital_elevation_model tiny(DEM_filename(tree.path("tiny.dem")));
  EXPECT_FALSE(tiny.read());
  GIS_digital_elevation_model none(DEM_filename(tree.path("none.dem")));
  EXPECT_FALSE(none.read());
  EXPECT_EQ(none.get_rows(), 0);
}
