/*
 * Estimates a soil's hydraulic properties from its sand, clay and silt percentages, and refines
 * them with whatever measured values the caller marks as fixed. Regression formulas give first
 * estimates, and a power law links water content to potential through saturation, air entry
 * potential and the exponent b. Each property carries a status that decides whether a getter
 * computes it again and whether a setter may replace it. The getters call one another and store
 * what they find, so reading one property can change others. After a change of texture,
 * recompute_every_thing clears the derived statuses and runs the getters in the order they need.
 */
#include "wren/tqlabmod/soil/txtrhydr.h"

#include <cmath>
#include <initializer_list>

#include "wren/math.h"

namespace {

using status = soil_texture_hydraulics::status;

// A percentage as the texture formulas take it: within 0 to 100 (a value that is not a
// number stays one, and what it gives is never stored).
double percent(float value)
{
  return value < 0.0f ? 0.0 : value > 100.0f ? 100.0 : static_cast<double>(value);
}

// The logarithm of the saturation estimate has no value at 0 % clay; below 1 % the
// estimate takes 1 %.
constexpr double least_clay_in_logarithm = 1.0;

// Stores a value the setters' way: only a finite value whose status is not lower.
float store(float& target, status& target_status, float value, status new_status)
{
  // An equal status is enough, so a later value of the same rank replaces the earlier one. A
  // refused value changes neither the number nor the status, and the caller gets back the number
  // in force.
  if (new_status >= target_status && std::isfinite(value)) {
    target = value;
    target_status = new_status;
  }
  return target;
}

}  // namespace

// Nothing is computed here. A property not flagged as fixed starts as unknown, so the number
// passed in for it may be overwritten once a getter or setter runs.
soil_texture_hydraulics::soil_texture_hydraulics(float& i_sand, float& i_clay, float& i_silt,
                                                 float& i_saturation, bool saturation_fixed,
                                                 float& i_vol_WC_at_1500, bool vol_WC_at_1500_fixed,
                                                 float& i_vol_WC_at_33, bool vol_WC_at_33_fixed,
                                                 float& i_sat_hydraul_cond_m_d,
                                                 bool sat_hydraul_cond_m_d_fixed, float& i_bulk_density,
                                                 bool bulk_density_fixed, float& i_soil_b, bool soil_b_fixed,
                                                 float& i_air_entry_pot, bool air_entry_pot_fixed)
    : saturation_status(saturation_fixed ? fixed : unknown),
      vol_WC_at_1500_status(vol_WC_at_1500_fixed ? fixed : unknown),
      vol_WC_at_33_status(vol_WC_at_33_fixed ? fixed : unknown),
      sat_hydraul_cond_m_d_status(sat_hydraul_cond_m_d_fixed ? fixed : unknown),
      bulk_density_status(bulk_density_fixed ? fixed : unknown),
      soil_b_status(soil_b_fixed ? fixed : unknown),
      air_entry_pot_status(air_entry_pot_fixed ? fixed : unknown),
      sand(i_sand),
      clay(i_clay),
      silt(i_silt),
      saturation(i_saturation),
      vol_WC_at_1500(i_vol_WC_at_1500),
      vol_WC_at_33(i_vol_WC_at_33),
      sat_hydraul_cond_m_d(i_sat_hydraul_cond_m_d),
      bulk_density(i_bulk_density),
      soil_b(i_soil_b),
      air_entry_pot(i_air_entry_pot)
{
}

// Factor A of the texture-only power law in get_WC_at_based_on_texture. It is kept after the first
// call, so new sand or clay values take effect only once reset_questionable_states has cleared its
// status. Sand 40 and clay 20 give about 0.000343.
float soil_texture_hydraulics::get_acoef()
{
  if (acoef_status == unknown) {
    const double S = percent(sand);
    const double C = percent(clay);
    const float S2 = static_cast<float>(S * S);
    acoef = static_cast<float>(std::exp(-4.396 - 0.0715 * C - 0.000488 * S2 - 4.285e-5 * S2 * C));
    acoef_status = computed_from_fixed;
  }
  return acoef;
}

// Exponent B of the same power law, kept in the same way. Each term is subtracted from -3.14, so B
// stays negative and water content falls as the potential gets more negative. Sand 40 and clay 20
// give about -5.14.
float soil_texture_hydraulics::get_bcoef()
{
  if (bcoef_status == unknown) {
    const double S = percent(sand);
    const double C = percent(clay);
    const float S2 = static_cast<float>(S * S);
    const float C2 = static_cast<float>(C * C);
    bcoef = static_cast<float>(-3.14 - 0.00222 * C2 - 3.484e-5 * S2 * C);
    bcoef_status = computed_from_fixed;
  }
  return bcoef;
}

