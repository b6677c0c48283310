// The numbers of the sun, the sky, the wind, the snow pack and the random distributions,
// at the cases worth knowing: the equator, the poles in summer and winter, the sun at the
// zenith, a calm, an empty, a liquid-only and a sunless snow pack.
#include <gtest/gtest.h>

#include <cmath>
#include <deque>

#include "qwd/database_query.h"
#include "wren/random.h"
#include "wren/tqlabmod/weather/random_distributions.h"
#include "wren/tqlabmod/weather/snow_pack.h"
#include "wren/tqlabmod/weather/sun.h"
#include "wren/tqlabmod/weather/wind.h"

namespace {

// A half day-arc of pi radians is a sun that does not set, so the polar summer rows below expect
// 7.64 * pi, about 24.002 hours.
constexpr double pi = 3.141592653589793;

// The number is year * 1000 + day of the year: 2000172 is day 172 of 2000.
WREN::Date day(int32_t date_num)
{
  return QWD_date_time(date_num);
}

TEST(Sun, DayLengthAndPotentialRadiationFromTheEquatorToThePoles)
{
  Sun sun(86400);
  sun.complete_construction(0, 0);
  // At latitude 0 the declination drops out of the day length, so every date gives 7.64 * pi / 2 =
  // 12.00088 hours. Day 366 is the last of a leap year.
  for (uint16_t d : {1, 80, 172, 355, 366}) EXPECT_NEAR(sun.get_day_length_hours(d), 12.00088, 1e-5) << d;

  const struct {
    double latitude;
    uint16_t day_of_year;
    double day_length_hours;  // < 0: between 0 and 24
    bool sunlit;
  } cases[] = {
      {89, 355, 0.0, false},       {90, 355, 0.0, false},      {-90, 172, 0.0, false},
      {89, 172, 7.64 * pi, true},  {90, 172, 7.64 * pi, true}, {-90, 355, 7.64 * pi, true},
      {-89.9, 172, 0.0, false},    {66, 172, -1, true},        {45, 100, -1, true},
      {120, 172, 7.64 * pi, true},  // beyond the pole: taken as the pole
  };
  // One Sun is moved from latitude to latitude, so each case also shows that nothing of the
  // previous place is left behind.
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.latitude << " day " << c.day_of_year);
    sun.complete_construction(c.latitude, 0);
    const double hours = sun.get_day_length_hours(c.day_of_year);
    const double radiation = sun.get_pot_solar_radiation(c.day_of_year);
    // Near the poles the cosine of the sunset hour angle leaves -1 to 1, where acos gives no
    // number: at 89 degrees on day 172 it is about -25. At 66 degrees it is still about -0.97,
    // hence a day shorter than 24 hours in that row.
    ASSERT_TRUE(std::isfinite(hours) && std::isfinite(radiation));
    if (c.day_length_hours >= 0)
      EXPECT_NEAR(hours, c.day_length_hours, 1e-6);
    else
      EXPECT_TRUE(hours > 0 && hours < 24);
    if (c.sunlit)
      EXPECT_GT(radiation, 10);
    else
      EXPECT_EQ(radiation, 0);
    sun.set_date_noon(day(2000000 + c.day_of_year));
    EXPECT_TRUE(std::isfinite(sun.get_elevation_angle_deg()) && std::isfinite(sun.get_azimuth_angle_deg()));
    // The seconds are unsigned, so a sunrise before midnight would wrap to a huge number. Polar
    // summer comes close: half of 7.64 * pi hours is 12.00088, some 3 seconds more than lie
    // between midnight and noon.
    const uint32_t rise = sun.get_sun_rise_time().seconds, set = sun.get_sun_set_time().seconds;
    EXPECT_LT(rise, 86400u);
    EXPECT_LT(set, 86400u);
  }
}

