/*
 * Checks the operation classes and their tables directly, without reading any file. The table of
 * practices is tested first, then the descriptions built from its rows, which the tillage and
 * residue labels reuse. The classes are built in up to three forms (from a section entry, from
 * values, and by default), because each form has its own defaults and its own limits for
 * validation. Expected descriptions are put together from the same phrase table the code uses, so
 * the fixture must have loaded the phrases before a test runs.
 */
#include "agrotope/cpp/management_operations.h"

#include <gtest/gtest.h>

#include <map>
#include <sstream>
#include <string>

#include "platform/os/text_compare.h"
#include "wren/format/data_record.h"
#include "wren/translator.h"

#include "tests/support/suite_phrases.h"

namespace {

// With the suite's phrase table, as the main program runs.
class Operations : public With_suite_phrases {
 protected:

};

// Builds a calendar date with offset 0. The year and day end up packed in date_num as year * 1000
// + day, so (2001, 150) becomes 2001150.
date_phenologic_syncronization actual(int16_t year, uint16_t day)
{
  return date_phenologic_syncronization(year, day, 0, ACTUAL_DATE);
}

using ScsPractices = Operations;

TEST_F(ScsPractices, TableHoldsTheNinetyFivePracticesBetweenItsEndRows)
{
  const operation_practice_layout& first = operation_practices[0];
  EXPECT_EQ(first.kind, 0);
  EXPECT_EQ(first.SCS_code, 0);
  EXPECT_EQ(first.desc1, 0);
  EXPECT_EQ(operation_practices[operation_practice_count - 1].kind, 0);
  EXPECT_EQ(operation_practices[operation_practice_count - 1].SCS_code, 0);

  std::map<int, int> per_kind;
  // Skips the first and last rows, which are fillers with kind 0 and code 0 and would fail the
  // check on desc1.
  for (int row = 1; row < operation_practice_count - 1; ++row) {
    const operation_practice_layout& p = operation_practices[row];
    ++per_kind[p.kind];
    EXPECT_NE(p.desc1, 0) << row;
    EXPECT_GE(p.sf, 0) << row;
    EXPECT_LE(p.sf, 100) << row;
    EXPECT_GE(p.sh, 0) << row;
    EXPECT_LE(p.sh, 100) << row;
    // Every phrase of a description has its text.
    for (int32_t text : {p.desc1, p.desc2, p.withX})
      if (text != 0) {
        EXPECT_STRNE(common_translate(text), "???") << "row " << row << " phrase " << text;
      }
  }
  // The counts add up to 95: 27 + 25 + 18 + 15 + 6 + 4. With the two end rows the table has 97
  // entries, so a practice added to it needs its kind's count raised here.
  EXPECT_EQ(per_kind, (std::map<int, int>{{1, 27}, {2, 25}, {4, 18}, {8, 15}, {16, 6}, {64, 4}}));

  // Spot checks against the first and last rows and the code given twice.
  EXPECT_EQ(operation_practices[1].SCS_code, 10);
  EXPECT_FLOAT_EQ(operation_practices[1].random_roughness_cm, 2.3f);
  EXPECT_EQ(lookup_SCS_code(111).desc2, 193);
  EXPECT_EQ(lookup_SCS_code(135).kind, 4);
  EXPECT_EQ(lookup_SCS_code(135).withX, 523);
  EXPECT_EQ(lookup_SCS_code(255).sh, 100);
  // Comparing addresses shows that an unknown code yields the first end row itself. Callers get a
  // usable row with kind 0, not a null or an exception.
  EXPECT_EQ(&lookup_SCS_code(7), &operation_practices[0]);
}

TEST_F(ScsPractices, DescriptionsNameCategoryPracticeAndSpacing)
{
  const std::string primary = common_translate(456);
  const std::string planting = common_translate(3);
  // The order is category, first phrase, second phrase in parentheses, the "with" phrase, then the
  // spacing. Code 11 has no "with" phrase and code 10 has only the first two parts; a missing part
  // leaves no extra space or empty parentheses.
  EXPECT_EQ(lookup_SCS_description(11),
            primary + " " + common_translate(473) + " (" + common_translate(524) + ") spacing:\"18");
  EXPECT_EQ(lookup_SCS_description(125), primary + " " + common_translate(473) + " (" +
                                             common_translate(524) + ") " + common_translate(536) +
                                             " spacing:\"18");
  EXPECT_EQ(lookup_SCS_description(10), primary + " " + common_translate(475));
  EXPECT_EQ(lookup_SCS_description(135), planting + " " + common_translate(495) + " (" +
                                             common_translate(533) + ") " + common_translate(523));
  // Other practices have no category word; an unknown code gives the end row.
  EXPECT_EQ(lookup_SCS_description(41), std::string(common_translate(0)) + " " + common_translate(228) +
                                            " (" + common_translate(519) + ")");
  // The end row has kind 0 and first phrase 0, so phrase 0 appears twice, once as the category and
  // once as the practice.
  EXPECT_EQ(lookup_SCS_description(7), std::string(common_translate(0)) + " " + common_translate(0));
  EXPECT_EQ(lookup_SCS_description(0), std::string(common_translate(0)) + " " + common_translate(0));
}

TEST_F(Operations, FormsGiveTheirOwnDefaults)
{
  // No values are put into this record, so the section-entry forms below show their initial
  // values.
  WREN::Data_record record("management", true);
  Clipping_operation clip_entry(record, 1), clip_value(actual(2001, 150), 12, CLIPPING_GRAZED), clip_default;
  EXPECT_EQ(clip_entry.clipping_fate, CLIPPING_TO_HARVEST);
  EXPECT_EQ(clip_entry.trim_biomass_removedX, 90);
  EXPECT_EQ(clip_entry.trim_removed_to_surface, 90);
  EXPECT_EQ(clip_entry.sync, AFTER_PLANTING);
  EXPECT_FALSE(clip_entry.apply_only_to_growing_season);
  EXPECT_EQ(clip_value.clipping_fate, CLIPPING_GRAZED);
  // The value form leaves the percentage at 0, so a caller has to set it afterwards, while the
  // entry form starts at 90.
  EXPECT_EQ(clip_value.trim_biomass_removedX, 0);
  EXPECT_EQ(clip_value.SCS_code, 12);
  EXPECT_TRUE(clip_value.apply_only_to_growing_season);
  EXPECT_EQ(clip_value.date_num, 2001150);
  EXPECT_EQ(clip_default.clipping_fate, CLIPPING_REMOVE);
  EXPECT_EQ(clip_default.sync, NOSYNC);
  // These values are the same whichever constructor ran. The two grazing shares add up to 100
  // percent.
  for (const Clipping_operation* c : {&clip_entry, &clip_value, &clip_default}) {
    EXPECT_EQ(c->operation_type, MGMT_CLIPPING);
    EXPECT_EQ(c->grazing_percent_N_as_OM, 50);
    EXPECT_EQ(c->grazing_percent_N_as_NH3, 50);
    EXPECT_FALSE(c->remove_fixed_amount);
    EXPECT_EQ(c->remove_amount_kg_ha, 0);
  }

  Inorganic_nitrogen_operation inorganic_entry(record, 1), inorganic_default;
  EXPECT_EQ(inorganic_entry.NH4_source, UREA);
  EXPECT_EQ(inorganic_default.NH4_source, AMMONIUM_NITRATE);
  EXPECT_EQ(inorganic_default.NH4_appl_method, SURFACE_BROADCAST);
  EXPECT_TRUE(inorganic_default.NH4_volatilization_calculated);

  Organic_nitrogen_operation organic_entry(record, 1), organic_default;
  Organic_nitrogen_operation organic_value(actual(2001, 100), 0, 50, 10, DAIRY_FRESH, KNIFED, false, 12.5f,
                                           false, 1);
  EXPECT_EQ(organic_entry.decomposition_time, 200);
  EXPECT_FALSE(organic_entry.decomposition_time_calculated);
  EXPECT_EQ(organic_default.decomposition_time, 60);
  EXPECT_TRUE(organic_default.decomposition_time_calculated);
  EXPECT_EQ(organic_default.org_N_source, SWINE);
  // The value form agrees with the default form on 60 days; only the section-entry form starts at
  // 200.
  EXPECT_EQ(organic_value.decomposition_time, 60);
  EXPECT_EQ(organic_value.org_N_amount_kg_ha_32, 50);
  EXPECT_EQ(organic_value.long_term_org_N_volatilization_loss_percent, 12.5f);
  EXPECT_EQ(organic_value.liquid_form, 1);

  // The empty name of the default form is what an irrigation read from a file shows when its
  // section gives no chemical, not the "NONE" of the entry form.
  EXPECT_EQ(Irrigation_operation(record, 1).chemical_name, "NONE");
  EXPECT_EQ(Irrigation_operation().chemical_name, "");
  EXPECT_EQ(Chemical_operation(record, 1).chemical_name, "NONE");
  EXPECT_EQ(Chemical_operation().operation_type, MGMT_CHEMICAL);
  EXPECT_EQ(Residue_operation(record, 1).operation_type, MGMT_RESIDUE);
  EXPECT_EQ(Residue_operation().operation_type, MGMT_RESIDUE);
  // Code 7 has no row in the table of practices, so a lookup of it gives the end row. The label of
  // this operation does not come from that table.
  EXPECT_EQ(Harvest_period_start_operation(actual(2001, 200)).SCS_code, 7);
  EXPECT_EQ(Harvest_period_end_operation().operation_type, MGMT_HARVEST_PERIOD_END);
  EXPECT_EQ(Automatic_NO3_application().operation_type, MGMT_AUTO_NO3_APPL);
  EXPECT_EQ(Base_operation().operation_type, MGMT_NONE);
  EXPECT_EQ(Base_operation(record, 2, MGMT_TILLAGE).sync, AFTER_PLANTING);
  EXPECT_EQ(Tillage_operation(actual(2001, 10), 11, true).get_SCS_code(), 11);
  EXPECT_TRUE(Clipping_operation(actual(2001, 10), 0, CLIPPING_REMOVE).is_apply_only_to_growing_season());
}

TEST_F(Operations, FormsCheckAgainstTheirOwnLimits)
{
  WREN::Data_record record("management", true);
  // Takes the text that validate writes; only the returned statuses are checked here.
  std::ostringstream report;
  // 150 mm: above the section-entry form's warning range, within the other forms'.
  Irrigation_operation entry(record, 1), valued(actual(2001, 100), true, 0, 150, 0, 0, "");
  // The validator looks at the field itself, so a value assigned after construction is what gets
  // checked. For the entry form 150 is a warning and 250 an error, which puts its error limit
  // between the two.
  entry.irrigation_amount_32 = 150;
  EXPECT_EQ(entry.v_irrigation_amount.validate(report), warning_high_status);
  EXPECT_EQ(valued.v_irrigation_amount.validate(report), good_status);
  // In the value form the amount passed to the constructor also becomes the validator's default.
  EXPECT_EQ(valued.v_irrigation_amount.default_value, 150);
  entry.irrigation_amount_32 = 250;
  EXPECT_EQ(entry.v_irrigation_amount.validate(report), error_high_status);

  Organic_nitrogen_operation organic_entry(record, 1), organic_default;
  // 100 days is low for the entry form, which starts at 200, but acceptable for the default form,
  // which starts at 60.
  organic_entry.decomposition_time = 100;
  organic_default.decomposition_time = 100;
  EXPECT_EQ(organic_entry.v_decomposition_time.validate(report), warning_low_status);
  EXPECT_EQ(organic_default.v_decomposition_time.validate(report), good_status);

  Inorganic_nitrogen_operation inorganic_entry(record, 1), inorganic_default;
  inorganic_entry.NO3_amount_32 = inorganic_default.NO3_amount_32 = 950;
  EXPECT_EQ(inorganic_entry.v_NO3_amount.validate(report), error_high_status);
  EXPECT_EQ(inorganic_default.v_NO3_amount.validate(report), good_status);
}

TEST_F(Operations, LabelsOfEveryKind)
{
  // The buffer starts with old text to show that label replaces its content; appending would leave
  // "old" in front of each result.
  const auto text = [](const Base_operation& operation) {
    std::string buffer = "old";
    return operation.label(buffer);
  };
  // Day 99 of 2001 is Apr 9, because Mar 31 is day 90.
  const std::string on_99 = "2001/Apr/09(99):";
  const date_phenologic_syncronization day = actual(2001, 99);

  // The name is compared with case. Exactly "salt" prints the salinity argument, 2, in dS/m;
  // "Salt" counts as any other chemical and prints the concentration, 0.5. The depth is 0 in both
  // and is left out, whereas the third operation shows its 25 mm.
  Irrigation_operation salt(day, true, 0, 0, 2, 0.5f, "salt"), Salt(day, true, 0, 0, 2, 0.5f, "Salt");
  Irrigation_operation watering(day, true, 0, 25, 0, 1.5f, "bromide");
  EXPECT_EQ(text(salt), on_99 + "Irrigation Salinity2.000 dS/m");
  EXPECT_EQ(text(Salt), on_99 + "Irrigation Salinity0.500 kg Salt/m3 water");
  EXPECT_EQ(text(watering), on_99 + "Irrigation 25.000 mm 1.500 kg bromide/m3 water");

  // The flag chooses which field is printed: the fixed amount of 250 kg/ha, or the percentage of
  // 90.
  Clipping_operation fixed(day, 0, CLIPPING_REMOVE), share(day, 0, CLIPPING_REMOVE);
  fixed.remove_fixed_amount = true;
  fixed.remove_amount_kg_ha = 250;
  share.trim_biomass_removedX = 90;
  EXPECT_EQ(text(fixed), on_99 + "Clipping 250.00 kg/ha");
  EXPECT_EQ(text(share), on_99 + "Clipping 90%");

  EXPECT_EQ(text(Tillage_operation(day, 10, true)),
            on_99 + lookup_SCS_description(10) + " and terminate the crop");
  EXPECT_EQ(text(Tillage_operation(day, 10, false)), on_99 + lookup_SCS_description(10));
  // The third argument is true here as well, but a residue label does not mention terminating the
  // crop as a tillage label does.
  EXPECT_EQ(text(Residue_operation(day, 82, true)), on_99 + lookup_SCS_description(82));
  EXPECT_EQ(text(Harvest_period_start_operation(day)), on_99 + "Harvest period start");
  EXPECT_EQ(text(Harvest_period_end_operation(day)), on_99 + "Harvest period end");
  EXPECT_EQ(text(Inorganic_nitrogen_operation(day, 0, 40, 20.5f, UREA, INJECT, false, 3)),
            on_99 + "Nitrate:40.000 kg N/ha|Ammonium:20.500 kg N/ha|");
  EXPECT_EQ(text(Organic_nitrogen_operation(day, 0, 120, 8, SWINE, KNIFED, true, 0, true, 0)),
            on_99 + "Organic nitrogen:120.000 kg N/ha  NH3:8.000 kg N/ha");
  // A chemical operation adds nothing after the date, neither its name nor its amount.
  EXPECT_EQ(text(Chemical_operation(day, 0, 0.2f, "atrazine")), on_99);
  EXPECT_EQ(
      text(Automatic_NO3_application(date_phenologic_syncronization(0, 0, 1, BEFORE_PLANTING), 41, 100)),
      "1 Days before planting(0):Automatic nitrogen application NO3:  100%");

  std::ostringstream written;
  // write gives the same text as label and ends it with CR LF.
  Tillage_operation(day, 10, false).write(written);
  EXPECT_EQ(written.str(), on_99 + lookup_SCS_description(10) + "\r\n");
}

// Needs no phrase table, hence no fixture. Labels must differ within a table, or a saved label
// could not be read back as one definite value.
TEST(OperationLabels, EnumerationLabelsReadBackAsTheirValues)
{
  EXPECT_STREQ(Residue_sources_label_table[BEEF_AGED_1_0], "beef_aged_1.0");
  const char* const* tables[] = {Residue_sources_label_table,  Ammonium_sources_label_table,
                                 NH4_appl_methods_label_table, Org_N_appl_methods_label_table,
                                 clipping_fates_label_table,   Management_ops_label_table};
  // Numbers of labels in the tables above, in the same order and without the closing null pointer,
  // which therefore stands at index sizes[t]. A new label needs its table's number raised here.
  const int sizes[] = {12, 6, 5, 5, 4, 9};
  for (int t = 0; t < 6; ++t) {
    EXPECT_EQ(tables[t][sizes[t]], nullptr) << t;
    for (int i = 0; i < sizes[t]; ++i)
      for (int j = 0; j < i; ++j) EXPECT_STRNE(tables[t][i], tables[t][j]) << t << " " << i;
  }
  EXPECT_STREQ(Management_ops_label_table[MGMT_AUTO_NO3_APPL], "auto_NO3_application");
}

}  // namespace
