/*
 * Turns dates given against growth stages or a reference year into calendar dates, and runs events
 * on their day. transfer_from moves the operations that are due into the event list, syncronize
 * gives a waiting event its date when its stage is reached, and process_matching_date then
 * compares date numbers, processes, logs and retires the event. The kind in sync steers all of
 * this: once it is ACTUAL_DATE, a later call for a growth stage no longer moves the event.
 */
#include "agrotope/cpp/management_events.h"

#include <ostream>

#include "platform/os/text_compare.h"
#include "wren/translator.h"

// The order must follow phenologic_syncs, because set_date_or_sync stores the index of the
// matching label as the kind: "after_harvest" is entry 8, AFTER_HARVEST.
const char* const phenologic_syncs_label_table[phenologic_sync_count + 1] = {
    "no_sync",         "before_planting",     "after_planting", "after_emergence",
    "after_flowering", "after_grain_filling", "after_maturity", "after_dormancy",
    "after_harvest",   "actual_date",         "relative_date",  nullptr};

// Indexed by kind like the labels, so a new kind needs an entry at the same place in both tables.
const int32_t phenologic_sync_strings[phenologic_sync_count] = {0,
                                                                phrase::mgmt_sync_before_planting,
                                                                phrase::mgmt_sync_after_planting,
                                                                phrase::mgmt_sync_after_emergence,
                                                                phrase::mgmt_sync_after_flowering,
                                                                phrase::mgmt_sync_after_grain_filling,
                                                                phrase::mgmt_sync_after_maturity,
                                                                phrase::mgmt_sync_after_dormancy,
                                                                phrase::mgmt_sync_after_harvest,
                                                                phrase::mgmt_sync_actual_date,
                                                                phrase::mgmt_sync_relative_date};

namespace {

// The display settings of event dates: 2001/Apr/09.
constexpr uint16_t event_date_styles = WREN::D_lead_zero | WREN::D_Mmm;

// Replaces the styles as a whole, so a style such as D_YY has to be added after this call. The
// date number is not touched.
void set_event_display(WREN::Date& date)
{
  date.ordering = WREN::D_YMD;
  date.styles = event_date_styles;
  date.separator = '/';
}

// "(", the day of year, ")" and ":", after a date's text.
void append_day_of_year(std::string& buffer, const WREN::Date& date)
{
  buffer += "(" + std::to_string(date.get_DOY()) + "):";
}

// Compares instead of subtracting, so numbers far apart cannot overflow: 5 against 9 gives -1.
int compare_numbers(int32_t a, int32_t b)
{
  return a == b ? 0 : (a < b ? -1 : 1);
}

}  // namespace

// ---- date_phenologic_syncronization ----

date_phenologic_syncronization::date_phenologic_syncronization()
    : WREN::Date(0, 0, WREN::D_YMD, WREN::D_default_styles, '/'), days_offset(0), sync(NOSYNC)
{
}

date_phenologic_syncronization::date_phenologic_syncronization(int16_t year, uint16_t day_of_year,
                                                               int16_t offset, phenologic_syncs kind)
    : WREN::Date(year, day_of_year, WREN::D_YMD,
                 static_cast<uint16_t>(WREN::D_default_styles | (kind == RELATIVE_DATE ? WREN::D_YY : 0)),
                 '/'),
      days_offset(offset),
      sync(kind)
{
}

void date_phenologic_syncronization::set_date_or_sync(int32_t date_number, int16_t offset,
                                                      std::string_view label)
{
  sync = NOSYNC;
  // The loop ends before the closing null entry, which is therefore not compared.
  for (uint8_t kind = 0; kind < phenologic_sync_count; ++kind)
    if (platform::text_equal(label, phenologic_syncs_label_table[kind])) sync = kind;
  // The kind must be known by now: "actual_date" with 2001099 keeps that number, while
  // "after_planting" with the same number stores 0.
  date_num = (sync == ACTUAL_DATE || sync == RELATIVE_DATE) ? date_number : 0;
  set_event_display(*this);
  if (sync == RELATIVE_DATE) styles |= WREN::D_YY;
  days_offset = offset;
}

