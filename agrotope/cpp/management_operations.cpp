/*
 * Builds, names and binds the operations of a management file, from the tables of file words and
 * the SCS practice lookups to the classes for the single kinds of operation. The clipping,
 * irrigation, inorganic and organic nitrogen classes send their public constructors through one
 * common constructor, where an Operation_form picks the defaults and limits of the checked values.
 * setup_structure then ties the fields to the keys of a section: first the date, practice and
 * season keys that Base_operation shares, then any of the kind's own. label starts with the date
 * text and adds what the operation does, and write sends that label to a stream as one line.
 */
#include "agrotope/cpp/management_operations.h"

#include <ostream>

#include "wren/format/data_record.h"
#include "wren/number_text.h"
#include "wren/translator.h"

// The nine names and the closing null make up the ten entries, so a new name goes before the null
// and the size grows with it.
const char* const Management_ops_label_table[10] = {
    "NO_MANAGEMENT",         "tillage",  "residue",  "irrigation",           "fertilization",
    "organic_fertilization", "chemical", "clipping", "auto_NO3_application", nullptr};

// A clipping section holds one of these words under clipping_fate. expect_enum gets the table
// without a length, so the closing null is the only end mark that goes with it.
const char* const clipping_fates_label_table[5] = {"remove", "residue", "harvest", "graze", nullptr};

// The constructors store an Ammonium_sources value in NH4_source, and the same byte is bound with
// this table. The order of the words therefore has to stay in step with that enumeration.
const char* const Ammonium_sources_label_table[7] = {
    "NO_AMMONIUM",       "urea", "urea_ammonium_nitrate", "ammonium_sulfate", "ammonium_nitrate",
    "anhydrous_ammonia", nullptr};

const char* const NH4_appl_methods_label_table[6] = {
    "NO_APPLICATION", "surface_broadcast", "surface_dribble", "incorporate", "inject", nullptr};

const char* const Org_N_appl_methods_label_table[6] = {"NO_OM_APPLICATION",
                                                       "surface_broadcast_no_incorporation",
                                                       "sprinkler",
                                                       "surface_broadcast_incorporation",
                                                       "knifed",
                                                       nullptr};

// The order has to match Residue_sources, because the constructors store a value such as SWINE as
// a byte and the file shows it as a word. The figures in the beef_aged words are part of the text
// and are not read as numbers here.
const char* const Residue_sources_label_table[13] = {"STRAW",
                                                     "poultry_layers",
                                                     "poultry_broilers_fresh",
                                                     "poultry_broilers_aged",
                                                     "swine",
                                                     "dairy_fresh",
                                                     "dairy_tank",
                                                     "dairy_lagoon",
                                                     "beef_fresh",
                                                     "beef_aged_2.5",
                                                     "beef_aged_1.5",
                                                     "beef_aged_1.0",
                                                     nullptr};

namespace {

// The date of an operation made by the section-entry form: after planting, offset 0.
date_phenologic_syncronization after_planting()
{
  return date_phenologic_syncronization(0, 0, 0, AFTER_PLANTING);
}

// The date of an operation made by the default form.
date_phenologic_syncronization no_sync()
{
  return date_phenologic_syncronization();
}

std::string with_decimals(float value, int decimals)
{
  return WREN_float_32_to_str(value, decimals);
}

// The section-entry form checks some values against narrower limits than the other forms.
float by_form(Operation_form form, float section_entry, float other)
{
  // The value form and the default form share the last argument; only section_entry takes the
  // middle one. For the irrigation amount this gives a first upper limit of 100 for a section
  // entry and 1000 for the other two.
  return form == Operation_form::section_entry ? section_entry : other;
}

// Callers write the middle argument as int16_t{90} to reach this overload. With two plain int
// arguments the float and int16_t versions would convert equally well, and the call would be
// ambiguous. This version also picks defaults, such as 90 or 0 percent for the clipping trim.
int16_t by_form(Operation_form form, int16_t section_entry, int16_t other)
{
  return form == Operation_form::section_entry ? section_entry : other;
}

// Only the constructors that take a date give this code to the harvest period operations; their
// other forms start with code 0.
constexpr int16_t harvest_period_SCS_code = 7;

}  // namespace

// ---- SCS practices ----