TEST(Sun, AnglesAtNoonInTheMorningAndAtTheZenith)
{
  Sun sun(86400);
  // The latitude of the declination of day 172: the sun stands at the zenith at noon.
  sun.complete_construction(0.4091520572786454 / 0.017453293, 0);
  sun.set_date_noon(day(2000172));
  EXPECT_NEAR(sun.get_elevation_angle_deg(), 90, 1e-3);
  // Straight overhead the sun has no bearing, and 0 is the agreed answer.
  EXPECT_EQ(sun.get_azimuth_angle_deg(), 0);

  sun.complete_construction(45, 0);
  sun.set_date_time(QWD_date_time(2000080, 9 * 3600));
  EXPECT_GT(sun.get_azimuth_angle_deg(), 0);  // before noon: east of the meridian
  EXPECT_GT(sun.get_elevation_angle_deg(), 0);
  sun.advance_time();  // one day on, same time of day
  EXPECT_EQ(sun.get_today(), day(2000081));
  EXPECT_EQ(sun.get_now().seconds, 9u * 3600);

  // Sunrise and sunset are symmetric about noon on the standard meridian.
  sun.set_date_noon(day(2000080));
  // Noon less half the day plus noon plus half the day is 86400 whatever the day length. The times
  // are whole seconds, so both must be rounded in a way that keeps the sum.
  EXPECT_EQ(sun.get_sun_rise_time().seconds + sun.get_sun_set_time().seconds, 86400u);
  EXPECT_FLOAT_EQ(normalize_to_360(-90), 270);
  // Two full turns have to come off here, 725 - 720, so subtracting 360 once is not enough.
  EXPECT_FLOAT_EQ(normalize_to_360(725), 5);
}

TEST(Sky, AlbedoCloudCoverAndEmissivity)
{
  Sky sky(86400);
  // calc_albedo starts from this field and leaves its result there, so the four calls below form a
  // chain: each daily step multiplies by 0.95, 0.85 to 0.8075 to 0.767125 and so on.
  sky.albedo_last_time_step = 0.85;
  for (double expected : {0.8075, 0.767125, 0.72876875, 0.6923303125})
    EXPECT_NEAR(sky.calc_albedo(false, 86400), expected, 1e-12);
  sky.albedo_last_time_step = 0.85;
  // The hourly step has its own factor: 0.85 * 0.9978 = 0.84813.
  EXPECT_NEAR(sky.calc_albedo(false, 3600), 0.84813, 1e-12);
  sky.albedo_last_time_step = 0.301;
  // 0.301 * 0.95 would be 0.286, so the lower limit of 0.3 applies. The hourly call then starts
  // from 0.3 and is held there too.
  EXPECT_EQ(sky.calc_albedo(false, 86400), 0.3);
  EXPECT_EQ(sky.calc_albedo(false, 3600), 0.3);
  // A true first argument puts the albedo back to 0.85 whatever it had sunk to.
  EXPECT_EQ(sky.calc_albedo(true, 86400), 0.85);

  const struct {
    double ratio, cloud_cover;
  } covers[] = {{0.3, 0.998}, {0.4, 0.998}, {0.55, 0.4985}, {0.7, 0.0}, {0.95, 0.0}};
  // Between the ends the cover is 2.33 - 3.33 * ratio: 0.55 gives 0.4985. Ratios below 0.4 are
  // held at 0.4, giving 0.998, and at 0.7 the line is already at -0.001, which becomes 0.
  for (const auto& c : covers)
    EXPECT_NEAR(sky.calc_cloud_cover_fraction(30, 30 * c.ratio), c.cloud_cover, 1e-9);
  EXPECT_NEAR(sky.calc_cloud_emissivity(0, 0), 0.72, 1e-12);
  // The clear-sky value is 0.72 + 0.005 per degree, 0.77 at 10 degrees. Full cover weights it by
  // 0.16 and adds 0.84.
  EXPECT_NEAR(sky.calc_cloud_emissivity(10, 1), 0.84 + 0.16 * (0.72 + 0.05), 1e-12);
  // The 0.5 is 15 over three quarters of 40; the last two arguments are the slope and the offset
  // applied to it.
  EXPECT_NEAR(sky.calc_cloud_something(40, 15, 1.25, -0.25), 1.25 * 0.5 - 0.25, 1e-12);
  EXPECT_NEAR(Sky::shortwave_net_radiation(0.3, 20), 14, 1e-12);

  // Polar night: no potential radiation. The sky keeps its last cover and factor.
  sky.curr_cloud_cover_fraction = 0.4;
  sky.curr_cloud_something = 0.6;
  sky.complete_construction(90, 0);
  sky.set_date_noon(day(2000355));
  // With potential and measured radiation both 0 their ratio does not exist, so the values set
  // above must survive the call. Quality 1 marks the cover as not derived from this step.
  sky.update(-30, 0, 0, false);
  EXPECT_EQ(sky.get_cloud_cover_fraction(), 0.4);
  EXPECT_EQ(sky.get_cloud_cover_quality(), 1);
  EXPECT_EQ(sky.get_cloud_something(), 0.6);
  EXPECT_TRUE(std::isfinite(sky.get_cloud_emissivity()));
}

