// Variable and units codes: texts composed from the bit fields, and units conversion.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "qwd/codes.h"
#include "qwd/standard_codes.h"

namespace {

TEST(VariableCode, LabelNamesPropertyAndQualifier)
{
  struct Case {
    uint32_t code;
    const char* label;
  } cases[] = {
      {QWD_STD_VC_precipitation, "Climate Precipitation:time_step_sum"},
      {QWD_STD_VC_min_temperature, "Climate air temperature:time_step_min "},
      {0x0A870001, "Climate air temperature:Unknown qualification code"},
      {QWD_STD_VC_ref_ET_penman_monteith, "Unidentified standard QWD variable"},
      {0x80123456, "Non-standard QWD_variable"},
  };
  for (const Case& c : cases) {
    std::string text = "old";
    EXPECT_EQ(QWD_smart_variable_code(c.code).label(text), c.label) << std::hex << c.code;
  }
}

TEST(VariableCode, LayerAndQualifierFields)
{
  QWD_smart_variable_code code(0x00870401);
  code.set_layer(3);
  EXPECT_TRUE(code.is_layered());
  EXPECT_EQ(code.get_layer(), 3);
  EXPECT_EQ(code.get_without_layer(), 0x40870400u);
  EXPECT_EQ(code.get_physical_property(), 0x8704u);
  code.set_qualifier(5);
  EXPECT_EQ(code.get_qualifier(), 5);
  EXPECT_EQ(code.get_layer(), 3);
  code.set_non_standard();
  EXPECT_EQ(code.code & 0x80000000u, 0x80000000u);
}

TEST(UnitsCode, ComposedDescriptionsAndLabels)
{
  struct Case {
    uint32_t code;
    const char* description;
    const char* abbreviation;
  } cases[] = {
      {QWD_STD_UC_millimeters, "millimeter (depth)", "mm"},
      {QWD_STD_UC_MJ_per_square_meter, "megajoule (heat) per square meter (surface area)", "MJ/m\xB2"},
      {QWD_STD_UC_percent, "percent", "%"},
      {QWD_STD_UC_celsius, "Celcius (temperature)",
       "\xB0"
       "C"},
      {QWD_STD_UC_distance_meters_per_sec, "meter (distance) per second (second)", "m/s"},
      {QWD_STD_UC_meters_per_sec, "meter (length) per second (second)", "m/s"},
      {QWD_STD_UC_kilopascals, "kilopascal (atmospheric pressure)", "kP"},
      {0x2046, "micrometer (length)", "\xB5m"},
      {0x201A, "10^26meter (length)", "m"},
  };
  for (const Case& c : cases) {
    std::string description, abbreviation;
    EXPECT_TRUE(QWD_smart_units_code(c.code).compose_description(description, abbreviation));
    EXPECT_EQ(description, c.description) << std::hex << c.code;
    EXPECT_EQ(abbreviation, c.abbreviation) << std::hex << c.code;
  }
  std::string text;
  EXPECT_EQ(QWD_smart_units_code(0x1209).label(text), "Spt");
  EXPECT_EQ(QWD_smart_units_code(0x1209).has_definition(), 28);
  EXPECT_EQ(QWD_smart_units_code(QWD_STD_UC_millimeters).label(text), "mm");
}

TEST(UnitsCode, EnglishAndHighCodesComposeNothing)
{
  for (uint32_t code : {QWD_STD_UC_depth_meters, QWD_STD_UC_fahrenheit, 0x80000100u}) {
    std::string description = "d", abbreviation = "a";
    EXPECT_FALSE(QWD_smart_units_code(code).compose_description(description, abbreviation));
    EXPECT_EQ(description, "d");
    EXPECT_EQ(abbreviation, "a");
    std::string text = "kept";
    EXPECT_EQ(QWD_smart_units_code(code).label(text), "kept");
  }
}

struct Conversion {
  float from_value;
  uint32_t from_units;
  uint32_t to_units;
  bool converts;
  double to_value;
};

TEST(UnitsConvertor, ConvertsRelatedUnits)
{
  const Conversion cases[] = {
      {2.5f, QWD_STD_UC_millimeters, QWD_STD_UC_meters, true, 0.0025},
      {2.5f, QWD_STD_UC_meters, QWD_STD_UC_millimeters, true, 2500},
      {7.0f, 0x820043, QWD_STD_UC_millimeters, true, 7},  // older code for millimetres
      {1.0f, 0x19802543, 0x18802543, true, 1.0 / 24},     // mm per day to mm per hour
      {1.0f, 0x19802100, QWD_STD_UC_distance_meters_per_sec, true, 1.0 / 86400},  // m per day to m per second
      {1.0f, QWD_STD_UC_meters_per_sec, 0x19802100, true, 86400},
      {10000.0f, QWD_STD_UC_kg_per_hectare, QWD_STD_UC_kg_per_square_meter, true, 1},  // kg/ha to kg/m²
      {1.0f, QWD_STD_UC_kg_per_square_meter, QWD_STD_UC_kg_per_hectare, true, 10000},
      {3.0f, 0x2800, 0x2A02, true, 0.0003},  // m² to hectare
      // The station importer's units: metres of length into millimetres of depth, and
      // the English units into metric ones.
      {0.254f, QWD_STD_UC_length_meters, QWD_STD_UC_millimeters, true, 254},
      {32.0f, QWD_STD_UC_fahrenheit, QWD_STD_UC_celsius, true, 0},
      {212.0f, QWD_STD_UC_fahrenheit, QWD_STD_UC_celsius, true, 100},
      {100.0f, QWD_STD_UC_celsius, QWD_STD_UC_fahrenheit, true, 212},
      {32.0f, 0x870080, QWD_STD_UC_celsius, true, 0},  // older code for degrees Fahrenheit
      {1.0f, QWD_STD_UC_inches, QWD_STD_UC_millimeters, true, 25.4},
      {1.0f, QWD_STD_UC_depth_inches, QWD_STD_UC_millimeters, true, 25.4},
      {1.0f, 0x820092, QWD_STD_UC_millimeters, true, 25.4},  // older code for inches
      {1.0f, QWD_STD_UC_feet, QWD_STD_UC_meters, true, 0.3048},
      {1.0f, QWD_STD_UC_miles, QWD_STD_UC_distance_meters, true, 1609.344},
      {1.0f, 0xA10D, QWD_STD_UC_distance_meters, true, 1852},
      {25.4f, QWD_STD_UC_millimeters, QWD_STD_UC_inches, true, 1},
      {10.0f, QWD_STD_UC_miles_per_hour, QWD_STD_UC_distance_meters_per_sec, true,
       16093.44 / 3600},                                        // miles per hour
      {1.0f, QWD_STD_UC_knots, 0x19802100, true, 1852.0 * 24},  // knots to m per day
      {1.0f, 0x1880A001, 0x18802543, true, 25.4},               // inches per hour to mm per hour
      {2.0f, 0x1880A501, 0x19802543, true, 2 * 25.4 * 24},      // inches of depth per hour to mm per day
      {-40.0f, QWD_STD_UC_fahrenheit, QWD_STD_UC_celsius, true, -40},
  };
  const QWD_units_convertor convertor;
  for (const Conversion& c : cases) {
    float value = -1;
    EXPECT_TRUE(convertor.convert(c.from_value, c.from_units, value, c.to_units))
        << std::hex << c.from_units << " to " << c.to_units;
    EXPECT_NEAR(value, c.to_value, std::fabs(c.to_value) * 1e-6 + 1e-6)
        << std::hex << c.from_units << " to " << c.to_units;
  }
}

TEST(UnitsConvertor, UnrelatedUnitsFailAndHandTheValueBack)
{
  const uint32_t pairs[][2] = {
      {QWD_STD_UC_depth_meters, QWD_STD_UC_meters},     // bit 15 without a known English unit
      {QWD_STD_UC_celsius, QWD_STD_UC_millimeters},     // temperature to depth
      {QWD_STD_UC_millimeters, 0x19802543},             // depth to a rate
      {0x19802543, QWD_STD_UC_millimeters},             //
      {QWD_STD_UC_millimeters, QWD_STD_UC_percent},     // depth to percent
      {QWD_STD_UC_percent, 0x0004},                     // named units are not exponents
      {QWD_STD_UC_celsius, 0x0200},                     // Celsius to Kelvin has an offset
      {QWD_STD_UC_degree_days, QWD_STD_UC_celsius},     // English code of no known meaning
      {QWD_STD_UC_fahrenheit, QWD_STD_UC_millimeters},  // Fahrenheit to depth
      {0x81008100, QWD_STD_UC_celsius},                 //
      {0x1980A001, QWD_STD_UC_millimeters},             // inches per day to millimetres
      {QWD_step_week, QWD_step_day},                    // week to day: no rule
      {0x2980, 0x2900},                                 // "per" on one side only
  };
  const QWD_units_convertor convertor;
  for (const auto& p : pairs) {
    float value = -1;
    EXPECT_FALSE(convertor.convert(4.5f, p[0], value, p[1])) << std::hex << p[0] << " to " << p[1];
    EXPECT_EQ(value, 4.5f);
  }
}

}  // namespace
