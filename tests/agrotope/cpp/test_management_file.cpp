/*
 * Reads management files through a VV_file into Management_parameters, checks the fields, then
 * saves the record to a scratch folder and checks the text. Inputs are either sample files from
 * the test data or short texts that a test writes itself. The round-trip tests read the saved file
 * into a second record and save that again, so a value lost on either way shows up as a difference
 * in text. Other tests pin down the reader's rules: what old clipping dates turn into, which
 * numbered sections become operations, and what a second read into the same record keeps.
 */
#include "agrotope/cpp/management_file.h"

#include <gtest/gtest.h>

#include <string>

#include "platform/os/text_compare.h"
#include "tests/support/suite_phrases.h"
#include "tests/support/temp_tree.h"
#include "wren/format/vv_file.h"
#include "wren/translator.h"

namespace {

// Holds the sample inputs and the expected text. The tests save only below the scratch folder, so
// a sample reads the same in each test.
const std::string data = std::string(AGRO_TEST_DATA) + "/agrotope/";

// A scratch folder and the suite's phrase table, as the main program runs.
class ManagementFile : public With_suite_phrases {
 protected:
  // GoogleTest builds a new fixture object for each test, so one test's files do not reach the
  // next and names such as "again.MGT" can be reused.
  Temp_tree tree;