const operation_practice_layout& lookup_SCS_code(int16_t code)
{
  // Row 0 is kept out of the search because it is the answer for a code that is not found. A row
  // of kind 0 ends the table early, and when two rows share a code the first one wins. The result
  // refers to the table itself, so it is valid for any code.
  for (int row = 1; row < operation_practice_count && operation_practices[row].kind != 0; ++row)
    if (operation_practices[row].SCS_code == code) return operation_practices[row];
  return operation_practices[0];
}

// Builds the practice text used in the tillage and residue labels. A code that is not found is
// described from the row where the search stopped, which is the first row of kind 0 or else the
// last row of the table. lookup_SCS_code answers with row 0 in that case, so the two functions can
// end on different rows.
std::string lookup_SCS_description(int16_t code)
{
  int row = 1;
  // Stopping at operation_practice_count - 1 keeps row a valid index after the loop, where it is
  // used without another test. With a count of 5, for example, row ends at 4 at the latest.
  while (row < operation_practice_count - 1 && operation_practices[row].kind != 0 &&
         operation_practices[row].SCS_code != code)
    ++row;
  const operation_practice_layout& practice = operation_practices[row];
  int32_t category = 0;
  // The kinds are compared as whole numbers although they are powers of two. A kind of 3 would
  // match neither 1 nor 2 and would leave category at 0.
  switch (practice.kind) {
    case 1:
      category = phrase::mgmt_practice_primary_tillage;
      break;
    case 2:
      category = phrase::mgmt_practice_secondary_tillage;
      break;
    case 4:
      category = phrase::mgmt_practice_planting;
      break;
    case 8:
      category = phrase::mgmt_practice_cultivation;
      break;
    case 16:
      category = phrase::mgmt_practice_residue;
      break;
    default:
      break;
  }
  std::string text = std::string(common_translate(category)) + " " + common_translate(practice.desc1);
  // A zero in desc2, withX or sp means that the practice has no such part, and its text is left
  // out together with the leading space. desc1 has no such test and is translated for whichever
  // row was reached.
  if (practice.desc2 != 0) text += std::string(" (") + common_translate(practice.desc2) + ")";
  if (practice.withX != 0) text += std::string(" ") + common_translate(practice.withX);
  if (practice.sp != 0) text += " spacing:\"" + std::to_string(practice.sp);
  return text;
}

// ---- Base_operation ----

Base_operation::Base_operation(Management_ops kind, const date_phenologic_syncronization& date,
                               bool apply_only_to_growing_season, int16_t SCS_code)
    : AG_syncronizable_event(date),
      operation_type(kind),
      SCS_code(SCS_code),
      apply_only_to_growing_season(apply_only_to_growing_season)
{
}

// The unnamed record and index only select this constructor; nothing is read from the record here.
// The fields get their keys later, when setup_structure is called.
Base_operation::Base_operation(WREN::Data_record&, int16_t, Management_ops kind)
    : Base_operation(kind, after_planting(), false, 0)
{
}

// The kind stays MGMT_NONE here. A derived constructor that starts from this one has to set
// operation_type in its own body, as the tillage, harvest period and automatic nitrate classes do.
Base_operation::Base_operation() : Base_operation(MGMT_NONE, no_sync(), false, 0) {}

// label returns the buffer it was given, so text has to live until the output is done. The line
// ends in a carriage return and a line feed, whatever the platform.
void Base_operation::write(std::ostream& stream) const
{
  std::string text;
  stream << label(text) << "\r\n";
}

// Binds the keys that the operations have in common. The derived versions call this first and then
// add their own, so a key added here appears in the sections of tillage, clipping, irrigation and
// the rest alike.
void Base_operation::setup_structure(WREN::Data_record& record)
{
  record.expect_enum("phen_sync", sync, phenologic_syncs_label_table);
  record.expect_int16("offset", days_offset);
  // The operation is itself the date, through its base class, so *this is bound and not a separate
  // member. phen_sync, offset and date thus describe parts of the same object, and code that
  // changes one should look at the other two.
  record.expect_date("date", *this);
  record.expect_int16("SCS_code", SCS_code);
  record.expect_bool("growing_season_only", apply_only_to_growing_season, WREN::VV_bool_entry::form_1);
}

