/*
 * Gives names to variable and units codes and converts values between units. Descriptions are
 * built from lookup tables: a units code is split into components, and each contributes a prefix
 * and a unit name. A conversion is first worked out as a rule (same, multiply, temperature or
 * factors), which is kept in a small cache per thread and then applied to values. Rules for
 * general units come from classify, which reduces a component to a kind of quantity and a size, so
 * that two sizes of one kind can be divided.
 */
#include "qwd/codes.h"

#include <cmath>
#include <string>

#include "qwd/standard_codes.h"

namespace {

// The position in this array is the qualifier's number, so entries can't be reordered, and a new
// one also needs the limit in QWD_qualifier_name raised.
const char* const qualifier_names[] = {
    "at_time_step",  "time_step_avg",      "time_step_max", "time_step_min ", "std_dev_time_step",
    "time_step_sum", "accum_to_date_time", "period_accum",  "daily_contrib",  "period_avg"};

}  // namespace

const char* QWD_qualifier_name(uint8_t qualifier)
{
  if (qualifier < 10) return qualifier_names[qualifier];
  return "Unknown qualification code";
}

const QWD_physical_property_descr QWD_physical_property_descriptions[] = {
    {0x000000, "No variable"},
    {0x870001, "Climate air temperature"},
    {0x820001, "Climate Precipitation"},
    {0x820002, "Climate snow fall"},
    {0x820003, "Climate snow depth"},
    {0x860201, "Climate solar radiation"},
    {0x830402, "Climate pan evaporation"},
    {0x870002, "Climate dew point temperature"},
    {0x830001, "Climate relative humidity"},
    {0x830002, "Climate act. transpiration"},
    {0x830003, "Climate pot. transpiration"},
    {0x830010, "Climate cloud cover"},
    {0x830600, "Climate vapor pressure"},
    {0x830601, "Climate vapor pressure deficit"},
    {0xA20001, "Climate wind speed"},
    {0x870401, "Soil temperature"},
    {0x810403, "Soil thickness"},
};
const int QWD_physical_property_count = static_cast<int>(sizeof(QWD_physical_property_descriptions) /
                                                         sizeof(QWD_physical_property_descriptions[0]));

uint32_t QWD_smart_variable_code::get_physical_property() const
{
  // A layered code drops its low byte, which leaves room for a layer number, and keeps the two
  // bytes above it. For a layered code ending in 123405 (hex) the result is 0x1234; an unlayered
  // one keeps all 24 low bits.
  return is_layered() ? ((code >> 8) & 0xFFFF) : (code & 0xFFFFFF);
}

void QWD_smart_variable_code::set_qualifier(uint8_t qualifier)
{
  // The qualifier occupies bits 24 to 29. The two bits above it and the property below it are
  // kept, and a qualifier over 63 loses its higher bits: 0x41 is stored as 1.
  code = (code & ~0x3F000000u) | (static_cast<uint32_t>(qualifier & 0x3F) << 24);
}

std::string& QWD_smart_variable_code::label(std::string& text) const
{
  const uint32_t property = get_physical_property();
  // The first matching row wins, so a property listed twice would show its earlier description.
  for (int i = 0; i < QWD_physical_property_count; ++i) {
    if (QWD_physical_property_descriptions[i].property == property) {
      text = QWD_physical_property_descriptions[i].description;
      text += ":";
      text += QWD_qualifier_name(get_qualifier());
      return text;
    }
  }
  // With no row found, the top bit of the code decides between the two fallback texts; no
  // qualifier is appended to them.
  text = (code & 0x80000000u) ? "Non-standard QWD_variable" : "Unidentified standard QWD variable";
  return text;
}

// ---------------------------------------------------------------------------------------
// Tables

