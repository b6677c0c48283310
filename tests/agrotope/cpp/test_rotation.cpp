/*
 * Loads, orders, saves and refuses crop rotations, and parses single planting lines. Lists are
 * mostly compared through lines(), which turns a Rotation_file into its label texts in list order,
 * so one check covers both the order and the content of the entries. Input comes from the test
 * data folder, from a Temp_tree or from entries built in memory, and saves go to the scratch
 * folder. Refusals are checked together with the state left behind: the entry count after a failed
 * load and the old text after a failed save.
 */
#include "agrotope/cpp/rotation.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "tests/support/temp_tree.h"
#include "tests/support/unfinished_save.h"

namespace {

const std::string data = std::string(AGRO_TEST_DATA) + "/agrotope/";

// Walks the linked list from its head and copies the label of each entry, so the result has the
// list's own order. An empty rotation gives an empty vector. The buffer handed to label() is new
// for each node, so no text is carried from one entry to the next.
std::vector<std::string> lines(const Rotation_file& rotation)
{
  std::vector<std::string> result;
  for (auto* node = rotation.get_head(); node; node = node->next) {
    std::string line;
    result.push_back(node->get()->label(line));
  }
  return result;
}

// Entries out of date order, a month and day without leading zeros, a blank line in the
// middle, "-" for no management file, CR LF line ends and a last line without a line end.
TEST(Rotation, LoadsInPlantingDateOrderAndWritesBackTheSameFile)
{
  Rotation_file rotation;
  ASSERT_TRUE(rotation.load(ROT_filename(data + "out_of_order.rot")));
  EXPECT_EQ(lines(rotation),
            (std::vector<std::string>{"2001/05/01 wheat.crp wheat.mgt", "2002/05/01 fallow.crp -",
                                      "2003/04/20 corn.crp corn.mgt", "2004/10/01 barley.crp barley.mgt"}));
  // Loading has sorted the list, so index 0 is the earliest planting and not the first line of the
  // file.
  const auto* first = static_cast<const Rotation_entry*>(rotation.get_at(0));
  EXPECT_EQ(first->planting_date.get_year(), 2001);
  EXPECT_EQ(first->planting_date.get_month(), 5);
  EXPECT_EQ(first->planting_date.get_DOM(), 1);
  EXPECT_EQ(first->crop_filename.get_preferred_extension(), "crp");

  Temp_tree tree;
  std::string problem;
  ASSERT_TRUE(rotation.save(ROT_filename(tree.path("saved.rot")), &problem)) << problem;
  // The saved text is compared with in_order.rot and not with the file that was loaded, because
  // sorting and the two-digit months and days change the text.
  EXPECT_EQ(Temp_tree::read_file(tree.path("saved.rot")), Temp_tree::read_file(data + "in_order.rot"));
}

// Load adds to the list: one entry held before plus the four plantings of in_order.rot make 5. A
// caller that wants just the plantings of the file must start from an empty rotation.
TEST(Rotation, LoadAppendsToWhatTheListHolds)
{
  Rotation_file rotation;
  rotation.append(new Rotation_entry(std::string("2005/01/01 rye.crp -")));
  ASSERT_TRUE(rotation.load(ROT_filename(data + "in_order.rot")));
  EXPECT_EQ(rotation.count(), 5);
  // The entry held before the load comes last because its date is the latest; with plain appending
  // it would have stayed first.
  EXPECT_EQ(lines(rotation).back(), "2005/01/01 rye.crp -");
  EXPECT_FALSE(rotation.load(ROT_filename(data + "missing.rot")));
  EXPECT_EQ(rotation.count(), 5);
}

// So is a rotation that a save in place killed part way left cut short in its last planting,
// when this user may not write it to complete that save.
TEST(Rotation, WhatIsNotARegularFileIsRefusedWithItsReasonAndNeverRead)
{
  Temp_tree tree;
  // Nothing opens this pipe for writing, so an ordinary blocking open for reading would wait on
  // it.
  ASSERT_EQ(::mkfifo(tree.path("pipe.rot").c_str(), 0600), 0);
  std::filesystem::create_directory(tree.path("folder.rot"));
  const std::string two = "2001/1/1 a.crp a.mgt\r\n2002/1/1 b.crp b.mgt\r\n";
  tree.write("cut.rot", two);
  // The file on disk stops inside the third planting, at "2003/1/1 c". That still has the form of
  // a planting, with crop "c" and no management file, so a plain read would take in a wrong crop
  // name without noticing.
  ASSERT_TRUE(
      leave_unfinished_save(tree.path("cut.rot"), two, two + "2003/1/1 c.crp c.mgt\r\n", two + "2003/1/1 c"));
  ::chmod(tree.path("cut.rot").c_str(), 0444);
  const struct {
    std::string name;
    std::string problem;
  } cases[] = {
      {tree.path("pipe.rot"), "pipe.rot is not a regular file (a pipe)."},
      {tree.path("folder.rot"), "folder.rot is a folder."},
      {"/dev/zero", "/dev/zero is not a regular file (a device)."},
      {"/dev/urandom", "/dev/urandom is not a regular file (a device)."},
      {tree.path("missing.rot"), "missing.rot: No such file or directory."},
      {tree.path("cut.rot"), "cut.rot is not read: " + tree.path("cut.rot") + " may be cut short"},
  };
  // A reader that waited on the pipe or read a device without end would end the test here.
  ::alarm(60);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Rotation_file rotation;
    std::string problem;
    EXPECT_FALSE(rotation.load(ROT_filename(c.name), &problem));
    // The expected text is searched for inside the message, since the scratch folder's path can
    // stand before the file name.
    EXPECT_NE(problem.find(c.problem), std::string::npos) << problem;
    EXPECT_EQ(rotation.count(), 0);
  }
  ::alarm(0);
}

