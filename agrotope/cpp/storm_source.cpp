/*
 * Turns a day's effective precipitation into a series of storm intervals. The constructor settles
 * the source once: an opened storm database, the inherited generator, or plain equal shares. For
 * each day asked, the chosen source fills the array with a shape, and a final scaling step makes
 * that shape sum to the day's water. Troubles met on the way are gathered as texts, and those that
 * must stop a run are also kept in a second list that decides good().
 */
#include "agrotope/cpp/storm_source.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <system_error>
#include <vector>

#include "platform/os/c_numbers.h"
#include "platform/os/path_map.h"
#include "platform/os/regular_file.h"
#include "qwd/record_kinds.h"
#include "qwd/standard_codes.h"

namespace {

constexpr uint32_t seconds_per_day = 86400;
// The most intervals an array holds.
constexpr uint64_t most_intervals = 65536;

// Pads to at least four digits, so 0x1F prints as 0x001F. The buffer holds the longest 32-bit
// result, ten characters and the terminator.
std::string hex_code(uint32_t code)
{
  char text[16];
  std::snprintf(text, sizeof text, "0x%04X", static_cast<unsigned>(code));
  return text;
}

}  // namespace

// For the counted families the low byte is the number of units and the byte above it selects the
// unit. The minutes family with a low byte of 15 gives 60 * 15 = 900 seconds. A count of 0 or
// beyond the unit's range gives 0, which storm_record_intervals takes as unusable.
uint32_t storm_time_step_seconds(uint32_t code)
{
  const uint32_t count = code & 0xFF;
  switch (code & 0xFF00) {
    case QWD_step_n_seconds:
      return count >= 1 && count <= 60 ? count : 0;
    case QWD_step_n_minutes:
      return count >= 1 && count <= 60 ? 60 * count : 0;
    case QWD_step_n_hours:
      return count >= 1 && count <= 24 ? 3600 * count : 0;
  }
  // Codes outside the counted families must match a whole constant here, since no count is packed
  // in them.
  switch (code) {
    case QWD_step_second:
      return 1;
    case QWD_step_minute:
      return 60;
    case QWD_step_hour:
      return 3600;
    case QWD_step_day:
      return seconds_per_day;
  }
  return 0;
}

storm_database_or_generator::storm_database_or_generator(const QWD_filename& storm_database_name,
                                                         Agrotope_weather_class& i_daily_weather,
                                                         WREN::Random_15& i_random)
    : storm_generator(i_daily_weather.mean_peak_rainfall, i_random),
      can_generate_storms(i_daily_weather.has_mean_peak_rainfall()),
      daily_weather(&i_daily_weather),
      database_name(storm_database_name)
{
  // The name is looked up once: a database that is not there (the usual case, storms being
  // generated) lists its folder once, not once for each question asked of it.
  const std::string native =
      storm_database_name.empty() ? std::string() : platform::resolve_path(storm_database_name);
  // The error_code overload keeps a failed lookup from throwing out of the constructor.
  std::error_code looked;
  const std::filesystem::file_type kind =
      native.empty() ? std::filesystem::file_type::not_found : std::filesystem::status(native, looked).type();
  if (kind == std::filesystem::file_type::regular) {
    storm_database = std::make_unique<QWD_indexed_database>(storm_database_name, true);
    // After a failed initialize the pointer stays set, so later days do not turn to generated
    // storms; the noted error makes good() false instead.
    if (!storm_database->initialize()) {
      const std::string reason = storm_database->get_problem();
      note_problem("Storm database " + database_name + (reason.empty() ? " cannot be read" : ": " + reason),
                   true);
    }
  } else if (kind != std::filesystem::file_type::not_found && kind != std::filesystem::file_type::none) {
    // A pipe, a device or a folder of that name is refused, not passed over as missing.
    const std::string reason = platform::regular_file_problem(native);
    if (!reason.empty()) note_problem("Storm database " + database_name + " " + reason, true);
  }
}

storm_database_or_generator::~storm_database_or_generator() = default;

// Asking for the same day again repeats the same text, so each list is searched before adding. The
// lists are checked separately: a text first noted as harmless can still enter errors later.
void storm_database_or_generator::note_problem(const std::string& message, bool stops_the_run)
{
  if (std::find(problems.begin(), problems.end(), message) == problems.end()) problems.push_back(message);
  if (stops_the_run && std::find(errors.begin(), errors.end(), message) == errors.end())
    errors.push_back(message);
}

