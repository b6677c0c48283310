#pragma once
// Management operations: the field operations of a crop (tillage, residue management,
// clipping, irrigation, inorganic and organic nitrogen, pesticides, the split applications
// of automatic nitrate and the start and end of the harvest period), each a synchronisable
// event with an SCS practice code; and the table of SCS practices with its lookups.
//
// Every kind has three constructors: the section-entry form (a record and a section
// index, giving the kind's first set of defaults), the value form (what an editor or the
// crop production analysis chose) and the default form, with which the management file
// reader makes one operation per numbered section before reading the section into it.
// Where the forms differ in defaults or in the limits of their range-checked values, the
// constructors say so.
#include <cstdint>
#include <string>

#include "agrotope/cpp/management_events.h"
#include "wren/valid_values.h"

namespace WREN {
class Data_record;
}

// Phrase numbers of the operations.
namespace phrase {
constexpr int mgmt_terminate_crop = 221;
constexpr int mgmt_clipping = 802;
constexpr int mgmt_irrigation = 194;
constexpr int mgmt_irrigation_salinity = 211;
constexpr int mgmt_nitrate = 198;
constexpr int mgmt_ammonium = 177;
constexpr int mgmt_organic_nitrogen = 201;
constexpr int mgmt_automatic_nitrogen_application = 819;
// Practice categories.
constexpr int mgmt_practice_primary_tillage = 456;
constexpr int mgmt_practice_secondary_tillage = 457;
constexpr int mgmt_practice_planting = 3;
constexpr int mgmt_practice_cultivation = 455;
constexpr int mgmt_practice_residue = 458;
// Descriptions and units of the operations' range-checked values.
constexpr int mgmt_trim_biomass_removed = 237;
constexpr int mgmt_trim_removed_to_surface = 238;
constexpr int mgmt_percent_N_as_OM = 240;
constexpr int mgmt_percent_N_as_NH3 = 241;
constexpr int mgmt_remove_amount = 258;
constexpr int mgmt_amount = 213;
constexpr int mgmt_salinity = 214;
constexpr int mgmt_concentration = 186;
constexpr int mgmt_NO3_amount = 178;
constexpr int mgmt_NH4_amount = 179;
constexpr int mgmt_NH4_volatilization = 227;
constexpr int mgmt_NH4_volatilization_2 = 187;
constexpr int mgmt_org_N = 181;
constexpr int mgmt_NH3_amount = 180;
constexpr int mgmt_decomposition_time = 71;
constexpr int mgmt_units_percent = 644;
constexpr int mgmt_units_kg_ha = 672;
constexpr int mgmt_units_mm = 634;
constexpr int mgmt_units_dS_m = 666;
constexpr int mgmt_units_kg_m3 = 674;
constexpr int mgmt_units_days = 614;
}  // namespace phrase

// The kind of an operation.
enum Management_ops : int32_t {
  MGMT_NONE = 0,
  MGMT_TILLAGE = 1,
  MGMT_RESIDUE = 2,
  MGMT_IRRIGATION = 3,
  MGMT_INORGANIC = 4,
  MGMT_ORGANIC = 5,
  MGMT_CHEMICAL = 6,
  MGMT_CLIPPING = 7,
  MGMT_AUTO_NO3_APPL = 8,
  MGMT_HARVEST_PERIOD_START = 9,
  MGMT_HARVEST_PERIOD_END = 10
};
// Labels of the kinds 0 to 8 (those of 1 to 8 are the prefixes of the operations' numbered
// sections), ending with a null entry.
extern const char* const Management_ops_label_table[10];

// What becomes of clipped biomass.
enum Clipping_fate : uint8_t {
  CLIPPING_REMOVE = 0,
  CLIPPING_TO_RESIDUE,
  CLIPPING_TO_HARVEST,
  CLIPPING_GRAZED
};
extern const char* const clipping_fates_label_table[5];

enum Ammonium_sources : uint8_t {
  NO_AMMONIUM = 0,
  UREA,
  UREA_AMMONIUM_NITRATE,
  AMMONIUM_SULFATE,
  AMMONIUM_NITRATE,
  ANHYDROUS_AMMONIA
};
extern const char* const Ammonium_sources_label_table[7];

enum NH4_appl_methods : uint8_t {
  NO_APPLICATION = 0,
  SURFACE_BROADCAST,
  SURFACE_DRIBBLE,
  INCORPORATE,
  INJECT
};
extern const char* const NH4_appl_methods_label_table[6];

