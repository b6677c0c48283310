#pragma once
// The hydraulic properties of one soil layer estimated from its texture.
//
// The estimator works on values that live elsewhere (the layer's fields in a soil record,
// or a dialog's copies): it holds references to the layer's sand, clay and silt
// percentages and to its seven hydraulic values, and every value it computes is stored in
// place at once. Each hydraulic value carries a status saying how good it is; a value is
// only replaced by one whose status is not lower, so a value the user entered (fixed) is
// never replaced by an estimate, with one exception: b is derived again from the two water
// contents whenever one of them is fixed.
//
// Units: percentages 0 to 100; water contents m3/m3; potentials kPa, negative for suction;
// bulk density g/cm3; saturated conductivity m/day (cm/h on request); b has no unit.
//
// The regressions hold only inside their domain, and a value that is not a finite number
// is never stored. Sand and clay are taken within 0 to 100 % in every texture formula,
// and clay below 1 % is taken as 1 % in the logarithm of the saturation estimate. The
// power-law forms (b, air entry potential, water content at a potential) hold only for a
// water content at -33 kPa above the one at -1500 kPa above 0, a positive saturation and a
// negative air entry potential: outside that they give 0, and a derivation that gets 0
// from them, or a result that is not finite, stores nothing, so the value keeps its old
// value and status.
#include <cstdint>

class soil_texture_hydraulics {
 public:
  // How good a value is, worst first.
  enum status : uint8_t {
    unknown = 0,
    estimated = 1,            // from texture alone
    computed_from_fixed = 2,  // derived from values the user fixed
    fixed = 3,                // entered by the user
    other = 4,                // never assigned
  };

  // References to the layer's texture and to each hydraulic value with whether the user
  // fixed it; each value starts `fixed` when its flag is set, else `unknown`.
  soil_texture_hydraulics(float& i_sand, float& i_clay, float& i_silt, float& i_saturation,
                          bool saturation_fixed, float& i_vol_WC_at_1500, bool vol_WC_at_1500_fixed,
                          float& i_vol_WC_at_33, bool vol_WC_at_33_fixed, float& i_sat_hydraul_cond_m_d,
                          bool sat_hydraul_cond_m_d_fixed, float& i_bulk_density, bool bulk_density_fixed,
                          float& i_soil_b, bool soil_b_fixed, float& i_air_entry_pot,
                          bool air_entry_pot_fixed);
  virtual ~soil_texture_hydraulics() = default;
  soil_texture_hydraulics(const soil_texture_hydraulics&) = delete;
  soil_texture_hydraulics& operator=(const soil_texture_hydraulics&) = delete;

  // When sand + clay + silt lies strictly between 99 and 101: every value that is not
  // fixed is forgotten and estimated again (saturation, bulk density, air entry potential,
  // both water contents, saturated conductivity, in this order). Otherwise nothing
  // happens.
  virtual void recompute_every_thing();
  // (1 - saturation based on texture) x 2.65.
  virtual float get_bulk_density_based_on_texture();
  // When unknown: the texture estimate, with the saturation's status.
  virtual float get_bulk_density();
  // The water content at `potential` (kPa, negative) from texture alone; 0 when there is
  // no estimate (texture coefficient A or B is 0, or the potential is not negative).
  virtual float get_WC_at_based_on_texture(float potential);
  // The water content at `potential`: `current_vol_WC` unchanged when `vol_WC_status` is
  // fixed; the texture estimate (status estimated) while b, the air entry potential or the
  // saturation is unknown or when `fixed_or_based_on_texture_only`; otherwise from the
  // power law (the saturation's status). A power law outside its domain gives
  // `current_vol_WC` with its status unchanged.
  virtual float get_WC_at(float potential, float current_vol_WC, status& vol_WC_status,
                          bool fixed_or_based_on_texture_only);
  // The stored water content at -1500 (-33) kPa after offering it get_WC_at's estimate.
  virtual float get_vol_WC_at_1500(bool fixed_or_based_on_texture_only);
  virtual float get_vol_WC_at_33(bool fixed_or_based_on_texture_only);
  // 0.332 - 0.0007251 sand + 0.1276 log10(clay).
  virtual float get_saturation_based_on_texture();
  // The stored saturation once derived from fixed values or fixed; else the texture
  // estimate, replaced by 1 - bulk density / 2.65 once the bulk density is fixed or
  // derived from fixed values.
  virtual float get_saturation();
  virtual float get_sat_hydraul_cond_cm_hr();
  // When unknown: estimated from texture and saturation (0 for a saturation not above 0).
  virtual float get_sat_hydraul_cond_m_d();
  // Derived again while estimated, or while worse than either water content or the
  // saturation: from b, the texture saturation and the water content at -33 kPa,
  // corrected for the bulk density. Nothing is derived while b cannot be.
  virtual float get_air_entry_pot();
  // Derived from the two texture-based water contents while unknown, and always while
  // either water content is fixed (then even a fixed b is replaced).
  virtual float get_soil_b();

  // The texture coefficients A and B and the geometric mean particle size: computed on
  // first use and kept until reset_questionable_states.
  float get_acoef();
  float get_bcoef();
  float get_geometric_mean_particle_size();

  // saturation x (potential / air_entry_pot) ^ (-1 / soil_b); 0 outside the domain.
  static float calc_WC_at(float potential, float air_entry_pot, float soil_b, float saturation);
  // ln(1500 / 33) / ln(WC_at_33 / WC_at_1500); 0 unless WC_at_33 > WC_at_1500 > 0.
  static float calc_soil_b(float WC_at_33_or_FC, float PC_at_1500_or_PWP);
  // -33 x (WC_at_33 / saturation) ^ soil_b; 0 outside the domain.
  static float calc_air_entry_pot(float WC_at_33_or_FC, float saturation, float soil_b);

  // Each stores `value` with `i_status` when `i_status` is not lower than the value's
  // status and `value` is a finite number; returns the stored value either way.
  float set_bulk_density(float value, status i_status);
  float set_vol_WC_at_1500(float value, status i_status);
  float set_vol_WC_at_33(float value, status i_status);
  float set_sat_hydraul_cond_m_d(float value, status i_status);
  float set_air_entry_pot(float value, status i_status);
  float set_soil_b(float value, status i_status);

  // Every status that is not fixed becomes unknown, the cached coefficients' too.
  void reset_questionable_states();

  status texture_status = unknown;  // not used by any operation
  status saturation_status;
  status vol_WC_at_1500_status;
  status vol_WC_at_33_status;
  status sat_hydraul_cond_m_d_status;
  status bulk_density_status;
  status soil_b_status;
  status air_entry_pot_status;

  float& sand;
  float& clay;
  float& silt;

  status acoef_status = unknown;
  float acoef = 0;
  status bcoef_status = unknown;
  float bcoef = 0;
  status GM_particle_size_status = unknown;
  float geometric_mean_particle_size = 0;

  float& saturation;
  float& vol_WC_at_1500;
  float& vol_WC_at_33;
  float& sat_hydraul_cond_m_d;
  float& bulk_density;
  float& soil_b;
  float& air_entry_pot;
};