// ---- Tillage and residue ----

Tillage_operation::Tillage_operation(WREN::Data_record& record, int16_t index)
    : Base_operation(record, index, MGMT_TILLAGE)
{
}

Tillage_operation::Tillage_operation(const date_phenologic_syncronization& date, int16_t SCS_code,
                                     bool terminate_crop)
    : Tillage_operation(MGMT_TILLAGE, date, SCS_code, terminate_crop)
{
}

// This is the form that Operation_list_section_VV creates when a file has more numbered sections
// than the list has operations. It calls setup_structure on the new object straight afterwards.
Tillage_operation::Tillage_operation() : Tillage_operation(MGMT_TILLAGE) {}

// Takes the kind from the caller so that Residue_operation can share the tillage fields and still
// carry MGMT_RESIDUE.
Tillage_operation::Tillage_operation(WREN::Data_record& record, int16_t index, Management_ops kind)
    : Base_operation(record, index, kind)
{
}

// The growing season restriction is fixed at false here, so a dated tillage or residue operation
// starts unrestricted. It can be changed afterwards through the bound key growing_season_only.
Tillage_operation::Tillage_operation(Management_ops kind, const date_phenologic_syncronization& date,
                                     int16_t SCS_code, bool terminate_crop)
    : Base_operation(kind, date, false, SCS_code), terminate_crop(terminate_crop)
{
}

Tillage_operation::Tillage_operation(Management_ops kind)
{
  // The implicit Base_operation() has just set MGMT_NONE, and this replaces it with the kind that
  // the derived class asked for.
  operation_type = kind;
}

// Adds to the caller's buffer in a fixed order: date, practice description, then the crop
// termination phrase if the flag is set.
std::string& Tillage_operation::label(std::string& buffer) const
{
  AG_syncronizable_event::label(buffer);
  buffer += lookup_SCS_description(SCS_code);
  if (terminate_crop) buffer += std::string(" ") + common_translate(phrase::mgmt_terminate_crop);
  return buffer;
}

void Tillage_operation::setup_structure(WREN::Data_record& record)
{
  Base_operation::setup_structure(record);
  record.expect_bool("terminate_crop", terminate_crop, WREN::VV_bool_entry::form_1);
}

Residue_operation::Residue_operation(WREN::Data_record& record, int16_t index)
    : Tillage_operation(record, index, MGMT_RESIDUE)
{
}

Residue_operation::Residue_operation(const date_phenologic_syncronization& date, int16_t SCS_code,
                                     bool terminate_crop)
    : Tillage_operation(MGMT_RESIDUE, date, SCS_code, terminate_crop)
{
}

Residue_operation::Residue_operation() : Tillage_operation(MGMT_RESIDUE) {}

// Calls the date label directly and passes over Tillage_operation::label, so a residue label does
// not mention crop termination even when terminate_crop is set.
std::string& Residue_operation::label(std::string& buffer) const
{
  AG_syncronizable_event::label(buffer);
  buffer += lookup_SCS_description(SCS_code);
  return buffer;
}

// Goes straight to Base_operation and so leaves out the key terminate_crop. The constructor can
// set that flag on a residue operation, but the flag lives only in memory, as a save writes
// nothing that is not bound.
void Residue_operation::setup_structure(WREN::Data_record& record)
{
  Base_operation::setup_structure(record);
}

// ---- Harvest period ----

Harvest_period_start_operation::Harvest_period_start_operation(WREN::Data_record& record, int16_t index)
    : Base_operation(record, index, MGMT_HARVEST_PERIOD_START)
{
}

// Unlike the other two forms, this one carries the harvest practice code, so an operation made
// from a date and one made empty differ in SCS_code as well as in date.
Harvest_period_start_operation::Harvest_period_start_operation(const date_phenologic_syncronization& date)
    : Base_operation(MGMT_HARVEST_PERIOD_START, date, false, harvest_period_SCS_code)
{
}

Harvest_period_start_operation::Harvest_period_start_operation()
{
  // Needed because the implicit base constructor leaves the kind at MGMT_NONE; without it a
  // default object could not be told from an operation of no kind.
  operation_type = MGMT_HARVEST_PERIOD_START;
}

