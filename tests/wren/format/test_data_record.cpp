/*
 * Exercises the binding of program variables to keyed sections of text. A variable is bound under
 * a key in the record's current section; text given to that key, directly or through a reader, is
 * stored in the variable, and writing the section turns the variable back into text. The tests
 * move the current section around, bind, and then look sections and entries up by name. Which
 * names match depends on a comparison mode shared by the whole process, so the fixture resets it
 * around each test.
 */
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "platform/os/text_compare.h"
#include "wren/format/data_record.h"
#include "wren/format/vv_file.h"

namespace {

using WREN::Data_record;
using WREN::VV_base_entry;
using WREN::VV_section;

std::string section_text(Data_record& record, std::string_view name)
{
  std::ostringstream out;
  VV_section* section = record.find_section(name);
  if (section) section->write(out);
  return out.str();
}

class DataRecord : public ::testing::Test {
 protected:
  void SetUp() override { platform::reset_text_compare_mode(); }
  void TearDown() override { platform::reset_text_compare_mode(); }
};

// The second binding of depth in main is dropped, so 7 reaches first while second keeps its 2. The
// same key in another section is a binding of its own.
TEST_F(DataRecord, TheFirstBindingOfAKeyInASectionWins)
{
  Data_record record("main");
  int16_t first = 1, second = 2, other = 3;
  record.expect_int16("depth", first);
  record.expect_int16("depth", second);
  record.set_current_section("other");
  record.expect_int16("depth", other);

  record.set_current_section("main");
  record.get_current_section()->add_entry("depth", "7", false);
  record.find_section("other")->add_entry("depth", "9", false);
  EXPECT_EQ(first, 7);
  EXPECT_EQ(second, 2);
  EXPECT_EQ(other, 9);
  EXPECT_EQ(section_text(record, "main"), "[main]\r\ndepth=7\r\n");
}

TEST_F(DataRecord, ArrayBindersUseDecimalKeysAndLeaveTheirSectionCurrent)
{
  Data_record record("main");
  float values[13] = {};
  int16_t counts[13] = {};
  record.expect_float_32_array("layers", values, true, 12);
  int16_t after = 4;
  // Bound without naming a section, this lands in layers because the array binder left that
  // section current; the 13 entries checked below are 12 elements plus this one.
  record.expect_int16("after", after);
  record.expect_int16_array("counts", counts, false, 12);

  VV_section* layers = record.find_section("layers");
  ASSERT_NE(layers, nullptr);
  EXPECT_EQ(layers->get_entries().count(), 13) << "keys 1 to 12, then the later binding";
  EXPECT_EQ(layers->find_entry("0"), nullptr);
  EXPECT_NE(layers->find_entry("12"), nullptr);
  EXPECT_NE(layers->find_entry("after"), nullptr);
  EXPECT_NE(record.find_section("counts")->find_entry("0"), nullptr);
  EXPECT_EQ(record.get_current_section(), record.find_section("counts"));
}

// Elements of a list, each binding its fields into its numbered section.
struct Step : WREN::Association {
  explicit Step(std::string name) : name(std::move(name)) {}
  std::string& get_key(std::string& buffer) const override { return buffer = name; }
  // The record later stores text straight into this string, as the test with the count lines
  // shows, so a Step has to outlive the use of entries bound to it.
  void setup_structure(Data_record& record) override { record.expect_string("name", name, 20); }
  std::string name;
};

TEST_F(DataRecord, CountKeysAndNumberedSections)
{
  for (bool one_based : {true, false}) {
    Data_record record("main", one_based);
    WREN::Unidirectional_list steps;
    steps.append(new Step("a"));
    steps.append(new Step("b"));
    steps.append(new Step("c"));
    auto* numbered = new WREN::VV_list_enumerated_section("irrigation", steps, one_based);
    record.expect_enumerated_section(numbered);
    EXPECT_NE(record.get_current_section()->find_entry(one_based ? "irrigations" : "irrigation_count"),
              nullptr);

    // A count above the three steps in the list is kept: five sections are made, the first three
    // bound to a, b and c and the last two empty.
    numbered->set_count(5);
    numbered->setup_structure(record);
    EXPECT_EQ(numbered->get_count(), 5);
    EXPECT_EQ(record.get_current_section()->get_section_label(), "main") << "the current section comes back";
    // One-based numbering gives irrigation_1 to irrigation_5, the other irrigation_0 to
    // irrigation_4.
    int base = one_based ? 1 : 0;
    for (int i = 0; i < 5; ++i) {
      VV_section* section = record.find_section("irrigation_" + std::to_string(base + i));
      ASSERT_NE(section, nullptr) << i;
      EXPECT_EQ(section->get_entries().count(), i < 3 ? 1 : 0) << "sections beyond the list stay empty";
    }
    EXPECT_EQ(section_text(record, "irrigation_" + std::to_string(base)),
              "[irrigation_" + std::to_string(base) + "]\r\nname=a\r\n");
  }
}

TEST_F(DataRecord, SectionNamesFollowTheComparisonMode)
{
  Data_record record("main");
  VV_section* upper = record.set_current_section("Crop");
  VV_section* lower = record.set_current_section("crop");
  EXPECT_NE(upper, lower) << "exact at start";
  EXPECT_EQ(record.find_section("CROP"), nullptr);

  platform::set_text_compare_ignore_case();
  EXPECT_EQ(record.find_section("CROP"), upper) << "the first created of the names that now match";
  // A name that matches selects the existing section instead of creating one, which is why the
  // count stays at main, Crop and crop.
  EXPECT_EQ(record.set_current_section("cRoP"), upper);
  EXPECT_EQ(record.get_sections().count(), 3);
}

// Sections of a few entries are searched in order, larger ones through their index; both
// must find the first binding of a key in the mode of the moment, whichever mode was on
// when the entries were bound.
TEST_F(DataRecord, EntriesAreFoundByKeyInEitherModeWhateverTheSectionsSize)
{
  for (int size : {3, 300}) {
    SCOPED_TRACE(size);
    platform::reset_text_compare_mode();
    Data_record record("main");
    // Entries refer to these elements, so the vectors are sized once and not resized while bound.
    // A -1 left in place marks a variable that no text has reached.
    std::vector<int16_t> lower(static_cast<std::size_t>(size), -1), upper(static_cast<std::size_t>(size), -1);
    for (int i = 0; i < size; ++i) record.expect_int16("key_" + std::to_string(i), lower[i]);
    // Bound after the lower-case keys, so that once case is ignored the key_ spelling is the first
    // of each pair.
    for (int i = 0; i < size; ++i) record.expect_int16("KEY_" + std::to_string(i), upper[i]);
    VV_section* main = record.get_current_section();
    ASSERT_EQ(main->get_entries().count(), 2 * size) << "in the exact mode both spellings are keys";

    for (int i = 0; i < size; ++i) main->add_entry("KEY_" + std::to_string(i), std::to_string(i), false);
    EXPECT_EQ(upper[size - 1], size - 1);
    EXPECT_EQ(lower[size - 1], -1);

    platform::set_text_compare_ignore_case();
    // Each key now matches two bindings and the earlier one takes the text: Key_0 sets lower[0] to
    // 1000 and leaves upper[0] at 0.
    for (int i = 0; i < size; ++i)
      main->add_entry("Key_" + std::to_string(i), std::to_string(1000 + i), false);
    for (int i = 0; i < size; ++i) {
      ASSERT_EQ(lower[i], 1000 + i) << "the first binding of the key gets the value";
      ASSERT_EQ(upper[i], i);
    }
    int16_t third = 0;
    record.expect_int16("kEY_0", third);
    EXPECT_EQ(main->get_entries().count(), 2 * size) << "a key equal ignoring case is bound already";

    platform::reset_text_compare_mode();
    EXPECT_EQ(main->find_entry("kEY_0"), nullptr);
    EXPECT_EQ(main->find_entry("KEY_" + std::to_string(size - 1))->get(), std::to_string(size - 1));
    // Text for a key that nothing is bound to makes a new entry, so 6 entries become 7 for the
    // small size.
    main->add_entry("kEY_0", "7", false);
    EXPECT_EQ(main->get_entries().count(), 2 * size + 1) << "an unknown key in the exact mode";
  }
}

TEST_F(DataRecord, EntriesAddedToOrRemovedFromTheListDirectlyAreSeen)
{
  for (int size : {3, 300}) {
    SCOPED_TRACE(size);
    Data_record record("main");
    std::vector<int16_t> values(static_cast<std::size_t>(size));
    for (int i = 0; i < size; ++i) record.expect_int16("k" + std::to_string(i), values[i]);
    VV_section* main = record.get_current_section();
    const std::string last = "k" + std::to_string(size - 1);

    // The list is changed without telling the section, and a lookup follows each change, so an
    // index built for an earlier state of the list would give itself away.
    main->get_entries().remove(main->find_entry(last));
    EXPECT_EQ(main->find_entry(last), nullptr);
    main->get_entries().remove(main->find_entry("k0"));
    EXPECT_EQ(main->find_entry("k0"), nullptr);
    EXPECT_NE(main->find_entry("k1"), nullptr);
    main->get_entries().append(new WREN::VV_unexpected_entry("added", "1"));
    ASSERT_NE(main->find_entry("added"), nullptr);
    EXPECT_EQ(main->find_entry("added")->get(), "1");
    int16_t again = 0;
    record.expect_int16("k0", again);
    main->add_entry("k0", "5", false);
    EXPECT_EQ(again, 5) << "a removed key can be bound again";
  }
}

TEST_F(DataRecord, CountLinesReadAgainOrLargeBindEveryElementOnce)
{
  Data_record record("main");
  WREN::Unidirectional_list steps;
  steps.append(new Step("a"));
  steps.append(new Step("b"));
  record.expect_enumerated_section(new WREN::VV_list_enumerated_section("layer", steps, false));
  // The count lines come first, so layer_1 exists when its own lines are read. The last count is
  // the largest signed 16-bit value and gives layer_0 to layer_32766 beside main.
  std::istringstream file(
      "layer_count=1\nlayer_count=2\nlayer_count=2\nlayer_count=32767\n[layer_1]\nname=B\n");
  WREN::VV_file().read(file, record, false);

  EXPECT_EQ(record.find_enumerated_section("layer")->get_count(), 32767);
  EXPECT_EQ(record.get_sections().count(), 1 + 32767);
  EXPECT_EQ(section_text(record, "layer_1"), "[layer_1]\r\nname=B\r\n");
  EXPECT_EQ(static_cast<Step*>(steps.get_at(1))->name, "B");
  EXPECT_NE(record.find_section("layer_32766"), nullptr);
  EXPECT_EQ(record.find_section("layer_32767"), nullptr);
}

TEST_F(DataRecord, DeleteStructureRemovesEveryBinding)
{
  Data_record record("main");
  EXPECT_TRUE(record.has_structure()) << "the primary section exists from construction";
  int32_t value = 0;
  record.expect_int32("v", value);
  // The primary section goes with the rest, so the current section is null afterwards and can't be
  // used without a check.
  record.delete_structure();
  EXPECT_FALSE(record.has_structure());
  EXPECT_EQ(record.get_current_section(), nullptr);
}

TEST_F(DataRecord, CharArraysAreCutToFitAndEnumsOutsideTheirTableWriteNumbers)
{
  Data_record record("main");
  char code[5] = "abcd";
  record.expect_char_array("code", code, 40);  // the array's own size wins
  VV_base_entry* entry = record.get_current_section()->find_entry("code");
  // Five bytes hold four characters and the closing zero, so the text is cut to "a mu".
  entry->set_str("a much longer text");
  EXPECT_STREQ(code, "a mu");
  EXPECT_EQ(entry->get(), "a mu");

  static const char* const labels[] = {"none", "simple", nullptr};
  // Two labels cover the values 0 and 1; 7 has none and is written as a number.
  uint8_t kind = 7;
  record.expect_enum("kind", kind, labels);
  entry = record.get_current_section()->find_entry("kind");
  EXPECT_EQ(entry->get(), "7");
  EXPECT_EQ(entry->get_max_strlen(), 6);
  entry->set_str("simple");
  EXPECT_EQ(kind, 1);
  // An unknown label stores 0 rather than keeping the old value, so the 1 checked last can only
  // come from SIMPLE matching simple.
  entry->set_str("complex");
  EXPECT_EQ(kind, 0);
  platform::set_text_compare_ignore_case();
  entry->set_str("SIMPLE");
  EXPECT_EQ(kind, 1);
}

}  // namespace