// The exponential of a weighted sum of the three fractions; the factors 0.01 turn percentages into
// fractions. This is the one formula here that reads silt.
float soil_texture_hydraulics::get_geometric_mean_particle_size()
{
  if (GM_particle_size_status == unknown) {
    const double S = percent(sand);
    const double C = percent(clay);
    const double Si = percent(silt);
    geometric_mean_particle_size = static_cast<float>(
        std::exp(1.263 * WREN_sqr(0.01 * S) + 2.302 * 0.01 * Si - 0.602 * 0.01 * C + 4.7897 * 0.01 * S));
    GM_particle_size_status = computed_from_fixed;
  }
  return geometric_mean_particle_size;
}

// Computed afresh on each call and not stored, so callers can compare it with a saturation
// obtained from measurements. Sand 40 and clay 20 give about 0.469.
float soil_texture_hydraulics::get_saturation_based_on_texture()
{
  const double S = percent(sand);
  const double C = std::fmax(percent(clay), least_clay_in_logarithm);
  return static_cast<float>(0.332 - 0.0007251 * S + 0.1276 * std::log10(C));
}

// Treats saturation as the whole pore space, leaving 1 - saturation as solids of density 2.65. A
// saturation of 0.469 gives about 1.407.
float soil_texture_hydraulics::get_bulk_density_based_on_texture()
{
  return static_cast<float>((1.0 - get_saturation_based_on_texture()) * 2.65);
}

// Solves potential = -100 * A * WC^B for the water content. With sand 40 and clay 20, -33 gives
// about 0.263 and -1500 about 0.125.
float soil_texture_hydraulics::get_WC_at_based_on_texture(float potential)
{
  const float A = get_acoef();
  const float B = get_bcoef();
  // Either coefficient at zero would mean a division by zero, and a potential that is not negative
  // would give pow a base that is not positive. The negated comparison also catches not-a-number.
  if (A == 0.0f || B == 0.0f || !(potential < 0.0f)) return 0.0f;
  const float base = static_cast<float>((-0.01 * potential) / A);
  const float exponent = static_cast<float>(1.0 / B);
  return static_cast<float>(std::pow(static_cast<double>(base), static_cast<double>(exponent)));
}

// The power law saturation * (potential / air_entry_pot)^(-1 / soil_b). A result of 0 means that
// no water content could be computed, and get_WC_at tests for exactly that.
float soil_texture_hydraulics::calc_WC_at(float potential, float air_entry_pot, float soil_b,
                                          float saturation)
{
  if (!(air_entry_pot < 0.0f && potential < 0.0f && soil_b > 0.0f && saturation > 0.0f)) return 0.0f;
  const double WC = saturation * std::pow(static_cast<double>(potential) / air_entry_pot, -1.0 / soil_b);
  return std::isfinite(static_cast<float>(WC)) ? static_cast<float>(WC) : 0.0f;
}

// Finds b from two points of the power law; 45.4545 is 1500 / 33, the ratio of their potentials.
// Water contents of 0.263 and 0.125 give about 5.14. A result of 0 means there is no usable b.
float soil_texture_hydraulics::calc_soil_b(float WC_at_33_or_FC, float PC_at_1500_or_PWP)
{
  // Equal water contents would make the logarithm below zero and divide by it; reversed ones would
  // give a negative b.
  if (!(WC_at_33_or_FC > PC_at_1500_or_PWP && PC_at_1500_or_PWP > 0.0f)) return 0.0f;
  const double b =
      std::log(45.45454545454545) / std::log(static_cast<double>(WC_at_33_or_FC) / PC_at_1500_or_PWP);
  return std::isfinite(static_cast<float>(b)) ? static_cast<float>(b) : 0.0f;
}

// Follows the power law from the point at -33 back to the potential at which water content equals
// saturation. With 0.263, 0.469 and b 5.14 the result is about -1.68. A result of 0 means failure,
// as a valid one is negative.
float soil_texture_hydraulics::calc_air_entry_pot(float WC_at_33_or_FC, float saturation, float soil_b)
{
  if (!(WC_at_33_or_FC > 0.0f && saturation > 0.0f && soil_b > 0.0f)) return 0.0f;
  const double pot =
      -33.0 * std::pow(static_cast<double>(WC_at_33_or_FC) / saturation, static_cast<double>(soil_b));
  return std::isfinite(static_cast<float>(pot)) ? static_cast<float>(pot) : 0.0f;
}