const QWD_standard_definition QWD_standard_definition_table[] = {
    {0x0000, "unitless", "-"},
    {0x0001, "unit", "1"},
    {0x0002, "count", "-"},
    {0x0003, "percent", "%"},
    {0x0004, "decimal percent", "-"},
    {0x0005, "index", "-"},
    {0x1000, "unit time", "time"},
    {0x1900, "day", "d"},
    {0x1010, "day of year", "DOY"},
    {0x1011, "Sunday", "Sun"},
    {0x1012, "Monday", "Mon"},
    {0x1013, "Tuesday", "Tue"},
    {0x1014, "Wednesday", "Wed"},
    {0x1015, "Thursday", "Thu"},
    {0x1016, "Friday", "Fri"},
    {0x1017, "Saturday", "Sat"},
    {0x1020, "day of month", "DOM"},
    {0x1100, "week", "wk"},
    {0x1140, "fortnight", "fn"},
    {0x1200, "Month", "mon"},
    {0x1201, "January", "Jan"},
    {0x1202, "February", "Feb"},
    {0x1203, "March", "Mar"},
    {0x1204, "April", "Apr"},
    {0x1205, "May", "May"},
    {0x1206, "June", "Jun"},
    {0x1207, "July", "Jly"},
    {0x1208, "August", "Aug"},
    {0x1209, "September", "Spt"},
    {0x120A, "October", "Oct"},
    {0x120B, "November", "Nov"},
    {0x120C, "December", "Dec"},
    {0x1210, "quarter", "qrtr"},
    {0x1215, "trimester", "trmstr"},
    {0x1219, "bienium", "bienm"},
    {0x1A00, "year", "yr"},
    {0x1A01, "decade", "dec"},
    {0x1A02, "century", "cntry"},
    {0x1A03, "millenium", "mllnm"},
    {0x1600, "second", "s"},
    {0x1700, "minute", "m"},
    {0x1800, "hour", "hr"},
    {0, nullptr, nullptr},
};

namespace {

constexpr std::array<QWD_generalized_measure_definition, 128> build_measure_table()
{
  std::array<QWD_generalized_measure_definition, 128> t{};
  // Rows without an assignment below must hold empty strings, not null pointers:
  // compose_description appends these texts and classify reads the first character of unit_name.
  for (auto& row : t) row = {"", "", ""};
  const char* const meter = "meter";
  const char* const square_meter = "square meter";
  // The superscripts and the degree signs below are single bytes, as in Latin-1, not UTF-8
  // sequences.
  const char* const square_m = "m\xB2";
  const char* const cubic_m = "m\xB3";
  t[0x00] = {"unitless", "-", "-"};
  // The literal is split because a hex escape takes in all the hex digits that follow it: "\xB0C"
  // would be read as one escape, C being a hex digit.
  t[0x01] = {"temperature", "Celcius",
             "\xB0"
             "C"};
  t[0x02] = {"thermaldynamic temperature", "Kelvin",
             "\xB0"
             "K"};
  t[0x05] = {"amount of substance", "mole", "mol"};
  t[0x06] = {"mass", "gram", "g"};
  t[0x07] = {"liquid mass", "gram", "g"};
  t[0x0B] = {"", "gram", "g"};
  t[0x0C] = {"luminous intensity", "candela", "cd"};
  t[0x0D] = {"luminous flux", "lumen", "lm"};
  t[0x0E] = {"illuminance", "lux", "lx"};
  t[0x10] = {"day of year", "day of year", "DOY"};
  t[0x11] = {"week", "week", "w"};
  t[0x12] = {"month", "month", "m"};
  t[0x13] = {"ordinal second", "ordinal second", "-"};
  t[0x14] = {"ordinal minute", "ordinal minute", "-"};
  t[0x15] = {"ordinal hour", "ordinal hour", "h"};
  t[0x16] = {"second", "second", "s"};
  t[0x17] = {"minute", "minute", "m"};
  t[0x18] = {"hour", "hour", "h"};
  t[0x19] = {"day", "day", "d"};
  t[0x1A] = {"year", "year", "y"};
  t[0x20] = {"length", meter, "m"};
  t[0x21] = {"distance", meter, "m"};
  t[0x22] = {"width", meter, "m"};
  t[0x23] = {"breadth", meter, "m"};
  t[0x24] = {"height", meter, "m"};
  t[0x25] = {"depth", meter, "m"};
  t[0x26] = {"altitude", meter, "m"};
  t[0x28] = {"rectangular area", square_meter, square_m};
  t[0x29] = {"surface area", square_meter, square_m};
  t[0x2A] = {"land area", "are", "a"};
  t[0x30] = {"volume", "cubic meter", cubic_m};
  t[0x31] = {"solid volume", "volume", cubic_m};
  t[0x32] = {"liquid volume", "volume", cubic_m};
  t[0x33] = {"gas volume", "volume", cubic_m};
  t[0x34] = {"liquid volume", "liter", "l"};
  t[0x40] = {"plane angle", "radian", "-"};
  t[0x41] = {"solid angle", "steradian", "-"};
  t[0x42] = {"frequency", "Hertz", "Hz"};
  t[0x4C] = {"energy", "joule", "J"};
  t[0x4D] = {"work", "joule", "J"};
  t[0x4E] = {"heat", "joule", "J"};
  t[0x50] = {"force", "Newton", "N"};
  t[0x54] = {"power", "watt", "W"};
  t[0x55] = {"radiant flux", "watt", "W"};
  t[0x58] = {"pressure", "pascal", "P"};
  t[0x59] = {"atmospheric pressure", "pascal", "P"};
  t[0x5C] = {"stress", "pascal", "P"};
  t[0x70] = {"electrical current", "ampere", "A"};
  t[0x71] = {"electric charge", "coulomb", "C"};
  t[0x72] = {"", "coulomb", "C"};
  t[0x73] = {"electric potential", "volt", "V"};
  t[0x74] = {"", "volt", "V"};
  t[0x75] = {"electric capacitance", "farad", "F"};
  t[0x76] = {"electric resistance", "ohm", "omega"};
  t[0x77] = {"electric conductance", "siemens", "S"};
  t[0x78] = {"electric inductance", "henry", "H"};
  t[0x79] = {"magnetic flux", "weber", "Wb"};
  t[0x7A] = {"magnetic flux density", "tesla", "T"};
  t[0x7D] = {"radionuclide activity", "becquerel", "Bq"};
  t[0x7E] = {"absorbed dose", "gray", "Gy"};
  t[0x7F] = {"dose equivalent", "sievert", "Sv"};
  return t;
}

}  // namespace

