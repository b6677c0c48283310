#pragma once
// Management events and their dates.
//
// A field operation happens on a calendar date, on a date relative to the first year of a
// crop or rotation, or a number of days before or after a growth stage that the simulation
// model learns only while it runs. date_phenologic_syncronization holds such a date; the
// event classes are what the model processes day by day: an event fixed to a calendar date
// (AG_dated_event) and an event whose date is synchronised to a growth stage
// (AG_syncronizable_event), the base of every management operation. The model calls the
// synchronisation and processing operations; the management files and editors use the
// rest.
#include <cstdint>
#include <iosfwd>
#include <string>
#include <string_view>

#include "wren/datetime/date.h"
#include "wren/struct/list.h"

// The simulation model's crop: only compared and stored here, never used.
class Crop_base;

// Phrase numbers of the management dates.
namespace phrase {
constexpr int mgmt_sync_before_planting = 549;
constexpr int mgmt_sync_after_planting = 544;
constexpr int mgmt_sync_after_emergence = 540;
constexpr int mgmt_sync_after_flowering = 541;
constexpr int mgmt_sync_after_grain_filling = 546;
constexpr int mgmt_sync_after_maturity = 543;
constexpr int mgmt_sync_after_dormancy = 548;
constexpr int mgmt_sync_after_harvest = 542;
constexpr int mgmt_sync_actual_date = 539;
constexpr int mgmt_sync_relative_date = 550;
constexpr int mgmt_event_not_processed = 787;
}  // namespace phrase

// What a date is synchronised to (held in one byte).
enum phenologic_syncs : uint8_t {
  NOSYNC = 0,
  BEFORE_PLANTING = 1,
  AFTER_PLANTING = 2,
  AFTER_EMERGENCE = 3,
  AFTER_FLOWERING = 4,
  AFTER_GRAIN_FILLING = 5,
  AFTER_MATURITY = 6,
  AFTER_DORMANCY = 7,
  AFTER_HARVEST = 8,
  ACTUAL_DATE = 9,
  RELATIVE_DATE = 10
};
constexpr int phenologic_sync_count = 11;

// The labels of the kinds in parameter files, ending with a null entry.
extern const char* const phenologic_syncs_label_table[phenologic_sync_count + 1];
// The phrase shown for each kind (0 for NOSYNC).
extern const int32_t phenologic_sync_strings[phenologic_sync_count];

// A date that is a calendar date (ACTUAL_DATE), a date relative to a reference year
// (RELATIVE_DATE: the year part counts from the reference year, 0 being that year itself,
// and year -1, day 300 is the date number -1300), or days_offset days after a growth
// stage (before it for BEFORE_PLANTING). A stage-synchronised date keeps its date number
// (normally 0) until the model synchronises it.
class date_phenologic_syncronization : public WREN::Date {
 public:
  int16_t days_offset;
  uint8_t sync;  // phenologic_syncs

  // Date number 0, offset 0, NOSYNC; ordering D_YMD, styles 0x0084, "/".
  date_phenologic_syncronization();
  // Ordering D_YMD, styles 0x0084 and "/", with D_YY added for a relative date.
  date_phenologic_syncronization(int16_t year, uint16_t day_of_year, int16_t offset, phenologic_syncs kind);
  date_phenologic_syncronization(const date_phenologic_syncronization&) = default;
  date_phenologic_syncronization& operator=(const date_phenologic_syncronization&) = default;

  // Sets the kind from its label (program-wide comparison mode; an unknown label gives
  // NOSYNC), the date number (kept only for the two date kinds, else 0), the display
  // settings (D_YMD, styles 0x0028, "/", plus D_YY for a relative date) and the offset.
  void set_date_or_sync(int32_t date_number, int16_t offset, std::string_view label);
  // The date's own text for the two date kinds; otherwise the offset, the word for days
  // and the kind's phrase ("5 Days after planting"). Replaces the buffer's content.
  std::string& text_string(std::string& buffer) const;
  using WREN::Date::text_string;
  // An operation on the day of the stage itself is moved to the day after: offset 0
  // becomes 1 for the "after" kinds except dormancy.
  void validate();
  // The kind is RELATIVE_DATE.
  bool is_relative() const override;
  // The kind becomes RELATIVE_DATE (and the two-digit year style is toggled) or ACTUAL_DATE.
  void set_relative(bool relative) override;
  // A relative date becomes the actual date in the reference date's year. The simulation
  // model relies on this arithmetic as it stands: when the leap-year status of the
  // relative year (year 0 counting as a leap year) differs from the reference year's, the
  // date first steps back one day, whatever the day of year (so relative 1 January lands
  // on 31 December of the reference year). Other kinds are left alone.
  void convert_to_relative_to_actual_date(const WREN::Date& reference);
  // Synchronised before planting, or relative to a year before the reference year.
  bool is_before_planting() const;
};

// An event that the simulation model processes on its day.
class AG_event_base : public WREN::Container_item {
 public:
  bool deleted = false;  // processed once; not to be processed again