float soil_texture_hydraulics::get_saturation()
{
  if (saturation_status == computed_from_fixed || saturation_status == fixed) return saturation;
  // A fresh estimate falls through to the next test, so one call can go from unknown straight to a
  // value derived from bulk density.
  if (saturation_status == unknown)
    store(saturation, saturation_status, get_saturation_based_on_texture(), estimated);
  // The density's status is tested first, so this getter never starts a texture estimate of
  // density. The factor is 1 / 2.65, the reverse of get_bulk_density_based_on_texture: a density
  // of 1.4 gives about 0.472.
  if (saturation_status == estimated &&
      (bulk_density_status == computed_from_fixed || bulk_density_status == fixed))
    store(saturation, saturation_status, static_cast<float>(1.0 - get_bulk_density() * 0.37735849056603776),
          computed_from_fixed);
  return saturation;
}

float soil_texture_hydraulics::get_bulk_density()
{
  if (bulk_density_status == unknown) {
    const float estimate = get_bulk_density_based_on_texture();
    if (std::isfinite(estimate)) {
      bulk_density = estimate;
      // While saturation is unknown the density stays unknown too and is estimated again on the
      // next call, so get_saturation should run first.
      bulk_density_status = saturation_status;
    }
  }
  return bulk_density;
}

// Returns a water content and writes the status it deserves into vol_WC_status; storing is left to
// the caller. The last flag restricts the result to a fixed value or the texture estimate.
// get_soil_b and get_air_entry_pot need that, because the power law path below calls both of them
// and would otherwise recurse without end.
float soil_texture_hydraulics::get_WC_at(float potential, float current_vol_WC, status& vol_WC_status,
                                         bool fixed_or_based_on_texture_only)
{
  if (vol_WC_status == fixed) return current_vol_WC;
  if (soil_b_status == unknown || air_entry_pot_status == unknown || saturation_status == unknown ||
      fixed_or_based_on_texture_only) {
    vol_WC_status = estimated;
    return get_WC_at_based_on_texture(potential);
  }
  const float saturation_now = get_saturation();
  const float b = get_soil_b();
  const float air_entry = get_air_entry_pot();
  const float WC = calc_WC_at(potential, air_entry, b, saturation_now);
  // The power law failed, so the present value is handed back with its status unchanged.
  if (WC == 0.0f) return current_vol_WC;
  vol_WC_status = saturation_status;
  return WC;
}

float soil_texture_hydraulics::get_vol_WC_at_1500(bool fixed_or_based_on_texture_only)
{
  // A local copy carries the status, so the stored one changes only together with the value and
  // only if the setter accepts it. Passing the member itself would let get_WC_at alter it ahead of
  // that check.
  status offered = vol_WC_at_1500_status;
  const float WC = get_WC_at(-1500.0f, vol_WC_at_1500, offered, fixed_or_based_on_texture_only);
  set_vol_WC_at_1500(WC, offered);
  return vol_WC_at_1500;
}

// Works as get_vol_WC_at_1500 does, for the potential -33.
float soil_texture_hydraulics::get_vol_WC_at_33(bool fixed_or_based_on_texture_only)
{
  status offered = vol_WC_at_33_status;
  const float WC = get_WC_at(-33.0f, vol_WC_at_33, offered, fixed_or_based_on_texture_only);
  set_vol_WC_at_33(WC, offered);
  return vol_WC_at_33;
}

float soil_texture_hydraulics::get_soil_b()
{
  // A fixed water content forces a new b on every call, even when b already has a status.
  if (soil_b_status == unknown || vol_WC_at_33_status == fixed || vol_WC_at_1500_status == fixed) {
    const float WC_1500 = get_vol_WC_at_1500(true);
    const float WC_33 = get_vol_WC_at_33(true);
    const float b = calc_soil_b(WC_33, WC_1500);
    if (b > 0.0f) {
      // Stored past the status rule: a fixed b gives way to one derived from fixed water
      // contents.
      soil_b = b;
      // Starting from estimated and only going down, the status of a derived b never exceeds
      // estimated, even when both water contents are fixed.
      status lowest = estimated;
      if (vol_WC_at_33_status < lowest) lowest = vol_WC_at_33_status;
      if (vol_WC_at_1500_status < lowest) lowest = vol_WC_at_1500_status;
      soil_b_status = lowest;
    }
  }
  return soil_b;
}