// The words are fixed English text and do not pass through common_translate, unlike those in the
// clipping or irrigation labels.
std::string& Harvest_period_start_operation::label(std::string& buffer) const
{
  AG_syncronizable_event::label(buffer);
  buffer += "Harvest period start";
  return buffer;
}

Harvest_period_end_operation::Harvest_period_end_operation(WREN::Data_record& record, int16_t index)
    : Base_operation(record, index, MGMT_HARVEST_PERIOD_END)
{
}

Harvest_period_end_operation::Harvest_period_end_operation(const date_phenologic_syncronization& date)
    : Base_operation(MGMT_HARVEST_PERIOD_END, date, false, harvest_period_SCS_code)
{
}

Harvest_period_end_operation::Harvest_period_end_operation()
{
  // Replaces the MGMT_NONE of the implicit base constructor, as in the start operation. The kind
  // is what separates the two classes, which share the same practice code and base fields.
  operation_type = MGMT_HARVEST_PERIOD_END;
}

std::string& Harvest_period_end_operation::label(std::string& buffer) const
{
  AG_syncronizable_event::label(buffer);
  buffer += "Harvest period end";
  return buffer;
}

// ---- Clipping ----

Clipping_operation::Clipping_operation(Operation_form form, const date_phenologic_syncronization& date,
                                       bool growing_season_only, int16_t SCS_code, uint8_t fate)
    : Base_operation(MGMT_CLIPPING, date, growing_season_only, SCS_code),
      clipping_fate(fate),
      v_trim_biomass_removedX(trim_biomass_removedX, "trim_biomass_removed", by_form(form, int16_t{90}, 0), 0,
                              100, 0, 100, phrase::mgmt_trim_biomass_removed, 0, phrase::mgmt_units_percent),
      v_trim_removed_to_surface(trim_removed_to_surface, "trim_removed_to_surface",
                                by_form(form, int16_t{90}, 0), 0, 100, 0, 100,
                                phrase::mgmt_trim_removed_to_surface, 0, phrase::mgmt_units_percent),
      v_grazing_percent_N_as_OM(grazing_percent_N_as_OM, "percent_N_as_OM", 50, 0, 100, 0, 100,
                                phrase::mgmt_percent_N_as_OM, 0, phrase::mgmt_units_percent),
      v_grazing_percent_N_as_NH3(grazing_percent_N_as_NH3, "percent_N_as_NH3", 50, 0, 100, 0, 100,
                                 phrase::mgmt_percent_N_as_NH3, 0, phrase::mgmt_units_percent),
      v_remove_amount_kg_ha(remove_amount_kg_ha, "remove_amount", 2, 0, 0, 1000, 0, 1000000,
                            phrase::mgmt_remove_amount, 0, phrase::mgmt_units_kg_ha)
{
}

// A section entry starts with 90 as the default of both trim percentages and sends the clipped
// biomass to harvest. The default form has 0 for both and the fate CLIPPING_REMOVE, so the two are
// not interchangeable as starting points.
Clipping_operation::Clipping_operation(WREN::Data_record&, int16_t)
    : Clipping_operation(Operation_form::section_entry, after_planting(), false, 0, CLIPPING_TO_HARVEST)
{
}

// This is the only one of the three forms that limits the clipping to the growing season. It has
// no arguments for the trim percentages, whose checked values get the default 0.
Clipping_operation::Clipping_operation(const date_phenologic_syncronization& date, int16_t SCS_code,
                                       Clipping_fate fate)
    : Clipping_operation(Operation_form::value, date, true, SCS_code, fate)
{
}

Clipping_operation::Clipping_operation()
    : Clipping_operation(Operation_form::default_form, no_sync(), false, 0, CLIPPING_REMOVE)
{
}

// Shows either the fixed amount or the percentage, never both. With remove_fixed_amount false and
// a trim of 90, the text after the clipping phrase is " 90%".
std::string& Clipping_operation::label(std::string& buffer) const
{
  AG_syncronizable_event::label(buffer);
  buffer += common_translate(phrase::mgmt_clipping);
  if (remove_fixed_amount)
    buffer += " " + with_decimals(remove_amount_kg_ha, 2) + " kg/ha";
  else
    buffer += " " + std::to_string(trim_biomass_removedX) + "%";
  return buffer;
}

