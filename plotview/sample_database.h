#pragma once
// A small output database to show in the graph viewer: 1990 to 1995 with a ten-layer soil
// profile, definitions of a few weather and crop variables with their daily values, and the
// soil's plant available water, temperature and nitrogen by layer and day. Layer 3 of the
// plant available water has no record for day 100 of 1990 (status 0x82). Used by the
// viewer's tests and by its screenshot tool.
#include <string>

namespace plotview {

// Layer thicknesses of the sample profile in metres (entry 0 above the first layer).
inline constexpr float sample_thickness[11] = {0.0f, 0.05f, 0.1f,  0.1f, 0.15f, 0.15f,
                                               0.2f, 0.2f,  0.25f, 0.3f, 0.5f};

// Writes the database (a new file; an existing one is added to); false when it cannot be
// written. With `with_profile` false the soil profile record is left out.
[[nodiscard]] bool write_sample_database(const std::string& name, bool with_profile = true);

// The sample's values, so that tests know what is drawn.
float sample_precipitation(int year, int day);
float sample_max_temperature(int year, int day);
float sample_min_temperature(int year, int day);
float sample_paw(int layer, int year, int day);

}  // namespace plotview