  // Returns what get returns, which is false for a file that does not exist. The record is not
  // reset first: values the file does not give stay as they were, so a test that needs defaults
  // must pass a new record.
  static bool read(Management_parameters& record, const std::string& file)
  {
    WREN::VV_file vv(file);
    return vv.get(record);
  }
  // Saves the record and returns the file's text.
  std::string save(Management_parameters& record, const std::string& name)
  {
    // The text is read back while vv is still in scope, so set must have written the whole file by
    // the time it returns.
    WREN::VV_file vv(tree.path(name));
    // ASSERT_TRUE cannot be used here, as it needs a function that returns void.
    EXPECT_TRUE(vv.set(record)) << name;
    return tree.read(name);
  }
};

// Gives element n, counted from 1, as the concrete operation type, so that the fields of that type
// can be checked. The cast also tests that the reader put the right kind of operation in the list.
// The reference points into the list, so fetch it again after another read into the same record.
template <class Operation>
Operation& at(Operation_event_list& list, uint16_t n)
{
  auto* operation = dynamic_cast<Operation*>(list.get_Nth(n));
  EXPECT_NE(operation, nullptr) << "element " << n;
  return *operation;
}

// Matches whole lines only. The added "\n" lets the first line of the text match, and the required
// "\r\n" stops a prefix from matching: "percent=100" is not found in "percent=1000". It also
// requires that saved files end their lines with CR LF.
bool has_line(const std::string& text, const std::string& line)
{
  return ("\n" + text).find("\n" + line + "\r\n") != std::string::npos;
}

TEST_F(ManagementFile, NewRecordSavesItsDefaultsAndNoOperations)
{
  Management_parameters record;
  // The failed read must leave the record as it was constructed, so the checks below cover both
  // the defaults and the absence of side effects.
  EXPECT_FALSE(read(record, tree.path("missing.MGT")));
  EXPECT_EQ(record.description, "");
  EXPECT_EQ(record.sowing_min_PAW, 0.5f);
  EXPECT_EQ(record.trim_biomass_removed, 90);
  EXPECT_EQ(record.fertilizer_use_efficiency, 100);
  EXPECT_EQ(record.harvest_period_start_date_sync.sync, AFTER_MATURITY);
  EXPECT_EQ(record.harvest_period_start_date_sync.days_offset, 16);
  // The default period runs from day 1 to day 365. These are plain day numbers without a year,
  // unlike the seven-digit dates of fixed events.
  EXPECT_EQ(record.start_date_phen_sync.date_num, 1);
  EXPECT_EQ(record.end_date_phen_sync.date_num, 365);
  EXPECT_EQ(record.start_date_phen_sync.styles, 0x0085);
  EXPECT_EQ(record.soil_N_sampling_date_phen_sync.sync, BEFORE_PLANTING);
  EXPECT_TRUE(record.tillage_operations.empty());
  // The whole layout, in the order of its sections and keys.
  EXPECT_EQ(save(record, "new.MGT"), Temp_tree::read_file(data + "management_new_expected.MGT"));
}

TEST_F(ManagementFile, CropManagementWithEveryKindOfOperationReadsSavesAndReadsBack)
{
  Management_parameters record;
  ASSERT_TRUE(read(record, data + "wheat.MGT"));
  EXPECT_EQ(record.description, "Winter wheat after maize, grazed in spring");
  EXPECT_EQ(record.land_treatment, CONTOUR);
  EXPECT_TRUE(record.automatic_irrigation);
  EXPECT_EQ(record.automatic_clipping_mode, 1);
  EXPECT_EQ(record.clipping_fate, CLIPPING_GRAZED);
  EXPECT_EQ(record.clipping_frequency, 14);
  EXPECT_EQ(record.sowing_date_mode, 1);
  EXPECT_EQ(record.param_sowing_avg_temp(), 8.5f);
  // The f suffix matters in these exact comparisons, because 0.2 as a double is not the same
  // number as 0.2f.
  EXPECT_EQ(record.get_row_spacing(), 0.2f);
  EXPECT_EQ(record.harvest_period_start_date_sync.days_offset, 10);
  EXPECT_EQ(record.harvest_period_end_date_sync.sync, AFTER_DORMANCY);
  EXPECT_EQ(record.automatic_nitrogen_mode, 2);
  EXPECT_TRUE(record.split_auto_NO3_applications);
  EXPECT_EQ(record.soil_N_sampling_date_phen_sync.days_offset, 7);
  EXPECT_EQ(record.get_salinity(), 1.5f);
  EXPECT_EQ(record.start_date_phen_sync.sync, AFTER_EMERGENCE);
  EXPECT_EQ(record.end_date_phen_sync.days_offset, 20);

  ASSERT_EQ(record.tillage_operations.count(), 2);
  EXPECT_EQ(at<Tillage_operation>(record.tillage_operations, 1).SCS_code, 501);
  Tillage_operation& autumn = at<Tillage_operation>(record.tillage_operations, 2);
  EXPECT_EQ(autumn.sync, RELATIVE_DATE);
  // A relative date packs a year offset and a day as year * 1000 + day, with the sign in front of
  // the whole: -1300 is day 300 of the year before, and 1150 below is day 150 of the year after.
  EXPECT_EQ(autumn.date_num, -1300);
  EXPECT_TRUE(autumn.terminate_crop);
  ASSERT_EQ(record.residue_operations.count(), 1);
  EXPECT_EQ(at<Residue_operation>(record.residue_operations, 1).operation_type, MGMT_RESIDUE);
  Clipping_operation& grazing = at<Clipping_operation>(record.clipping_operations, 1);
  EXPECT_EQ(grazing.trim_biomass_removedX, 75);
  EXPECT_EQ(grazing.clipping_fate, CLIPPING_GRAZED);
  EXPECT_EQ(grazing.grazing_percent_N_as_NH3, 60);
  ASSERT_EQ(record.irrigation_operations.count(), 2);
  EXPECT_EQ(at<Irrigation_operation>(record.irrigation_operations, 1).irrigation_amount_32, 25);
  Irrigation_operation& salty = at<Irrigation_operation>(record.irrigation_operations, 2);
  EXPECT_EQ(salty.chemical_name, "salt");
  EXPECT_EQ(salty.irrigation_salinity_32, 2.5f);
  EXPECT_EQ(salty.date_num, 1150);
  Inorganic_nitrogen_operation& urea =
      at<Inorganic_nitrogen_operation>(record.inorganic_nitrogen_operations, 1);
  EXPECT_EQ(urea.NH4_source, UREA_AMMONIUM_NITRATE);
  EXPECT_EQ(urea.NH4_appl_method, INJECT);
  EXPECT_FALSE(urea.NH4_volatilization_calculated);
  Organic_nitrogen_operation& manure = at<Organic_nitrogen_operation>(record.organic_nitrogen_operations, 1);
  EXPECT_EQ(manure.org_N_source, BEEF_AGED_1_0);
  EXPECT_EQ(manure.liquid_form, 1);
  EXPECT_EQ(manure.decomposition_time, 90);
  EXPECT_EQ(at<Chemical_operation>(record.chemical_operations, 1).chemical_name, "atrazine");
  ASSERT_EQ(record.auto_NO3_applications.count(), 2);  // two in the file: none added
  EXPECT_EQ(at<Automatic_NO3_application>(record.auto_NO3_applications, 2).percent_of_application, 40);

  const std::string saved = save(record, "wheat.MGT");
  EXPECT_TRUE(has_line(saved, "liquid=1"));
  EXPECT_TRUE(has_line(saved, "org_N_source=beef_aged_1.0"));
  // The search stops at the opening parenthesis because only the number is being tested here, not
  // the readable date after it; has_line would need the complete line.
  EXPECT_NE(saved.find("\r\ndate=-1300 ("), std::string::npos);
  Management_parameters again;
  ASSERT_TRUE(read(again, tree.path("wheat.MGT")));
  // Equal text covers each key the layout writes, without naming the fields one by one. The two
  // checks after it confirm the values most easily lost: a label containing a dot and a negative
  // date.
  EXPECT_EQ(save(again, "again.MGT"), saved);
  EXPECT_EQ(at<Organic_nitrogen_operation>(again.organic_nitrogen_operations, 1).org_N_source, BEEF_AGED_1_0);
  EXPECT_EQ(at<Tillage_operation>(again.tillage_operations, 2).date_num, -1300);
}

TEST_F(ManagementFile, FixedEventsFileReadsSavesAndReadsBack)
{
  Management_parameters record;
  ASSERT_TRUE(read(record, data + "fixed.MGS"));
  EXPECT_EQ(record.description, "Fixed events of 2001");
  ASSERT_EQ(record.irrigation_operations.count(), 3);
  for (uint16_t n = 1; n <= 3; ++n) {
    Irrigation_operation& irrigation = at<Irrigation_operation>(record.irrigation_operations, n);
    EXPECT_EQ(irrigation.sync, ACTUAL_DATE);
    // The year comes out of the packed date, where 2001090 means day 90 of 2001.
    EXPECT_EQ(irrigation.get_year(), 2001);
  }
  EXPECT_EQ(at<Irrigation_operation>(record.irrigation_operations, 2).irrigation_amount_32, 32.5f);
  // Keys a section does not give keep the default form's values.
  EXPECT_EQ(at<Irrigation_operation>(record.irrigation_operations, 1).chemical_name, "");
  EXPECT_EQ(at<Irrigation_operation>(record.irrigation_operations, 1).irrigation_salinity_32, 0);
  Clipping_operation& clip = at<Clipping_operation>(record.clipping_operations, 1);
  EXPECT_TRUE(clip.remove_fixed_amount);
  EXPECT_EQ(clip.remove_amount_kg_ha, 250);
  EXPECT_EQ(at<Tillage_operation>(record.tillage_operations, 1).date_num, 2001090);
  EXPECT_EQ(at<Organic_nitrogen_operation>(record.organic_nitrogen_operations, 1).org_N_appl_method,
            SPRINKLER_IRRIGATED);
  Automatic_NO3_application& split = at<Automatic_NO3_application>(record.auto_NO3_applications, 1);
  EXPECT_EQ(split.date_num, 2001160);
  EXPECT_EQ(split.percent_of_application, 100);

  const std::string saved = save(record, "fixed.MGS");
  EXPECT_TRUE(has_line(saved, "[irrigation_3]"));
  // Day 180 of 2001 is Jun 29: May 31 is day 151 in a year that is not a leap year, and 180 - 151
  // = 29.
  EXPECT_TRUE(has_line(saved, "date=2001180 (2001/Jun/29)"));
  Management_parameters again;
  ASSERT_TRUE(read(again, tree.path("fixed.MGS")));
  EXPECT_EQ(save(again, "again.MGS"), saved);
}

TEST_F(ManagementFile, OldFileMigratesOnceAndDropsWhatTheLayoutDoesNotBind)
{
  Management_parameters record;
  ASSERT_TRUE(read(record, data + "old.MGT"));
  EXPECT_EQ(record.automatic_nitrogen_mode, 1);  // "optimal" from the on/off key
  EXPECT_TRUE(record.auto_NO3_applications.empty());
  // The wait has moved into the offsets of the harvest period, so the old field is cleared and the
  // save below writes harvest_wait=0.
  EXPECT_EQ(record.obsolete_harvest_wait, 0);
  EXPECT_EQ(record.sowing_date_mode, 0);  // an unknown sowing mode reads as "FIXED_DATE"
  // The clipping dates become the harvest period, keeping the offsets of the harvest wait.
  EXPECT_EQ(record.harvest_period_start_date_sync.sync, ACTUAL_DATE);
  EXPECT_EQ(record.harvest_period_start_date_sync.date_num, 120);
  EXPECT_EQ(record.harvest_period_start_date_sync.days_offset, 10);
  EXPECT_EQ(record.harvest_period_end_date_sync.sync, ACTUAL_DATE);
  EXPECT_EQ(record.harvest_period_end_date_sync.date_num, 300);
  EXPECT_EQ(record.harvest_period_end_date_sync.days_offset, 11);

  const std::string saved = save(record, "old.MGT");
  // The old on/off key is still written beside the mode, as 1 for "optimal". The clipping dates go
  // back to 1 and 365, the values that mean there is nothing to migrate. Day 365 appears as Dec 30
  // because a date without a year is named as in a leap year, where Dec 31 is day 366.
  for (const char* line : {"automatic_nitrogen_mode=optimal", "automatic_nitrogen=1", "harvest_wait=0",
                           "phen_sync=actual_date", "earliest_date_to_clip=1 (Jan 01)",
                           "latest_date_to_clip=365 (Dec 30)", "mode=FIXED_DATE", "tillages=1"})
    EXPECT_TRUE(has_line(saved, line)) << line;
  // A save writes the keys of the layout, not the lines that were read, so an unbound key is gone
  // after one round trip.
  EXPECT_EQ(saved.find("retired_key"), std::string::npos);

  // A harvest period changed after the migration survives reopening.
  Management_parameters reopened;
  ASSERT_TRUE(read(reopened, tree.path("old.MGT")));
  // Only the start is changed, and it is saved over the same file. The third read must therefore
  // find the new start, 5 days after maturity, next to the end date 300 that the first migration
  // produced.
  reopened.harvest_period_start_date_sync.set_date_or_sync(0, 5, "after_maturity");
  save(reopened, "old.MGT");
  Management_parameters third;
  ASSERT_TRUE(read(third, tree.path("old.MGT")));
  EXPECT_EQ(third.harvest_period_start_date_sync.sync, AFTER_MATURITY);
  EXPECT_EQ(third.harvest_period_start_date_sync.days_offset, 5);
  EXPECT_EQ(third.harvest_period_end_date_sync.date_num, 300);
}

// Migration needs three things at once: a first clipping day after 1, a last day before 365, and
// no harvest period in the file itself. Each case after the first breaks one of them.
TEST_F(ManagementFile, ObsoleteClippingDatesNeverReplaceAHarvestPeriodOfTheFile)
{
  const struct {
    const char* what;
    const char* lines;
    uint8_t start_sync;
    int32_t start_number;
  } cases[] = {
      {"no harvest period: migrated", "", ACTUAL_DATE, 120},
      {"own harvest period kept", "[harvest]\nphen_sync=after_maturity\noffset=3\nend_sync=after_dormancy\n",
       AFTER_MATURITY, 0},
      {"clipping from day 1: nothing to migrate", "", AFTER_MATURITY, 0},
      {"clipping to day 365: nothing to migrate", "", AFTER_MATURITY, 0},
  };
  // Entry i belongs to cases[i], so the two arrays and the loop bound of 4 have to change
  // together.
  const char* clipping[] = {"earliest_date_to_clip=120\nlatest_date_to_clip=300\n",
                            "earliest_date_to_clip=120\nlatest_date_to_clip=300\n",
                            "earliest_date_to_clip=1\nlatest_date_to_clip=300\n",
                            "earliest_date_to_clip=120\nlatest_date_to_clip=365\n"};
  for (int i = 0; i < 4; ++i) {
    // These texts end their lines with a bare "\n" while saved files use CR LF; the reader has to
    // accept both.
    tree.write("case.MGT", std::string("[management]\n") + clipping[i] + cases[i].lines);
    Management_parameters record;
    ASSERT_TRUE(read(record, tree.path("case.MGT")));
    // Without migration the last two cases show the record's own default, AFTER_MATURITY with date
    // number 0.
    EXPECT_EQ(record.harvest_period_start_date_sync.sync, cases[i].start_sync) << cases[i].what;
    EXPECT_EQ(record.harvest_period_start_date_sync.date_num, cases[i].start_number) << cases[i].what;
    // Either way the obsolete dates are "not set" afterwards.
    EXPECT_EQ(record.earliest_date_to_clip_obsolete.date_num, 1) << cases[i].what;
    EXPECT_EQ(record.latest_date_to_clip_obsolete.date_num, 365) << cases[i].what;
  }
}

TEST_F(ManagementFile, AutomaticNitrateApplicationAddedForTheSplittingModels)
{
  // The last member is the count after reading, not the count in the file: the first case gives 0
  // and must end with 1. Mode 1 gets no application, and mode 3 keeps the two it brings.
  const struct {
    const char* file;
    uint8_t mode;
    uint16_t applications;
  } cases[] = {
      {"[management]\nauto_NO3_applications=0\n[automatic_nitrogen]\nautomatic_nitrogen_mode=balance_based\n",
       2, 1},
      {"[automatic_nitrogen]\nautomatic_nitrogen_mode=optimal\n", 1, 0},
      {"[management]\nauto_NO3_applications=2\n[automatic_nitrogen]\nautomatic_nitrogen_mode=local_"
       "calibration\n"
       "[auto_NO3_application_1]\npercent=30\n[auto_NO3_application_2]\npercent=70\n",
       3, 2},
  };
  for (const auto& c : cases) {
    tree.write("n.MGT", c.file);
    Management_parameters record;
    ASSERT_TRUE(read(record, tree.path("n.MGT")));
    EXPECT_EQ(record.automatic_nitrogen_mode, c.mode) << c.file;
    ASSERT_EQ(record.auto_NO3_applications.count(), c.applications) << c.file;
    if (c.mode == 2) {
      // The added application stands for the whole dose: 100 percent, one day before planting.
      Automatic_NO3_application& added = at<Automatic_NO3_application>(record.auto_NO3_applications, 1);
      EXPECT_EQ(added.sync, BEFORE_PLANTING);
      EXPECT_EQ(added.days_offset, 1);
      EXPECT_EQ(added.SCS_code, 41);
      EXPECT_EQ(added.percent_of_application, 100);
      const std::string saved = save(record, "n.MGT");
      // The file said 0, so the save must write the new count together with its section. The count
      // decides which sections the next read keeps.
      EXPECT_TRUE(has_line(saved, "auto_NO3_applications=1"));
      EXPECT_TRUE(has_line(saved, "[auto_NO3_application_1]"));
      EXPECT_TRUE(has_line(saved, "percent=100"));
      // The old on/off key is 0 for this mode, whereas "optimal" writes 1.
      EXPECT_TRUE(has_line(saved, "automatic_nitrogen=0"));
    }
  }
}

TEST_F(ManagementFile, CountsDecideWhichNumberedSectionsAreOperations)
{
  // A third section without a matching count is read but not kept; sections before their
  // count line are not bound, so their operations keep the default form's values.
  tree.write("counts.MGT",
             "[management]\ntillages=2\n"
             "[tillage_1]\nSCS_code=11\n[tillage_2]\nSCS_code=12\n[tillage_3]\nSCS_code=13\n"
             "[residue_1]\nSCS_code=80\nterminate_crop=1\n"
             "[management]\nresidues=1\n");
  Management_parameters record;
  ASSERT_TRUE(read(record, tree.path("counts.MGT")));
  ASSERT_EQ(record.tillage_operations.count(), 2);
  EXPECT_EQ(at<Tillage_operation>(record.tillage_operations, 1).SCS_code, 11);
  EXPECT_EQ(at<Tillage_operation>(record.tillage_operations, 2).SCS_code, 12);
  ASSERT_EQ(record.residue_operations.count(), 1);
  Residue_operation& residue = at<Residue_operation>(record.residue_operations, 1);
  EXPECT_EQ(residue.SCS_code, 0);
  EXPECT_EQ(residue.sync, NOSYNC);
  EXPECT_FALSE(residue.terminate_crop);
  const std::string saved = save(record, "counts.MGT");
  // A plain search is stricter than has_line here, since the text may not occur even as part of a
  // longer line.
  EXPECT_EQ(saved.find("[tillage_3]"), std::string::npos);
  EXPECT_EQ(saved.find("SCS_code=13"), std::string::npos);
  EXPECT_EQ(saved.find("terminate_crop=1"), std::string::npos);

  // A residue section never binds terminate_crop, wherever its count stands.
  tree.write("residue.MGT", "[management]\nresidues=1\n[residue_1]\nSCS_code=80\nterminate_crop=1\n");
  // The record is used again on purpose: element 1 must now be the new file's residue with code
  // 80, not the earlier one with code 0.
  ASSERT_TRUE(read(record, tree.path("residue.MGT")));
  EXPECT_EQ(at<Residue_operation>(record.residue_operations, 1).SCS_code, 80);
  EXPECT_FALSE(at<Residue_operation>(record.residue_operations, 1).terminate_crop);
}

TEST_F(ManagementFile, ReadingAgainStartsFromEmptyLists)
{
  Management_parameters record;
  ASSERT_TRUE(read(record, data + "wheat.MGT"));
  // With two tillages already present, a read that appended instead of starting afresh would end
  // with three.
  ASSERT_EQ(record.tillage_operations.count(), 2);
  tree.write("one.MGT", "[management]\ntillages=1\n[tillage_1]\nSCS_code=10\n");
  ASSERT_TRUE(read(record, tree.path("one.MGT")));
  ASSERT_EQ(record.tillage_operations.count(), 1);
  EXPECT_EQ(at<Tillage_operation>(record.tillage_operations, 1).SCS_code, 10);
  EXPECT_TRUE(record.irrigation_operations.empty());
  EXPECT_TRUE(record.clipping_operations.empty());
  // What the second file does not give keeps the first file's values.
  EXPECT_EQ(record.description, "Winter wheat after maize, grazed in spring");
  // The second file has no clipping dates either, so no migration touches the harvest period and
  // the values of wheat.MGT remain.
  EXPECT_EQ(record.harvest_period_start_date_sync.sync, AFTER_MATURITY);
  EXPECT_EQ(record.harvest_period_start_date_sync.days_offset, 10);
  EXPECT_EQ(record.harvest_period_end_date_sync.days_offset, 2);
}

TEST_F(ManagementFile, RecordWideOperationsReachEveryList)
{
  Management_parameters record;
  ASSERT_TRUE(read(record, data + "wheat.MGT"));
  // An invented address that serves only as an identity to compare. It must not be dereferenced,
  // so associate_with_crop may do no more here than store the pointer.
  Crop_base* const crop = reinterpret_cast<Crop_base*>(0x1000);
  record.associate_with_crop(crop);
  EXPECT_EQ(at<Chemical_operation>(record.chemical_operations, 1).associated_crop, crop);
  EXPECT_EQ(at<Automatic_NO3_application>(record.auto_NO3_applications, 1).associated_crop, crop);
  record.offset_relative_dates_to_year(2000);
  // The year offset is added to the given year and the day is kept: -1300 with 2000 gives 1999 and
  // day 300, and 1150 gives 2001 and day 150.
  EXPECT_EQ(at<Tillage_operation>(record.tillage_operations, 2).date_num, 1999300);
  // This operation is only marked as deleted. It stays in the list, so the other tillage is still
  // element 2.
  EXPECT_TRUE(at<Tillage_operation>(record.tillage_operations, 1).deleted);
  EXPECT_EQ(at<Irrigation_operation>(record.irrigation_operations, 2).date_num, 2001150);
  EXPECT_EQ(at<Organic_nitrogen_operation>(record.organic_nitrogen_operations, 1).date_num, 1999280);
}

}  // namespace
