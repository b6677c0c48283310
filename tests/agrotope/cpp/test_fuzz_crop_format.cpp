// Damaged crop and report format files: seeded random changes to their fixtures (flipped
// bytes, cuts, repeated and dropped lines, hostile keys and numbers) must read, validate
// and save without a crash, a hang or a huge allocation, and never hold more variables or
// dates than a report can take.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "agrotope/cpp/crop.h"
#include "agrotope/cpp/report_format.h"
#include "tests/support/fuzz.h"
#include "tests/support/temp_tree.h"
#include "wren/format/vv_file.h"

namespace {

const char* const hostile_lines[] = {
    "[crop]",
    "[hardiness]",
    "[daily]",
    "[profile_print]",
    "count=32767",
    "count=-32768",
    "count=99999999999999",
    "101=ffffffff",
    "999999999=1",
    "100=-1",
    "stages=FLOWERINGGRAIN_FILLINGNOCROP",
    "class=255",
    "land_use=-1",
    "deg_day_emerge=99999999999",
    "lethal_cold_temp=1e39",
    "vernalization_end=nan",
    "=",
    "[",
};

std::string mutate(const std::string& original, std::mt19937& generator)
{
  return damage_lines(original, generator, Line_damage{hostile_lines, "\n", 1, {}});
}

const std::string data = std::string(AGRO_TEST_DATA) + "/agrotope/";

TEST(CropFormatFuzz, DamagedCropFilesReadValidateAndSave)
{
  const std::string fixture = Temp_tree::read_file(data + "crop/old_tea.crp");
  ASSERT_FALSE(fixture.empty());
  Temp_tree tree;
  tree.enter("crops");
  Address_space_guard guard(1u << 30);
  std::mt19937 generator(27182);
  for (int round = 0; round < 150; ++round) {
    tree.write("crops/c.crp", mutate(fixture, generator));
    Valid_crop_parameters crop;
    // Damage that leaves no line of a crop (the [crop] line lost, the file cut before the
    // rest) or a line past the readers' bound fails, saying why; the file is then the
    // user's and is not saved over. Other damage reads.
    WREN::VV_file reader("c.crp");
    const bool read = reader.get(crop);
    if (!read) {
      EXPECT_THAT(reader.error(), ::testing::StartsWith("c.crp: ")) << "round " << round;
    }
    crop.validate(CRP_filename("c.crp"));
    if (round % 5 == 0) {
      EXPECT_EQ(WREN::VV_file("c.crp").set(crop), read) << "round " << round;
    }
  }
}

TEST(CropFormatFuzz, DamagedReportFormatsReadAndSave)
{
  const std::string fixture = Temp_tree::read_file(data + "format/runs.FMT");
  ASSERT_FALSE(fixture.empty());
  Temp_tree tree;
  const std::string file = tree.path("f.FMT");
  Address_space_guard guard(1u << 30);
  std::mt19937 generator(31415);
  for (int round = 0; round < 150; ++round) {
    tree.write("f.FMT", mutate(fixture, generator));
    Report_formats_parameters format;
    std::string problem;
    if (!read_report_format(format, file, &problem)) {
      // Damage that leaves no line of a report format is refused, and not saved over.
      EXPECT_EQ(problem, file + ": not a report format file") << "round " << round;
      EXPECT_FALSE(WREN::VV_file(file).set(format)) << "round " << round;
      continue;
    }
    for (const Report_options* report : {&format.DLY_options, &format.YLY_options, &format.HRV_options})
      EXPECT_LE(report->num_vars_to_print, report_variable_capacity) << "round " << round;
    EXPECT_LE(format.num_profile_print_dates, profile_print_date_capacity) << "round " << round;
    if (round % 5 == 0) {
      ASSERT_TRUE(WREN::VV_file(file).set(format)) << "round " << round;
    }
  }
}

}  // namespace
