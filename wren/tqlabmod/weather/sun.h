#pragma once
// The sun and the sky over a site: solar angles at the current local date and time, the
// potential (clear-sky, top-of-atmosphere) solar radiation and day length of every day of
// the year, sunrise and sunset; and the sky's snow-surface albedo, cloud cover, cloud
// factor and atmospheric emissivity.
//
// Angles are in radians in the formulas, the degree fields are kept beside them. Solar
// time is the local clock time: noon is 12:00, with no longitude or time-zone correction.
// At polar latitudes, in polar day and night and with the sun at the zenith every result
// is a number: the day length is then 24 or 0 hours, the azimuth at the zenith 0.
#include <cstdint>

#include "wren/datetime/date_time.h"
#include "wren/datetime/local_time.h"

class Sun {
 public:
  // Coordinates 0, the date today (through the project clock) at 00:00:00, and the
  // potential radiation of latitude 0. time_step_seconds is what advance_time moves on by.
  explicit Sun(uint32_t time_step_seconds);
  virtual ~Sun() = default;

  // The date-time moves on by one time step (into the next date past midnight); then
  // invalidate and update.
  virtual void advance_time();
  virtual const WREN::Date_time& get_now() const { return local_date_time; }
  virtual WREN::Date get_today() const { return local_date_time; }
  virtual uint32_t get_time_step() const { return time_step; }
  // The solar angles of the current date-time. Owners that keep more state per date
  // override it (and invalidate) to refresh that state whenever the date changes.
  virtual void update();
  virtual void invalidate(const WREN::Date& date) {}
  // Stores the site's coordinates (a latitude beyond +-90 degrees is taken as the pole)
  // and fills the potential radiation and day length of days 1 to 366.
  virtual void complete_construction(double latitude_degrees, double longitude_degrees);
  // The date at 12:00:00; then invalidate and update.
  virtual void set_date_noon(const WREN::Date& date);
  // The date and time of day; then invalidate and update.
  virtual void set_date_time(const WREN::Date_time& date_time);

  // Declination, elevation, azimuth and hour angle (radians) of a day of the year and the
  // minutes after midnight of solar time. The hour angle is positive before noon and the
  // azimuth, measured from the meridian, has its sign; with the sun at the zenith the
  // azimuth is 0.
  void calc_angles(uint16_t day_of_year, uint32_t solar_minutes_after_midnight, double& declination_rad,
                   double& elevation_angle_rad, double& azimuth_angle_rad, double& hour_angle_rad) const;
  // The potential solar radiation of the day of year (MJ m-2 day-1) at the site's latitude;
  // stores the day's length in day_length_hours as well. Polar day: 24 hours of potential
  // radiation; polar night: 0.
  double calc_pot_solar_radiation(uint16_t day_of_year);

  // Sunrise and sunset of the current date, computed again when the date has changed since
  // the last call, from the declination of the last update. Clock minutes are relative to
  // local_standard_time_meridian, so a site away from it is shifted by 4 minutes a degree;
  // the times wrap into the day. In polar night both are noon, in polar day midnight.
  const WREN::Local_time& get_sun_rise_time();
  const WREN::Local_time& get_sun_set_time();

  // Days of year 1 to 366; other days give 0.
  double get_pot_solar_radiation(uint16_t day_of_year) const;
  double get_day_length_hours(uint16_t day_of_year) const;
  double get_elevation_angle_deg() const { return elevation_angle_deg; }
  double get_elevation_angle_rad() const { return elevation_angle_rad; }
  double get_azimuth_angle_deg() const { return azimuth_angle_deg; }
  double get_declination_rad() const { return declination_rad; }
  double get_latitude_deg() const { return latitude_deg; }
  double get_longitude_deg() const { return longitude_deg; }

 protected:
  double latitude_deg = 0.0;
  double latitude_rad = 0.0;
  double longitude_deg = 0.0;
  double longitude_rad = 0.0;
  WREN::Date_time local_date_time;
  uint32_t time_step;
  double azimuth_angle_deg = 0.0;
  double azimuth_angle_rad = 0.0;
  double elevation_angle_deg = 0.0;
  double elevation_angle_rad = 0.0;
  double declination_deg = 0.0;
  double declination_rad = 0.0;
  double eot_adj = 0.0;                       // equation of time, minutes
  uint32_t daylight_adj = 0;                  // daylight saving, minutes
  double local_standard_time_meridian = 0.0;  // degrees
  WREN::Date sun_rise_set_date;
  WREN::Local_time sun_rise_time;
  WREN::Local_time sun_set_time;
  bool pot_solar_rad_day_good = false;
  double pot_solar_rad_day[367] = {};  // MJ m-2 day-1 by day of year; index 0 unused
  double day_length_hours[367] = {};

 private:
  void calc_sun_rise_set_times();
};

// x reduced to 0 .. 360: x - floor(x / 360) * 360.
float normalize_to_360(float x);

class Sky : public Sun {
 public:
  // Albedo 0.3 (this step and the last), no cloud cover (missing), emissivity 0.
  explicit Sky(uint32_t time_step_seconds);

  // The solar angles, this step's albedo, the cloud factor, the cloud cover when none was
  // supplied (cloud_cover_quality with bit 0x80; it then becomes 1) and the cloud
  // emissivity. T in degrees Celsius, radiation in MJ m-2.
  virtual void update(double avg_air_temperature, double pot_solar_rad, double solar_rad, bool any_new_snow);
  double get_cloud_something() const { return curr_cloud_something; }
  double get_cloud_cover_fraction() const { return curr_cloud_cover_fraction; }
  uint8_t get_cloud_cover_quality() const { return cloud_cover_quality; }
  double get_albedo() const { return albedo; }
  double get_cloud_emissivity() const { return cloud_emissivity; }
  // The cloud cover quality becomes 191 (not loaded).
  void invalidate(const WREN::Date& date) override;

  // The snow-surface albedo: 0.85 after new snow; otherwise the last step's albedo decays
  // by a factor of its band (daily or shorter step), never below 0.3. Kept as the last
  // step's albedo and returned.
  double calc_albedo(bool any_new_snow, uint32_t time_step_seconds);
  // a * Rs / max(0.75 Ra, Rs) + b, limited to 0..1. With neither potential nor measured
  // radiation (polar night) the ratio has no meaning: the last value is kept.
  double calc_cloud_something(double pot_solar_rad, double solar_rad, double cloud_factor_a,
                              double cloud_factor_b) const;
  // 2.33 - 3.33 r, limited to 0..1, with r = Rs / Ra limited to 0.4..0.7. Without
  // potential radiation (polar night) the last cloud cover is kept.
  double calc_cloud_cover_fraction(double pot_solar_rad, double solar_rad) const;
  // (0.72 + 0.005 T)(1 - 0.84 c) + 0.84 c; a result outside 0..1 is reported on standard
  // output and returned as it is.
  double calc_cloud_emissivity(double avg_air_temperature, double cloud_fract) const;
  // (1 - albedo) * sol_rad, in the units of sol_rad.
  static double shortwave_net_radiation(double albedo, double sol_rad);

  // The state carried from step to step and this step's values.
  double albedo_last_time_step = 0.3;
  double albedo = 0.3;
  double cloud_emissivity = 0.0;
  double curr_cloud_cover_fraction = 0.0;
  double curr_cloud_something = 0.0;
  uint8_t cloud_cover_quality = 128;
};