const std::array<QWD_generalized_measure_definition, 128> QWD_generalized_measure_def_table =
    build_measure_table();

// The index is the power of ten, so entry 3 is kilo. Powers without a metric prefix keep a
// placeholder row, since leaving one out would shift the later prefixes.
const QWD_metric_system_label QWD_metric_system_label_table_pos[25] = {
    {"base", ""},    {"deca", "da"},  {"hecto", "h"},  {"kilo", "k"},   {"10^4?", "?"},
    {"10^5?", "?"},  {"mega", "M"},   {"10^7?", "?"},  {"10^8?", "?"},  {"giga", "G"},
    {"10^10?", "?"}, {"10^11?", "?"}, {"tera", "T"},   {"10^13?", "?"}, {"10^14?", "?"},
    {"peta", "P"},   {"10^16?", "?"}, {"10^17?", "?"}, {"exa", "E"},    {"10^19?", "?"},
    {"10^20?", "?"}, {"zetta", "Z"},  {"10^22?", "?"}, {"10^23?", "?"}, {"yotta", "Y"},
};

// Indexed by the size of a negative exponent: entry 3 is milli, for 10^-3.
const QWD_metric_system_label QWD_metric_system_label_table_neg[25] = {
    {"base", ""},    {"deci", "d"},     {"centi", "c"},  {"milli", "m"},  {"10^-4", "?"},
    {"10^-5", "?"},  {"micro", "\xB5"}, {"10^-7", "?"},  {"10^-8", "?"},  {"nano", "n"},
    {"10^-10", "?"}, {"10^-11", "?"},   {"pico", "p"},   {"10^-13", "?"}, {"10^-14", "?"},
    {"femto", "f"},  {"10^-16", "?"},   {"10^-17", "?"}, {"atto", "a"},   {"10^-19", "?"},
    {"10^-20", "?"}, {"zepto", "z"},    {"10^-22", "?"}, {"10^-23", "?"}, {"yocto", "y"},
};

