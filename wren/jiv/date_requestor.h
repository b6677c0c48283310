#pragma once
// Dates on buttons and the calendar dialog that edits them.
//
// JIV_date_button shows a date's text (in the date's own ordering, styles and separator;
// "No date" for the empty date); a click opens JIV_date_requestor on the date, modally.
// The requestor is a small calendar: twelve month buttons, a grid of 42 day buttons under
// the weekday headings (Sunday first), the year with steps of one and ten and a year bar
// to type it in, the chosen date as text, and, where the field allows it (style bit 8),
// "No Date". Every choice writes the bound date at once; there is no copy to fall back
// to, so Cancel keeps what was chosen, and the date button marks its form modified
// whichever way the requestor closed.
//
// The day of the month always stays within the chosen month: from 31 January, choosing
// February gives 28 or 29 February, and stepping the year from 29 February 2000 gives
// 28 February 2001. Dates whose ordering has no year (orderings 7 and above: month and
// day of any year) hide the year controls; their year stays 0.
//
// While the requestor holds no date (it was opened on the empty date, or "No Date" was
// pressed) no month is chosen and no day buttons show; the year then starts from the
// current year (the project clock), or 0 for dates without a year and for relative dates.
// Steps and a typed year change only the year shown until a month is chosen, and closing
// keeps the date empty. Choosing a month then gives its first day.
//
// The dialog's template (id 2100) is the library's own: date_requestor_template().
#include <cstdint>
#include <string>

#include "platform/gui/dialog_template.h"
#include "wren/datetime/date.h"
#include "wren/jiv/button.h"
#include "wren/jiv/dialog.h"
#include "wren/valid_values.h"

class JIV_text_edit;

namespace JIV {

class Int_bar;

// The control ids of the date requestor's template.
namespace date_requestor_id {
inline constexpr int dialog = 2100;
inline constexpr int first_month = 2101;  // to 2112 for December
inline constexpr int date_text = 2114;
inline constexpr int no_date = 2115;
inline constexpr int year_plus_1 = 2116;
inline constexpr int year_minus_1 = 2117;
inline constexpr int year_plus_10 = 2118;
inline constexpr int year_minus_10 = 2119;
inline constexpr int year_label = 2120;
inline constexpr int year_bar = 2121;
inline constexpr int first_day = 2131;       // to 2172 for cell 42
inline constexpr int monday_heading = 2173;  // to 2178 for Saturday
inline constexpr int sunday_heading = 2179;
}  // namespace date_requestor_id

const platform::gui::Dialog_template& date_requestor_template();
// A module that holds the requestor's template.
const platform::gui::Dialog_templates& date_requestor_templates();

// The weekday of the first day of the month, 1 for Sunday to 7 for Saturday.
int first_weekday(std::int16_t year, std::uint8_t month);
// The day of the month in cell 1 to 42 of the month's grid (seven cells to a row, Sunday
// first): cell k holds day k - w + 1, w the weekday of the first; 0 for a cell outside the
// month, and for every cell of month 0.
int calendar_day(std::int16_t year, std::uint8_t month, int cell);

}  // namespace JIV

class JIV_date_requestor : public JIV_form_dialog {
 public:
  // A dialog on the date, titled `title`, owned by the parent form's window (none without
  // a parent form). `style` bit 8 offers "No Date".
  JIV_date_requestor(WREN::Date& date, const char* title, unsigned long style, JIV_form_dialog* parent_form);
  ~JIV_date_requestor() override;

  // "No Date" only with style bit 8; the year controls and the date text only for dates
  // whose ordering has a year; then the day buttons are arranged and the year taken over.
  void show_hide_controls() override;
  // Takes over the year typed in the year bar; always true.
  bool CanClose() override;

  // What the buttons do.
  // Day cell 1 to 42: the day of that cell; nothing for a cell outside the month.
  void choose_day(int cell);
  // Month 1 to 12; the day is kept within the month.
  void choose_month(std::uint8_t new_month);
  // Adds the years (1, 10, -1, -10), shows them in the year bar, then year_change().
  void step_year(std::int16_t years);
  // The date becomes empty.
  void no_date();
  // Takes over `year`: the day is kept within the month, the text and the day buttons
  // follow and the date is set (an empty date stays empty).
  void year_change();
  // Shows the cells of the month's days with their numbers and hides the others.
  void arrange_day_buttons();

  // The text the date field shows.
  const std::string& get_date_text() const { return date_string; }
  // True while the requestor holds no date (see above).
  bool holds_no_date() const { return month == 0; }

  WREN::Date& date;
  std::int16_t year = 0;
  std::uint8_t month = 0;
  std::uint8_t dom = 0;         // day of the month
  bool general_enabled = true;  // the year bar is never greyed
  WREN_valid_int16 valid;       // the year, 0 to 9999
  std::string date_string;

  JIV_text_edit* date_string_output = nullptr;
  JIV::Int_bar* date_year_edit = nullptr;
  JIV_button* nodate_button = nullptr;
  JIV_button* date_DOM_buttons[42] = {};
  JIV_button* month_buttons[12] = {};
  JIV_button* year_step_buttons[4] = {};  // -10, -1, +1, +10
  JIV_label* year_label = nullptr;

 protected:
  void button_clicked(wxCommandEvent& event) override;

 private:
  bool has_year() const;
  // The year the requestor starts from when it holds no date.
  std::int16_t empty_year() const;
  void keep_day_in_month();
  void show_date_text();
  void store_date();
};

class JIV_date_button : public JIV_button {
 public:
  // The template's push button of the layout's id, showing `date`.
  JIV_date_button(WREN::Date& date, JIV_form_dialog* parent_form, const JIV_layout& layout);

  // The button's set-up, then update().
  void SetupWindow() override;
  // The button shows the date's text.
  void update() override;
  // Runs the requestor ("Enter date", with the button's styles and form) modally; then,
  // whatever its result, shows the date, marks the form modified and passes the button's
  // id to the form's process_command.
  void clicked() override;

  WREN::Date& date;
};
