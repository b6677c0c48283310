// The date requestor and the date button: the calendar grid, the day kept within its month
// across months and leap years, the year steps, "No Date", dates without a year, and the
// button that runs the requestor.
#include <gtest/gtest.h>
#include <wx/button.h>
#include <wx/dialog.h>
#include <wx/textctrl.h>

#include <ctime>

#include "../../support/gui_test.h"
#include "control_form.h"
#include "platform/gui/keys.h"
#include "platform/gui/modal.h"
#include "platform/os/clock.h"
#include "wren/jiv/date_requestor.h"
#include "wren/jiv/edit_bar.h"

namespace {

using namespace control_form;
namespace id = JIV::date_requestor_id;

WREN::Date ymd(int year, unsigned month, unsigned day)
{
  return WREN::Date(year, month, day, WREN::D_YMD, WREN::D_default_styles, '/');
}

// The day numbers the cells 1 to 42 show, 0 for a hidden cell.
std::vector<int> shown_days(const JIV_date_requestor& requestor)
{
  std::vector<int> days;
  for (JIV_button* cell : requestor.date_DOM_buttons) {
    wxWindow* w = cell->get_window();
    days.push_back(w->IsShown() ? std::stoi(w->GetLabel().ToStdString()) : 0);
  }
  return days;
}

std::vector<int> grid(std::int16_t year, std::uint8_t month)
{
  std::vector<int> days;
  for (int k = 1; k <= 42; ++k) days.push_back(JIV::calendar_day(year, month, k));
  return days;
}

// The requestor as the user finds it, on a form of its own.
class Requestor : public ::testing::Test {
 protected:
  void open(WREN::Date d, unsigned long style = 0)
  {
    date = d;
    requestor = std::make_unique<JIV_date_requestor>(date, "Enter date", style, nullptr);
    requestor->SetupWindow();
  }
  void press(int control) { control_form::press(requestor->form_window().control(control)); }
  bool shown(int control) const { return requestor->form_window().control(control)->IsShown(); }