std::string& date_phenologic_syncronization::text_string(std::string& buffer) const
{
  if (sync == ACTUAL_DATE || sync == RELATIVE_DATE) {
    buffer = WREN::Date::text_string();
    return buffer;
  }
  // The word for days is one of the date phrases, so they are set up first if that has not
  // happened yet.
  if (!WREN::date_phrases_setup) WREN::date_setup_phrases();
  // A kind outside the table, such as a marker value of 255, takes phrase 0 instead of reading
  // past the end.
  const int32_t kind_phrase = sync < phenologic_sync_count ? phenologic_sync_strings[sync] : 0;
  buffer = std::to_string(days_offset) + " " + WREN::date_L_Days + " " + common_translate(kind_phrase);
  return buffer;
}

void date_phenologic_syncronization::validate()
{
  // An offset other than 0 is kept: 3 days after planting stays 3, while 0 days after planting
  // becomes 1.
  if (days_offset != 0) return;
  switch (sync) {
    case AFTER_PLANTING:
    case AFTER_EMERGENCE:
    case AFTER_FLOWERING:
    case AFTER_GRAIN_FILLING:
    case AFTER_MATURITY:
    case AFTER_HARVEST:
      days_offset = 1;
      break;
    default:
      break;
  }
}

bool date_phenologic_syncronization::is_relative() const
{
  return sync == RELATIVE_DATE;
}

void date_phenologic_syncronization::set_relative(bool relative)
{
  sync = relative ? RELATIVE_DATE : ACTUAL_DATE;
  if (relative) styles ^= WREN::D_YY;
}

void date_phenologic_syncronization::convert_to_relative_to_actual_date(const WREN::Date& reference)
{
  if (sync != RELATIVE_DATE) return;
  // The year is read before the possible step back, because stepping back from 1 January changes
  // the year. Example: year 0, day 100 against a reference in 2003 goes back to day 99, since year
  // 0 counts as a leap year and 2003 is not one, and becomes day 99 of 2003.
  const int16_t relative_year = static_cast<int16_t>(get_year());
  if (WREN::date_leap_year(relative_year) != reference.leap_year()) WREN::Date::dec();
  const int16_t year = static_cast<int16_t>(reference.get_year() + relative_year);
  set(year, static_cast<uint16_t>(get_DOY()));
  sync = ACTUAL_DATE;
}

bool date_phenologic_syncronization::is_before_planting() const
{
  // The year is taken as a signed number: relative year -1 is before planting, relative year 0 is
  // not.
  return sync == BEFORE_PLANTING || (sync == RELATIVE_DATE && static_cast<int16_t>(get_year()) < 0);
}

// ---- AG_event_base ----

int AG_event_base::compare(const WREN::Container_item& other) const
{
  const auto* other_event = dynamic_cast<const AG_event_base*>(&other);
  if (!other_event) return WREN::Container_item::compare(other);
  return compare_numbers(get_date().date_num, other_event->get_date().date_num);
}

std::string& AG_event_base::label(std::string& buffer) const
{
  // The event's date in the event display, without changing the date's own settings.
  WREN::Date shown(get_date());
  set_event_display(shown);
  buffer = shown.text_string();
  append_day_of_year(buffer, shown);
  return buffer;
}

bool AG_event_base::process(const WREN::Date&)
{
  // Returning true lets an event without an action of its own be logged and retired like the
  // others.
  return true;
}

void AG_event_base::log(bool not_processed, std::ostream& stream) const
{
  std::string text;
  stream << label(text);
  // A deleted event gets no mark even when not_processed is set, since deleted stands for an event
  // that is done with.
  if (not_processed && !deleted) stream << "<-" << common_translate(phrase::mgmt_event_not_processed) << "!";
  stream << "\r\n";
}

bool AG_event_base::process_matching_date(const WREN::Date& date, std::ostream& log_stream)
{
  if (!date_matches(date) || deleted) return false;
  // When process returns false the event is neither logged nor deleted, so it can still be
  // processed by a later call.
  if (!process(date)) return false;
  log(false, log_stream);
  if (!get_date().is_relative()) deleted = true;
  return true;
}

// ---- AG_dated_event ----

AG_dated_event::AG_dated_event(const WREN::Date& date) : WREN::Date(0, 0, WREN::D_YMD, event_date_styles, '/')
{
  date_num = date.date_num;
}

bool AG_dated_event::date_matches(const WREN::Date& date) const
{
  return !WREN::Date::is_relative() && date_num == date.date_num;
}

void AG_dated_event::delay(int16_t days)
{
  plus_days(days);
}

// ---- AG_syncronizable_event ----

AG_syncronizable_event::AG_syncronizable_event()
{
  set_event_display(*this);
}

