/*
 * Describes the layout of a management parameter file and adjusts its values around reading and
 * writing. The constructors tie values to their keys, defaults and limits, and expect_structure
 * lists the keys section by section. get_start clears the operations and marks the harvest period
 * as unread; get_end then carries obsolete settings over into the current ones, and set_start
 * prepares the obsolete fields for writing so that they agree with the current ones. The remaining
 * methods pass a crop or a year offset to all eight operation lists.
 */
#include "agrotope/cpp/management_file.h"

// The position of a label is the stored value, so labels must keep their places; the null ends the
// table.
const char* const planting_date_mode_label_table[4] = {"FIXED_DATE", "MIN_TEMP_REQ", "DAYS_TO_EMERGE",
                                                       nullptr};
const char* const clipping_modes_label_table[4] = {"disabled", "biomass", "periodic", nullptr};
// get_end and set_start rely on these positions: 0 is disabled, 1 is the optimal model that the
// old on/off switch meant, and the values above 1 are the models that need an application to carry
// their amount.
const char* const automatic_nitrogen_model_label_table[5] = {"disabled", "optimal", "balance_based",
                                                             "local_calibration", nullptr};

namespace {

// The largest limit of the nitrogen amounts, at single precision.
constexpr float no_practical_limit = 99999.9f;

// A harvest period kind that no file line gives: after a read it tells whether the file
// had a harvest period of its own.
constexpr uint8_t sync_not_read = 0xFF;

// Days of year of the obsolete clipping dates that mean "not set".
constexpr int16_t first_day = 1;
constexpr int16_t last_day = 365;

// The SCS practice code and share of the automatic nitrate application added for the
// nitrogen models that split their amount.
constexpr int16_t auto_NO3_SCS_code = 41;
constexpr int16_t whole_amount_percent = 100;

// Ties the three parts of a synchronised date to their keys in the current section. The keys are
// parameters because the start and the end of the harvest period share one section and need
// different names there.
void expect_sync_date(WREN::Data_record& record, date_phenologic_syncronization& date, const char* sync_key,
                      const char* offset_key, const char* date_key)
{
  record.expect_enum(sync_key, date.sync, phenologic_syncs_label_table);
  record.expect_int16(offset_key, date.days_offset);
  record.expect_date(date_key, date);
}

}  // namespace

// By default the period covers relative year 0 from day 1 to day 365 with no offsets, so it is
// tied to no growth stage. Each v_ member is given the value it describes together with its key,
// default and limits.
Automatic_irrigation_period::Automatic_irrigation_period()
    : start_date_phen_sync(0, first_day, 0, RELATIVE_DATE),
      end_date_phen_sync(0, last_day, 0, RELATIVE_DATE),
      v_max_allowable_depletion(max_allowable_depletion_32, "max_allowable_depletion", 3, 0.5f, 0, 1, 0, 1,
                                phrase::mgmt_max_allowable_depletion, 0, phrase::mgmt_units_fraction),
      v_depletion_observe_depth(depletion_observe_depth_32, "depletion_observe_depth", 2, 1.0f, 0, 2, 0, 4,
                                phrase::mgmt_depletion_observe_depth, 0, phrase::mgmt_units_m),
      v_net_irrigation_mult(net_irrigation_mult_32, "net_irrigation_mult", 2, 1.0f, 0, 2, 0, 10,
                            phrase::mgmt_net_irrigation_mult, 0, phrase::mgmt_units_multiplier),
      v_max_application(max_application_32, "max_application", 2, 20, 0, 200, 0, 1000,
                        phrase::mgmt_max_application, 0, phrase::mgmt_units_mm),
      v_chem_concentration(chem_concentration_32, "concentration", 3, 0, 0, no_practical_limit, 0,
                           no_practical_limit, phrase::mgmt_concentration, phrase::mgmt_irrigation,
                           phrase::mgmt_units_kg_m3),
      v_salinity(salinity_32, "salinity", 3, 0, 0, 20, 0, 50, phrase::mgmt_salinity, phrase::mgmt_irrigation,
                 phrase::mgmt_units_dS_m)
{
}

// Soil sampling is set by default to one day before planting; the date number stays 0 because the
// kind is a growth stage.
Automatic_NO3_options::Automatic_NO3_options() : soil_N_sampling_date_phen_sync(0, 0, 1, BEFORE_PLANTING) {}

