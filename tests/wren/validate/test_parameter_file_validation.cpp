/*
 * Checks the HTML report on a parameter file and the overall status that goes with it. Two tests
 * run a small sample record through a complete check and compare the report with a stored one; the
 * other two drive the checker directly, one for how statuses combine and one for the closing tags.
 * The checker writes to a stream owned by the caller and adds what is still open when it is
 * destroyed. The report is therefore read only after the checker is gone, and the stream has to
 * outlive it.
 */
#include "wren/validate/parameter_file_validation.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "tests/support/files.h"
#include "tests/support/temp_tree.h"
#include "wren/translator.h"

namespace fs = std::filesystem;

namespace {

// Works in a fresh folder with the suite's phrase table loaded.
class Report : public ::testing::Test {
 protected:
  Temp_tree tree;
  // Initialized from `tree`, so it must stay below it.
  const fs::path dir = tree.root;
  // Taken while the fixture is built, before SetUp replaces the global pointer.
  WREN_translator_class* previous = common_translator;
  WREN_translator_class phrases{"en", "PARAMS", AGRO_SUITE_DIR "/agrotope/lexicon_ag.lng", 903};

  void SetUp() override
  {
    ASSERT_TRUE(phrases.good());
    common_translator = &phrases;
    // Makes the temporary folder the current one, so plain names such as "maize.prm" and the
    // reports beside them are found there.
    tree.enter(".");
  }
  // `phrases` dies with the fixture; without this the global pointer would be left pointing at it.
  void TearDown() override { common_translator = previous; }
};

// A small crop record: one value in range, one in its warning range, one below its error
// range.
struct Sample_crop {
  std::string description = "Maize for the sample";
  float base_temp = 0;
  float max_LAI = 0;
  float root_depth = 0;
  // Each checker is tied to the field named in its constructor and sees later changes to it. The
  // fields are declared first so that they exist, with their initial 0, before a checker writes
  // its default into them.
  WREN_valid_float_32 v_base_temp;
  WREN_valid_float_32 v_max_LAI;
  WREN_valid_float_32 v_root_depth;

  Sample_crop()
      : v_base_temp(base_temp, "base_temp", 1, 8.0f, 4.0f, 12.0f, 0.0f, 15.0f, "Base temperature", nullptr,
                    "Celsius"),
        v_max_LAI(max_LAI, "max_LAI", 2, 5.0f, 2.0f, 7.0f, 1.0f, 10.0f, "Maximum LAI", "leaf area index",
                  "m2/m2"),
        v_root_depth(root_depth, "root_depth", 2, 1.5f, 1.0f, 2.0f, 0.5f, 3.0f, "Maximum root depth", nullptr,
                     "m")
  {
    // The range-checked values put their defaults in; the sample's own values come after.
    max_LAI = 7.5f;
    // 0.1 is below the error limit of 0.5, giving an error. 7.5 for max_LAI lies above the warning
    // limit of 7 but within the error limit of 10, giving a warning.
    root_depth = 0.1f;
  }

  // The check of a validating record, in the usual calling order.
  Validation_status validate(const WREN::File_name& parameter_file)
  {
    WREN::File_name report_name = validation_report_name(parameter_file);
    // Binary keeps the report's line ends exactly as written, which the comparison with the stored
    // report needs.
    std::ofstream report(report_name.get(), std::ios::binary | std::ios::trunc);
    Validation_status result;
    {
      // The inner block destroys the checker, which completes the report, while the stream is
      // still open. The status has to be fetched before that.
      Parameter_file_validation check(parameter_file, report);
      check.existence_check();
      check.description_check(!description.empty());
      check.start_parameter_check_table();
      // Each validate call writes its row into the open table, so the order here is the order of
      // rows in the stored report.
      for (WREN_valid_type* v :
           {static_cast<WREN_valid_type*>(&v_base_temp), static_cast<WREN_valid_type*>(&v_max_LAI),
            static_cast<WREN_valid_type*>(&v_root_depth)})
        check.set_worst_status(v->validate(report));
      check.end_parameter_check_table();
      result = check.get_status();
    }
    return result;
  }
};

}  // namespace