void Clipping_operation::setup_structure(WREN::Data_record& record)
{
  Base_operation::setup_structure(record);
  // The checked value brings its own key, "trim_biomass_removed", from the constructor, so that
  // name is changed there and not here. The field name ends in X, but the key does not.
  record.expect_valid_int16(v_trim_biomass_removedX);
  // The flag decides which of the two quantities the label shows, yet both are bound whatever its
  // value. The quantity not in use therefore keeps its place in the file.
  record.expect_bool("remove_fixed_amount", remove_fixed_amount, WREN::VV_bool_entry::form_1);
  record.expect_valid_float_32(v_remove_amount_kg_ha);
  record.expect_enum("clipping_fate", clipping_fate, clipping_fates_label_table);
  record.expect_valid_int16(v_trim_removed_to_surface);
  record.expect_valid_int16(v_grazing_percent_N_as_OM);
  record.expect_valid_int16(v_grazing_percent_N_as_NH3);
}

// ---- Irrigation ----

Irrigation_operation::Irrigation_operation(Operation_form form, const date_phenologic_syncronization& date,
                                           bool growing_season_only, int16_t SCS_code, float amount,
                                           float salinity, float concentration, const std::string& chemical)
    : Base_operation(MGMT_IRRIGATION, date, growing_season_only, SCS_code),
      v_irrigation_amount(irrigation_amount_32, "amount", 3, amount, 0, by_form(form, 100.0f, 1000.0f), 0,
                          by_form(form, 200.0f, 1000.0f), phrase::mgmt_amount, 0, phrase::mgmt_units_mm),
      v_irrigation_salinity(irrigation_salinity_32, "salinity", 3, salinity, 0, 10, 0,
                            by_form(form, 50.0f, 100.0f), phrase::mgmt_salinity, 0, phrase::mgmt_units_dS_m),
      v_chemical_concentration(chemical_concentration_M_32, "concentration", 3, concentration, 0, 10, 0, 100,
                               phrase::mgmt_concentration, 0, phrase::mgmt_units_kg_m3),
      chemical_name(chemical)
{
}

// A section entry has tighter limits than the other forms: 100 and 200 mm against 1000 and 1000
// for the amount, and 50 against 100 dS/m for the second salinity limit.
Irrigation_operation::Irrigation_operation(WREN::Data_record&, int16_t)
    : Irrigation_operation(Operation_form::section_entry, after_planting(), false, 0, 0, 0, 0, "NONE")
{
}

// The amount, salinity and concentration are handed only to the checked values and are not
// assigned to the fields directly. Leaving out one of those initialisers would lose the caller's
// number.
Irrigation_operation::Irrigation_operation(const date_phenologic_syncronization& date,
                                           bool apply_only_to_growing_season, int16_t SCS_code, float amount,
                                           float salinity, float concentration, const std::string& chemical)
    : Irrigation_operation(Operation_form::value, date, apply_only_to_growing_season, SCS_code, amount,
                           salinity, concentration, chemical)
{
}

Irrigation_operation::Irrigation_operation()
    : Irrigation_operation(Operation_form::default_form, no_sync(), false, 0, 0, 0, 0, std::string())
{
}

// Makes two separate choices: the amount decides the first part and the chemical's name the
// second. An amount of 25 with the chemical "salt" and a salinity of 1.5 gives the millimetres
// followed by the dS/m figure, with no concentration.
std::string& Irrigation_operation::label(std::string& buffer) const
{
  AG_syncronizable_event::label(buffer);
  buffer += common_translate(phrase::mgmt_irrigation);
  buffer += " ";
  if (irrigation_amount_32 == 0)
    buffer += common_translate(phrase::mgmt_irrigation_salinity);
  else
    buffer += with_decimals(irrigation_amount_32, 3) + " mm ";
  // The comparison is exact and sensitive to case, so "Salt" would take the other branch and show
  // the concentration with the name in its unit.
  if (chemical_name == "salt")
    buffer += with_decimals(irrigation_salinity_32, 3) + " dS/m";
  else
    buffer += with_decimals(chemical_concentration_M_32, 3) + " kg " + chemical_name + "/m3 water";
  return buffer;
}