bool storm_database_or_generator::storm_record_intervals(const QWD_data_record& record,
                                                         uint32_t interval_minutes,
                                                         WREN::Dynamic_float_array& values)
{
  const std::string which = "Storm database " + database_name + ": the storm of " +
                            std::to_string(record.date_time.date_num) + " at " +
                            record.date_time.WREN::Time::text_string();
  const uint32_t step = storm_time_step_seconds(record.time_step_units_code);
  if (step == 0) {
    note_problem(which + " has the time step code " + hex_code(record.time_step_units_code) +
                 ", which is no interval of a day or less; the day is taken as without a storm");
    return false;
  }
  const uint32_t count = record.get_num_values();
  // An interval of 0 minutes is raised to 1, because target is a divisor below. The 64-bit type
  // keeps count * step from overflowing.
  const uint64_t target = uint64_t{std::max<uint32_t>(interval_minutes, 1)} * 60;
  const uint64_t span = uint64_t{count} * step;
  // Rounds up to whole intervals and tests the size before anything is allocated from it.
  if ((span + target - 1) / target > most_intervals) {
    note_problem(which + " lasts longer than " + std::to_string(most_intervals) +
                 " intervals; the day is taken as without a storm");
    return false;
  }
  std::vector<double> amounts(count);
  for (uint32_t i = 0; i < count; ++i) {
    const double amount = record.data_values.get_no_resize(i);
    // Written as a negated range test so that NaN, for which both comparisons are false, is
    // refused as well.
    if (!(amount >= 0.0 && amount <= most_storm_value_mm)) {
      const WREN::Binary_record_index_node* node = storm_database->get_index_node_for(&record);
      note_problem(which + (node ? " (the record at offset " + std::to_string(node->position) + ")" : "") +
                       " holds " + platform::format_c("%g", amount) + " in its value " +
                       std::to_string(i + 1) + ", which no storm can hold (0 to " +
                       platform::format_c("%.0f", most_storm_value_mm) + " mm)",
                   true);
      return false;
    }
    amounts[i] = amount;
  }
  // The output is touched only once every amount has passed.
  values.clear();
  if (step == target) {
    for (uint32_t i = 0; i < count; ++i) values.set(i, static_cast<float>(amounts[i]));
    return true;
  }
  // The record's own intervals laid over intervals of the length asked: each amount falls
  // evenly over its own interval and is shared by the overlaps.
  std::vector<double> out(static_cast<std::size_t>((span + target - 1) / target), 0.0);
  for (uint32_t i = 0; i < count; ++i) {
    if (amounts[i] == 0.0) continue;
    // Two 15-minute amounts of 3 and 6 mm asked as 10-minute intervals have step 900 and target
    // 600. The first covers seconds 0 to 900 and gives 2 mm to interval 0 and 1 mm to interval 1.
    // The second gives 2 mm to interval 1 and 4 mm to interval 2. The result is 2, 3, 4, and the
    // total of 9 mm is kept.
    const uint64_t begin = uint64_t{i} * step, end = begin + step;
    for (uint64_t o = begin / target; o < out.size() && o * target < end; ++o) {
      const uint64_t overlap = std::min(end, (o + 1) * target) - std::max(begin, o * target);
      out[o] += amounts[i] * static_cast<double>(overlap) / step;
    }
  }
  for (std::size_t o = 0; o < out.size(); ++o)
    values.set(static_cast<uint32_t>(o), static_cast<float>(out[o]));
  return true;
}

double storm_database_or_generator::get_precipitation_mm_by_interval(bool generate_intensity,
                                                                     uint32_t interval_minutes,
                                                                     WREN::Time& storm_start,
                                                                     WREN::Dynamic_float_array& values,
                                                                     WREN::Date date)
{
  // Metres become millimetres here. The amount is that of the weather's current day even when the
  // caller passes another date, which only selects the storm.
  const double eff = daily_weather->get_curr_effective_precipitation() * 1000.0;
  if (date.date_num == 0) date = daily_weather->get_today();

  if (storm_database) {
    const Storm_event_search search(QWD_date_time(date.date_num, 0));
    const QWD_data_record* record = storm_database->locate_data_record(QWD_data_set_date_time_var_units,
                                                                       QWD_STD_VC_precipitation, search);
    // A missing record and a refused one both leave the array empty, so the sum is 0 and the equal
    // shares at the end apply.
    if (!record || !storm_record_intervals(*record, interval_minutes, values)) values.clear();
  } else if (can_generate_storms) {
    storm_generator::get_precipitation_mm_by_interval(generate_intensity, interval_minutes, storm_start,
                                                      values, date, eff);
  } else {
    // The factor is 1/24: 12 mm becomes 24 intervals of 0.5 mm.
    for (uint32_t i = 0; i < 24; ++i) values.set(i, static_cast<float>(eff * 0.041666666666666664));
  }

  const double sum = values.sum();
  // The dry day is tested first, so a recorded storm is dropped when no water reaches the ground.
  if (eff == 0.0) {
    values.clear();
  } else if (sum > 0.0) {
    // Intervals of 2, 3 and 4 mm on a day of 12 mm are multiplied by 12/9, giving about 2.67, 4
    // and 5.33 mm.
    values.multiply_by(static_cast<float>(eff / sum));
  } else {
    // With a sum of 0 each share is a twentieth of the day, 0.6 mm for 12 mm.
    const float share = static_cast<float>(0.05 * (eff - sum));
    for (uint32_t i = 0; i < 20; ++i) values.increment_by(i, share);
  }
  return values.sum();
}