// ---------------------------------------------------------------------------------------
// Units components

int QWD_smart_units_component::get_exponent() const
{
  // The exponent is stored as sign and magnitude, not two's complement: the low six bits are the
  // size and bit 0x40 the sign. Thus 0x43 in these bits gives -3, and 0x40 gives 0.
  const int magnitude = code & 0x3F;
  return (code & 0x40) ? -magnitude : magnitude;
}

bool QWD_smart_units_component::compose_description(std::string& description, std::string& abbreviation) const
{
  // Nothing has been appended yet at this point, so a refused component leaves both strings as
  // they were.
  if (is_english()) return false;
  if (is_per()) {
    description += " per ";
    abbreviation += "/";
  }
  if (code != 0 && code <= 0x1EFF) {
    // Named codes come before the general composition, so 0x1900 gives plain "day" and not a unit
    // name with its measure in brackets. Row 0 is skipped because its code 0 is excluded above,
    // and the row with a null description ends the search.
    for (int row = 1; QWD_standard_definition_table[row].description; ++row) {
      if (QWD_standard_definition_table[row].code == code) {
        description += QWD_standard_definition_table[row].description;
        abbreviation += QWD_standard_definition_table[row].abbreviation;
        return true;
      }
    }
  }
  const int exponent = get_exponent();
  const int magnitude = exponent < 0 ? -exponent : exponent;
  // The prefix tables have 25 entries, while the six exponent bits can reach 63, so the upper
  // limit keeps the index inside them. Exponent 0 adds no prefix.
  if (magnitude >= 1 && magnitude <= 24) {
    const QWD_metric_system_label& prefix = exponent < 0 ? QWD_metric_system_label_table_neg[magnitude]
                                                         : QWD_metric_system_label_table_pos[magnitude];
    description += prefix.name;
    abbreviation += prefix.abbreviation;
  } else if (magnitude > 24) {
    description += "10^" + std::to_string(exponent);
  }
  // For a metre of length with exponent -3 the pieces join to "millimeter (length)" and "mm". The
  // mask keeps the index within the 128 rows.
  const QWD_generalized_measure_definition& measure = QWD_generalized_measure_def_table[get_measure() & 0x7F];
  description += measure.unit_name;
  description += " (";
  description += measure.measure_description;
  description += ")";
  abbreviation += measure.unit_abbreviation;
  return true;
}

float QWD_smart_units_component::time_to_seconds_factor(uint8_t measure, int exponent)
{
  double seconds = 1.0;
  switch (measure) {
    case 0x16:
      seconds = 1.0;
      break;
    case 0x17:
      seconds = 60.0;
      break;
    case 0x18:
      seconds = 3600.0;
      break;
    case 0x19:
      seconds = 86400.0;
      break;
    case 0x1A:
      // A year counts as 365 days, 365 * 86400 seconds; leap days are ignored.
      seconds = 3.1536e7;
      break;
    default:
      // A measure that isn't a time unit counts as one second, so the result is then just the
      // power of ten.
      break;
  }
  return static_cast<float>(std::pow(10.0, exponent) * seconds);
}

