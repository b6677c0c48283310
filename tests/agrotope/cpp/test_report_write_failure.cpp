// A validation report that cannot be written is told to the user, naming the report file;
// the old report stays as it was and the verdict is the same as when the report is written.
// What a report's save found of an earlier one that did not finish is told too.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "agrotope/cpp/crop.h"
#include "agrotope/cpp/location_report.h"
#include "agrotope/cpp/management_report.h"
#include "agrotope/cpp/simulation_report.h"
#include "agrotope/cpp/soil_report.h"
#include "platform/ui/fake_ui.h"
#include "tests/support/file_size_limit.h"
#include "tests/support/suite_phrases.h"
#include "tests/support/temp_tree.h"
#include "tests/support/unfinished_save.h"

namespace {

class ReportWriteFailure : public With_suite_phrases {
 protected:
  Temp_tree tree;
  void SetUp() override
  {
    With_suite_phrases::SetUp();
    tree.enter(".");
  }
};

TEST_F(ReportWriteFailure, EveryParameterReportTellsTheUserAndKeepsTheOldReport)
{
  const struct {
    const char* file;
    const char* report;
    std::function<Validation_status(const std::string&)> validate;
  } cases[] = {
      {"a.sil", "a.htm",
       [](const std::string& f) { return Valid_soil_parameters().validate(SIL_filename(f)); }},
      {"b.loc", "b.htm",
       [](const std::string& f) { return Valid_location_parameters().validate(LOC_filename(f), true); }},
      {"c.MGT", "c.htm",
       [](const std::string& f) { return Valid_management_parameters().validate(MGS_MGT_filename(f)); }},
      {"d.sim", "d.htm",
       [](const std::string& f) { return Valid_simulation_parameters().validate(SIM_filename(f)); }},
      {"e.crp", "e.htm",
       [](const std::string& f) { return Valid_crop_parameters().validate(CRP_filename(f)); }},
  };
  for (const auto& c : cases) {
    const Validation_status written = c.validate(c.file);
    ASSERT_GT(tree.read(c.report).size(), 64u) << c.file;
    tree.write(c.report, "old report");

    platform::ui::Fake_ui ui;
    Validation_status failed;
    {
      File_size_limit limit(16);  // the new report fails part way, as on a full disk
      ASSERT_TRUE(limit.active);
      failed = c.validate(c.file);
    }
    EXPECT_EQ(failed, written) << c.file;
    EXPECT_EQ(tree.read(c.report), "old report") << c.file;
    ASSERT_EQ(ui.prompter.calls().size(), 1u) << c.file;
    EXPECT_EQ(ui.prompter.calls()[0].icon, platform::ui::Icon::warning) << c.file;
    EXPECT_NE(ui.prompter.calls()[0].text.find(c.report), std::string::npos) << ui.prompter.calls()[0].text;

    // A report that a save in place killed part way left cut short is settled by the next
    // report's save, and the user hears what it found.
    ASSERT_TRUE(leave_unfinished_save(tree.path(c.report), "old report", "new report", "new"));
    EXPECT_EQ(c.validate(c.file), written) << c.file;
    ASSERT_EQ(ui.prompter.calls().size(), 2u) << c.file;
    EXPECT_EQ(ui.prompter.calls()[1].text.rfind(
                  c.report + std::string(": a save of it did not finish and had cut it short"), 0),
              0u)
        << ui.prompter.calls()[1].text;
  }
}

}  // namespace