  // -1, 0 or 1 by the date numbers of the two events' dates.
  int compare(const WREN::Container_item& other) const override;
  // The event's date in the order year, month, day with the month's abbreviation, then
  // "(", the day of year, ")" and ":". Replaces the buffer's content.
  std::string& label(std::string& buffer) const override;
  // The event's action on that date; the base does nothing and returns true.
  virtual bool process(const WREN::Date& date);
  virtual bool date_matches(const WREN::Date& date) const = 0;
  // The label; with not_processed, for an event not yet processed, "<-" and the
  // not-processed phrase and "!"; then a line end.
  virtual void log(bool not_processed, std::ostream& stream) const;
  virtual const WREN::Date& get_date() const = 0;
  virtual WREN::Date& get_date_to_modify() = 0;
  // Called by the model when a growth stage is reached.
  virtual void syncronize(uint8_t from_sync, const WREN::Date& to_date, const Crop_base* to_crop) = 0;
  virtual bool is_apply_only_to_growing_season() const { return false; }

  // On a matching day, an event that is not deleted is processed and logged; an event on
  // a calendar date is then deleted, a relative-dated event stays active. True when it
  // was processed.
  bool process_matching_date(const WREN::Date& date, std::ostream& log_stream);
};

// An event on a calendar date: the event is itself its date.
class AG_dated_event : public AG_event_base, public WREN::Date {
 public:
  // Copies the date number; ordering D_YMD, styles 0x0028, "/".
  explicit AG_dated_event(const WREN::Date& date);

  using AG_event_base::compare;
  using WREN::Date::compare;
  // The event's date is not relative and has the date's number.
  bool date_matches(const WREN::Date& date) const override;
  const WREN::Date& get_date() const override { return *this; }
  WREN::Date& get_date_to_modify() override { return *this; }
  // A calendar date needs no synchronisation.
  void syncronize(uint8_t from_sync, const WREN::Date& to_date, const Crop_base* to_crop) override {}
  // Moves the event by that many days (earlier for a negative count).
  virtual void delay(int16_t days);
};

// An automatic irrigation found by the crop production analysis.
class automatic_irrigation_event : public AG_dated_event {
 public:
  automatic_irrigation_event(const WREN::Date& date, float amount) : AG_dated_event(date), amount(amount) {}
  // Leaves the buffer as it was.
  std::string& label(std::string& buffer) const override { return buffer; }
  void write(std::ostream&) const override {}
  bool process(const WREN::Date&) override { return true; }

  float amount;  // mm
};

// An event whose date is synchronised to a growth stage of a crop: the event is itself its
// synchronised date.
class AG_syncronizable_event : public AG_event_base, public date_phenologic_syncronization {
 public:
  // Date number 0, offset 0, NOSYNC, no crop; ordering D_YMD, styles 0x0028, "/".
  AG_syncronizable_event();
  // Copies the date number, offset and kind; no crop; the display settings as above.
  explicit AG_syncronizable_event(const date_phenologic_syncronization& date);

  // -1, 0 or 1 by the date numbers of the two synchronised dates.
  int compare(const WREN::Container_item& other) const override;
  using WREN::Date::compare;
  // The synchronised date's text, "(", the day of year, ")" and ":".
  std::string& label(std::string& buffer) const override;
  // The date numbers are equal, whatever the kind.
  bool date_matches(const WREN::Date& date) const override;
  const WREN::Date& get_date() const override { return *this; }
  WREN::Date& get_date_to_modify() override { return *this; }
  // For the event's own crop and kind: a relative date is first made actual in to_date's
  // year; then the date becomes to_date moved by the offset (backwards before planting,
  // where an event of a crop keeps its date), and the kind ACTUAL_DATE.
  void syncronize(uint8_t from_sync, const WREN::Date& to_date, const Crop_base* to_crop) override;
  virtual void associate_with_crop(Crop_base* crop) { associated_crop = crop; }

  Crop_base* associated_crop = nullptr;  // not owned
};

// The operations of one kind held by a management file; the list owns them.
class Operation_event_list : public WREN::Bidirectional_list {
 public:
  void associate_with_crop(Crop_base* crop);
  // Relative dates move by that many years (in signed 16 bits) and stay relative; every
  // operation that is not relative is marked deleted.
  void offset_relative_dates_to_year(int16_t year_offset);
};

// The events the model processes; the list owns them.
class AG_event_list : public WREN::Bidirectional_list {
 public:
  // Every event's syncronize, head to end.
  void syncronize(uint8_t sync, const WREN::Date& to_date, const Crop_base* to_crop);
  // Moves the operations due for scheduling out of the operation list into this one
  // (relative ones for RELATIVE_DATE, before-planting ones for BEFORE_PLANTING, those
  // synchronised to a stage from planting to harvest for AFTER_PLANTING), making relative
  // dates actual against the reference date; the rest stay in the operation list in their
  // order. Other kinds move nothing.
  void transfer_from(uint8_t what, Operation_event_list& operations, const WREN::Date& reference);
};