TEST(Wind, RoughnessOfTheDefaultsAndOfACalm)
{
  Wind wind;
  wind.update(1.0, 0);
  EXPECT_NEAR(wind.get_roughness_s_m(), 416.49174841213295, 1e-9);
  EXPECT_EQ(wind.get_wind_roughness_quality(), 0);
  wind.update(0.0, 0);
  // A resistance that goes with 1 / speed has no value at 0. A third of the result at 1.0 is that
  // of a speed of 3.0, which stands in for the calm, and quality 1 tells of it.
  EXPECT_NEAR(wind.get_roughness_s_m(), 416.49174841213295 / 3, 1e-9);
  EXPECT_EQ(wind.get_wind_roughness_quality(), 1);
  wind.invalidate(day(2000001));
  EXPECT_EQ(wind.get_wind_roughness_quality(), 191);
}

// ---------------------------------------------------------------------------------------

struct Fake_weather : Snow_pack_weather {
  // Each case changes just the fields it is about. Water is in metres and temperature in Celsius.
  double precipitation = 0, temperature = 0, dew_point = -5, solar_radiation = 10, roughness = 100;
  double elevation_deg = 30, azimuth_deg = 180, albedo = 0.6, emissivity = 0.8;
  double get_curr_precipitation() const override { return precipitation; }
  double get_curr_avg_air_temperature() const override { return temperature; }
  // Highest and lowest dew point share one field, so an average of the two is that same number.
  double get_curr_max_dew_point_temperature() const override { return dew_point; }
  double get_curr_min_dew_point_temperature() const override { return dew_point; }
  double get_curr_solar_radiation() const override { return solar_radiation; }
  double get_wind_roughness_s_m() const override { return roughness; }
  double get_location_rain_to_snow_temperature() const override { return -1.5; }
  uint32_t get_time_step() const override { return 86400; }
  double get_elevation_angle_deg() const override { return elevation_deg; }
  double get_sun_azimuth_from_north_deg() const override { return azimuth_deg; }
  double get_albedo() const override { return albedo; }
  double get_cloud_emissivity() const override { return emissivity; }
};