namespace {

// Kinds of quantity between which components convert; a component of one kind converts
// to any other component of the same kind through the sizes of their units.
enum class Quantity {
  none,  // no rule: converts only to the very same component
  length,
  area,
  volume,
  mass,
  energy,
  power,
  pressure,
  time,
  own_measure,  // a measure with its own unit: converts by exponent within the measure
};

// What classify makes of a component. Two sizes may be divided only when the quantities agree and,
// for own_measure, the measures too. The default, none, stands for a component that converts to
// nothing but itself.
struct Classified {
  Quantity quantity = Quantity::none;
  uint8_t measure = 0;  // for own_measure
  double size = 1.0;    // the unit's size in the kind's base unit (metre, m², second ...)
};

// English lengths: the low bits of the component name the unit.
bool english_length_size(uint8_t unit, double& metres)
{
  switch (unit) {
    case 0x01:
      metres = 0.0254;
      return true;  // inch
    case 0x05:
      metres = 0.3048;
      return true;  // foot
    case 0x0B:
      metres = 1609.344;
      return true;  // mile
    case 0x0D:
      metres = 1852.0;
      return true;  // nautical mile
    // metres is left untouched for an unlisted unit, so the caller must test the result before
    // using it.
    default:
      return false;
  }
}

Classified classify(QWD_smart_units_component component)
{
  Classified c;
  const uint8_t measure = component.get_measure() & 0x7F;
  if (component.is_english()) {
    double metres = 0;
    // Lengths are the only English units with a size here. Any other English component leaves with
    // quantity none.
    if (measure >= 0x20 && measure <= 0x26 && english_length_size(component.code & 0x7F, metres)) {
      c.quantity = Quantity::length;
      c.size = metres;
    }
    return c;
  }
  const int exponent = component.get_exponent();
  const double scale = std::pow(10.0, exponent);
  // The size starts as the power of ten alone, which is right for kinds measured in their base
  // unit; the are and the time units replace it below.
  c.size = scale;
  if (measure >= 0x20 && measure <= 0x26) {
    // The measures from length to altitude share one kind, so a depth in millimetres converts to a
    // width in metres.
    c.quantity = Quantity::length;
  } else if (measure == 0x28 || measure == 0x29) {
    c.quantity = Quantity::area;
  } else if (measure == 0x2A) {
    c.quantity = Quantity::area;
    c.size = 100.0 * scale;  // one are is 100 m²
  } else if (measure >= 0x30 && measure <= 0x33) {
    // The liter row, 0x34, lies outside this range and falls through to own_measure: liters
    // convert among their own multiples but not to cubic metres.
    c.quantity = Quantity::volume;
  } else if (measure == 0x06 || measure == 0x07 || measure == 0x0B) {
    c.quantity = Quantity::mass;
  } else if (measure >= 0x4C && measure <= 0x4E) {
    c.quantity = Quantity::energy;
  } else if (measure == 0x54 || measure == 0x55) {
    c.quantity = Quantity::power;
  } else if (measure == 0x58 || measure == 0x59 || measure == 0x5C) {
    c.quantity = Quantity::pressure;
  } else if (measure >= 0x16 && measure <= 0x1A) {
    c.quantity = Quantity::time;
    // The factor is asked for with exponent 0 because scale already holds the power of ten;
    // passing the exponent as well would apply it twice.
    c.size = QWD_smart_units_component::time_to_seconds_factor(measure, 0) * scale;
  } else if (measure != 0x00 && !(measure >= 0x10 && measure <= 0x15) &&
             QWD_generalized_measure_def_table[measure].unit_name[0] != '\0') {
    // Unitless values and calendar words (day of year, week, month, ordinals, and the
    // named rows "percent", "quarter" ...) carry no exponent to convert by.
    c.quantity = Quantity::own_measure;
    // Keeping the measure stops different units from being mixed: Celsius (0x01) and Kelvin (0x02)
    // both arrive here, and conversion_to_factor then refuses the pair.
    c.measure = measure;
  }
  return c;
}

}  // namespace

bool QWD_smart_units_component::conversion_to_factor(QWD_smart_units_component to_component,
                                                     double& factor) const
{
  factor = 1.0;
  // This test must come before classification, since equal components convert even when their
  // quantity is none, as unitless ones do.
  if (code == to_component.code) return true;
  if (is_per() != to_component.is_per()) return false;
  const Classified from = classify(*this);
  const Classified to = classify(to_component);
  if (from.quantity == Quantity::none || from.quantity != to.quantity) return false;
  if (from.quantity == Quantity::own_measure && from.measure != to.measure) return false;
  const double q = from.size / to.size;
  // Dividing by a unit turns the factor round. From mm to m, q is 0.001 and 5 mm become 0.005 m,
  // but 5 per mm become 5000 per m.
  factor = is_per() ? 1.0 / q : q;
  return true;
}

// ---------------------------------------------------------------------------------------
// Units codes

