// Damaged simulation files: seeded random changes to the hand-made project's simulation
// file (flipped bytes, cuts, repeated and dropped lines, hostile numbers, labels, dates and
// file names) must read, go through the whole-run check and save without a crash, with
// model choices that have labels, and with the same text when saved a second time.
#include <gtest/gtest.h>

#include <filesystem>
#include <random>
#include <string>

#include "agrotope/cpp/options.h"
#include "agrotope/cpp/simulation_report.h"
#include "tests/support/fuzz.h"
#include "tests/support/temp_tree.h"
#include "wren/format/vv_file.h"

namespace {

// Several values sit just past an integer limit: -2147483649 is one below the 32-bit minimum,
// -32769 one below the 16-bit minimum and 65536 one above the unsigned 16-bit maximum. The keys 0
// and 13 lie just outside layers 1 to 12.
const char* const hostile_lines[] = {
    "[simulation]",
    "[H2O]",
    "[NO3]",
    "[thickness]",
    "[statsgo]",
    "ID=0",
    "ID=-2147483649",
    "ID=99999999999",
    "infiltration_model=",
    "runoff_model=CURVE",
    "snow_pack_model=7",
    "finite_diff=On",
    "runoff=Off",
    "starting_date=-2147483648",
    "ending_date=99999999999 (9999/Dec/31)",
    "soil_filename=",
    "soil_filename=/",
    "location_filename=..\\..\\..\\",
    "management_filename=.",
    "rotation_filename=Usually specified (unless always fallow)",
    "mapunit_dbf=\\\\server\\share\\x.dbf",
    "muid=WA0000000000000000",
    "seqnum=-32769",
    "1=nan",
    "2=1e999",
    "3=-1e999",
    "12=-0",
    "0=5",
    "13=5",
    "decomposition_time=65536",
    "years_in_rotation=-1",
    "[",
    "=",
};

// Lines end in CR LF, a line may stand up to three times more, and the empty last member adds no
// damage special to this format.
const Line_damage simulation_damage{hostile_lines, "\r\n", 3, {}};

TEST(SimulationFuzz, DamagedSimulationFilesReadCheckAndSave)
{
  reset_global_options();
  const std::string data = std::string(AGRO_TEST_DATA) + "/agrotope/simulation/project";
  Temp_tree tree;
  std::error_code error;
  // The damaged file is read with the rest of the project around it, and the test data itself is
  // not written to.
  std::filesystem::copy(data, tree.path("project"), std::filesystem::copy_options::recursive, error);
  ASSERT_FALSE(error) << error.message();
  const std::string original = tree.read("project/sims/run.SIM");
  const SIM_filename damaged(tree.path("project/sims/damaged.SIM"));
  // All rounds draw from this one fixed sequence, so a failing round comes back only when the
  // rounds before it run too.
  std::mt19937 generator(1995);
  for (int round = 0; round < 200; ++round) {
    tree.write("project/sims/damaged.SIM", damage_lines(original, generator, simulation_damage));
    Valid_simulation_parameters record;
    record.set_simulation_filename(damaged);
    // The result is not checked, because damage may make the read fail; the record must hold model
    // choices in range either way.
    WREN::VV_file(damaged.get()).get(record);
    EXPECT_LE(record.infiltration_model, FINITE_DIFFERENCE_MODEL) << "round " << round;
    EXPECT_LE(record.runoff_model, NUMERICAL_RUNOFF_MODEL) << "round " << round;
    EXPECT_LE(record.snow_pack_model, TARNWELL_SNOW_PACK) << "round " << round;

    const Validation_status status = record.validate(damaged);
    EXPECT_LT(status, STATUS_COUNT) << "round " << round;
    for (int layer = 1; layer <= 12; ++layer) EXPECT_LT(record.layer_status[layer], STATUS_COUNT);

    ASSERT_TRUE(WREN::VV_file(tree.path("project/sims/saved.SIM")).set(record)) << "round " << round;
    // The first save may tidy what the damage left, so the second save is compared with this text
    // and not with the damaged input. It is kept in memory because the second save writes to the
    // same path.
    const std::string saved = tree.read("project/sims/saved.SIM");
    Valid_simulation_parameters again;
    ASSERT_TRUE(WREN::VV_file(tree.path("project/sims/saved.SIM")).get(again)) << "round " << round;
    ASSERT_TRUE(WREN::VV_file(tree.path("project/sims/saved.SIM")).set(again)) << "round " << round;
    EXPECT_EQ(tree.read("project/sims/saved.SIM"), saved) << "round " << round;
    std::filesystem::remove(tree.path("project/sims/saved.SIM"), error);
  }
  reset_global_options();
}

}  // namespace
