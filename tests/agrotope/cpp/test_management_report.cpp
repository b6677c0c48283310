/*
 * Validates management records and checks the HTML report that validation writes beside the
 * management file, under the same name with the extension .htm. One test compares a full report
 * with a stored one; the other runs small changes to a new record through validate and checks the
 * returned status, the status field and the number of table rows. The management file has to exist
 * for a normal result, so the fixture creates one before each test.
 */
#include "agrotope/cpp/management_report.h"

#include <gtest/gtest.h>

#include <string>

#include "platform/os/text_compare.h"
#include "tests/support/suite_phrases.h"
#include "tests/support/temp_tree.h"
#include "wren/format/vv_file.h"
#include "wren/translator.h"

namespace {

const std::string data = std::string(AGRO_TEST_DATA) + "/agrotope/";

// Checks run in a scratch folder with the suite's phrase table, as the main program runs.
class ManagementReport : public With_suite_phrases {
 protected:
  Temp_tree tree;

  // The base version must still be called, since this override replaces it and the phrases would
  // otherwise not be set up. "here.MGT" only has to exist; "gone.MGT" is left out on purpose.
  void SetUp() override
  {
    With_suite_phrases::SetUp();
    tree.touch("here.MGT", "[management]\r\n");
  }

  static size_t count(const std::string& text, const std::string& what)
  {
    size_t n = 0;
    for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
    return n;
  }
  static size_t rows(const std::string& report) { return count(report, "<TR><TD>"); }
};

TEST_F(ManagementReport, ReportOfAHandMadeFileEqualsTheGoldenReport)
{
  tree.write("wheat.MGT", Temp_tree::read_file(data + "wheat.MGT"));
  Valid_management_parameters record;
  ASSERT_TRUE(WREN::VV_file(tree.path("wheat.MGT")).get(record));
  // validate both returns the overall result and writes wheat.htm, so it must run before the
  // report is read. Its result is separate from record.status, which stays unavailable_status even
  // when all is good.
  EXPECT_EQ(record.validate(MGS_MGT_filename(tree.path("wheat.MGT"))), good_status);
  EXPECT_EQ(record.status, unavailable_status);
  const std::string report = tree.read("wheat.htm");
  // The folder changes from run to run; the rest is fixed.
  const std::string folder = tree.root.string() + "/";
  std::string shown = report;
  for (size_t at = shown.find(folder); at != std::string::npos; at = shown.find(folder))
    shown.erase(at, folder.size());
  EXPECT_EQ(shown, Temp_tree::read_file(data + "management_report_expected.htm"));
}

TEST_F(ManagementReport, StatusesAndRows)
{
  // expected is what validate returns and status is the record's field afterwards; they agree only
  // for the missing file, which outranks the value in error. An empty description alone causes the
  // warning of a new record.
  const struct {
    const char* what;
    const char* file;
    void (*change)(Valid_management_parameters&);
    Validation_status expected;
    Validation_status status;
    size_t rows;
  } cases[] = {
      {"defaults with a description", "here.MGT", [](Valid_management_parameters& r) { r.description = "x"; },
       good_status, unavailable_status, 20},
      {"defaults of a new record", "here.MGT", [](Valid_management_parameters&) {}, warning_status,
       unavailable_status, 20},
      {"sowing by temperature", "here.MGT",
       [](Valid_management_parameters& r) {
         r.description = "x";
         // Sowing by temperature adds six rows to the report, 26 instead of 20.
         r.sowing_date_mode = 1;
       },
       good_status, unavailable_status, 26},
      {"clipping every 0 days", "here.MGT",
       [](Valid_management_parameters& r) {
         r.description = "x";
         r.clipping_frequency = 0;
       },
       warning_low_status, unavailable_status, 20},
      {"missing file with values in error", "gone.MGT",
       [](Valid_management_parameters& r) {
         r.description = "x";
         r.straw_to_residue_32 = 1.2f;
       },
       missing_status, missing_status, 20},
      {"straw to residue 1.2", "here.MGT",
       [](Valid_management_parameters& r) {
         r.description = "x";
         r.straw_to_residue_32 = 1.2f;
       },
       error_high_status, unavailable_status, 20},
      {"operations are not checked", "here.MGT",
       [](Valid_management_parameters& r) {
         r.description = "x";
         // An amount of 5000 would stand out if operations were validated; the result stays good
         // and no row is added.
         auto* flood = new Irrigation_operation(date_phenologic_syncronization(0, 0, 1, AFTER_PLANTING), true,
                                                0, 5000, 0, 0, "");
         r.irrigation_operations.append(flood);
       },
       good_status, unavailable_status, 20},
  };
  for (const auto& c : cases) {
    Valid_management_parameters record;
    c.change(record);
    EXPECT_EQ(record.validate(MGS_MGT_filename(tree.path(c.file))), c.expected) << c.what;
    EXPECT_EQ(record.status, c.status) << c.what;
    // Takes the four letters before the dot, so each file name in the table needs a stem of
    // exactly four.
    const std::string report = tree.read(std::string(c.file).substr(0, 4) + ".htm");
    EXPECT_EQ(rows(report), c.rows) << c.what;
    if (c.expected == error_high_status) {  // both straw-to-residue rows are in error
      EXPECT_EQ(count(report, "Straw to residue<BR><TD BGCOLOR=\"RED\">1.20<"), 2u);
    }
  }
}

}  // namespace