enum Org_N_appl_methods : uint8_t {
  NO_OM_APPLICATION = 0,
  SURFACE_BROADCAST_NO_INCORPORATION,
  SPRINKLER_IRRIGATED,
  SURFACE_BROADCAST_INCORPORATION,
  KNIFED
};
extern const char* const Org_N_appl_methods_label_table[6];

// Sources of organic nitrogen.
enum Residue_sources : uint8_t {
  STRAW = 0,
  POULTRY_LAYERS,
  POULTRY_FRESH_BROILERS_TURKEYS,
  POULTRY_AGED_BROILERS_TURKEYS,
  SWINE,
  DAIRY_FRESH,
  DAIRY_TANK_STORAGE,
  DAIRY_ANAEROBIC_LAGOON_STORAGE,
  BEEF_FRESH,
  BEEF_AGED_2_5,
  BEEF_AGED_1_5,
  BEEF_AGED_1_0
};
extern const char* const Residue_sources_label_table[13];

// One SCS practice: its category bit (1, 2, 4, 8 tillage; 16 residue; 64 other; 0 ends
// the table), code, the values the simulation model takes from it and the phrases of its
// description (0 for none; desc1 is never 0) with a spacing to show (0 for none).
struct operation_practice_layout {
  uint8_t kind;
  int16_t SCS_code;
  int8_t sf;
  int8_t sh;
  int8_t group;
  float random_roughness_cm;
  int32_t desc1;
  int32_t desc2;
  int32_t withX;
  int8_t sp;
};
// Row 0 (zeros) answers an unknown code; then the 95 practices; then the end row.
constexpr int operation_practice_count = 97;
extern const operation_practice_layout operation_practices[operation_practice_count];

// The first practice with that code; row 0 when there is none.
const operation_practice_layout& lookup_SCS_code(int16_t code);
// The category and description of the first practice with that code (the end row's,
// phrase 0 twice, when there is none): category, " ", description, then " (" second text
// ")", " " trailing text, and " spacing:" with a quotation mark and the spacing, each when
// the practice has it.
std::string lookup_SCS_description(int16_t code);

// Which constructor form made an operation: the limits of some range-checked values
// depend on it.
enum class Operation_form : uint8_t { section_entry, value, default_form };

// The common part of every operation.
class Base_operation : public AG_syncronizable_event {
 public:
  // Section-entry form: after planting, offset 0; not growing-season-only; SCS code 0.
  Base_operation(WREN::Data_record& record, int16_t index, Management_ops kind);
  // Value form.
  Base_operation(Management_ops kind, const date_phenologic_syncronization& date,
                 bool apply_only_to_growing_season, int16_t SCS_code);
  // Default form: NOSYNC, offset 0, kind MGMT_NONE (the kind class sets its own), SCS code 0.
  Base_operation();
  Base_operation(const Base_operation&) = delete;
  Base_operation& operator=(const Base_operation&) = delete;

  // Every pair of operations compares equal, so a list keeps them in the order added.
  int compare(const WREN::Container_item& other) const override { return 0; }
  using WREN::Date::compare;
  // The label and a line end.
  void write(std::ostream& stream) const override;
  // Binds phen_sync, offset, date, SCS_code and growing_season_only into the record's
  // current section.
  void setup_structure(WREN::Data_record& record) override;
  bool is_apply_only_to_growing_season() const override { return apply_only_to_growing_season; }
  virtual int16_t get_SCS_code() const { return SCS_code; }

  Management_ops operation_type;
  int16_t SCS_code;
  bool apply_only_to_growing_season;
};

class Tillage_operation : public Base_operation {
 public:
  Tillage_operation(WREN::Data_record& record, int16_t index);
  Tillage_operation(const date_phenologic_syncronization& date, int16_t SCS_code, bool terminate_crop);
  Tillage_operation();

  // The practice description, and the terminate-crop phrase when the tillage ends the crop.
  std::string& label(std::string& buffer) const override;
  void setup_structure(WREN::Data_record& record) override;

  bool terminate_crop = false;

 protected:
  // For the residue kind, which shares the tillage's fields.
  Tillage_operation(WREN::Data_record& record, int16_t index, Management_ops kind);
  Tillage_operation(Management_ops kind, const date_phenologic_syncronization& date, int16_t SCS_code,
                    bool terminate_crop);
  explicit Tillage_operation(Management_ops kind);
};

// Residue management; its section does not hold terminate_crop.
class Residue_operation : public Tillage_operation {
 public:
  Residue_operation(WREN::Data_record& record, int16_t index);
  Residue_operation(const date_phenologic_syncronization& date, int16_t SCS_code, bool terminate_crop);
  Residue_operation();

