/*
 * Checks that soil_texture_hydraulics derives a soil layer's water contents, bulk density,
 * conductivity and power-law parameters from sand, clay and silt, and that values the user fixed
 * survive and steer the rest. Layer owns the floats and the estimator reads and writes them in
 * place, so a test sets a float after construction and then calls recompute_every_thing or a
 * getter. Results appear in the floats and in the estimator's status fields. The later tests go
 * beyond the domain of the formulas, where old values must stay and nothing may turn infinite or
 * NaN.
 */
#include "wren/tqlabmod/soil/txtrhydr.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

namespace {

using H = soil_texture_hydraulics;

// Which of a layer's values the user fixed.
struct Fixed {
  // A false flag leaves the value open to estimation, so a default Fixed lets the texture decide
  // everything.
  bool WC_1500 = false, WC_33 = false, K = false, bulk_density = false, b = false, air_entry = false;
};

// One layer's values, as a soil record holds them, with an estimator over them.
struct Layer {
  float sand, clay, silt;
  // The start values after this one lie near the estimates for 60 % sand and 20 % clay without
  // being equal to most of them, for example 1.44 against an estimated bulk density of 1.4456.
  float saturation = 0;
  float WC_1500 = 0.129f;
  float WC_33 = 0.232f;
  float K = 0.1734f;
  float bulk_density = 1.44f;
  float b = 6.54f;
  float air_entry = -0.4f;
  // Declared last because members are initialised in declaration order: the floats must hold their
  // start values before the estimator is constructed over them.
  H hydraulics;