// The harvest period starts out as 16 days after maturity to 1 day after dormancy. The obsolete
// clipping dates start on days 1 and 365, the same two days that get_end takes as "not set", so a
// record whose file lacks these lines does not seem to have old dates.
Management_parameters::Management_parameters()
    : WREN::Data_record_translating("management", true),
      earliest_date_to_clip_obsolete(0, first_day, WREN::D_MD, 0x0029, ' '),
      latest_date_to_clip_obsolete(0, last_day, WREN::D_MD, 0x0029, ' '),
      latest_date_to_harvest_relative_obsolete(0, 0, WREN::D_YMD, 0x0129, '/'),
      harvest_period_start_date_sync(0, 0, 16, AFTER_MATURITY),
      harvest_period_end_date_sync(0, 0, 1, AFTER_DORMANCY),
      v_sowing_avg_temp(sowing_avg_temp, "avg_temp", 2, 0, 0, 30, -10, 40, phrase::mgmt_sowing_avg_temp, 0,
                        phrase::mgmt_units_C),
      v_sowing_min_PAW(sowing_min_PAW, "min_PAW", 2, 0.5f, 0, 1, 0, 1, phrase::mgmt_sowing_min_PAW,
                       phrase::mgmt_sowing_PAW, phrase::mgmt_units_fraction),
      v_sowing_max_PAW(sowing_max_PAW, "max_PAW", 2, 1.0f, 0, 1, 0, 1, phrase::mgmt_sowing_max_PAW,
                       phrase::mgmt_sowing_PAW, phrase::mgmt_units_fraction),
      v_expected_days_to_emerge(expected_days_to_emerge, "expected_days_to_emerge", 0, 0, 40, 0, 9999,
                                phrase::mgmt_expected_days_to_emerge, 0, phrase::mgmt_units_days),
      v_delay_after_precip(delay_after_precip, "delay_after_precip", 0, 0, 30, 0, 100,
                           phrase::mgmt_delay_after_precip, 0, phrase::mgmt_units_days),
      v_appreciable_precip_mm(appreciable_precip_mm, "appreciable_precip", 1, 0, 0, 20, 0, 100,
                              phrase::mgmt_appreciable_precip, 0, phrase::mgmt_units_mm),
      v_trim_biomass_removed(trim_biomass_removed, "trim_biomass_removed", 90, 0, 100, 0, 100,
                             phrase::mgmt_trim_biomass_removed, 0, phrase::mgmt_units_percent),
      v_clipping_frequency(clipping_frequency, "clipping_frequency", 7, 1, 30, 0, 999,
                           phrase::mgmt_clipping_frequency, phrase::mgmt_clipping_frequency_2,
                           phrase::mgmt_units_days),
      v_straw_to_residue(straw_to_residue_32, "straw_to_residue", 2, 0.95f, 0, 1, 0, 1,
                         phrase::mgmt_straw_to_residue, 0, phrase::mgmt_units_fraction),
      v_soil_conservation_factor(soil_conservation_factor_32, "soil_conservation_factor", 3, 1.0f, 0, 1, 0, 1,
                                 phrase::mgmt_soil_conservation_factor, 0, phrase::mgmt_units_fraction),
      v_target_yield_N_uptake_kg_ha(target_yield_N_uptake_kg_ha, "target_yield_N_uptake", 2, 0, 0,
                                    no_practical_limit, 0, no_practical_limit,
                                    phrase::mgmt_target_yield_N_uptake, 0, phrase::mgmt_units_kg_ha),
      v_critical_soil_NO3_for_no_response_kg_ha(critical_soil_NO3_for_no_response_kg_ha,
                                                "critical_soil_NO3_for_no_response", 2, 0, 0,
                                                no_practical_limit, 0, no_practical_limit,
                                                phrase::mgmt_critical_soil_NO3, 0, phrase::mgmt_units_kg_ha),
      v_soil_N_sampling_depth(soil_N_sampling_depth, "depth", 2, 1.0f, 0, 3, 0, 4,
                              phrase::mgmt_soil_N_sampling_depth, 0, phrase::mgmt_units_m),
      v_fertilizer_use_efficiency(fertilizer_use_efficiency, "fertilizer_use_efficiency", 1, 100, 0, 100, 0,
                                  100, phrase::mgmt_fertilizer_use_efficiency, 0, phrase::mgmt_units_percent),
      v_adjust_relative_growth_rate_for_clipping(
          adjust_relative_growth_rate_for_clipping_32, "adjust_relative_growth_rate_for_clipping", 2, 1.0f,
          0.5f, 1.5f, 0, 2, phrase::mgmt_adjust_growth_rate_for_clipping, 0, phrase::mgmt_units_growth_rate),
      v_minimum_biomass_required_for_clipping(
          minimum_biomass_required_for_clipping_32, "minimum_biomass_required_for_clipping", 2, 1000, 0, 4000,
          0, 6000, phrase::mgmt_minimum_biomass_for_clipping, 0, phrase::mgmt_units_kg_ha),
      v_biomass_forces_clipping(biomass_forces_clipping_32, "biomass_forces_clipping", 2, 4000, 2000, 6000, 0,
                                100000, phrase::mgmt_biomass_forces_clipping, 0, phrase::mgmt_units_kg_ha),
      v_minimum_LAI_required_for_clipping(minimum_LAI_required_for_clipping_32,
                                          "minimum_LAI_required_for_clipping", 2, 3.0f, 0, 6, 0, 30,
                                          phrase::mgmt_minimum_LAI_for_clipping, 0, phrase::mgmt_units_LAI)
{
}