TEST_F(Report, GoldenReportOfASampleRecord)
{
  fs::copy_file(fs::path(AGRO_TEST_DATA) / "validate/maize.prm", dir / "maize.prm");
  Sample_crop crop;
  EXPECT_EQ(crop.validate(WREN::File_name("maize.prm")), error_low_status);
  EXPECT_EQ(crop.v_base_temp.status, good_status);
  EXPECT_EQ(crop.v_max_LAI.status, warning_high_status);
  EXPECT_EQ(file_text(dir / "maize.htm"),
            file_text(fs::path(AGRO_TEST_DATA) / "validate/maize_expected.htm"));
}

TEST_F(Report, GoldenReportOfAMissingFileWithoutDescription)
{
  Sample_crop crop;
  crop.description.clear();
  // Both values are put back in range, so the missing file and description are all that is left to
  // report.
  crop.root_depth = 1.5f;
  crop.max_LAI = 5.0f;
  // No such file is created. The name holds characters that have a meaning in HTML, while the
  // report on disk keeps them in its own name.
  EXPECT_EQ(crop.validate(WREN::File_name("R&D <new>.prm")), missing_status);
  EXPECT_EQ(file_text(dir / "R&D <new>.htm"),
            file_text(fs::path(AGRO_TEST_DATA) / "validate/missing_expected.htm"));
}

TEST_F(Report, WorstStatusWins)
{
  std::ofstream(dir / "here.prm") << "x";
  // The order is missing over error over warning over good. In the last case the absent
  // description has already given warning_status, and a warning from a row does not replace it.
  struct Case {
    const char* file;
    bool description;
    Validation_status row;
    Validation_status expected;
  } cases[] = {
      {"here.prm", true, good_status, good_status},
      {"HERE.PRM", true, good_status, good_status},  // found as Windows would find it
      {"here.prm", false, good_status, warning_status},
      {"gone.prm", true, good_status, missing_status},
      {"gone.prm", true, error_high_status, missing_status},
      {"here.prm", true, error_low_status, error_low_status},
      {"here.prm", false, warning_high_status, warning_status},
  };
  for (const Case& c : cases) {
    std::ostringstream out;
    Parameter_file_validation check(WREN::File_name(c.file), out);
    EXPECT_EQ(check.existence_check(), std::string(c.file) != "gone.prm");
    EXPECT_EQ(check.description_check(c.description), c.description);
    // Comes last, so the cases with "gone.prm" show that a later, lesser status does not lower the
    // one held.
    check.set_worst_status(c.row);
    EXPECT_EQ(check.get_status(), c.expected) << c.file << " " << c.description << " " << c.row;
  }
}

TEST_F(Report, EndTagsInOrder)
{
  auto count = [](const std::string& text, const std::string& what) {
    size_t n = 0;
    for (size_t p = text.find(what); p != std::string::npos; p = text.find(what, p + 1)) ++n;
    return n;
  };
  // Declared outside the blocks, because the checker still writes to them from its destructor.
  std::ostringstream twice, never_ended, no_table;
  {
    Parameter_file_validation check(WREN::File_name("x.prm"), twice);
    check.start_parameter_check_table();
    EXPECT_TRUE(check.end_parameter_check_table());
    EXPECT_TRUE(check.end_parameter_check_table());
  }
  // The second end call reported success but added no second tag.
  EXPECT_EQ(count(twice.str(), "</TABLE>"), 1u);
  {
    Parameter_file_validation check(WREN::File_name("x.prm"), never_ended);
    check.start_parameter_check_table();
  }
  const std::string s = never_ended.str();
  // Asserted first, since a tag that is not found gives npos, and the order checks below would
  // then compare meaningless positions.
  ASSERT_NE(s.find("</TABLE>"), std::string::npos);
  EXPECT_LT(s.find("</TABLE>"), s.find("</BODY>"));
  EXPECT_LT(s.find("</BODY>"), s.find("</HTML>"));
  {
    Parameter_file_validation check(WREN::File_name("x.prm"), no_table);
    check.existence_check();
    // Written to the stream directly, past the checker. It must stay ahead of the body, which is
    // added, empty, only when the checker is destroyed.
    no_table << "caller's note";
  }
  const std::string n = no_table.str();
  EXPECT_NE(n.find("caller's note\r\n<BODY>\r\n\r\n</BODY>\r\n"), std::string::npos) << n;
}
