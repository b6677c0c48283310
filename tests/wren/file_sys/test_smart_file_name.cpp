/*
 * Checks folders created with all their missing parents, and file names that carry their own file
 * type. The working folder moves into the Temp_tree before relative names are used, so nothing is
 * created elsewhere.
 */
#include "wren/file_sys/smart_file_name.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "tests/support/temp_tree.h"

namespace fs = std::filesystem;

TEST(SmartDirectoryName, CreatesEveryFolderOfItsPath)
{
  Temp_tree tmp;
  const std::string crop = (tmp.root / "Simulation" / "Database" / "Crop").string();
  EXPECT_TRUE(WREN::Smart_directory_name(crop).create());
  EXPECT_TRUE(fs::is_directory(crop));
  EXPECT_TRUE(WREN::Smart_directory_name(crop).create());

  tmp.enter(".");
  EXPECT_TRUE(WREN::Smart_directory_name("noname").create());
  // Alone, "noname" reports success but makes nothing; as a parent, below, it is an ordinary
  // folder.
  EXPECT_FALSE(fs::exists(tmp.root / "noname"));
  EXPECT_TRUE(WREN::Smart_directory_name("noname\\inner").create());
  EXPECT_TRUE(fs::is_directory(tmp.root / "noname" / "inner"));
}

TEST(FilteredFileName, TheFirstFileTypeIsTheFilesOwn)
{
  WREN::Filtered_file_name bare("site", "QWD");
  EXPECT_EQ(bare.get(), "site.QWD");
  // Without a label the filter stays "*".
  EXPECT_EQ(bare.get_wildcard_filter(), "*");
  EXPECT_EQ(bare.get_filter_label(), "*");
  EXPECT_EQ(bare.get_preferred_extension(), "QWD");

  WREN::Filtered_file_name db("data/site.txt", "QWD", "Database");
  // The given extension replaces ".txt".
  EXPECT_EQ(db.get(), "data/site.QWD");
  EXPECT_EQ(db.get_wildcard_filter(), "*.QWD");
  EXPECT_EQ(db.get_file_type_pattern_for_Windows(), "Database(*.QWD)|*.QWD|");

  WREN::Filtered_file_name copy;
  copy = db;
  EXPECT_EQ(copy.get(), "data/site.QWD");
  EXPECT_EQ(copy.get_filter_label(), "Database");
}