// Spaces and tabs part a line into date, crop and management; a further word is ignored and a
// missing name becomes "-". Without a whole date the names are not taken either: "2001/5" lacks
// its day, and in "2001 / 5/1" the spaces break the date up.
TEST(Rotation, LinesWithMissingParts)
{
  const struct {
    const char* line;
    bool has_date;
    const char* crop;
    const char* management;
  } cases[] = {
      {"2001/5/1 wheat.crp wheat.mgt", true, "wheat.crp", "wheat.mgt"},
      {"  2001/5/1\twheat.crp   wheat.mgt  extra", true, "wheat.crp", "wheat.mgt"},
      {"2001/5/1 wheat.crp", true, "wheat.crp", "-"},
      {"2001/5/1", true, "-", "-"},
      {"2001/5 wheat.crp wheat.mgt", false, "-", "-"},
      {"2001 / 5/1 wheat.crp wheat.mgt", false, "-", "-"},
      {"wheat.crp wheat.mgt", false, "-", "-"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.line);
    Rotation_entry entry{std::string(c.line)};
    EXPECT_EQ(entry.has_date(), c.has_date);
    EXPECT_EQ(std::string(entry.crop_filename), c.crop);
    EXPECT_EQ(std::string(entry.management_filename), c.management);
  }

  Temp_tree tree;
  // Bare LF line ends are read as well. The line without a date is dropped and does not fail the
  // load, so three lines give two entries.
  tree.write("mixed.rot", "2002/1/1 b.crp\nnot a planting\n2001/1/1 a.crp a.mgt\n");
  Rotation_file rotation;
  ASSERT_TRUE(rotation.load(ROT_filename(tree.path("mixed.rot"))));
  EXPECT_EQ(lines(rotation), (std::vector<std::string>{"2001/01/01 a.crp a.mgt", "2002/01/01 b.crp -"}));
}

