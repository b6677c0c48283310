/*
 * Checks that each file name type carries a fixed extension and label while its text stays free.
 * One template runs the same checks on every single-type kind; the kind that joins two file types
 * is checked on its own.
 */
#include "agrotope/cpp/file_kinds.h"

#include <gtest/gtest.h>

#include <string>

namespace {

template <class Kind>
void expect_kind(const char* extension, const char* label)
{
  // The name text stays as given; the kind only adds its file type.
  const Kind name(std::string("Required (This must be selected)"));
  EXPECT_EQ(std::string(name), "Required (This must be selected)");
  EXPECT_EQ(name.get_preferred_extension(), extension);
  EXPECT_EQ(name.get_filter_label(), label);
  EXPECT_EQ(name.get_wildcard_filter(), std::string("*.") + extension);
  EXPECT_EQ(name.get_file_type_descriptions().count(), 1);
  // Copies keep the file type.
  Kind copy(name);
  // Assigning plain text replaces only the name; even an unrelated extension leaves the label
  // unchanged.
  copy = std::string("other.x");
  EXPECT_EQ(std::string(copy), "other.x");
  EXPECT_EQ(copy.get_filter_label(), label);
}

TEST(FileKinds, EachKindCarriesItsFileType)
{
  expect_kind<SIM_filename>("SIM", "Simulation control");
  expect_kind<SIL_filename>("sil", "Soil file");
  expect_kind<LOC_filename>("loc", "Location");
  expect_kind<MGS_filename>("mgs", "Fixed events");
  expect_kind<WTB_filename>("wtb", "Water table");
  expect_kind<ROT_filename>("rot", "Rotation control");
  expect_kind<FMT_filename>("FMT", "Report format");
  expect_kind<STATSGO_filename>("DBF", "MAPUNIT.DBF");
  expect_kind<MGT_filename>("mgt", "Management");
  expect_kind<CRP_filename>("crp", "Crop file");
  expect_kind<AGB_filename>("AGB", "Agrotope Batch run");

  // Two file types are joined here, so expect_kind, which requires exactly one, does not fit. The
  // pattern repeats "label(*.ext)|*.ext|" for each, relative dates first.
  const MGS_MGT_filename management(std::string("cropmgmt"));
  EXPECT_EQ(management.get_file_type_pattern_for_Windows(),
            "Relative date management(*.mgt)|*.mgt|Fixed schedule management(*.mgs)|*.mgs|");
}

}  // namespace
