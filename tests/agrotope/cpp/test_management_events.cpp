/*
 * Checks how farm events get their dates and when they run. A date_phenologic_syncronization holds
 * a kind, a day offset and a date number; an event built on it waits for a crop stage until
 * syncronize turns it into an actual date, and process_matching_date then runs its action on that
 * day. The lists apply the same steps to their elements and move due operations from an operation
 * list to an event list. The phrase table pointer and the text comparison mode are shared by the
 * whole program, so a test that changes either puts it back.
 */
#include "agrotope/cpp/management_events.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>

#include "agrotope/cpp/management_operations.h"
#include "platform/os/text_compare.h"
#include "wren/translator.h"

namespace {

// Two stand-in crops of the simulation model: only their addresses matter.
Crop_base* const maize = reinterpret_cast<Crop_base*>(0x1000);
// Both differ from null, which the tests use for an event without a crop. Neither points at an
// object, so nothing may read through them.
Crop_base* const wheat = reinterpret_cast<Crop_base*>(0x2000);

WREN::Date calendar(int year, unsigned month, unsigned day)
{
  return WREN::Date(year, month, day, WREN::D_YMD, WREN::D_default_styles, '/');
}

// The date number is the year times 1000 plus the day of the year: 9 April 2001 is day 31 + 28 +
// 31 + 9 = 99, so 2001099.
int32_t number(int year, unsigned month, unsigned day)
{
  return calendar(year, month, day).date_num;
}

// An event of the given kind, offset and date number.
AG_syncronizable_event event(phenologic_syncs kind, int16_t offset, int32_t date_number = 0,
                             Crop_base* crop = nullptr)
{
  // The fields are set one by one because the tables give a finished date number, while the
  // constructor used elsewhere takes a year and a day of the year.
  date_phenologic_syncronization date;
  date.sync = kind;
  date.days_offset = offset;
  date.date_num = date_number;
  AG_syncronizable_event made(date);
  made.associate_with_crop(crop);
  return made;
}

// Counts the calls of its action, which succeeds as told.
class Counting_event : public AG_syncronizable_event {
 public:
  explicit Counting_event(const date_phenologic_syncronization& date, bool succeeds = true)
      : AG_syncronizable_event(date), succeeds(succeeds)
  {
  }
  // The date is ignored, so the count shows only whether the caller decided to run the action.
  bool process(const WREN::Date&) override
  {
    ++processed;
    return succeeds;
  }
  int processed = 0;
  bool succeeds;
};

// Tests that change the text comparison mode, directly or by loading the phrase table, use this
// fixture. TearDown also runs after a failed assertion has left the test early, so the exact
// comparison that the next test starts from is restored.
class SyncDate : public ::testing::Test {
 protected:
  void TearDown() override { platform::reset_text_compare_mode(); }
};

TEST_F(SyncDate, SetDateOrSyncTakesTheKindFromItsLabel)
{
  const struct {
    const char* label;
    uint8_t sync;
    int32_t date_number;
    uint16_t styles;
  } cases[] = {
      {"after_flowering", AFTER_FLOWERING, 0, 0x0028},
      {"actual_date", ACTUAL_DATE, number(2001, 4, 9), 0x0028},
      {"relative_date", RELATIVE_DATE, number(2001, 4, 9), 0x0029},
      {"no_such_stage", NOSYNC, 0, 0x0028},
      {"AFTER_FLOWERING", NOSYNC, 0, 0x0028},  // exact comparison until the phrase table loads
  };
  for (const auto& c : cases) {
    date_phenologic_syncronization date;
    // Each row passes the same date and an offset of 3, so differences come from the label alone.
    // Only the two dated kinds keep the date number; a stage or an unknown label leaves 0. The
    // offset is kept even for NOSYNC, and a relative date sets the lowest style bit, making 0x0028
    // into 0x0029.
    date.set_date_or_sync(number(2001, 4, 9), 3, c.label);
    EXPECT_EQ(date.sync, c.sync) << c.label;
    EXPECT_EQ(date.date_num, c.date_number) << c.label;
    EXPECT_EQ(date.days_offset, 3) << c.label;
    EXPECT_EQ(date.styles, c.styles) << c.label;
    EXPECT_EQ(date.ordering, WREN::D_YMD);
    EXPECT_EQ(date.separator, '/');
  }
  platform::set_text_compare_ignore_case();
  date_phenologic_syncronization date;
  // The label that gave NOSYNC in the table now finds its stage, since only the comparison mode
  // has changed.
  date.set_date_or_sync(0, 3, "AFTER_FLOWERING");
  EXPECT_EQ(date.sync, AFTER_FLOWERING);
}

// Only an offset of exactly 0 is moved, and only for the six stages in the first rows:
// AFTER_PLANTING with 0 becomes 1, but with -2 it stays -2. AFTER_DORMANCY and the dated kinds
// keep their 0.
TEST_F(SyncDate, ValidateMovesStageDayOperationsToTheDayAfter)
{
  const struct {
    phenologic_syncs kind;
    int16_t offset;
    int16_t expected;
  } cases[] = {
      {AFTER_PLANTING, 0, 1}, {AFTER_EMERGENCE, 0, 1}, {AFTER_FLOWERING, 0, 1}, {AFTER_GRAIN_FILLING, 0, 1},
      {AFTER_MATURITY, 0, 1}, {AFTER_HARVEST, 0, 1},   {AFTER_DORMANCY, 0, 0},  {BEFORE_PLANTING, 0, 0},
      {ACTUAL_DATE, 0, 0},    {RELATIVE_DATE, 0, 0},   {NOSYNC, 0, 0},          {AFTER_PLANTING, -2, -2},
  };
  for (const auto& c : cases) {
    // The arguments are year, day of the year, offset and kind. Year 0 with day 0 gives date
    // number 0, which stands for a stage event that has no date yet.
    date_phenologic_syncronization date(0, 0, c.offset, c.kind);
    date.validate();
    EXPECT_EQ(date.days_offset, c.expected) << int(c.kind);
  }
}

TEST_F(SyncDate, KindsAndRelativeYears)
{
  // A relative date is before planting when its year is negative, whereas BEFORE_PLANTING is so by
  // its kind; a negative year on an actual date does not count. The sign covers the whole number:
  // year -1, day 300 is -(1000 + 300) = -1300.
  EXPECT_TRUE(date_phenologic_syncronization(-1, 300, 0, RELATIVE_DATE).is_before_planting());
  EXPECT_EQ(date_phenologic_syncronization(-1, 300, 0, RELATIVE_DATE).date_num, -1300);
  EXPECT_FALSE(date_phenologic_syncronization(0, 300, 0, RELATIVE_DATE).is_before_planting());
  EXPECT_TRUE(date_phenologic_syncronization(0, 0, 1, BEFORE_PLANTING).is_before_planting());
  EXPECT_FALSE(date_phenologic_syncronization(-1, 300, 0, ACTUAL_DATE).is_before_planting());

  date_phenologic_syncronization date(0, 100, 0, ACTUAL_DATE);
  EXPECT_EQ(date.styles, 0x0084);
  EXPECT_FALSE(date.is_relative());
  // A true call flips the lowest style bit each time, 0x0084 to 0x0085 and back, so a caller that
  // repeats it loses the two-digit year.
  date.set_relative(true);
  EXPECT_TRUE(date.is_relative());
  EXPECT_EQ(date.styles, 0x0085);
  date.set_relative(true);  // the two-digit year is toggled, not set
  EXPECT_EQ(date.styles, 0x0084);
  // A false call returns the kind to ACTUAL_DATE and does not flip the bit: 0x0084 stays as it is.
  date.set_relative(false);
  EXPECT_EQ(date.sync, ACTUAL_DATE);
  EXPECT_EQ(date.styles, 0x0084);
  EXPECT_EQ(date_phenologic_syncronization(0, 1, 0, RELATIVE_DATE).styles, 0x0085);
}

TEST_F(SyncDate, TextOfAStageDateNamesTheOffsetAndTheStage)
{
  WREN_translator_class phrases("en", "PARAMS", AGRO_SUITE_DIR "/agrotope/lexicon_ag.lng", 903);
  // This stands before the shared pointer is changed, so a table that fails to load leaves the
  // pointer as it was.
  ASSERT_TRUE(phrases.good());
  WREN_translator_class* previous = common_translator;
  common_translator = &phrases;
  WREN::date_setup_phrases();
  // The text starts filled to show that text_string replaces it instead of adding to it.
  std::string text = "old";
  EXPECT_EQ(date_phenologic_syncronization(0, 0, 5, AFTER_PLANTING).text_string(text),
            "5 Days after planting");
  EXPECT_EQ(date_phenologic_syncronization(0, 0, -3, BEFORE_PLANTING).text_string(text),
            "-3 Days before planting");
  EXPECT_EQ(date_phenologic_syncronization(2001, 99, 0, ACTUAL_DATE).text_string(text), "2001/4/9");
  EXPECT_EQ(date_phenologic_syncronization(1, 99, 0, RELATIVE_DATE).text_string(text), "01/4/9");
  // The table is a local object, so the shared pointer must be put back before the test ends or it
  // would dangle. The date phrases are set up again after the change, as they were after the first
  // one.
  common_translator = previous;
  WREN::date_setup_phrases();
}

TEST_F(SyncDate, RelativeDatesBecomeActualInTheReferenceYear)
{
  const struct {
    int16_t relative_year;
    uint16_t day;
    int reference_year;
    int32_t expected;
  } cases[] = {
      {1, 60, 2003, 2004060},   // neither year is a leap year: no step back
      {0, 100, 2001, 2001099},  // relative year 0 counts as a leap year, 2001 does not
      {0, 100, 2000, 2000100},
      {-1, 300, 2001, 2000300},
      {4, 60, 2001, 2005059},
      // The arithmetic the simulation model relies on: relative 1 January steps back to
      // day 365 of relative year -1, and since the year was taken before the step it
      // lands on 31 December of the reference year itself.
      {0, 1, 2001, 2001365},
  };
  for (const auto& c : cases) {
    date_phenologic_syncronization date(c.relative_year, c.day, 0, RELATIVE_DATE);
    // The result's year is the reference year plus the relative year, so 2001 and -1 give 2000.
    // The day steps back by one only when the relative year is a leap year and the resulting year
    // is not: year 4, day 60 becomes 2005059, while year 0, day 100 in 2000 stays 100.
    date.convert_to_relative_to_actual_date(calendar(c.reference_year, 6, 1));
    EXPECT_EQ(date.date_num, c.expected) << c.relative_year << " " << c.day << " " << c.reference_year;
    EXPECT_EQ(date.sync, ACTUAL_DATE);
  }
  // A stage event has no relative date to convert, so both its number and its kind must come
  // through unchanged.
  date_phenologic_syncronization stage(0, 0, 4, AFTER_FLOWERING);
  stage.convert_to_relative_to_actual_date(calendar(2001, 6, 1));
  EXPECT_EQ(stage.date_num, 0);
  EXPECT_EQ(stage.sync, AFTER_FLOWERING);
}

// Synchronising to the stage dates of a season: planting 1 May, emergence 12 May,
// flowering 20 July, maturity 25 August, harvest 10 September 2001.
TEST(Events, SynchronisationAgainstTheStagesOfASeason)
{
  const WREN::Date planting = calendar(2001, 5, 1), emergence = calendar(2001, 5, 12),
                   flowering = calendar(2001, 7, 20), maturity = calendar(2001, 8, 25),
                   harvest = calendar(2001, 9, 10);
  // An event is placed only when both the stage and the crop match, and a null crop matches only
  // null. The offset is added to the stage date, except before planting, where it is subtracted: 7
  // before 1 May is 24 April. Harvest on day 253 plus 120 is day 373, less 365 is day 8 of 2002.
  const struct {
    const char* what;
    phenologic_syncs kind;
    int16_t offset;
    Crop_base* crop;
    int32_t date_number;  // before
    uint8_t reached;      // the stage the model reports
    const WREN::Date* stage_date;
    Crop_base* stage_crop;
    int32_t expected_number;
    uint8_t expected_sync;
  } cases[] = {
      {"planting +10", AFTER_PLANTING, 10, maize, 0, AFTER_PLANTING, &planting, maize, number(2001, 5, 11),
       ACTUAL_DATE},
      {"planting, other crop", AFTER_PLANTING, 10, wheat, 0, AFTER_PLANTING, &planting, maize, 0,
       AFTER_PLANTING},
      {"planting, other stage", AFTER_EMERGENCE, 10, maize, 0, AFTER_PLANTING, &planting, maize, 0,
       AFTER_EMERGENCE},
      {"emergence +3", AFTER_EMERGENCE, 3, maize, 0, AFTER_EMERGENCE, &emergence, maize, number(2001, 5, 15),
       ACTUAL_DATE},
      {"flowering +0", AFTER_FLOWERING, 0, maize, 0, AFTER_FLOWERING, &flowering, maize, number(2001, 7, 20),
       ACTUAL_DATE},
      {"maturity +16 crosses a month", AFTER_MATURITY, 16, maize, 0, AFTER_MATURITY, &maturity, maize,
       number(2001, 9, 10), ACTUAL_DATE},
      {"harvest +120 crosses the year", AFTER_HARVEST, 120, nullptr, 0, AFTER_HARVEST, &harvest, nullptr,
       number(2002, 1, 8), ACTUAL_DATE},
      {"harvest, negative offset", AFTER_HARVEST, -5, maize, 0, AFTER_HARVEST, &harvest, maize,
       number(2001, 9, 5), ACTUAL_DATE},
      {"before planting, no crop", BEFORE_PLANTING, 7, nullptr, 0, BEFORE_PLANTING, &planting, nullptr,
       number(2001, 4, 24), ACTUAL_DATE},
      {"before planting, with its crop: date kept", BEFORE_PLANTING, 7, maize, 1234, BEFORE_PLANTING,
       &planting, maize, 1234, ACTUAL_DATE},
      {"before planting, other crop", BEFORE_PLANTING, 7, nullptr, 0, BEFORE_PLANTING, &planting, maize, 0,
       BEFORE_PLANTING},
      // A relative event is made actual and then placed at the reported date plus its offset.
      {"relative", RELATIVE_DATE, 2, nullptr, 1100, RELATIVE_DATE, &planting, nullptr, number(2001, 5, 3),
       ACTUAL_DATE},
      {"actual date is not a stage", ACTUAL_DATE, 0, nullptr, number(2001, 6, 1), AFTER_PLANTING, &planting,
       nullptr, number(2001, 6, 1), ACTUAL_DATE},
  };
  for (const auto& c : cases) {
    AG_syncronizable_event e = event(c.kind, c.offset, c.date_number, c.crop);
    e.syncronize(c.reached, *c.stage_date, c.stage_crop);
    EXPECT_EQ(e.date_num, c.expected_number) << c.what;
    // Placing an event also changes its kind to ACTUAL_DATE. The last row shows why that matters:
    // an event with an actual date is not moved when planting is reported.
    EXPECT_EQ(e.sync, c.expected_sync) << c.what;
  }
}

TEST(Events, ListsSynchroniseEveryEventOfTheirCrop)
{
  AG_event_list events;
  events.append(new AG_syncronizable_event(event(AFTER_PLANTING, 10, 0, maize)));
  events.append(new AG_syncronizable_event(event(AFTER_PLANTING, 20, 0, maize)));
  events.append(new AG_syncronizable_event(event(AFTER_PLANTING, 10, 0, wheat)));
  // A plain dated event has no stage or crop, so the list must pass over it when synchronising.
  // The casts below are unchecked and rely on the order of these appends.
  events.append(new AG_dated_event(calendar(2001, 6, 1)));
  events.syncronize(AFTER_PLANTING, calendar(2001, 5, 1), maize);
  EXPECT_EQ(static_cast<AG_syncronizable_event*>(events.get_at(0))->date_num, number(2001, 5, 11));
  EXPECT_EQ(static_cast<AG_syncronizable_event*>(events.get_at(1))->date_num, number(2001, 5, 21));
  EXPECT_EQ(static_cast<AG_syncronizable_event*>(events.get_at(2))->sync, AFTER_PLANTING);
  EXPECT_EQ(static_cast<AG_dated_event*>(events.get_at(3))->date_num, number(2001, 6, 1));

  // These two events start without a crop; the list call must reach both, whatever stage each one
  // waits for.
  Operation_event_list operations;
  operations.append(new AG_syncronizable_event(event(AFTER_PLANTING, 1)));
  operations.append(new AG_syncronizable_event(event(AFTER_HARVEST, 1)));
  operations.associate_with_crop(wheat);
  for (auto* n = operations.get_head(); n; n = n->next)
    EXPECT_EQ(static_cast<AG_syncronizable_event*>(n->get())->associated_crop, wheat);
}

TEST(Events, ProcessingOnTheMatchingDay)
{
  std::ostringstream log;
  Counting_event actual(date_phenologic_syncronization(2001, 99, 0, ACTUAL_DATE));
  EXPECT_FALSE(actual.process_matching_date(calendar(2001, 4, 10), log));
  EXPECT_EQ(actual.processed, 0);
  EXPECT_TRUE(actual.process_matching_date(calendar(2001, 4, 9), log));
  EXPECT_TRUE(actual.deleted);
  // The first successful run marked the event deleted, and that mark is what keeps a second call
  // on the same day from running the action again.
  EXPECT_FALSE(actual.process_matching_date(calendar(2001, 4, 9), log));  // processed once
  EXPECT_EQ(actual.processed, 1);
  EXPECT_EQ(log.str(), "2001/Apr/09(99):\r\n");

  // A relative-dated event stays active; a failing action is not logged.
  Counting_event relative(date_phenologic_syncronization(1, 99, 0, RELATIVE_DATE));
  // The day given here is also a relative one, year 1, day 99, so both sides have date number
  // 1099. The call succeeds, yet the event is not marked deleted and can run again.
  EXPECT_TRUE(
      relative.process_matching_date(WREN::Date(1, 99, WREN::D_YMD, WREN::D_default_styles, '/'), log));
  EXPECT_FALSE(relative.deleted);
  // When the action fails, the event is not marked deleted, so it can still be tried again. The
  // separate stream shows that nothing is written.
  Counting_event failing(date_phenologic_syncronization(2001, 99, 0, ACTUAL_DATE), false);
  std::ostringstream quiet;
  EXPECT_FALSE(failing.process_matching_date(calendar(2001, 4, 9), quiet));
  EXPECT_FALSE(failing.deleted);
  EXPECT_EQ(quiet.str(), "");

  // A dated event with a relative date never matches.
  AG_dated_event dated(calendar(2001, 4, 9));
  EXPECT_TRUE(dated.date_matches(calendar(2001, 4, 9)));
  // The qualified name calls the base Date version, whatever the event class itself declares.
  dated.WREN::Date::set_relative(true);
  EXPECT_FALSE(dated.date_matches(calendar(2001, 4, 9)));
}

TEST(Events, LabelsAndTheNotProcessedMark)
{
  WREN_translator_class phrases("en", "PARAMS", AGRO_SUITE_DIR "/agrotope/lexicon_ag.lng", 903);
  WREN_translator_class* previous = common_translator;
  common_translator = &phrases;
  AG_dated_event dated(calendar(2001, 4, 9));
  dated.styles = WREN::D_default_styles;  // the label shows the event display whatever the date's own
  std::string text;
  EXPECT_EQ(dated.label(text), "2001/Apr/09(99):");
  // The label uses its own display styles for the text only and must leave the event's styles as
  // they were.
  EXPECT_EQ(dated.styles, WREN::D_default_styles);
  std::ostringstream log;
  // The same call is made before and after the event is marked deleted: the not processed mark
  // appears only while the event is still active.
  dated.log(true, log);
  dated.deleted = true;
  dated.log(true, log);
  EXPECT_EQ(log.str(), "2001/Apr/09(99):<-not processed!\r\n2001/Apr/09(99):\r\n");
  dated.delay(-10);
  EXPECT_EQ(dated.date_num, number(2001, 3, 30));
  // The number in brackets is the day of the year, which is 0 here because a stage event has no
  // date number yet.
  EXPECT_EQ(event(AFTER_PLANTING, 5).label(text), "5 Days after planting(0):");
  automatic_irrigation_event irrigation(calendar(2001, 4, 9), 12.5f);
  text = "kept";
  // This event type writes no label and leaves the caller's text alone, so a caller that reuses a
  // string still has the earlier text in it.
  EXPECT_EQ(irrigation.label(text), "kept");
  common_translator = previous;
  // Loading the phrase table can change the comparison mode, and this test has no fixture to
  // restore it.
  platform::reset_text_compare_mode();
}

TEST(Events, EventsOrderByDateButOperationsKeepTheirOrder)
{
  // As the lists compare their elements.
  const auto compare = [](const WREN::Container_item& a, const WREN::Container_item& b) {
    // Comparing through base references goes the way a list does, which knows its elements only as
    // Container_item.
    return a.compare(b);
  };
  EXPECT_EQ(compare(event(ACTUAL_DATE, 0, 2001100), event(ACTUAL_DATE, 0, 2001099)), 1);
  EXPECT_EQ(compare(event(ACTUAL_DATE, 0, 2001099), event(ACTUAL_DATE, 0, 2001100)), -1);
  // Only the date number counts: a different kind and offset still compare equal when the numbers
  // are the same.
  EXPECT_EQ(compare(event(ACTUAL_DATE, 0, 2001099), event(AFTER_PLANTING, 4, 2001099)), 0);
  EXPECT_EQ(compare(AG_dated_event(calendar(2001, 1, 2)), AG_dated_event(calendar(2001, 1, 1))), 1);
  EXPECT_EQ(compare(AG_dated_event(calendar(2001, 1, 1)), event(ACTUAL_DATE, 0, 2001002)), -1);

  // Operations compare equal, so sorted insertion keeps the order they were added in.
  Operation_event_list list;
  // The days go in as 300, 100 and 200. Sorting by date would give 100, 200, 300, so finding them
  // in the added order shows that equal elements are placed after those already there.
  list.add_sorted(
      new Tillage_operation(date_phenologic_syncronization(2001, 300, 0, ACTUAL_DATE), 10, false));
  list.add_sorted(new Irrigation_operation(date_phenologic_syncronization(2001, 100, 0, ACTUAL_DATE), true, 0,
                                           25, 0, 0, ""));
  list.add_sorted(
      new Tillage_operation(date_phenologic_syncronization(2001, 200, 0, ACTUAL_DATE), 11, false));
  EXPECT_EQ(static_cast<Base_operation*>(list.get_at(0))->get_DOY(), 300);
  EXPECT_EQ(static_cast<Base_operation*>(list.get_at(1))->get_DOY(), 100);
  EXPECT_EQ(static_cast<Base_operation*>(list.get_at(2))->get_DOY(), 200);
}

TEST(Events, TransferringDueOperationsKeepsTheRestInOrder)
{
  // In the order added, the kinds read 9 10 4 0 1 10 2, which is the text expected when nothing
  // moves. The two relative dates differ in the sign of their year, which decides whether they are
  // due before planting.
  const auto fill = [](Operation_event_list& list) {
    list.append(new Counting_event(date_phenologic_syncronization(2001, 50, 0, ACTUAL_DATE)));
    list.append(new Counting_event(date_phenologic_syncronization(0, 100, 0, RELATIVE_DATE)));
    list.append(new Counting_event(date_phenologic_syncronization(0, 0, 3, AFTER_FLOWERING)));
    list.append(new Counting_event(date_phenologic_syncronization(0, 0, 0, NOSYNC)));
    list.append(new Counting_event(date_phenologic_syncronization(0, 0, 7, BEFORE_PLANTING)));
    list.append(new Counting_event(date_phenologic_syncronization(-1, 300, 0, RELATIVE_DATE)));
    list.append(new Counting_event(date_phenologic_syncronization(0, 0, 2, AFTER_PLANTING)));
  };
  const auto kinds = [](const WREN::Bidirectional_list& list) {
    std::string text;
    for (auto* n = list.get_head(); n; n = n->next)
      text += std::to_string(static_cast<AG_syncronizable_event*>(n->get())->sync) + " ";
    return text;
  };
  // Asking for AFTER_PLANTING moves the flowering operation too, while BEFORE_PLANTING also takes
  // the relative date with a negative year. RELATIVE_DATE takes both relative dates. Moved
  // relative dates become actual, so 10 turns into 9; the actual date and NOSYNC stay behind in
  // each case.
  const struct {
    uint8_t what;
    const char* moved;
    const char* kept;
  } cases[] = {
      {AFTER_PLANTING, "4 2 ", "9 10 0 1 10 "},
      {BEFORE_PLANTING, "1 9 ", "9 10 4 0 2 "},  // the relative date of year -1 is made actual
      {RELATIVE_DATE, "9 9 ", "9 4 0 1 2 "},
      {AFTER_HARVEST, "", "9 10 4 0 1 10 2 "},
  };
  for (const auto& c : cases) {
    // Each case needs a newly filled list, because the transfer takes the moved operations out of
    // it.
    Operation_event_list operations;
    fill(operations);
    AG_event_list events;
    events.transfer_from(c.what, operations, calendar(2001, 5, 1));
    EXPECT_EQ(kinds(events), c.moved) << int(c.what);
    EXPECT_EQ(kinds(operations), c.kept) << int(c.what);
  }
  Operation_event_list operations;
  fill(operations);
  AG_event_list events;
  events.transfer_from(RELATIVE_DATE, operations, calendar(2001, 5, 1));
  // Relative year 0 counts as a leap year and 2001 does not, so day 100 becomes 99. Year -1 lands
  // in 2000 and keeps day 300.
  EXPECT_EQ(static_cast<AG_syncronizable_event*>(events.get_at(0))->date_num, 2001099);
  EXPECT_EQ(static_cast<AG_syncronizable_event*>(events.get_at(1))->date_num, 2000300);
}

TEST(Events, OffsettingRelativeDatesToAYear)
{
  Operation_event_list list;
  list.append(new Counting_event(date_phenologic_syncronization(1, 120, 0, RELATIVE_DATE)));
  list.append(new Counting_event(date_phenologic_syncronization(-1, 300, 0, RELATIVE_DATE)));
  list.append(new Counting_event(date_phenologic_syncronization(2001, 50, 0, ACTUAL_DATE)));
  list.append(new Counting_event(date_phenologic_syncronization(0, 0, 3, AFTER_PLANTING)));
  // Year and day are handled apart: -1300 means year -1, day 300, so it becomes 1999300, where
  // adding 2000000 to the number would give 1998700. Unlike a transfer, this keeps the kind
  // RELATIVE_DATE.
  list.offset_relative_dates_to_year(2000);
  const auto at = [&](uint16_t i) { return static_cast<AG_syncronizable_event*>(list.get_at(i)); };
  EXPECT_EQ(at(0)->date_num, 2001120);
  EXPECT_EQ(at(0)->sync, RELATIVE_DATE);
  EXPECT_FALSE(at(0)->deleted);
  EXPECT_EQ(at(1)->date_num, 1999300);
  // Events that are not relative are marked deleted but stay in the list, so the positions still
  // match the order of the appends.
  EXPECT_TRUE(at(2)->deleted);
  EXPECT_TRUE(at(3)->deleted);
}

}  // namespace
