// Damaged location files: seeded random changes to the station fixture (flipped bytes,
// cuts, repeated and dropped lines, huge numbers, unknown labels, very long lines) must
// read, name their weather files and save again without a crash, a hang or a huge
// allocation.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "tests/support/fuzz.h"
#include "tests/support/temp_tree.h"
#include "wren/format/vv_file.h"
#include "wren/tqlabmod/weather/location.h"

namespace {

const char* const hostile_lines[] = {
    "latitude=1e999",
    "longitude=-1e999",
    "elevation=nan",
    "wind_measurement_height=-0",
    "wind_speed_classification=9999",
    "ET_model=",
    "weather_filename=",
    "weather_filename=/",
    "weather_filename=....",
    "weather_filename=A.B.C.D",
    "weather_directory=/no/such/folder/",
    "code=\x01\x02",
    "[mean_peak_rainfall]",
    "0=1",
    "13=1",
    "99999999999999999999=1",
    "[",
    "[]",
    "=",
};

// The location file's own damage: a very long name or description, and a value of
// hundreds of digits.
const Line_damage location_damage{
    hostile_lines,
    "\n",
    1,
    {[](std::vector<std::string>& lines, std::size_t at, std::mt19937& generator) {
       lines.insert(lines.begin() + static_cast<long>(at),
                    (generator() % 2 ? "weather_filename=" : "description=") +
                        std::string(40000 + generator() % 40000, 'W') + "\n");
     },
     [](std::vector<std::string>& lines, std::size_t at, std::mt19937& generator) {
       if (const std::size_t equals = lines[at].find('='); equals != std::string::npos)
         lines[at] = lines[at].substr(0, equals + 1) + std::string(300 + generator() % 300, '9') + "\n";
     }}};

TEST(LocationFuzz, DamagedLocationFilesReadNameWeatherFilesAndSave)
{
  const std::string fixture = Temp_tree::read_file(std::string(AGRO_TEST_DATA) + "/agrotope/station.loc");
  ASSERT_FALSE(fixture.empty());
  Temp_tree tree;
  const std::string file = tree.path("damaged.loc");
  std::mt19937 generator(31415);
  for (int round = 0; round < 200; ++round) {
    tree.write("damaged.loc", damage_lines(fixture, generator, location_damage));
    Location_parameters_V3 location;
    // Damage that leaves no line of a location, or a line past the readers' bound (the
    // long names put in reach it now and then), fails, saying why; the file is then the
    // user's and is not saved over. Other damage reads.
    WREN::VV_file reader(file);
    const bool read = reader.get(location);
    if (!read) {
      EXPECT_THAT(reader.error(), ::testing::StartsWith(file + ": ")) << "round " << round;
    }
    EXPECT_GE(location.screening_height_32, 0.1f) << "round " << round;
    location.has_mean_peak_rainfall();
    const auto names = location.weather_filenames(1990, 1992);
    EXPECT_EQ(names.size(), 3u) << "round " << round;
    for (const auto& name : names) name.get_year();
    location.weather_filename.get_prefix();
    if (round % 5 == 0) {
      ASSERT_EQ(WREN::VV_file(file).set(location), read) << "round " << round;
      if (!read) continue;
      Location_parameters_V3 again;
      ASSERT_TRUE(WREN::VV_file(file).get(again)) << "round " << round;
    }
  }
}

}  // namespace
