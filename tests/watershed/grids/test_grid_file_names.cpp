/*
 * Checks which grid file types the theme and elevation file names offer, and in what order, and
 * how the list items for elevations and kept positions compare, label and sort. The file name
 * tests flatten a name's type descriptions to strings through one helper, so a single comparison
 * covers content, order and duplicates. The item tests call compare() directly, then check the
 * order in which a sorted list holds such items.
 */
#include "watershed/source/grid_file_names.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "wren/struct/list.h"

namespace {

std::vector<std::string> offered_types(const WREN::File_name& name)
{
  std::vector<std::string> types;
  for (auto* n = name.get_file_type_descriptions().get_head(); n; n = n->next) {
    // The cast gives null for a description of another class; it becomes "?", so the list keeps
    // its length and the comparison fails without a null being dereferenced.
    const auto* type = dynamic_cast<const WREN::File_type_description_V3*>(n->get());
    types.push_back(type ? type->preferred_extension + " " + type->filter_label + " " + type->wildcard_filter
                         : std::string("?"));
  }
  return types;
}

// Joined with single blanks as offered_types() does it: extension "ASC", label "ArcView text
// grid", filter "*.ASC".
const std::vector<std::string> theme_types = {"ASC ArcView text grid *.ASC", "FLT ArcView binary grid *.FLT",
                                              "ADF ArcView grid *.ADF"};

TEST(ThemeGridFileNames, ThemeNamesOfferTheThreeGridTypesAscFirst)
{
  const WREN::File_name plain(std::string("other/slope.flt"));
  // The offered types must not follow the name's own extension: "slope.flt" still prefers ASC. The
  // cast selects the C string constructor for the null.
  for (const ASC_ADF_FLT_filename& name :
       {ASC_ADF_FLT_filename(), ASC_ADF_FLT_filename("slope.flt"),
        ASC_ADF_FLT_filename(std::string("a\\b.adf")), ASC_ADF_FLT_filename(plain),
        ASC_ADF_FLT_filename(static_cast<const char*>(nullptr))}) {
    EXPECT_EQ(offered_types(name), theme_types) << name;
    EXPECT_EQ(name.get_preferred_extension(), "ASC");
  }
  EXPECT_EQ(std::string(ASC_ADF_FLT_filename()), "x.asc");
  EXPECT_EQ(std::string(ASC_ADF_FLT_filename(static_cast<const char*>(nullptr))), "noname");
  EXPECT_EQ(std::string(ASC_ADF_FLT_filename(plain)), "other/slope.flt");
}

TEST(ThemeGridFileNames, ElevationNamesOfferTheElevationModelLastAndOnce)
{
  std::vector<std::string> expected = theme_types;
  expected.push_back("DEM Digital Elevation Model *.DEM");
  DEM_ASC_ADF_FLT_filename name("elevation.dem");
  EXPECT_EQ(offered_types(name), expected);
  EXPECT_EQ(offered_types(DEM_ASC_ADF_FLT_filename(std::string("e.asc"))), expected);
  EXPECT_EQ(offered_types(DEM_ASC_ADF_FLT_filename(WREN::File_name(std::string("e.flt")))), expected);
  // Adding the types again, or copying the name, offers each type once.
  name.add_file_type_descriptions();
  EXPECT_EQ(offered_types(name), expected);
  DEM_ASC_ADF_FLT_filename copy(name);
  EXPECT_EQ(offered_types(copy), expected);
  EXPECT_EQ(std::string(DEM_ASC_ADF_FLT_filename(static_cast<const char*>(nullptr))), "noname");
}

TEST(WatershedListItems, ElevationsCompareLowestFirst)
{
  EXPECT_EQ(sort_elevation(10.0f).compare(sort_elevation(12.5f)), -1);
  EXPECT_EQ(sort_elevation(12.5f).compare(sort_elevation(10.0f)), 1);
  EXPECT_EQ(sort_elevation(12.5f).compare(sort_elevation(12.5f)), 0);
  // Starts non-empty, so that label() emptying the caller's string shows.
  std::string text = "old";
  EXPECT_EQ(sort_elevation(1.0f).label(text), "");
  EXPECT_EQ(text, "");
}

TEST(WatershedListItems, KeepPositionsCompareByRowThenColumn)
{
  struct Case {
    int16_t row, col;
    int expected;  // of (3, 9) compared with this position
  };
  // The row decides first: (3, 9) comes after (2, 20) despite its smaller column. Negative
  // positions compare as signed numbers; read as unsigned, -1 would be 65535 and turn the result
  // round.
  for (const Case& c : {Case{4, 0, -1}, Case{3, 8, 1}, Case{3, 9, 0}, Case{2, 20, 1}, Case{3, 10, -1},
                        Case{-1, 9, 1}, Case{3, -5, 1}}) {
    EXPECT_EQ(keep_item(3, 9).compare(keep_item(c.row, c.col)), c.expected) << c.row << ", " << c.col;
    // Swapping the two sides must negate the result, or a sorted order would depend on which item
    // is asked.
    EXPECT_EQ(keep_item(c.row, c.col).compare(keep_item(3, 9)), -c.expected) << c.row << ", " << c.col;
  }
  std::string text = "kept";
  EXPECT_EQ(keep_item(1, 2).label(text), "kept");
  // Items of another kind are not ordered against these.
  EXPECT_EQ(keep_item(1, 2).compare(sort_elevation(1.0f)), 0);
}

TEST(WatershedListItems, SortedListsOrderKeepPositions)
{
  WREN::Bidirectional_list list;
  // Added out of order, with two items in row 3 so that the column has to settle their places.
  for (auto [r, c] : {std::pair<int16_t, int16_t>{4, 0}, {3, 9}, {3, 8}, {0, 12}})
    list.add_sorted(new keep_item(r, c));
  std::vector<std::pair<int, int>> order;
  for (auto* n = list.get_head(); n; n = n->next) {
    const auto* item = static_cast<const keep_item*>(n->get());
    order.emplace_back(item->row, item->col);
  }
  EXPECT_EQ(order, (std::vector<std::pair<int, int>>{{0, 12}, {3, 8}, {3, 9}, {4, 0}}));
}

}  // namespace