void Irrigation_operation::setup_structure(WREN::Data_record& record)
{
  Base_operation::setup_structure(record);
  // Here the plain fields are bound, not the checked values as in the clipping section. The key
  // names are therefore written twice, here and in the constructor, and have to be kept the same.
  record.expect_float_32("amount", irrigation_amount_32);
  record.expect_float_32("salinity", irrigation_salinity_32);
  record.expect_float_32("concentration", chemical_concentration_M_32);
  record.expect_string("chemical", chemical_name, 0);
}

// ---- Inorganic nitrogen ----

Inorganic_nitrogen_operation::Inorganic_nitrogen_operation(Operation_form form,
                                                           const date_phenologic_syncronization& date,
                                                           int16_t SCS_code, float NO3_amount,
                                                           float NH4_amount, uint8_t source, uint8_t method,
                                                           bool calculated, float volatilization)
    : Base_operation(MGMT_INORGANIC, date, false, SCS_code),
      NH4_source(source),
      NH4_appl_method(method),
      NH4_volatilization_calculated(calculated),
      v_NO3_amount(NO3_amount_32, "NO3_amount", 3, NO3_amount, 0, by_form(form, 500.0f, 1000.0f), 0,
                   by_form(form, 900.0f, 1000.0f), phrase::mgmt_NO3_amount, 0, phrase::mgmt_units_kg_ha),
      v_NH4_amount(NH4_amount_32, "NH4_amount", 3, NH4_amount, 0, by_form(form, 500.0f, 1000.0f), 0,
                   by_form(form, 900.0f, 1000.0f), phrase::mgmt_NH4_amount, 0, phrase::mgmt_units_kg_ha),
      v_NH4_volatilization(NH4_volatilization_32, "NH4_volatilization", 3, volatilization, 0, 100, 0, 100,
                           phrase::mgmt_NH4_volatilization, phrase::mgmt_NH4_volatilization_2,
                           phrase::mgmt_units_percent)
{
}

// Starts with urea, where the default form starts with ammonium nitrate. The two upper limits for
// nitrate and for ammonium are 500 and 900 kg/ha here and 1000 and 1000 in the other forms.
Inorganic_nitrogen_operation::Inorganic_nitrogen_operation(WREN::Data_record&, int16_t)
    : Inorganic_nitrogen_operation(Operation_form::section_entry, after_planting(), 0, 0, 0, UREA,
                                   SURFACE_BROADCAST, true, 0)
{
}

// The enumerated arguments let the compiler reject a source passed in place of a method. The
// common constructor takes both as plain bytes, the type that expect_enum binds.
Inorganic_nitrogen_operation::Inorganic_nitrogen_operation(const date_phenologic_syncronization& date,
                                                           int16_t SCS_code, float NO3_amount,
                                                           float NH4_amount, Ammonium_sources source,
                                                           NH4_appl_methods method, bool calculated,
                                                           float volatilization)
    : Inorganic_nitrogen_operation(Operation_form::value, date, SCS_code, NO3_amount, NH4_amount, source,
                                   method, calculated, volatilization)
{
}

Inorganic_nitrogen_operation::Inorganic_nitrogen_operation()
    : Inorganic_nitrogen_operation(Operation_form::default_form, no_sync(), 0, 0, 0, AMMONIUM_NITRATE,
                                   SURFACE_BROADCAST, true, 0)
{
}

// Gives the nitrate and the ammonium amounts, each closed by a bar. The source, the method and the
// volatilization are not shown, so two operations that differ only in these have the same label.
std::string& Inorganic_nitrogen_operation::label(std::string& buffer) const
{
  AG_syncronizable_event::label(buffer);
  buffer += std::string(common_translate(phrase::mgmt_nitrate)) + ":" + with_decimals(NO3_amount_32, 3) +
            " kg N/ha|" + common_translate(phrase::mgmt_ammonium) + ":" + with_decimals(NH4_amount_32, 3) +
            " kg N/ha|";
  return buffer;
}