float soil_texture_hydraulics::get_air_entry_pot()
{
  // An estimated potential is recomputed each time, any other only when one of its inputs has a
  // higher status. With all four statuses unknown no test holds and the stored number comes back
  // untouched, so get_saturation has to run before this.
  const bool recompute = air_entry_pot_status == estimated || air_entry_pot_status < vol_WC_at_33_status ||
                         air_entry_pot_status < vol_WC_at_1500_status ||
                         air_entry_pot_status < saturation_status;
  if (recompute) {
    float b = get_soil_b();
    const float saturation_texture = get_saturation_based_on_texture();
    const float WC_33 = get_vol_WC_at_33(true);
    const float texture_air_entry = calc_air_entry_pot(WC_33, saturation_texture, b);
    b = get_soil_b();
    const float density = get_bulk_density();
    const float density_texture = get_bulk_density_based_on_texture();
    // Adjusts the texture result for the actual density; the ratio is 1 when density is itself the
    // texture estimate. A density of 1.5 against 1.407 with b 5.14 multiplies the potential by
    // about 1.25, from -1.68 to -2.10.
    const float density_ratio = static_cast<float>(static_cast<double>(density) / density_texture);
    const double air_entry = texture_air_entry * std::pow(static_cast<double>(density_ratio), 0.67 * b);
    // Without a derived b there is no power law to take the potential from; and only a
    // negative potential is an air entry potential.
    if (soil_b_status != unknown && air_entry < 0.0 && b > 0.0f)
      set_air_entry_pot(static_cast<float>(air_entry), saturation_status);
  }
  return air_entry_pot;
}

float soil_texture_hydraulics::get_sat_hydraul_cond_m_d()
{
  if (sat_hydraul_cond_m_d_status == unknown) {
    const float saturation_now = get_saturation();
    double K_cm_h = 0.0;
    // Saturation is a divisor in the exponent. If it is not positive, the conductivity offered for
    // storage is 0.
    if (saturation_now > 0.0f) {
      const double S = percent(sand);
      const double C = percent(clay);
      const float C2 = static_cast<float>(C * C);
      K_cm_h = std::exp((12.012 - 0.0755 * S) +
                        (-3.895 + 0.03671 * S - 0.1103 * C + 8.7546e-4 * C2) / saturation_now);
    }
    // Turns centimetres per hour into metres per day. Sand 40, clay 20 and saturation 0.469 give
    // about 0.87 cm/h, which is 0.209 m/d.
    set_sat_hydraul_cond_m_d(static_cast<float>(K_cm_h * 24.0 * 0.01), saturation_status);
  }
  return sat_hydraul_cond_m_d;
}

float soil_texture_hydraulics::get_sat_hydraul_cond_cm_hr()
{
  // The long factor is 1 / 24, so this undoes the conversion in get_sat_hydraul_cond_m_d.
  return static_cast<float>(get_sat_hydraul_cond_m_d() * 0.041666666666666664 * 100.0);
}

// This setter and those below return the number in force after the call, which is the old one when
// the offer was refused. Comparing it with the argument shows whether the value was taken.
float soil_texture_hydraulics::set_bulk_density(float value, status i_status)
{
  return store(bulk_density, bulk_density_status, value, i_status);
}

float soil_texture_hydraulics::set_vol_WC_at_1500(float value, status i_status)
{
  return store(vol_WC_at_1500, vol_WC_at_1500_status, value, i_status);
}

float soil_texture_hydraulics::set_vol_WC_at_33(float value, status i_status)
{
  return store(vol_WC_at_33, vol_WC_at_33_status, value, i_status);
}

float soil_texture_hydraulics::set_sat_hydraul_cond_m_d(float value, status i_status)
{
  return store(sat_hydraul_cond_m_d, sat_hydraul_cond_m_d_status, value, i_status);
}

float soil_texture_hydraulics::set_air_entry_pot(float value, status i_status)
{
  return store(air_entry_pot, air_entry_pot_status, value, i_status);
}

// A b set here lasts only while neither water content is fixed; otherwise the next get_soil_b
// derives its own.
float soil_texture_hydraulics::set_soil_b(float value, status i_status)
{
  return store(soil_b, soil_b_status, value, i_status);
}

// Only statuses are cleared. The old numbers remain readable until a getter replaces them, and
// fixed properties keep both number and status.
void soil_texture_hydraulics::reset_questionable_states()
{
  for (status* s : {&acoef_status, &bcoef_status, &saturation_status, &vol_WC_at_1500_status,
                    &vol_WC_at_33_status, &bulk_density_status, &soil_b_status, &air_entry_pot_status,
                    &GM_particle_size_status, &sat_hydraul_cond_m_d_status})
    if (*s != fixed) *s = unknown;
}

void soil_texture_hydraulics::recompute_every_thing()
{
  const float sum = sand + clay + silt;
  // Percentages that do not add up to about 100 leave everything as it was, statuses included. A
  // sum of exactly 99 or 101 is refused, and so is not-a-number.
  if (!(sum > 99.0f && sum < 101.0f)) return;
  reset_questionable_states();
  // Saturation goes first because the density takes over its status and the air entry potential is
  // recomputed on the strength of it.
  get_saturation();
  get_bulk_density();
  // This also derives b. Both must have a status before the two water contents are read, or
  // get_WC_at falls back to the texture estimate instead of the power law.
  get_air_entry_pot();
  get_vol_WC_at_1500(false);
  get_vol_WC_at_33(false);
  get_sat_hydraul_cond_m_d();
}