  WREN::Date date;
  std::unique_ptr<JIV_date_requestor> requestor;
};

TEST(CalendarGrid, January2000StartsOnASaturday)
{
  EXPECT_EQ(JIV::first_weekday(2000, 1), 7);
  std::vector<int> expected(42, 0);
  for (int d = 1; d <= 31; ++d) expected[6 + d - 1] = d;  // cell 7 holds the 1st, cell 37 the 31st
  EXPECT_EQ(grid(2000, 1), expected);
}

TEST(CalendarGrid, MonthsEndInTheirLastCell)
{
  struct Case {
    std::int16_t year;
    std::uint8_t month;
    int last_cell, last_day;
  };
  const Case cases[] = {
      {2000, 2, 3 + 29 - 1, 29},  // a leap February, from a Tuesday
      {2001, 2, 5 + 28 - 1, 28},  // February 2001, from a Thursday
      {2001, 9, 36, 30},          // 30 days from a Saturday
      {2000, 7, 37, 31},          // 31 days from a Saturday: the last cell any month needs
      {1900, 2, 5 + 28 - 1, 28},  // 1900 is no leap year
  };
  for (const Case& c : cases) {
    const std::vector<int> days = grid(c.year, c.month);
    EXPECT_EQ(days[c.last_cell - 1], c.last_day) << c.year << "/" << int(c.month);
    for (int k = c.last_cell + 1; k <= 42; ++k) EXPECT_EQ(days[k - 1], 0) << c.year << "/" << int(c.month);
  }
  EXPECT_EQ(grid(2000, 0), std::vector<int>(42, 0));
}

TEST_F(Requestor, ShowsTheMonthOfTheDateAndAClickSetsTheDay)
{
  open(ymd(2000, 1, 15));
  EXPECT_EQ(shown_days(*requestor), grid(2000, 1));
  EXPECT_EQ(requestor->get_date_text(), "2000/1/15");
  EXPECT_EQ(date, ymd(2000, 1, 15));  // opening changes nothing
  EXPECT_EQ(requestor->form_window().control(id::first_month + 8)->GetLabel(), WREN::date_month_abbrev(9));
  EXPECT_EQ(requestor->dialog_window()->GetTitle(), "Enter date");

  press(id::first_day + 9);  // cell 10
  EXPECT_EQ(date, ymd(2000, 1, 4));
  EXPECT_EQ(requestor->get_date_text(), "2000/1/4");
  EXPECT_EQ(static_cast<wxTextCtrl*>(requestor->form_window().control(id::date_text))->GetValue(),
            "2000/1/4");
}

TEST_F(Requestor, TheDayStaysWithinTheChosenMonth)
{
  struct Case {
    WREN::Date from;
    int month;  // a month button, or 0
    int years;  // year steps, or 0
    WREN::Date to;
    const char* text;
  };
  const Case cases[] = {
      {ymd(2000, 1, 31), 2, 0, ymd(2000, 2, 29), "2000/2/29"},
      {ymd(2001, 1, 31), 2, 0, ymd(2001, 2, 28), "2001/2/28"},
      {ymd(2001, 3, 31), 4, 0, ymd(2001, 4, 30), "2001/4/30"},
      {ymd(2000, 2, 29), 0, 1, ymd(2001, 2, 28), "2001/2/28"},
      {ymd(2000, 2, 29), 0, -10, ymd(1990, 2, 28), "1990/2/28"},
      {ymd(1996, 2, 29), 0, 10, ymd(2006, 2, 28), "2006/2/28"},
  };
  const int step_of[] = {id::year_minus_10, id::year_minus_1, 0, id::year_plus_1, id::year_plus_10};
  for (const Case& c : cases) {
    open(c.from);
    if (c.month != 0) press(id::first_month + c.month - 1);
    if (c.years != 0) press(step_of[c.years == -10 ? 0 : c.years == -1 ? 1 : c.years == 1 ? 3 : 4]);
    EXPECT_EQ(date, c.to) << c.text;
    EXPECT_EQ(requestor->get_date_text(), c.text);
  }
  // Leap February shows 29 days, the next year's 28.
  open(ymd(2000, 2, 10));
  EXPECT_EQ(shown_days(*requestor), grid(2000, 2));
  press(id::year_plus_1);
  EXPECT_EQ(shown_days(*requestor), grid(2001, 2));
}

TEST_F(Requestor, YearStepsAndATypedYearReachTheDate)
{
  open(ymd(1999, 6, 15));
  press(id::year_plus_10);
  press(id::year_minus_1);
  EXPECT_EQ(date, ymd(2008, 6, 15));
  EXPECT_EQ(requestor->date_year_edit->edit_field.value_text(), "2008");

  // Typed into the year bar, the year reaches the date when the dialog closes.
  requestor->date_year_edit->EvLButtonDown(0, wxPoint(1, 1));
  for (unsigned key : {'2', '0', '1', '2'}) requestor->date_year_edit->EvKeyDown(key);
  EXPECT_EQ(date, ymd(2008, 6, 15));
  EXPECT_TRUE(requestor->CloseWindow(1));
  EXPECT_EQ(date, ymd(2012, 6, 15));
}

TEST_F(Requestor, NoDateEmptiesTheDateAndAMonthThenStartsFromTheCurrentYear)
{
  std::tm noon{};
  noon.tm_year = 2013 - 1900;
  noon.tm_mon = 4;
  noon.tm_mday = 20;
  noon.tm_hour = 12;
  platform::set_clock(std::mktime(&noon));

  open(ymd(2000, 1, 31));
  EXPECT_FALSE(shown(id::no_date));  // not without style bit 8
  open(ymd(2000, 1, 31), 8);
  ASSERT_TRUE(shown(id::no_date));
  press(id::no_date);
  EXPECT_EQ(date.date_num, 0);
  EXPECT_EQ(requestor->get_date_text(), "No date");
  EXPECT_EQ(shown_days(*requestor), std::vector<int>(42, 0));
  EXPECT_EQ(requestor->date_year_edit->edit_field.value_text(), "2013");
  // Closing keeps the date empty, also after a year step.
  press(id::year_plus_1);
  EXPECT_TRUE(requestor->CanClose());
  EXPECT_EQ(date.date_num, 0);

  press(id::first_month + 2);
  EXPECT_EQ(date, ymd(2014, 3, 1));
  EXPECT_EQ(shown_days(*requestor), grid(2014, 3));

  // Opened on the empty date, the requestor starts from the current year as well.
  open(WREN::Date(0, 0, WREN::D_YMD, WREN::D_default_styles, '/'), 8);
  EXPECT_EQ(requestor->get_date_text(), "No date");
  EXPECT_TRUE(requestor->CanClose());
  EXPECT_EQ(date.date_num, 0);
  press(id::first_month + 6);
  EXPECT_EQ(date, ymd(2013, 7, 1));
  platform::reset_clock();
}

TEST_F(Requestor, ADateWithoutAYearHidesTheYearControls)
{
  WREN::Date month_day = ymd(0, 3, 10);
  month_day.ordering = WREN::D_MD;
  open(month_day);
  for (int control : {id::year_bar, id::year_label, id::year_plus_1, id::year_minus_1, id::year_plus_10,
                      id::year_minus_10, id::date_text})
    EXPECT_FALSE(shown(control)) << control;
  EXPECT_TRUE(shown(id::first_month));
  press(id::first_month + 1);
  press(id::first_day + JIV::first_weekday(0, 2));  // the cell of the 2nd
  EXPECT_EQ(date.date_num, 31 + 2);
  EXPECT_EQ(date.ordering, WREN::D_MD);
}

TEST_F(Requestor, TheTemplatePassesTheLint)
{
  open(ymd(2000, 1, 1), 8);
  EXPECT_EQ(requestor->template_problems(), std::vector<std::string>{});
  EXPECT_EQ(platform::gui::lint_template(JIV::date_requestor_template(), requestor->expected_controls()),
            std::vector<std::string>{});
  EXPECT_EQ(requestor->form_window().lint_sizes(), std::vector<std::string>{});
}

// The date button runs the requestor through the modal runner; the script plays the user.
class DateButton : public ::testing::Test {
 protected:
  using Script = std::function<int(wxDialog&)>;
  void run(Script script)
  {
    before = platform::gui::set_modal_runner(std::move(script));
    control_form::press(form.control(push));
    platform::gui::set_modal_runner(before);
  }
  static void press_in(wxDialog& dialog, int control) { control_form::press(dialog.FindWindow(control)); }