void Inorganic_nitrogen_operation::setup_structure(WREN::Data_record& record)
{
  Base_operation::setup_structure(record);
  record.expect_float_32("NO3_amount", NO3_amount_32);
  record.expect_float_32("NH4_amount", NH4_amount_32);
  record.expect_enum("ammonium_source", NH4_source, Ammonium_sources_label_table);
  record.expect_enum("NH4_appl_method", NH4_appl_method, NH4_appl_methods_label_table);
  // The flag and the percentage are separate keys, and both are bound in either case. A stored
  // percentage thus stays in the file while the flag says that volatilization is calculated.
  record.expect_bool("NH4_volatilization_calculated", NH4_volatilization_calculated,
                     WREN::VV_bool_entry::form_1);
  record.expect_float_32("NH4_volatilization", NH4_volatilization_32);
}

// ---- Organic nitrogen ----

Organic_nitrogen_operation::Organic_nitrogen_operation(
    Operation_form form, const date_phenologic_syncronization& date, int16_t SCS_code, float org_N_amount,
    float NH3_amount, uint8_t source, uint8_t method, bool volatilization_calculated,
    float volatilization_loss, bool decomposition_calculated, uint8_t liquid)
    : Base_operation(MGMT_ORGANIC, date, false, SCS_code),
      org_N_source(source),
      org_N_appl_method(method),
      org_N_volatilization_calculated(volatilization_calculated),
      decomposition_time_calculated(decomposition_calculated),
      liquid_form(liquid),
      v_org_N_amount(org_N_amount_kg_ha_32, "org_N", 3, org_N_amount, 0, 400, 0,
                     by_form(form, 900.0f, 2000.0f), phrase::mgmt_org_N, 0, phrase::mgmt_units_kg_ha),
      v_NH3_amount(NH3_amount_kg_ha_32, "NH3_amount", 3, NH3_amount, 0, by_form(form, 500.0f, 1000.0f), 0,
                   by_form(form, 900.0f, 1000.0f), phrase::mgmt_NH3_amount, 0, phrase::mgmt_units_kg_ha),
      v_long_term_org_N_volatilization_loss_percent(long_term_org_N_volatilization_loss_percent,
                                                    "long_term_org_N_volatilization", 3, volatilization_loss,
                                                    0, 100, 0, 100, phrase::mgmt_NH4_volatilization, 0,
                                                    phrase::mgmt_units_percent),
      v_decomposition_time(decomposition_time, "decomposition_time", by_form(form, int16_t{200}, 60),
                           by_form(form, int16_t{150}, 0), by_form(form, int16_t{2000}, 1000), 0, 3000,
                           phrase::mgmt_decomposition_time, 0, phrase::mgmt_units_days)
{
}

// Decomposition time is not calculated in this form. Its checked value has a default of 200 days
// and first limits of 150 to 2000, against 60 days and 0 to 1000 in the other forms; the second
// limits are 0 to 3000 for all three.
Organic_nitrogen_operation::Organic_nitrogen_operation(WREN::Data_record&, int16_t)
    : Organic_nitrogen_operation(Operation_form::section_entry, after_planting(), 0, 0, 0, SWINE,
                                 SURFACE_BROADCAST_NO_INCORPORATION, true, 0, false, 0)
{
}

// There is no argument for the decomposition time itself, only for whether it is calculated. The
// checked value gets the default of 60 days, so a caller who passes false has to set the time
// separately.
Organic_nitrogen_operation::Organic_nitrogen_operation(const date_phenologic_syncronization& date,
                                                       int16_t SCS_code, float org_N_amount, float NH3_amount,
                                                       Residue_sources source, Org_N_appl_methods method,
                                                       bool volatilization_calculated,
                                                       float volatilization_loss,
                                                       bool decomposition_calculated, uint8_t liquid)
    : Organic_nitrogen_operation(Operation_form::value, date, SCS_code, org_N_amount, NH3_amount, source,
                                 method, volatilization_calculated, volatilization_loss,
                                 decomposition_calculated, liquid)
{
}

Organic_nitrogen_operation::Organic_nitrogen_operation()
    : Organic_nitrogen_operation(Operation_form::default_form, no_sync(), 0, 0, 0, SWINE,
                                 SURFACE_BROADCAST_NO_INCORPORATION, true, 0, true, 0)
{
}