  // The practice description.
  std::string& label(std::string& buffer) const override;
  void setup_structure(WREN::Data_record& record) override;
};

class Harvest_period_start_operation : public Base_operation {
 public:
  Harvest_period_start_operation(WREN::Data_record& record, int16_t index);
  // SCS code 7, not growing-season-only.
  explicit Harvest_period_start_operation(const date_phenologic_syncronization& date);
  Harvest_period_start_operation();
  std::string& label(std::string& buffer) const override;
};

class Harvest_period_end_operation : public Base_operation {
 public:
  Harvest_period_end_operation(WREN::Data_record& record, int16_t index);
  // SCS code 7, not growing-season-only.
  explicit Harvest_period_end_operation(const date_phenologic_syncronization& date);
  Harvest_period_end_operation();
  std::string& label(std::string& buffer) const override;
};

class Clipping_operation : public Base_operation {
 public:
  // Fate "harvest", 90 % removed and 90 % of it left on the surface.
  Clipping_operation(WREN::Data_record& record, int16_t index);
  // Growing-season-only; nothing removed until the percentages are set.
  Clipping_operation(const date_phenologic_syncronization& date, int16_t SCS_code, Clipping_fate fate);
  // Fate "remove", nothing removed.
  Clipping_operation();

  // The clipping phrase and the fixed amount in kg/ha or the percentage removed.
  std::string& label(std::string& buffer) const override;
  void setup_structure(WREN::Data_record& record) override;

  uint8_t clipping_fate;                // Clipping_fate
  int16_t trim_biomass_removedX = 0;    // percent of the biomass removed
  int16_t trim_removed_to_surface = 0;  // percent of the removed biomass left on the surface
  int16_t grazing_percent_N_as_OM = 0;
  int16_t grazing_percent_N_as_NH3 = 0;
  bool remove_fixed_amount = false;  // remove remove_amount_kg_ha instead of a percentage
  float remove_amount_kg_ha = 0;

  WREN_valid_int16_translating v_trim_biomass_removedX;
  WREN_valid_int16_translating v_trim_removed_to_surface;
  WREN_valid_int16_translating v_grazing_percent_N_as_OM;
  WREN_valid_int16_translating v_grazing_percent_N_as_NH3;
  WREN_valid_float_32_translating v_remove_amount_kg_ha;

 private:
  Clipping_operation(Operation_form form, const date_phenologic_syncronization& date,
                     bool growing_season_only, int16_t SCS_code, uint8_t fate);
};

class Irrigation_operation : public Base_operation {
 public:
  // Chemical "NONE"; the narrowest limits (an amount above 100 mm is a warning).
  Irrigation_operation(WREN::Data_record& record, int16_t index);
  Irrigation_operation(const date_phenologic_syncronization& date, bool apply_only_to_growing_season,
                       int16_t SCS_code, float amount, float salinity, float concentration,
                       const std::string& chemical_name);
  // No chemical name.
  Irrigation_operation();

  // The irrigation phrase, the amount (or the salinity phrase for none), then the
  // salinity for the chemical "salt", else the chemical's concentration.
  std::string& label(std::string& buffer) const override;
  void setup_structure(WREN::Data_record& record) override;

  float irrigation_amount_32 = 0;         // mm
  float irrigation_salinity_32 = 0;       // dS/m
  float chemical_concentration_M_32 = 0;  // of the chemical in the water
  WREN_valid_float_32_translating v_irrigation_amount;
  WREN_valid_float_32_translating v_irrigation_salinity;
  WREN_valid_float_32_translating v_chemical_concentration;
  std::string chemical_name;

 private:
  Irrigation_operation(Operation_form form, const date_phenologic_syncronization& date,
                       bool growing_season_only, int16_t SCS_code, float amount, float salinity,
                       float concentration, const std::string& chemical_name);
};

class Inorganic_nitrogen_operation : public Base_operation {
 public:
  // Urea, surface broadcast, volatilization calculated.
  Inorganic_nitrogen_operation(WREN::Data_record& record, int16_t index);
  Inorganic_nitrogen_operation(const date_phenologic_syncronization& date, int16_t SCS_code, float NO3_amount,
                               float NH4_amount, Ammonium_sources NH4_source,
                               NH4_appl_methods NH4_appl_method, bool NH4_volatilization_calculated,
                               float NH4_volatilization);
  // Ammonium nitrate, surface broadcast, volatilization calculated.
  Inorganic_nitrogen_operation();