Management_parameters::~Management_parameters() = default;

// Each set_current_section call governs the expect calls after it. Keys repeat between sections,
// for example "phen_sync", "offset" and "date" under both harvest and soil_N_sampling, so a line
// moved past a section call would belong to another section.
void Management_parameters::expect_structure()
{
  constexpr uint16_t description_length = 128;
  set_current_section("management");
  expect_string("description", description, description_length);
  expect_enum("land_treatment", land_treatment, Land_treatments_label_table);
  expect_bool("automatic_irrigation", automatic_irrigation, WREN::VV_bool_entry::form_1);
  expect_enum("automatic_clipping", automatic_clipping_mode, clipping_modes_label_table);
  expect_enum("clipping_fate", clipping_fate, clipping_fates_label_table);
  expect_valid_float_32(v_adjust_relative_growth_rate_for_clipping);
  expect_valid_float_32(v_minimum_biomass_required_for_clipping);
  expect_valid_float_32(v_biomass_forces_clipping);
  expect_valid_int16(v_trim_biomass_removed);
  // The obsolete clipping dates stay in the layout so that older files can still deliver them;
  // get_end turns them into a harvest period.
  expect_date("earliest_date_to_clip", earliest_date_to_clip_obsolete);
  expect_date("latest_date_to_clip", latest_date_to_clip_obsolete);
  expect_date("latest_date_to_harvest", latest_date_to_harvest_relative_obsolete);
  expect_valid_float_32(v_minimum_LAI_required_for_clipping);
  expect_valid_int16(v_clipping_frequency);
  expect_valid_float_32(v_straw_to_residue);
  expect_valid_float_32(v_soil_conservation_factor);
  // The old on/off switch is in this section and the mode that replaced it in
  // "automatic_nitrogen". They are reconciled in get_end, once both have been read.
  expect_bool("automatic_nitrogen", OLD_automatic_nitrogen, WREN::VV_bool_entry::form_1);
  // An obsolete wait in days, which get_end turns into the offsets of the harvest period.
  expect_int16("harvest_wait", obsolete_harvest_wait);

  set_current_section("sowing");
  expect_enum("mode", sowing_date_mode, planting_date_mode_label_table);
  expect_valid_int16(v_delay_after_precip);
  expect_valid_float_32(v_appreciable_precip_mm);
  expect_valid_float_32(v_sowing_avg_temp);
  expect_valid_float_32(v_sowing_min_PAW);
  expect_valid_float_32(v_sowing_max_PAW);
  expect_valid_int16(v_expected_days_to_emerge);

  set_current_section("row_layout");
  // The row layout values are plain numbers: no default or limits are given for them here.
  expect_float_32("azimuth", row_azimuth);
  expect_float_32("spacing", row_spacing);
  expect_float_32("initial_width", initial_row_width);
  expect_float_32("initial_height", initial_row_height);
  expect_float_32("final_width", final_row_width);
  expect_float_32("final_height", final_row_height);

  set_current_section("harvest");
  // get_start leaves a marker in both kinds, so a kind line in the file is what shows that the
  // file has a harvest period of its own.
  expect_sync_date(*this, harvest_period_start_date_sync, "phen_sync", "offset", "date");
  expect_sync_date(*this, harvest_period_end_date_sync, "end_sync", "end_offset", "end_date");

  set_current_section("automatic_nitrogen");
  expect_enum("automatic_nitrogen_mode", automatic_nitrogen_mode, automatic_nitrogen_model_label_table);
  expect_valid_float_32(v_target_yield_N_uptake_kg_ha);
  expect_valid_float_32(v_critical_soil_NO3_for_no_response_kg_ha);
  expect_valid_float_32(v_fertilizer_use_efficiency);
  expect_bool("split_auto_NO3_applications", split_auto_NO3_applications, WREN::VV_bool_entry::form_1);

  set_current_section("soil_N_sampling");
  expect_sync_date(*this, soil_N_sampling_date_phen_sync, "phen_sync", "offset", "date");
  expect_valid_float_32(v_soil_N_sampling_depth);

  // The irrigation dates list date, offset and kind in that order, each with a start_ or end_ key,
  // whereas expect_sync_date puts the kind first.
  set_current_section("automatic_irrigation_period_1");
  expect_valid_float_32(v_max_allowable_depletion);
  expect_valid_float_32(v_depletion_observe_depth);
  expect_valid_float_32(v_net_irrigation_mult);
  expect_valid_float_32(v_max_application);
  expect_valid_float_32(v_chem_concentration);
  expect_valid_float_32(v_salinity);
  expect_date("start_date", start_date_phen_sync);
  expect_int16("start_offset", start_date_phen_sync.days_offset);
  expect_enum("start_phen_sync", start_date_phen_sync.sync, phenologic_syncs_label_table);
  expect_date("end_date", end_date_phen_sync);
  expect_int16("end_offset", end_date_phen_sync.days_offset);
  expect_enum("end_phen_sync", end_date_phen_sync.sync, phenologic_syncs_label_table);

  set_current_section("management");
  // The eight numbered sections are all given the same operation_budget, so they draw on one
  // allowance and not on one per kind. A new kind of operation also needs its list in the loops of
  // get_start, associate_with_crop and offset_relative_dates_to_year; otherwise its operations
  // would be left over from an earlier read and miss the crop and the year offset.
  expect_enumerated_section(
      new tillage_operation_section_VV("tillage", tillage_operations, operation_budget));
  expect_enumerated_section(
      new residue_operation_section_VV("residue", residue_operations, operation_budget));
  expect_enumerated_section(
      new clipping_operation_section_VV("clipping", clipping_operations, operation_budget));
  expect_enumerated_section(
      new irrigation_operation_section_VV("irrigation", irrigation_operations, operation_budget));
  expect_enumerated_section(new inorganic_nitrogen_operation_section_VV(
      "fertilization", inorganic_nitrogen_operations, operation_budget));
  expect_enumerated_section(new organic_nitrogen_operation_section_VV(
      "organic_fertilization", organic_nitrogen_operations, operation_budget));
  expect_enumerated_section(
      new chemical_operation_section_VV("chemical", chemical_operations, operation_budget));
  expect_enumerated_section(
      new auto_NO3_appl_section_VV("auto_NO3_application", auto_NO3_applications, operation_budget));
  // Leaves "management" as the current section, so that anything declared afterwards does not fall
  // into the section used last.
  set_current_section("management");
}