  Form form;
  platform::gui::Modal_runner before;
  WREN::Date date = ymd(2000, 1, 31);
};

TEST_F(DateButton, ShowsTheDateAndTakesTheChoices)
{
  new JIV_date_button(date, &form, layout(push));
  form.SetupWindow();
  EXPECT_EQ(form.control(push)->GetLabel(), "2000/1/31");
  std::string title;
  run([&](wxDialog& dialog) {
    title = dialog.GetTitle().ToStdString();
    press_in(dialog, id::first_month + 1);
    press_in(dialog, wxID_OK);
    return static_cast<int>(wxID_OK);
  });
  EXPECT_EQ(title, "Enter date");
  EXPECT_EQ(date, ymd(2000, 2, 29));
  EXPECT_EQ(form.control(push)->GetLabel(), "2000/2/29");
  EXPECT_TRUE(form.modified);
  EXPECT_EQ(form.commands, std::vector<unsigned>{push});
}

TEST_F(DateButton, CancelKeepsTheDateYetMarksTheForm)
{
  new JIV_date_button(date, &form, layout(push, "", 8));
  form.SetupWindow();
  run([&](wxDialog& dialog) {
    EXPECT_TRUE(dialog.FindWindow(id::no_date)->IsShown());
    press_in(dialog, wxID_CANCEL);
    return static_cast<int>(wxID_CANCEL);
  });
  EXPECT_EQ(date, ymd(2000, 1, 31));
  EXPECT_TRUE(form.modified);

  run([&](wxDialog& dialog) {
    press_in(dialog, id::no_date);
    return static_cast<int>(wxID_OK);
  });
  EXPECT_EQ(form.control(push)->GetLabel(), "No date");
}

}  // namespace