// Shows organic nitrogen and ammonia as two amounts in kg N/ha and does not add them up. The
// source, the method and the liquid form are left out.
std::string& Organic_nitrogen_operation::label(std::string& buffer) const
{
  AG_syncronizable_event::label(buffer);
  buffer += std::string(common_translate(phrase::mgmt_organic_nitrogen)) + ":" +
            with_decimals(org_N_amount_kg_ha_32, 3) + " kg N/ha " +
            " NH3:" + with_decimals(NH3_amount_kg_ha_32, 3) + " kg N/ha";
  return buffer;
}

void Organic_nitrogen_operation::setup_structure(WREN::Data_record& record)
{
  Base_operation::setup_structure(record);
  record.expect_float_32("org_N", org_N_amount_kg_ha_32);
  record.expect_float_32("NH3_amount", NH3_amount_kg_ha_32);
  record.expect_enum("org_N_source", org_N_source, Residue_sources_label_table);
  record.expect_enum("org_N_appl_method", org_N_appl_method, Org_N_appl_methods_label_table);
  record.expect_bool("decomposition_time_calculated", decomposition_time_calculated,
                     WREN::VV_bool_entry::form_1);
  record.expect_int16("decomposition_time", decomposition_time);
  record.expect_bool("org_N_volatilization_calculated", org_N_volatilization_calculated,
                     WREN::VV_bool_entry::form_1);
  record.expect_float_32("long_term_org_N_volatilization", long_term_org_N_volatilization_loss_percent);
  // The liquid form is bound without a table of words, unlike the source and the method above, so
  // no list here has to be kept in step with it.
  record.expect_enum("liquid", liquid_form, nullptr);
}

// ---- Chemical ----

Chemical_operation::Chemical_operation(WREN::Data_record&, int16_t)
    : Chemical_operation(after_planting(), 0, 0, "NONE")
{
}

// Takes no Operation_form, so the concentration limits of 10 and 100 kg/m3 hold for all three ways
// of making the operation.
Chemical_operation::Chemical_operation(const date_phenologic_syncronization& date, int16_t SCS_code,
                                       float concentration, const std::string& chemical)
    : Base_operation(MGMT_CHEMICAL, date, false, SCS_code),
      v_chemical_concentration(chemical_concentration_32, "concentration", 3, concentration, 0, 10, 0, 100,
                               phrase::mgmt_concentration, 0, phrase::mgmt_units_kg_m3),
      chemical_name(chemical)
{
}

Chemical_operation::Chemical_operation() : Chemical_operation(no_sync(), 0, 0, std::string()) {}

// Returns the date text alone. The chemical and its concentration do not appear, so operations on
// the same date cannot be told apart by their labels.
std::string& Chemical_operation::label(std::string& buffer) const
{
  return AG_syncronizable_event::label(buffer);
}

void Chemical_operation::setup_structure(WREN::Data_record& record)
{
  Base_operation::setup_structure(record);
  record.expect_string("chemical", chemical_name, 32);
  record.expect_float_32("concentration", chemical_concentration_32);
}

// ---- Automatic nitrate application ----

Automatic_NO3_application::Automatic_NO3_application(const date_phenologic_syncronization& date,
                                                     int16_t SCS_code, int16_t percent)
    : Base_operation(MGMT_AUTO_NO3_APPL, date, false, SCS_code), percent_of_application(percent)
{
}

Automatic_NO3_application::Automatic_NO3_application()
{
  // The implicit base constructor leaves MGMT_NONE, so the kind is set here before the object
  // joins the list auto_NO3_applications.
  operation_type = MGMT_AUTO_NO3_APPL;
}

std::string& Automatic_NO3_application::label(std::string& buffer) const
{
  AG_syncronizable_event::label(buffer);
  // The percentage is this application's share, not an amount in kg/ha. A share of 40 ends the
  // label with "NO3:  40%", with two spaces because the two literals each bring one.
  buffer += std::string(common_translate(phrase::mgmt_automatic_nitrogen_application)) + " NO3: " + " " +
            std::to_string(percent_of_application) + "%";
  return buffer;
}

void Automatic_NO3_application::setup_structure(WREN::Data_record& record)
{
  Base_operation::setup_structure(record);
  // Each application binds its own percentage, and nothing here compares it with the others in the
  // list or makes the shares add up to 100.
  record.expect_int16("percent", percent_of_application);
}