// Prepares the record for a read and must be paired with get_end, which takes the markers set here
// out of the harvest period again.
void Management_parameters::get_start()
{
  // The file's numbered sections make the operations; none are left from an earlier read.
  for (Operation_event_list* list : {&irrigation_operations, &inorganic_nitrogen_operations,
                                     &organic_nitrogen_operations, &tillage_operations, &residue_operations,
                                     &chemical_operations, &clipping_operations, &auto_NO3_applications})
    list->delete_all();
  // The full allowance is restored for each read, matching the lists that have just been emptied.
  operation_budget = max_operations;
  // The kinds are saved before the marker overwrites them. For example, AFTER_MATURITY (6) is
  // saved and replaced by 255; if the file has no such line, 255 is still there in get_end, which
  // puts 6 back. Only the kinds are treated this way: offsets and date numbers keep their values
  // until the file replaces them.
  harvest_start_sync_before_read = harvest_period_start_date_sync.sync;
  harvest_end_sync_before_read = harvest_period_end_date_sync.sync;
  harvest_period_start_date_sync.sync = sync_not_read;
  harvest_period_end_date_sync.sync = sync_not_read;
}

// Runs once the file's values are in place. The steps on the harvest period depend on their order:
// whether the file had its own period must be noted before the markers are replaced by the saved
// kinds.
void Management_parameters::get_end()
{
  // The on/off form of automatic nitrogen meant the optimal model.
  if (OLD_automatic_nitrogen && automatic_nitrogen_mode == 0) automatic_nitrogen_mode = 1;
  // The models that split their amount need at least one application to put it on.
  if (automatic_nitrogen_mode > 1 && auto_NO3_applications.empty())
    auto_NO3_applications.append(new Automatic_NO3_application(
        date_phenologic_syncronization(0, 0, 1, BEFORE_PLANTING), auto_NO3_SCS_code, whole_amount_percent));
  // The wait between maturity and harvest became the harvest period's offsets.
  if (obsolete_harvest_wait != 0) {
    // A wait of 10 gives a start offset of 10 and an end offset of 11, replacing whatever offsets
    // were there.
    harvest_period_start_date_sync.days_offset = obsolete_harvest_wait;
    harvest_period_end_date_sync.days_offset = static_cast<int16_t>(obsolete_harvest_wait + 1);
    // Cleared so that the same wait is not applied again over offsets changed later.
    obsolete_harvest_wait = 0;
  }
  // Files older than the harvest period gave it as the earliest and latest clipping dates.
  // They are taken over once, only into a file without a harvest period of its own, and
  // then set back to "not set", so that a harvest period the user changes afterwards is
  // not replaced by them again at the next read.
  const bool own_harvest_period = harvest_period_start_date_sync.sync != sync_not_read ||
                                  harvest_period_end_date_sync.sync != sync_not_read;
  // Start and end are restored separately, since a file may give only one of them. One is enough
  // to count as a harvest period of its own and to keep the clipping dates out.
  if (harvest_period_start_date_sync.sync == sync_not_read)
    harvest_period_start_date_sync.sync = harvest_start_sync_before_read;
  if (harvest_period_end_date_sync.sync == sync_not_read)
    harvest_period_end_date_sync.sync = harvest_end_sync_before_read;
  // Both dates must differ from their "not set" days: days 100 and 200 are taken over, while days
  // 100 and 365 are not.
  if (!own_harvest_period && earliest_date_to_clip_obsolete.get_DOY() != first_day &&
      latest_date_to_clip_obsolete.get_DOY() != last_day) {
    // The kind becomes ACTUAL_DATE along with the copied number, because under a growth stage kind
    // the number would not be used as the date.
    harvest_period_start_date_sync.sync = ACTUAL_DATE;
    harvest_period_start_date_sync.date_num = earliest_date_to_clip_obsolete.date_num;
    harvest_period_end_date_sync.sync = ACTUAL_DATE;
    harvest_period_end_date_sync.date_num = latest_date_to_clip_obsolete.date_num;
  }
  // Both dates are set back even when they were not taken over. The braces give set a 16-bit year
  // and an unsigned day of year; they accept the signed day constants because their values are
  // known when compiling and fit.
  earliest_date_to_clip_obsolete.set(int16_t{0}, uint16_t{first_day});
  latest_date_to_clip_obsolete.set(int16_t{0}, uint16_t{last_day});
}