  // Nitrate and ammonium amounts in kg N/ha.
  std::string& label(std::string& buffer) const override;
  void setup_structure(WREN::Data_record& record) override;

  float NO3_amount_32 = 0;  // kg N/ha
  float NH4_amount_32 = 0;  // kg N/ha
  uint8_t NH4_source;       // Ammonium_sources
  uint8_t NH4_appl_method;  // NH4_appl_methods
  bool NH4_volatilization_calculated = true;
  float NH4_volatilization_32 = 0;  // percent
  WREN_valid_float_32_translating v_NO3_amount;
  WREN_valid_float_32_translating v_NH4_amount;
  WREN_valid_float_32_translating v_NH4_volatilization;

 private:
  Inorganic_nitrogen_operation(Operation_form form, const date_phenologic_syncronization& date,
                               int16_t SCS_code, float NO3_amount, float NH4_amount, uint8_t NH4_source,
                               uint8_t NH4_appl_method, bool NH4_volatilization_calculated,
                               float NH4_volatilization);
};

class Organic_nitrogen_operation : public Base_operation {
 public:
  // Swine manure broadcast without incorporation, volatilization calculated, a
  // decomposition time of 200 days as given.
  Organic_nitrogen_operation(WREN::Data_record& record, int16_t index);
  // The decomposition time starts at 60 days.
  Organic_nitrogen_operation(const date_phenologic_syncronization& date, int16_t SCS_code, float org_N_amount,
                             float NH3_amount, Residue_sources org_N_source,
                             Org_N_appl_methods org_N_appl_method, bool org_N_volatilization_calculated,
                             float long_term_org_N_volatilization_loss_percent,
                             bool decomposition_time_calculated, uint8_t liquid_form);
  // As the section-entry form, but the decomposition time (60 days) is calculated.
  Organic_nitrogen_operation();

  // Organic nitrogen and ammonia amounts in kg N/ha.
  std::string& label(std::string& buffer) const override;
  void setup_structure(WREN::Data_record& record) override;

  float org_N_amount_kg_ha_32 = 0;                                 // kg N/ha
  float NH3_amount_kg_ha_32 = 0;                                   // kg N/ha
  uint8_t org_N_source = SWINE;                                    // Residue_sources
  uint8_t org_N_appl_method = SURFACE_BROADCAST_NO_INCORPORATION;  // Org_N_appl_methods
  bool org_N_volatilization_calculated = true;
  float long_term_org_N_volatilization_loss_percent = 0;
  bool decomposition_time_calculated = false;
  int16_t decomposition_time = 0;  // days
  uint8_t liquid_form = 0;         // written as a number
  WREN_valid_float_32_translating v_org_N_amount;
  WREN_valid_float_32_translating v_NH3_amount;
  WREN_valid_float_32_translating v_long_term_org_N_volatilization_loss_percent;
  WREN_valid_int16_translating v_decomposition_time;

 private:
  Organic_nitrogen_operation(Operation_form form, const date_phenologic_syncronization& date,
                             int16_t SCS_code, float org_N_amount, float NH3_amount, uint8_t org_N_source,
                             uint8_t org_N_appl_method, bool org_N_volatilization_calculated,
                             float long_term_org_N_volatilization_loss_percent,
                             bool decomposition_time_calculated, uint8_t liquid_form);
};

// A pesticide application.
class Chemical_operation : public Base_operation {
 public:
  // Chemical "NONE".
  Chemical_operation(WREN::Data_record& record, int16_t index);
  Chemical_operation(const date_phenologic_syncronization& date, int16_t SCS_code, float concentration,
                     const std::string& chemical_name);
  // No chemical name.
  Chemical_operation();

  // The date part alone.
  std::string& label(std::string& buffer) const override;
  void setup_structure(WREN::Data_record& record) override;

  float chemical_concentration_32 = 0;
  WREN_valid_float_32_translating v_chemical_concentration;
  std::string chemical_name;  // the pesticide
};

// One of the split applications of the automatic nitrate amount.
class Automatic_NO3_application : public Base_operation {
 public:
  Automatic_NO3_application(const date_phenologic_syncronization& date, int16_t SCS_code,
                            int16_t percent_of_application);
  // Nothing applied until a percentage is read.
  Automatic_NO3_application();

  // The automatic nitrogen phrase and the percentage.
  std::string& label(std::string& buffer) const override;
  void setup_structure(WREN::Data_record& record) override;

  int16_t percent_of_application = 0;  // percent of the automatic nitrogen amount
};