AG_syncronizable_event::AG_syncronizable_event(const date_phenologic_syncronization& date)
{
  date_num = date.date_num;
  days_offset = date.days_offset;
  sync = date.sync;
  set_event_display(*this);
}

int AG_syncronizable_event::compare(const WREN::Container_item& other) const
{
  const auto* other_event = dynamic_cast<const AG_syncronizable_event*>(&other);
  // A list may mix these events with ones fixed to a date; the base comparison handles such a
  // pair.
  if (!other_event) return AG_event_base::compare(other);
  return compare_numbers(date_num, other_event->date_num);
}

std::string& AG_syncronizable_event::label(std::string& buffer) const
{
  date_phenologic_syncronization::text_string(buffer);
  append_day_of_year(buffer, *this);
  return buffer;
}

bool AG_syncronizable_event::date_matches(const WREN::Date& date) const
{
  // An event still waiting for its stage normally has date number 0 and so does not match a real
  // day.
  return date_num == date.date_num;
}

void AG_syncronizable_event::syncronize(uint8_t from_sync, const WREN::Date& to_date,
                                        const Crop_base* to_crop)
{
  // Crops are compared by pointer, so an event without a crop answers only to a call with a null
  // crop.
  if (to_crop != associated_crop || from_sync != sync) return;
  if (from_sync == RELATIVE_DATE) convert_to_relative_to_actual_date(to_date);
  if (from_sync == BEFORE_PLANTING) {
    if (!associated_crop) {
      date_num = to_date.date_num;
      // With an offset of 5 and a to_date of 2001099, the event lands on 2001094.
      minus_days(days_offset);
    }
  } else {
    date_num = to_date.date_num;
    // With an offset of 16 and a to_date of 2001200, the event lands on 2001216.
    plus_days(days_offset);
  }
  sync = ACTUAL_DATE;
}

// ---- Operation_event_list ----

void Operation_event_list::associate_with_crop(Crop_base* crop)
{
  for (WREN::Unidirectional_list_node* node = get_head(); node; node = node->next)
    if (auto* event = dynamic_cast<AG_syncronizable_event*>(node->get())) event->associate_with_crop(crop);
}

void Operation_event_list::offset_relative_dates_to_year(int16_t year_offset)
{
  for (WREN::Unidirectional_list_node* node = get_head(); node; node = node->next) {
    auto* event = dynamic_cast<AG_syncronizable_event*>(node->get());
    if (!event) continue;
    if (event->is_relative()) {
      // Only the year moves and the day of year stays: year 0, day 120 with an offset of 2 becomes
      // year 2, day 120.
      const int16_t year = static_cast<int16_t>(static_cast<int16_t>(event->get_year()) + year_offset);
      event->set(year, static_cast<uint16_t>(event->get_DOY()));
    } else {
      // The mark makes process_matching_date pass over the operation, which stays in the list.
      event->deleted = true;
    }
  }
}

// ---- AG_event_list ----

void AG_event_list::syncronize(uint8_t sync, const WREN::Date& to_date, const Crop_base* to_crop)
{
  for (WREN::Unidirectional_list_node* node = get_head(); node; node = node->next)
    if (auto* event = dynamic_cast<AG_event_base*>(node->get())) event->syncronize(sync, to_date, to_crop);
}

void AG_event_list::transfer_from(uint8_t what, Operation_event_list& operations, const WREN::Date& reference)
{
  WREN::Bidirectional_list holding;
  // Each element is taken out of the list and appended to exactly one other, so it keeps a single
  // owner. Elements of another type are not due and go back with the rest.
  while (WREN::Container_item* element = operations.pop_first()) {
    auto* operation = dynamic_cast<AG_syncronizable_event*>(element);
    bool due = false;
    if (operation) {
      // The last test relies on the enum order: kinds 2 to 8 are the stages from planting to
      // harvest, with dormancy among them.
      due = (what == RELATIVE_DATE && operation->is_relative()) ||
            (what == BEFORE_PLANTING && operation->is_before_planting()) ||
            (what == AFTER_PLANTING && operation->sync >= AFTER_PLANTING && operation->sync <= AFTER_HARVEST);
    }
    if (due) {
      if (operation->is_relative()) operation->convert_to_relative_to_actual_date(reference);
      append(element);
    } else {
      holding.append(element);
    }
  }
  operations.transfer_all_from(holding);
}