// Brings the obsolete fields into line with the current ones before writing, so that get_end finds
// nothing to convert when the file is read back.
void Management_parameters::set_start()
{
  if (description.empty()) set_for_writing(description, std::string("-"));
  // Only mode 1 writes the old switch as on. Were it left on with mode 0, the next read would take
  // the file for an old one and turn the optimal model on again.
  set_for_writing(OLD_automatic_nitrogen, automatic_nitrogen_mode == 1);
  // The wait already lives in the harvest offsets; a value other than 0 in the file would
  // overwrite them at the next read.
  set_for_writing(obsolete_harvest_wait, int16_t{0});
}

// Call this after a read, not before: get_start deletes the operations, and their link to the crop
// goes with them.
void Management_parameters::associate_with_crop(Crop_base* crop)
{
  for (Operation_event_list* list : {&irrigation_operations, &inorganic_nitrogen_operations,
                                     &organic_nitrogen_operations, &tillage_operations, &residue_operations,
                                     &chemical_operations, &clipping_operations, &auto_NO3_applications})
    list->associate_with_crop(crop);
}

// Calls add up, because relative dates stay relative: an offset of 1 given twice moves year 0 to
// year 2. Operations that are not relative are marked deleted by the first call, in all eight
// lists.
void Management_parameters::offset_relative_dates_to_year(int16_t year_offset)
{
  for (Operation_event_list* list : {&irrigation_operations, &inorganic_nitrogen_operations,
                                     &organic_nitrogen_operations, &tillage_operations, &residue_operations,
                                     &chemical_operations, &clipping_operations, &auto_NO3_applications})
    list->offset_relative_dates_to_year(year_offset);
}