int QWD_smart_units_code::has_definition() const
{
  // Returns the row number, and row 0 is a real result (unitless), so callers must compare with -1
  // or test for >= 0.
  for (int row = 0; QWD_standard_definition_table[row].description; ++row)
    if (QWD_standard_definition_table[row].code == code) return row;
  return -1;
}

bool QWD_smart_units_code::compose_description(std::string& description, std::string& abbreviation) const
{
  // A code with the top bit of either 16-bit half set is refused as a whole, before any text is
  // added.
  if (code & 0x80008000u) return false;
  primary().compose_description(description, abbreviation);
  // A code that fits in 16 bits has no second component; composing one anyway would append the
  // text for a unitless value.
  if (code > 0xFFFF) secondary().compose_description(description, abbreviation);
  return true;
}

std::string& QWD_smart_units_code::label(std::string& text) const
{
  const int row = has_definition();
  if (row >= 0) {
    text = QWD_standard_definition_table[row].abbreviation;
    return text;
  }
  std::string description, abbreviation;
  // When there is neither a table row nor a composed text, the caller's string keeps its former
  // content.
  if (compose_description(description, abbreviation)) text = abbreviation;
  return text;
}

// ---------------------------------------------------------------------------------------
// Conversion

namespace {

// Codes that older databases wrote for the units of depth and temperature.
uint32_t map_older_code(uint32_t code)
{
  switch (code) {
    case 0x820000:
      return QWD_STD_UC_meters;
    case 0x820043:
      return QWD_STD_UC_millimeters;
    case 0x870000:
      return QWD_STD_UC_celsius;
    case 0x870080:
      return QWD_STD_UC_fahrenheit;
    case 0x820092:
      return QWD_STD_UC_depth_inches;
    default:
      return code;
  }
}

// A plain metric temperature (degree Celsius with any exponent, nothing per).
bool is_celsius(uint32_t code, int& exponent)
{
  // A code over 0xFFFF has a second component and so isn't a plain temperature. exponent is set
  // only when the answer is true.
  if (code > 0xFFFF) return false;
  const QWD_smart_units_component c(static_cast<uint16_t>(code));
  if (c.is_english() || c.is_per() || c.get_measure() != 0x01) return false;
  exponent = c.get_exponent();
  return true;
}

}  // namespace

QWD_units_conversion QWD_units_conversion::work_out(uint32_t from_units, uint32_t to_units)
{
  QWD_units_conversion rule;
  if (from_units == to_units) {
    rule.kind = Kind::same;
    return rule;
  }
  // Older codes are replaced before any rule is chosen, so the tests below need to know just the
  // current ones. Two different codes can become equal here, hence the second comparison.
  from_units = map_older_code(from_units);
  to_units = map_older_code(to_units);
  if (from_units == to_units) {
    rule.kind = Kind::same;
    return rule;
  }
  if (from_units == QWD_STD_UC_kg_per_hectare && to_units == QWD_STD_UC_kg_per_square_meter) {
    rule.kind = Kind::multiply;
    // A hectare is 10000 square metres, so 5000 kg per hectare become 0.5 kg per square metre.
    rule.a = 0.0001;
    return rule;
  }
  if (from_units == QWD_STD_UC_kg_per_square_meter && to_units == QWD_STD_UC_kg_per_hectare) {
    rule.kind = Kind::multiply;
    rule.a = 10000.0;
    return rule;
  }
  int exponent = 0;
  // Fahrenheit is handled before the general factors because its scale has an offset of 32, which
  // a plain factor can't express. The other side must then be a metric Celsius temperature, or the
  // rule is returned as it was constructed.
  if (from_units == QWD_STD_UC_fahrenheit) {
    if (!is_celsius(to_units, exponent)) return rule;
    rule.kind = Kind::fahrenheit_to_celsius;
    rule.a = std::pow(10.0, exponent);
    return rule;
  }
  if (to_units == QWD_STD_UC_fahrenheit) {
    if (!is_celsius(from_units, exponent)) return rule;
    rule.kind = Kind::celsius_to_fahrenheit;
    rule.a = std::pow(10.0, exponent);
    return rule;
  }
  const QWD_smart_units_code from(from_units), to(to_units);
  double primary = 1, secondary = 1;
  // Both components have to convert. One that fails ends the work with no factors set, so half a
  // conversion is never applied.
  if (!from.primary().conversion_to_factor(to.primary(), primary)) return rule;
  if (!from.secondary().conversion_to_factor(to.secondary(), secondary)) return rule;
  rule.kind = Kind::factors;
  rule.a = primary;
  rule.b = secondary;
  return rule;
}