  // After the three percentages, each value is followed by its fixed flag. The saturation is
  // passed as not fixed in every layer; a test that needs a certain saturation fixes the bulk
  // density instead.
  Layer(float i_sand, float i_clay, float i_silt, Fixed f = {})
      : sand(i_sand),
        clay(i_clay),
        silt(i_silt),
        hydraulics(sand, clay, silt, saturation, false, WC_1500, f.WC_1500, WC_33, f.WC_33, K, f.K,
                   bulk_density, f.bulk_density, b, f.b, air_entry, f.air_entry)
  {
  }
  // n must lie in 0 to 6, in the order of the array. The loop over stored values in the edge case
  // test counts to the same 7.
  float stored(int n) const
  {
    const float values[] = {saturation, WC_1500, WC_33, K, bulk_density, b, air_entry};
    return values[n];
  }
};

// The tolerance is 0.1 % of the expected value, without its sign because B and the air entry
// potential are negative: -6.5365 allows about 0.0065 either way. An expected value of 0 would
// allow no deviation.
void expect_near_relative(double actual, double expected, const char* what)
{
  EXPECT_NEAR(actual, expected, std::fabs(expected) * 1e-3) << what;
}

TEST(Hydraulics, SandyClayLoamEstimates)
{
  Layer layer(60, 20, 20);
  layer.hydraulics.recompute_every_thing();
  H& h = layer.hydraulics;
  // A and B tie water content to potential: 100 * 2.3278e-5 * 0.2317^-6.5365 is about 33, the
  // potential in kPa without its sign.
  expect_near_relative(h.get_acoef(), 2.3278e-5, "A");
  expect_near_relative(h.get_bcoef(), -6.5365, "B");
  expect_near_relative(h.get_saturation_based_on_texture(), 0.4545, "texture saturation");
  expect_near_relative(layer.saturation, 0.4545, "saturation");
  expect_near_relative(layer.WC_1500, 0.1292, "water content at -1500 kPa");
  expect_near_relative(layer.WC_33, 0.2317, "water content at -33 kPa");
  // Follows from the saturation: 2.65 * (1 - 0.4545) = 1.4456.
  expect_near_relative(layer.bulk_density, 1.4456, "bulk density");
  expect_near_relative(layer.b, 6.5365, "b");
  // The power law solved for the potential at saturation: -33 * (0.2317 / 0.4545)^6.5365 is about
  // -0.4034.
  expect_near_relative(layer.air_entry, -0.4034, "air entry potential");
  expect_near_relative(layer.K, 0.1734, "saturated conductivity m/day");
  expect_near_relative(h.get_sat_hydraul_cond_cm_hr(), 0.7227, "saturated conductivity cm/h");
  // K and b start within the tolerance of their estimates, so for these two the status, not the
  // number, shows that a derivation took place.
  for (H::status s :
       {h.saturation_status, h.vol_WC_at_1500_status, h.vol_WC_at_33_status, h.sat_hydraul_cond_m_d_status,
        h.bulk_density_status, h.soil_b_status, h.air_entry_pot_status})
    EXPECT_EQ(s, H::estimated);
  // The power law through the derived b and air entry potential meets the texture
  // estimates at both potentials.
  expect_near_relative(H::calc_WC_at(-1500, layer.air_entry, layer.b, layer.saturation), 0.1292, "power law");
  expect_near_relative(h.get_WC_at_based_on_texture(-33), 0.2317, "texture at -33");
}

TEST(Hydraulics, FixedValuesStayAndDriveTheOthers)
{
  Fixed fixed;
  fixed.WC_33 = true;
  Layer layer(60, 20, 20, fixed);
  layer.WC_33 = 0.30f;
  H& h = layer.hydraulics;
  EXPECT_FLOAT_EQ(h.get_vol_WC_at_33(false), 0.30f);
  const float b_first = h.get_soil_b();
  // ln(45.45) / ln(2.322) = 3.817 / 0.842, about 4.53. The water content at -1500 kPa is not
  // fixed, so its texture estimate 0.1292 enters here, not the stored start value 0.129.
  expect_near_relative(b_first, std::log(1500.0 / 33) / std::log(0.30 / 0.1292),
                       "b from the fixed water content");
  // A fixed water content makes b derived again on every call.
  layer.WC_33 = 0.35f;
  // More water at -33 kPa makes the curve fall faster towards -1500 kPa, which lowers b: 3.817 /
  // ln(0.35 / 0.1292) is about 3.83.
  EXPECT_GT(h.get_soil_b(), 0);
  EXPECT_LT(h.get_soil_b(), b_first);
  EXPECT_EQ(h.soil_b_status, H::estimated);

  // A fixed bulk density gives the saturation (1 - density / 2.65).
  Fixed dense;
  dense.bulk_density = true;
  Layer compact(60, 20, 20, dense);
  compact.bulk_density = 1.59f;
  EXPECT_NEAR(compact.hydraulics.get_saturation(), 0.4, 1e-6);
  // The fixed density takes precedence over the texture, which alone would give 0.4545, and the
  // status records that origin.
  EXPECT_EQ(compact.hydraulics.saturation_status, H::computed_from_fixed);
  compact.hydraulics.recompute_every_thing();
  EXPECT_FLOAT_EQ(compact.bulk_density, 1.59f);
  EXPECT_EQ(compact.K < 0.1734f, true);  // less pore space, slower flow
}

TEST(Hydraulics, SettersKeepBetterValues)
{
  Layer layer(60, 20, 20);
  H& h = layer.hydraulics;
  // A setter returns the value held after the call, so a refused value shows as the old one coming
  // back.
  EXPECT_FLOAT_EQ(h.set_bulk_density(1.5f, H::fixed), 1.5f);
  EXPECT_FLOAT_EQ(h.set_bulk_density(1.2f, H::estimated), 1.5f);  // lower status: nothing changes
  EXPECT_EQ(h.bulk_density_status, H::fixed);
  // An equal status is enough to replace a value, even a fixed one.
  EXPECT_FLOAT_EQ(h.set_bulk_density(1.3f, H::fixed), 1.3f);
  // Values that are not finite are refused and leave the start value in place; for b the status
  // stays unknown too.
  EXPECT_FLOAT_EQ(h.set_vol_WC_at_33(std::numeric_limits<float>::infinity(), H::other), 0.232f);
  EXPECT_FLOAT_EQ(h.set_soil_b(std::numeric_limits<float>::quiet_NaN(), H::other), 6.54f);
  EXPECT_EQ(h.soil_b_status, H::unknown);
  h.reset_questionable_states();
  EXPECT_EQ(h.bulk_density_status, H::fixed);
}

TEST(Hydraulics, TextureThatDoesNotAddUpIsNotEstimated)
{
  // These add up to 99, 101 and 80. A sum that is off by 1 is already too far, and the start
  // values and the unknown status remain.
  for (float silt : {19.0f, 21.0f, 0.0f}) {
    Layer layer(60, 20, silt);
    layer.hydraulics.recompute_every_thing();
    EXPECT_FLOAT_EQ(layer.bulk_density, 1.44f) << silt;
    EXPECT_FLOAT_EQ(layer.air_entry, -0.4f) << silt;
    EXPECT_EQ(layer.hydraulics.saturation_status, H::unknown) << silt;
  }
  // A sum of 100.5 is still accepted, which leaves room for rounded survey percentages.
  Layer close(60, 20, 20.5f);
  close.hydraulics.recompute_every_thing();
  EXPECT_EQ(close.hydraulics.saturation_status, H::estimated);
}

// Each estimate a subclass replaces changes the estimates built on it.
TEST(Hydraulics, EstimatesGoThroughTheVirtualOperations)
{
  // Inherits the constructors and replaces only the texture saturation, so a changed bulk density
  // can come only from a virtual call.
  struct Porous : H {
    using H::H;
    float get_saturation_based_on_texture() override { return 0.5f; }
  };
  float sand = 60, clay = 20, silt = 20, sat = 0, wc15 = 0, wc33 = 0, k = 0, bd = 0, b = 0, ae = 0;
  Porous porous(sand, clay, silt, sat, false, wc15, false, wc33, false, k, false, bd, false, b, false, ae,
                false);
  porous.recompute_every_thing();
  EXPECT_FLOAT_EQ(sat, 0.5f);
  // 2.65 * (1 - 0.5) = 1.325.
  EXPECT_NEAR(bd, 1.325, 1e-6);
}

// Inputs at and beyond the edges of the regressions: nothing stored and nothing returned
// is ever infinite or not a number.
TEST(Hydraulics, EdgeCasesStoreNoInfinityOrNaN)
{
  const float nan = std::numeric_limits<float>::quiet_NaN();
  // The first rows stress the texture alone; the others fix a value so that it reaches the
  // formulas. A fixed density of 3.0, for example, would put the saturation at 1 - 3.0 / 2.65 =
  // -0.13, and one of -1.0 would put it above 1.
  const struct {
    const char* what;
    float sand, clay, silt;
    bool fix_WC_1500, fix_WC_33, fix_density;
    float WC_1500, WC_33, density;
  } cases[] = {
      {"clay 0", 100, 0, 0, false, false, false, 0.129f, 0.232f, 1.44f},
      {"clay 0, silt 50", 50, 0, 50, false, false, false, 0.129f, 0.232f, 1.44f},
      {"all clay", 0, 100, 0, false, false, false, 0.129f, 0.232f, 1.44f},
      {"all silt", 0, 0, 100, false, false, false, 0.129f, 0.232f, 1.44f},
      {"negative clay", 105, -5, 0, false, false, false, 0.129f, 0.232f, 1.44f},
      {"far outside", 150, -50, 0, false, false, false, 0.129f, 0.232f, 1.44f},
      {"huge", 1e30f, -1e30f, 0, false, false, false, 0.129f, 0.232f, 1.44f},
      {"not a number", nan, 20, 20, false, false, false, 0.129f, 0.232f, 1.44f},
      {"equal water contents", 60, 20, 20, true, true, false, 0.2f, 0.2f, 1.44f},
      {"water contents reversed", 60, 20, 20, true, true, false, 0.3f, 0.2f, 1.44f},
      {"no water at -1500", 60, 20, 20, true, false, false, 0.0f, 0.232f, 1.44f},
      {"no water at -33", 60, 20, 20, false, true, false, 0.129f, 0.0f, 1.44f},
      {"negative water content", 60, 20, 20, true, false, false, -0.1f, 0.232f, 1.44f},
      {"no bulk density", 60, 20, 20, false, false, true, 0.129f, 0.232f, 0.0f},
      {"bulk density of quartz", 60, 20, 20, false, false, true, 0.129f, 0.232f, 2.65f},
      {"denser than quartz", 60, 20, 20, false, false, true, 0.129f, 0.232f, 3.0f},
      {"negative bulk density", 60, 20, 20, false, false, true, 0.129f, 0.232f, -1.0f},
      {"clay 0 with fixed density", 100, 0, 0, false, false, true, 0.129f, 0.232f, 1.6f},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    Fixed fixed;
    // The flags have to be set before the layer is built, since its constructor passes them on;
    // the values can follow afterwards.
    fixed.WC_1500 = c.fix_WC_1500;
    fixed.WC_33 = c.fix_WC_33;
    fixed.bulk_density = c.fix_density;
    Layer layer(c.sand, c.clay, c.silt, fixed);
    layer.WC_1500 = c.WC_1500;
    layer.WC_33 = c.WC_33;
    layer.bulk_density = c.density;
    H& h = layer.hydraulics;
    h.recompute_every_thing();
    // The static functions get the case's raw water contents directly, without the checks the
    // estimator may make first.
    const float returned[] = {h.get_saturation(),
                              h.get_bulk_density(),
                              h.get_vol_WC_at_1500(false),
                              h.get_vol_WC_at_33(false),
                              h.get_soil_b(),
                              h.get_air_entry_pot(),
                              h.get_sat_hydraul_cond_m_d(),
                              h.get_sat_hydraul_cond_cm_hr(),
                              H::calc_soil_b(c.WC_33, c.WC_1500),
                              H::calc_air_entry_pot(c.WC_33, 0.45f, 6.5f),
                              H::calc_WC_at(-1500, -0.4f, h.soil_b, h.saturation)};
    for (float v : returned) EXPECT_TRUE(std::isfinite(v)) << v;
    // Runs after the getters, so anything they stored is covered as well.
    for (int n = 0; n < 7; ++n) EXPECT_TRUE(std::isfinite(layer.stored(n))) << "value " << n;
    // Texture estimates of a texture that is not a number are not numbers either; they are
    // never stored (above).
    if (!std::isnan(c.sand)) {
      for (float v : {h.get_WC_at_based_on_texture(-1500), h.get_WC_at_based_on_texture(-33),
                      h.get_bulk_density_based_on_texture(), h.get_saturation_based_on_texture(),
                      h.get_geometric_mean_particle_size()})
        EXPECT_TRUE(std::isfinite(v)) << v;
    }
  }
}

TEST(Hydraulics, DerivationsOutsideTheirDomainKeepTheOldValue)
{
  // Clay 0: the saturation is estimated as at 1 % clay.
  Layer sand(99, 0, 1);
  Layer sand_1(99, 1, 0);
  EXPECT_FLOAT_EQ(sand.hydraulics.get_saturation_based_on_texture(),
                  sand_1.hydraulics.get_saturation_based_on_texture());
  // At 1 % clay the clay term drops out, which leaves 0.332 - 0.0718 = 0.2602.
  EXPECT_NEAR(sand.hydraulics.get_saturation_based_on_texture(), 0.332 - 0.0007251 * 99, 1e-6);

  // Equal water contents give no b: b keeps its value and status, the air entry potential
  // is not derived, and the water contents stay as fixed.
  Fixed both;
  both.WC_1500 = both.WC_33 = true;
  Layer flat(60, 20, 20, both);
  // b would be ln(1500 / 33) / ln(0.2 / 0.2), a division by zero.
  flat.WC_1500 = flat.WC_33 = 0.2f;
  flat.hydraulics.recompute_every_thing();
  EXPECT_FLOAT_EQ(flat.b, 6.54f);
  EXPECT_EQ(flat.hydraulics.soil_b_status, H::unknown);
  EXPECT_FLOAT_EQ(flat.air_entry, -0.4f);
  EXPECT_EQ(flat.hydraulics.air_entry_pot_status, H::unknown);

  // The static functions have no old value to keep and answer 0 where there is no result.
  EXPECT_EQ(H::calc_soil_b(0.2f, 0.2f), 0.0f);
  EXPECT_EQ(H::calc_soil_b(0.2f, 0.0f), 0.0f);
  EXPECT_EQ(H::calc_air_entry_pot(0.2f, 0.45f, 0.0f), 0.0f);
  EXPECT_EQ(H::calc_WC_at(-1500, 0.0f, 6.5f, 0.45f), 0.0f);
  EXPECT_EQ(H::calc_WC_at(-1500, -0.4f, 6.5f, -0.1f), 0.0f);

  // A saturation of 0 (bulk density 2.65) gives a saturated conductivity of 0.
  Fixed dense;
  dense.bulk_density = true;
  Layer quartz(60, 20, 20, dense);
  quartz.bulk_density = 2.65f;
  quartz.hydraulics.recompute_every_thing();
  EXPECT_NEAR(quartz.saturation, 0.0f, 1e-6);
  // K starts at 0.1734, so the 0 must have been derived and stored, not skipped as out of domain.
  EXPECT_FLOAT_EQ(quartz.K, 0.0f);
}

}  // namespace