TEST(SnowPack, TemperatureIndexMelt)
{
  const struct {
    const char* what;
    double ice, temperature, precipitation;
    // Ice and precipitation before equal output and ice after in each row. At 3 degrees 0.005
    // melts: 0.002 + 0.005 = 0.007 runs out and 0.008 - 0.005 = 0.003 stays.
    double output, ice_left;
    bool new_snow;
  } cases[] = {
      {"melt beyond the pack", 0.008, 5, 0, 0.008, 0, false},
      {"part of the pack melts", 0.008, 3, 0.002, 0.007, 0.003, false},
      {"no melt below 1 degree", 0.008, 0.5, 0.002, 0.002, 0.008, false},
      {"snow below the rain-to-snow temperature", 0.001, -2, 0.004, 0, 0.005, true},
      {"a trace of snow is no new snow", 0, -2, 1e-7, 0, 1e-7, false},
      {"an empty pack passes the rain", 0, 10, 0.003, 0.003, 0, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    Fake_weather weather;
    weather.temperature = c.temperature;
    weather.precipitation = c.precipitation;
    Snow_pack_simple pack(&weather);
    pack.ice_water_m = c.ice;
    EXPECT_NEAR(pack.precipitate(), c.output, 1e-12);
    EXPECT_NEAR(pack.ice_water_m, c.ice_left, 1e-12);
    EXPECT_EQ(pack.new_snow_this_time_step, c.new_snow);
  }

  Fake_weather weather;
  Snow_pack_simple pack(&weather);
  pack.ice_water_m = 0.01;
  // Without an observation the thickness is five times the water, a snow density of 0.2.
  EXPECT_NEAR(pack.get_snow_pack_thickness(), 0.05, 1e-12);
  pack.observed_snow_pack_thickness_today = true;
  pack.observed_snow_pack_thickness = 0.03;
  EXPECT_NEAR(pack.get_snow_pack_thickness(), 0.03, 1e-12);
  // The observed 0.03 m holds 0.03 * 0.2 = 0.006 m of water, so 0.004 of the 0.01 m must have
  // melted.
  EXPECT_NEAR(pack.get_snow_melted(), 0.004, 1e-12);
}

TEST(SnowPack, EnergyBalanceStaysFiniteAndWithinItsLimits)
{
  // Days of sun, frost, rain and polar night, on packs of ice, of ice and water, and of
  // water only.
  const struct {
    const char* what;
    // The rows aim at quantities that can vanish or change sign in a divisor: the sun at or below
    // the horizon, a wind resistance of 0, a pack without ice.
    double ice, liquid, temperature, precipitation, dew_point, elevation_deg, roughness;
  } cases[] = {
      {"sunny thaw", 0.05, 0, 5, 0, -2, 40, 100},          {"rain on snow", 0.05, 0.001, 3, 0.01, 2, 20, 50},
      {"hard frost", 0.05, 0.001, -15, 0, -20, 10, 200},   {"polar night", 0.05, 0, -25, 0, -30, -20, 150},
      {"sun at the horizon", 0.05, 0, 2, 0, -1, 0, 150},   {"liquid only", 0, 0.01, 2, 0, -1, 30, 100},
      {"no wind resistance", 0.05, 0, 4, 0.002, 1, 30, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    Fake_weather weather;
    weather.temperature = c.temperature;
    weather.precipitation = c.precipitation;
    weather.dew_point = c.dew_point;
    weather.elevation_deg = c.elevation_deg;
    weather.roughness = c.roughness;
    Snow_pack_Tarnwell pack(&weather, 10, 180, false);
    pack.ice_water_m = c.ice;
    pack.liquid_water_m = c.liquid;
    pack.snow_temperature_last_timestep_C = -3;
    // Ice and liquid together, taken before the step, since precipitate changes both; the liquid
    // limit and the water balance below are measured against it.
    const double before = pack.get_snow_water_equivelent_depth();
    const double drained = pack.precipitate();
    ASSERT_TRUE(std::isfinite(drained));
    EXPECT_GE(drained, 0);
    EXPECT_TRUE(std::isfinite(pack.ice_water_m) && pack.ice_water_m >= 0);
    // The pack holds back liquid up to 3 percent of its water: 0.0015 m for a pack of 0.05 m. The
    // 1e-15 allows for rounding.
    EXPECT_LE(pack.liquid_water_m, 0.03 * before + 1e-15);
    EXPECT_LE(pack.snow_temperature_last_timestep_C, 0);
    // Water is neither made nor lost: snow goes into the pack, rain through it.
    EXPECT_NEAR(before + c.precipitation, pack.get_snow_water_equivelent_depth() + drained, 1e-12);
  }

  Fake_weather weather;
  weather.precipitation = 0.004;
  Snow_pack_Tarnwell empty(&weather, 0, 0, false);
  weather.temperature = 5;
  EXPECT_EQ(empty.precipitate(), 0.004);
}

TEST(SnowPack, ASunFacingSlopeMeltsFaster)
{
  // Northern hemisphere at noon: the sun stands south. Southern: north.
  for (double sun_azimuth : {180.0, 0.0}) {
    SCOPED_TRACE(sun_azimuth);
    Fake_weather weather;
    weather.temperature = 2;
    weather.solar_radiation = 15;
    weather.elevation_deg = 25;
    weather.azimuth_deg = sun_azimuth;
    double melt[2];
    for (int i = 0; i < 2; ++i) {
      // The first pack faces the sun, the second away from it; 180 - azimuth is the opposite
      // bearing just for the two azimuths used here. With the sun at 25 degrees, a slope of 30
      // facing away gets no direct beam.
      Snow_pack_Tarnwell pack(&weather, 30, i == 0 ? sun_azimuth : 180 - sun_azimuth, false);
      // Ample ice matters: if both packs melted out, their melt would be equal and the comparison
      // would fail.
      pack.ice_water_m = 0.1;
      melt[i] = pack.precipitate();
    }
    EXPECT_GT(melt[0], melt[1]);
  }
}

// ---------------------------------------------------------------------------------------

// Hands out a scripted sequence of draws.
struct Scripted_random : WREN::Random_15 {
  // A test must script every draw its calls take, because front() on an empty deque is undefined.
  // Checking for an empty deque afterwards shows that none was left over.
  std::deque<int> draws;
  int next() override
  {
    // Copied first, since pop_front destroys the element that front() refers to.
    const int value = draws.front();
    draws.pop_front();
    return value;
  }
};

TEST(RandomDistributions, TriangleWeibullAndNormal)
{
  Scripted_random random;
  // The ends of the generator's range give the ends of the triangle. The third draw belongs to the
  // call with mode 16383 on 0 to 32767, where u and Fc are both 16383 / 32767.
  random.draws = {0, 32767, 16383};
  EXPECT_EQ(triangle_random(2, 10, 4, random), 2);
  EXPECT_EQ(triangle_random(2, 10, 4, random), 10);
  // u = Fc gives the mode.
  EXPECT_NEAR(triangle_random(0, 32767, 16383, random), 16383, 1e-9);
  EXPECT_EQ(triangle_random(5, 5, 5, random), 5);  // no spread: no draw, no division
  EXPECT_TRUE(random.draws.empty());

  // 0 and 32767 are drawn again.
  random.draws = {0, 32767, 0, 16384};
  // The square root is the power 1 / shape for shape 2, and 3 is the scale: about 2.498. A draw of
  // 0 would need the logarithm of 0.
  EXPECT_NEAR(Weibull_random_32(2, 3, random), 3 * std::sqrt(-std::log(16384.0 / 32767)), 1e-12);
  EXPECT_TRUE(random.draws.empty());

  // A pair outside the unit circle is drawn again; one accepted pair serves two calls.
  random.draws = {32767, 32767, 24575, 16383};
  // The first pair maps to (1, 1), whose squared radius of 2 is outside the circle. The second
  // maps to about (0.5, -0.00003) and is accepted.
  const double first = gasdev_normal_random(random);
  EXPECT_TRUE(random.draws.empty());
  // The spare value outlives the first call, so calls have to come in pairs here or the next user
  // of the function would receive it.
  const double second = gasdev_normal_random(random);
  const double a = 2.0 * 24575 / 32767 - 1, b = 2.0 * 16383 / 32767 - 1, rsq = a * a + b * b;
  EXPECT_NEAR(first, b * std::sqrt(-2 * std::log(rsq) / rsq), 1e-12);
  EXPECT_NEAR(second, a * std::sqrt(-2 * std::log(rsq) / rsq), 1e-12);

  // The suite's generator repeats after a reset, whatever the date.
  WREN::Random_15& generator = WREN::program_random();
  // The generator is shared by the whole program, so it is reset before use, and again at the end
  // to leave later tests its starting sequence.
  generator.reset();
  const int x = generator.next(), y = generator.next();
  EXPECT_TRUE(x >= 0 && x <= 32767 && y >= 0 && y <= 32767);
  generator.reset();
  EXPECT_EQ(generator.next(), x);
  EXPECT_EQ(generator.next(), y);
  generator.reset();
}

}  // namespace