// Returns a reference into this thread's cache, and later misses overwrite that entry. Copy the
// rule at once, as the constructor does, rather than keep the reference.
const QWD_units_conversion& QWD_units_conversion::cached(uint32_t from_units, uint32_t to_units)
{
  // The pairs used last, per thread: a program converts between few pairs.
  struct Entry {
    uint32_t from = 0;
    uint32_t to = 0;
    // Tells an empty entry from one that really holds the pair 0 and 0.
    bool used = false;
    QWD_units_conversion rule;
  };
  constexpr int size = 8;
  thread_local Entry entries[size];
  thread_local int next = 0;
  for (const Entry& entry : entries)
    if (entry.used && entry.from == from_units && entry.to == to_units) return entry.rule;
  Entry& entry = entries[next];
  // Entries are replaced in turn, so the ninth different pair overwrites the first. A hit doesn't
  // move next, so frequent use doesn't protect an entry.
  next = (next + 1) % size;
  entry.from = from_units;
  entry.to = to_units;
  entry.used = true;
  // The outcome is stored whatever it is, so a pair that can't be converted isn't worked out again
  // while its entry lasts.
  entry.rule = work_out(from_units, to_units);
  return entry.rule;
}

QWD_units_conversion::QWD_units_conversion(uint32_t from_units, uint32_t to_units)
{
  // Equal units skip the cache, so they don't push out a pair that took work.
  if (from_units == to_units)
    kind = Kind::same;
  else
    *this = cached(from_units, to_units);
}

bool QWD_units_conversion::convert(double from_value, double& to_value) const
{
  // Set first so that a refused conversion still hands back the input value.
  to_value = from_value;
  switch (kind) {
    case Kind::none:
      return false;
    case Kind::same:
      return true;
    case Kind::multiply:
      to_value = from_value * a;
      return true;
    case Kind::fahrenheit_to_celsius:
      // a is the size of the Celsius unit: 212 °F gives 100 with exponent 0 and 1000 with exponent
      // -1, in tenths of a degree.
      to_value = (from_value - 32.0) * (5.0 / 9.0) / a;
      return true;
    case Kind::celsius_to_fahrenheit:
      // The inverse of the case above: the value is brought to whole degrees first, so 1000 tenths
      // give 100 * 1.8 + 32 = 212.
      to_value = from_value * a * 1.8 + 32.0;
      return true;
    case Kind::factors:
      to_value = from_value * a * b;
      return true;
  }
  return false;
}

float QWD_units_conversion::convert(float value) const
{
  double converted = 0;
  // A value that can't be converted comes back unchanged and without a sign of it; callers who
  // must know need the overload that returns a bool.
  return convert(static_cast<double>(value), converted) ? static_cast<float>(converted) : value;
}

bool QWD_units_convertor::convert(double from_value, uint32_t from_units, double& to_value,
                                  uint32_t to_units) const
{
  // The rule is looked up on each call; for many values of one pair, a QWD_units_conversion kept
  // by the caller saves that.
  return QWD_units_conversion(from_units, to_units).convert(from_value, to_value);
}

bool QWD_units_convertor::convert(float from_value, uint32_t from_units, float& to_value,
                                  uint32_t to_units) const
{
  double converted = 0;
  const bool ok = QWD_units_conversion(from_units, to_units).convert(static_cast<double>(from_value), converted);
  // The calculation runs in double and is rounded to float once, here. On failure the original
  // float is passed on.
  to_value = ok ? static_cast<float>(converted) : from_value;
  return ok;
}