// White space parts the names of a line, so a crop name with a space in it could not be read back
// whole. One such entry makes the save refuse the whole rotation, and the file keeps its old text.
TEST(Rotation, NamesThatALineCannotHoldAreRefused)
{
  Temp_tree tree;
  const std::string file = tree.path("rotation.rot");
  tree.write("rotation.rot", "2001/05/01 old.crp -\r\n");
  Rotation_file rotation;
  rotation.append(new Rotation_entry(std::string("2001/05/01 wheat.crp -")));
  auto* spaced = new Rotation_entry(std::string("2002/05/01 corn.crp -"));
  // The name is set on the entry itself, since a parsed line would have ended the crop name at
  // "/home/u/My".
  spaced->crop_filename.set(std::string("/home/u/My Crops/corn.crp"));
  rotation.append(spaced);

  std::string problem;
  EXPECT_FALSE(rotation.save(ROT_filename(file), &problem));
  EXPECT_NE(problem.find("/home/u/My Crops/corn.crp"), std::string::npos) << problem;
  // The message also gives the planting date, which tells the user which entry to change.
  EXPECT_NE(problem.find("2002/05/01"), std::string::npos) << problem;
  EXPECT_EQ(Temp_tree::read_file(file), "2001/05/01 old.crp -\r\n");

  // The list holds this same object, so a change through the kept pointer is what the next save
  // sees. An empty name is refused too.
  spaced->crop_filename.set(std::string());
  EXPECT_FALSE(rotation.save(ROT_filename(file), &problem));
  EXPECT_EQ(Temp_tree::read_file(file), "2001/05/01 old.crp -\r\n");

  EXPECT_FALSE(rotation.save(ROT_filename(tree.path("no/such/folder/r.rot")), &problem));
  EXPECT_FALSE(problem.empty());
}

TEST(Rotation, EntriesFromValuesAndQualifying)
{
  Temp_tree tree;
  // The management file must exist for its name to be kept: the entry below that names missing.mgt
  // is labelled "-". The crop file is not created here, yet its name stays.
  tree.write("wheat.mgt", "[management]\r\n");
  const WREN::Date planting(2001, 5u, 1u, WREN::D_MDY, 0, '-');

  Rotation_entry with_management(planting, CRP_filename(tree.path("wheat.crp")),
                                 MGT_filename(tree.path("wheat.mgt")));
  std::string text;
  EXPECT_EQ(with_management.label(text),
            "2001/05/01 " + tree.path("wheat.crp") + " " + tree.path("wheat.mgt"));

  Rotation_entry without(planting, CRP_filename(""), MGT_filename(tree.path("missing.mgt")));
  EXPECT_EQ(without.label(text), "2001/05/01 noname -");

  // Qualifying makes names absolute but keeps the mark of no management file.
  Rotation_entry relative{std::string("2001/05/01 crops/wheat.crp -")};
  relative.qualify();
  EXPECT_EQ(std::string(relative.crop_filename),
            (std::filesystem::current_path() / "crops/wheat.crp").string());
  EXPECT_EQ(std::string(relative.management_filename), "-");
}

TEST(Rotation, EntriesCompareByPlantingDate)
{
  Rotation_file rotation;
  rotation.append(new Rotation_entry(std::string("2003/01/01 c.crp -")));
  rotation.append(new Rotation_entry(std::string("2001/01/01 a.crp -")));
  rotation.append(new Rotation_entry(std::string("2001/01/01 b.crp -")));
  // Appending does not sort, so the 2003 planting is still in front until sort() is called.
  EXPECT_EQ(lines(rotation).front(), "2003/01/01 c.crp -");
  rotation.sort(WREN::Container::ASCENDING);
  // The two plantings of 2001/01/01 come out in the order in which they were appended.
  EXPECT_EQ(lines(rotation),
            (std::vector<std::string>{"2001/01/01 a.crp -", "2001/01/01 b.crp -", "2003/01/01 c.crp -"}));
}

}  // namespace
