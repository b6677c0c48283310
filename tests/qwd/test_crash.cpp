// A writer killed at random moments: every time, the database opens again and each record
// holds a whole generation of values, the old one or the new one, never a mix or garbage.
// A kill while a new copy was being appended leaves that copy cut short at the end of the
// file: the file then reports a damaged tail, and every record before it is still whole.
#include <gtest/gtest.h>
#include <signal.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <map>
#include <random>
#include <set>
#include <string>
#include <thread>

#include "platform/os/process.h"
#include "qwd/indexed_database.h"
#include "qwd/record_file.h"
#include "tests/support/temp_tree.h"

namespace {

namespace fs = std::filesystem;

// Kills after which some record stood in two whole copies: the kill fell between writing
// a record's new copy and freeing its old place (or did so in an earlier round).
int copies_seen = 0;
// Kills that cut the copy being appended at the end of the file.
int torn_tails = 0;

// Checks every record of the database. `newest` holds, per variable, the newest generation
// seen so far: a kill never takes a variable or a generation that was on file away.
void check_database(const std::string& path, std::map<uint32_t, unsigned>& newest)
{
  QWD_record_file file(path.c_str(), true);
  if (!fs::exists(path)) return;
  if (!file.initialize()) {
    ASSERT_TRUE(file.is_damaged()) << file.get_problem();
    EXPECT_NE(file.get_problem().find("damaged at offset " + std::to_string(file.get_good_end()) + ":"),
              std::string::npos)
        << file.get_problem();
    EXPECT_LT(file.get_good_end(), static_cast<int64_t>(fs::file_size(path)));
    ++torn_tails;
  }
  std::multiset<uint32_t> variables;
  std::map<uint32_t, unsigned> newest_now;
  for (auto* n = file.get_head(); n; n = n->next) {
    auto& node = *static_cast<WREN::Binary_record_index_node*>(n->get());
    if (node.get_code() & non_data_mask) continue;
    auto* record = dynamic_cast<QWD_data_record*>(file.load(node));
    if (!record) {
      ADD_FAILURE() << "record at offset " << node.position << " does not load: " << file.get_problem();
      continue;
    }
    variables.insert(record->variable_code);
    const float first = record->data_values.get_no_resize(0);
    const auto generation = static_cast<unsigned>(first);
    EXPECT_GE(first, 1.0f);
    EXPECT_EQ(record->get_num_values(), 366);
    int wrong = 0;
    for (uint16_t i = 0; i < 366; ++i) {
      const uint8_t expected_attribute = generation % 2 == 0 ? 0 : static_cast<uint8_t>(i % 2);
      if (record->data_values.get_no_resize(i) != first || record->get_attribute_at(i) != expected_attribute)
        ++wrong;
    }
    EXPECT_EQ(wrong, 0) << "values of two generations in the record at offset " << node.position;
    newest_now[record->variable_code] = std::max(newest_now[record->variable_code], generation);
  }
  if (variables.size() > newest_now.size()) ++copies_seen;
  // Where two whole copies stand, the later one in the file, the newest generation, is the
  // one the indexed database finds.
  QWD_indexed_database database(QWD_filename(path), true);
  database.initialize();
  for (const auto& [variable, generation] : newest_now) {
    uint32_t units = 0;
    uint8_t attribute = 0;
    const float found =
        database.get_no_create(variable, QWD_time_query(QWD_date_time(2001001)), units, attribute);
    EXPECT_EQ(static_cast<unsigned>(found), generation) << "variable " << variable;
  }
  for (const auto& [variable, generation] : newest) {
    EXPECT_TRUE(newest_now.count(variable)) << "variable " << variable << " was lost";
    EXPECT_GE(newest_now[variable], generation) << "variable " << variable << " went back a generation";
  }
  for (const auto& [variable, generation] : newest_now) newest[variable] = generation;
}

TEST(QwdCrash, AKilledWriterLeavesOldOrNewRecords)
{
  Temp_tree tree;
  const std::string path = tree.path("crash.QWD");
  const std::string writer = std::string(AGRO_TEST_BIN) + "/qwd_crash_writer";
  ASSERT_TRUE(fs::exists(writer)) << writer;

  std::mt19937 generator(4242);
  std::map<uint32_t, unsigned> newest;
  for (int round = 0; round < 40 && !testing::Test::HasFatalFailure(); ++round) {
    std::error_code ec;
    const std::uintmax_t size_before = fs::exists(path) ? fs::file_size(path, ec) : 0;
    platform::Child_process child = platform::start_process({writer, path});
    ASSERT_TRUE(child.running()) << child.error;
    // The kill falls at a random moment of the writer's work, not of its start-up, which a
    // loaded machine or a sanitizer build can make longer than the whole window.
    const auto give_up = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (std::chrono::steady_clock::now() < give_up &&
           (!fs::exists(path, ec) || fs::file_size(path, ec) == size_before))
      std::this_thread::sleep_for(std::chrono::microseconds(200));
    std::this_thread::sleep_for(std::chrono::microseconds(generator() % 25000));
    platform::signal_process(child, SIGKILL);
    const platform::Process_result result = platform::wait_process(child);
    EXPECT_FALSE(result.exited && result.exit_status != 0) << "the writer failed on its own";
    check_database(path, newest);
  }
  EXPECT_EQ(newest.size(), 6u);
  unsigned newest_generation = 0;
  for (const auto& entry : newest) newest_generation = std::max(newest_generation, entry.second);
  EXPECT_GE(newest_generation, 2u);  // the writer got on between kills
  std::printf(
      "crash test: 40 kills, newest generation %u, %d checks found a record in two whole copies, %d a torn "
      "tail\n",
      newest_generation, copies_seen, torn_tails);
}

}  // namespace
