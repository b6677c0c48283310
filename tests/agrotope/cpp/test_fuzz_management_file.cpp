// Damaged management files: seeded random changes to the crop management fixture (flipped
// bytes, cuts, repeated and dropped lines, huge counts and numbers, unknown labels, very
// long lines) must read, label their operations, report and save again without a crash, a
// hang or a huge allocation.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "agrotope/cpp/management_report.h"
#include "tests/support/fuzz.h"
#include "tests/support/temp_tree.h"
#include "wren/format/vv_file.h"

namespace {

const char* const hostile_lines[] = {
    "tillages=1000",
    "irrigations=3000",
    "auto_NO3_applications=-1",
    "clippings=99999999999999999999",
    "residues=65537",
    "[tillage_0]",
    "[tillage_-1]",
    "[irrigation_32767]",
    "[auto_NO3_application_99999999999999999999]",
    "phen_sync=no_such_stage",
    "phen_sync=",
    "offset=-99999999999",
    "date=-2147483648",
    "date=2147483647",
    "date=99999999999999999999",
    "SCS_code=-32768",
    "harvest_wait=32767",
    "harvest_wait=-32768",
    "earliest_date_to_clip=2147483647",
    "latest_date_to_clip=-2147483647",
    "automatic_nitrogen_mode=999",
    "automatic_nitrogen=1",
    "clipping_fate=255",
    "liquid=999",
    "org_N_source=",
    "amount=1e999",
    "salinity=nan",
    "percent=-1",
    "[harvest]",
    "[",
    "[]",
    "=",
};

// Besides the common damage: a text line of 40,000 to 80,000 characters, and a value of 300 to
// 600 digits.
std::string mutate(const std::string& original, std::mt19937& generator)
{
  Line_damage how{hostile_lines, "\n", 1, {}};
  how.more.push_back([](std::vector<std::string>& lines, std::size_t at, std::mt19937& g) {
    lines.insert(lines.begin() + static_cast<long>(at),
                 (g() % 2 ? "chemical=" : "description=") + std::string(40000 + g() % 40000, 'W') + "\n");
  });
  how.more.push_back([](std::vector<std::string>& lines, std::size_t at, std::mt19937& g) {
    if (const std::size_t equals = lines[at].find('='); equals != std::string::npos)
      lines[at] = lines[at].substr(0, equals + 1) + std::string(300 + g() % 300, '9') + "\n";
  });
  return damage_lines(original, generator, how);
}

// Every operation of every list gives its label.
void label_everything(Management_parameters& record)
{
  std::string text;
  for (Operation_event_list* list :
       {&record.irrigation_operations, &record.inorganic_nitrogen_operations,
        &record.organic_nitrogen_operations, &record.tillage_operations, &record.residue_operations,
        &record.chemical_operations, &record.clipping_operations, &record.auto_NO3_applications})
    for (auto* node = list->get_head(); node; node = node->next) node->get()->label(text);
}

TEST(ManagementFuzz, DamagedManagementFilesReadReportAndSave)
{
  const std::string fixture = Temp_tree::read_file(std::string(AGRO_TEST_DATA) + "/agrotope/wheat.MGT");
  ASSERT_FALSE(fixture.empty());
  Temp_tree tree;
  const std::string file = tree.path("damaged.MGT");
  const Address_space_guard guard(512u << 20);
  std::mt19937 generator(27182);
  for (int round = 0; round < 100; ++round) {
    tree.write("damaged.MGT", mutate(fixture, generator));
    Valid_management_parameters record;
    // A line past the readers' bound is a failure that names the file and the line, and so
    // is damage that leaves no line of a management file; any other damage reads.
    WREN::VV_file reader(file);
    const bool read = reader.get(record);
    if (!read) {
      EXPECT_THAT(reader.error(),
                  ::testing::AnyOf(::testing::AllOf(::testing::StartsWith(file + ": line "),
                                                    ::testing::HasSubstr(" is longer than 65536 bytes")),
                                   ::testing::Eq(file + ": not a management file")))
          << "round " << round;
    }
    label_everything(record);
    record.validate(MGS_MGT_filename(file));
    if (read && round % 5 == 0) {
      ASSERT_TRUE(WREN::VV_file(file).set(record)) << "round " << round;
      Management_parameters again;
      ASSERT_TRUE(WREN::VV_file(file).get(again)) << "round " << round;
    }
  }
}

// Counts that call for the most operations of every kind make no more than one kind's
// worth in all.
TEST(ManagementFuzz, CountsCannotMakeMoreOperationsThanOneKindHolds)
{
  Temp_tree tree;
  tree.write("counts.MGT",
             "[management]\ntillages=32767\nresidues=32767\nirrigations=2\n[irrigation_1]\namount=5\n");
  Management_parameters record;
  ASSERT_TRUE(WREN::VV_file(tree.path("counts.MGT")).get(record));
  EXPECT_EQ(record.tillage_operations.count(), 32767);
  EXPECT_TRUE(record.residue_operations.empty());
  EXPECT_TRUE(record.irrigation_operations.empty());
}

}  // namespace
