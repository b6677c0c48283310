/*
 * Lays out a calendar dialog as a constant table of template items, binds control objects to them,
 * and edits a caller's date in place. The working state is year, month and dom: button_clicked
 * turns a control id into choose_day, choose_month, step_year or no_date, which change that state,
 * bring the text and the day buttons into line and write the bound date. Month 0 stands for "no
 * date", so the code tests the month, not the year, for emptiness. The month and day ids are runs
 * of consecutive numbers, and the table, the constructor and the click handling must count them
 * alike.
 */
#include "wren/jiv/date_requestor.h"

#include <wx/event.h>
#include <wx/window.h>

#include <algorithm>

#include "platform/gui/text.h"
#include "wren/jiv/edit.h"
#include "wren/jiv/edit_bar.h"

using platform::gui::Control_kind;
using platform::gui::Dialog_template;
using platform::gui::Template_item;
namespace id = JIV::date_requestor_id;

namespace {

constexpr Control_kind button = Control_kind::push_button;
constexpr Control_kind heading = Control_kind::static_text;
constexpr Control_kind drawn = Control_kind::owner_drawn;
constexpr unsigned small = platform::gui::item_style::small_button;

// Twelve month buttons in four rows of three at the left; under them the year label, the
// year row ("<<", "<", the year bar, ">", ">>") and the date text. At the right the
// weekday headings over six rows of seven day buttons. "No Date" and OK, Cancel and Help
// along the bottom.
constexpr int month_x[3] = {4, 42, 80};
constexpr int month_y[4] = {4, 20, 36, 52};
constexpr int month_width = 36;
constexpr int calendar_x = 124;
constexpr int cell_step_x = 28;
constexpr int cell_width = 26;
constexpr int calendar_y = 16;
constexpr int cell_step_y = 16;
constexpr int row_height = 14;

// Months count from 1: May (5) has index 4, so column 4 % 3 = 1 and row 4 / 3 = 1, which puts it
// at x 42, y 20.
constexpr Template_item month_item(int m, const char* text)
{
  return {id::first_month + m - 1, button,      0,          text, month_x[(m - 1) % 3],
          month_y[(m - 1) / 3],    month_width, row_height, 0,    small};
}

// Cells count from 1, row by row: cell 10 has index 9, so column 2 and row 1, at x 124 + 2 * 28 =
// 180 and y 16 + 16 = 32. The text is empty because arrange_day_buttons writes the numbers.
constexpr Template_item day_item(int cell)
{
  return {id::first_day + cell - 1,
          button,
          0,
          "",
          calendar_x + ((cell - 1) % 7) * cell_step_x,
          calendar_y + ((cell - 1) / 7) * cell_step_y,
          cell_width,
          row_height,
          0,
          small};
}

// The 3 added to x is taken off the width, so a heading ends level with the buttons below it:
// column 2 runs from 183 to 206, and its day buttons from 180 to 206.
constexpr Template_item heading_item(int id_, int column, const char* text)
{
  return {id_, heading, 0, text, calendar_x + column * cell_step_x + 3, 5, cell_width - 3, 9, 0};
}

constexpr Template_item requestor_items[] = {
    month_item(1, "Jan"),
    month_item(2, "Feb"),
    month_item(3, "Mar"),
    month_item(4, "Apr"),
    month_item(5, "May"),
    month_item(6, "Jun"),
    month_item(7, "Jul"),
    month_item(8, "Aug"),
    month_item(9, "Spt"),
    month_item(10, "Oct"),
    month_item(11, "Nov"),
    month_item(12, "Dec"),
    {id::year_label, drawn, 0, "Year", 4, 72, 112, 10, 0},
    {id::year_minus_10, button, 0, "<<", 4, 86, 16, row_height, 0, small},
    {id::year_minus_1, button, 0, "<", 22, 86, 14, row_height, 0, small},
    {id::year_bar, drawn, 0, "", 38, 86, 44, 12, 0},
    {id::year_plus_1, button, 0, ">", 84, 86, 14, row_height, 0, small},
    {id::year_plus_10, button, 0, ">>", 100, 86, 16, row_height, 0, small},
    {id::date_text, Control_kind::edit, 0, "", 4, 104, 112, 12, 0},
    heading_item(id::sunday_heading, 0, "Sun"),
    heading_item(id::monday_heading, 1, "Mon"),
    heading_item(id::monday_heading + 1, 2, "Tue"),
    heading_item(id::monday_heading + 2, 3, "Wed"),
    heading_item(id::monday_heading + 3, 4, "Thr"),
    heading_item(id::monday_heading + 4, 5, "Fri"),
    heading_item(id::monday_heading + 5, 6, "Sat"),
    day_item(1),
    day_item(2),
    day_item(3),
    day_item(4),
    day_item(5),
    day_item(6),
    day_item(7),
    day_item(8),
    day_item(9),
    day_item(10),
    day_item(11),
    day_item(12),
    day_item(13),
    day_item(14),
    day_item(15),
    day_item(16),
    day_item(17),
    day_item(18),
    day_item(19),
    day_item(20),
    day_item(21),
    day_item(22),
    day_item(23),
    day_item(24),
    day_item(25),
    day_item(26),
    day_item(27),
    day_item(28),
    day_item(29),
    day_item(30),
    day_item(31),
    day_item(32),
    day_item(33),
    day_item(34),
    day_item(35),
    day_item(36),
    day_item(37),
    day_item(38),
    day_item(39),
    day_item(40),
    day_item(41),
    day_item(42),
    {id::no_date, button, 0, "No Date", 4, 124, 50, row_height, 0},
    {1, button, 0, "OK", 182, 124, 44, row_height, 0},
    {2, button, 0, "Cancel", 228, 124, 44, row_height, 0},
    {9, button, 0, "Help", 274, 124, 44, row_height, 0},
};

// The size follows from the items: cell 42 and Help both end at x 318 and the bottom row at y 124
// + 14 = 138, which leaves a margin of 4. A wider column or another row needs a larger form here.
constexpr Dialog_template requestor_template{id::dialog, "Date selector", 322, 142, requestor_items};

// The id is narrowed to 16 bits, which holds the ids passed here, 2101 to 2172.
JIV_layout control_layout(int control_id, const char* caption, std::uint32_t styles = 0)
{
  return JIV_layout(static_cast<std::int16_t>(control_id), 0, 0, 0, 0, 0, caption, nullptr, styles, 0);
}

// The constructor calls this among its member initialisers, before its body runs, so the date
// phrases are set up here if nothing has done it yet.
const char* year_word()
{
  if (!WREN::date_phrases_setup) WREN::date_setup_phrases();
  return WREN::date_L_Year;
}

wxWindow* host_of(JIV_form_dialog* form)
{
  return form ? form->host_window() : nullptr;
}

// The parts of a date: its year, month and day of the month; no month and no day for the
// empty date.
void parts_of(const WREN::Date& date, std::int16_t& year, std::uint8_t& month, std::uint8_t& dom)
{
  if (date.date_num == 0) {
    year = 0;
    month = 0;
    dom = 0;
    return;
  }
  int y = 0, m = 0, d = 0;
  date.gregorian(y, m, d);
  year = static_cast<std::int16_t>(y);
  month = static_cast<std::uint8_t>(m);
  // The clamp keeps the narrowing from wrapping: a day of 256 would otherwise become 0, the value
  // that means no day.
  dom = static_cast<std::uint8_t>(std::clamp(d, 0, 255));
}

}  // namespace

namespace JIV {

const Dialog_template& date_requestor_template()
{
  return requestor_template;
}

const platform::gui::Dialog_templates& date_requestor_templates()
{
  // Built at the first call and kept for the rest of the run, so the reference stays good for each
  // dialog made from it.
  static const platform::gui::Dialog_templates module{&requestor_template};
  return module;
}

int first_weekday(std::int16_t year, std::uint8_t month)
{
  // Month 0 is read as January, so that a real date is built even while no month is chosen.
  return WREN::Date(year, month == 0 ? 1u : month, 1u, WREN::D_YMD, WREN::D_default_styles, '/')
      .day_of_week();
}

int calendar_day(std::int16_t year, std::uint8_t month, int cell)
{
  // The range test comes first, so month 0 never reaches the calculation. January 2000 began on a
  // Saturday (7): cell 7 gives 7 - 7 + 1 = 1, cell 37 gives 31, while cell 6 gives 0 and cell 38
  // gives 32, both outside the month. Such a month is why the grid needs a sixth row.
  if (month < 1 || month > 12 || cell < 1 || cell > 42) return 0;
  const int day = cell - first_weekday(year, month) + 1;
  return day >= 1 && day <= WREN::date_days_in_month(year, month) ? day : 0;
}

}  // namespace JIV

// ---------------------------------------------------------------- JIV_date_requestor

JIV_date_requestor::JIV_date_requestor(WREN::Date& date, const char* title, unsigned long style,
                                       JIV_form_dialog* parent_form)
    : JIV_form_dialog(
          host_of(parent_form),
          JIV_dialog_layout{id::dialog, 0, 0, 0, 0, title, nullptr, static_cast<std::uint32_t>(style)},
          JIV::date_requestor_templates()),
      date(date),
      valid(year, "", 0, 0, 9999, 0, 9999, year_word(), nullptr, year_word())
{
  parts_of(date, year, month, dom);
  if (month == 0) year = empty_year();
  // valid was built among the initialisers, while year was still 0, so its default is set again
  // now that the starting year is known.
  valid.default_value = year;

  for (int m = 1; m <= 12; ++m)
    month_buttons[m - 1] =
        new JIV_button(this, control_layout(id::first_month + m - 1, WREN::date_month_abbrev(m)));
  year_step_buttons[0] = new JIV_button(this, control_layout(id::year_minus_10, "<<"));
  year_step_buttons[1] = new JIV_button(this, control_layout(id::year_minus_1, " <"));
  year_step_buttons[2] = new JIV_button(this, control_layout(id::year_plus_1, "> "));
  year_step_buttons[3] = new JIV_button(this, control_layout(id::year_plus_10, ">>"));
  year_label = new JIV_label(this, control_layout(id::year_label, year_word()));
  // No clear button: a year is never cleared to 0.
  date_year_edit = new JIV::Int_bar(valid, general_enabled, this,
                                    control_layout(id::year_bar, "", JIV::bar_style::no_clear_button));
  date_string_output = new JIV_text_edit(date_string, this, control_layout(id::date_text, "", 1));
  nodate_button = new JIV_button(this, control_layout(id::no_date, "No Date"));
  for (int k = 1; k <= 42; ++k)
    date_DOM_buttons[k - 1] = new JIV_button(this, control_layout(id::first_day + k - 1, ""));
  set_caption(title);
}

// The controls are not deleted here: JIV_dialog's destructor deletes those it has adopted.
JIV_date_requestor::~JIV_date_requestor() = default;

// Relies on the order of the enumerators: an ordering with a year must stand before D_MD, and one
// without a year at or after it.
bool JIV_date_requestor::has_year() const
{
  return date.ordering < WREN::D_MD;
}

std::int16_t JIV_date_requestor::empty_year() const
{
  if (!has_year() || date.is_relative()) return 0;
  return static_cast<std::int16_t>(WREN::Date().get_year());
}

// Without a month the day stays 0. Otherwise the lower bound turns that 0 into 1 when a first
// month is chosen, and the upper bound cuts 31 to 30 for April.
void JIV_date_requestor::keep_day_in_month()
{
  if (month < 1 || month > 12) return;
  dom = static_cast<std::uint8_t>(std::clamp<int>(dom, 1, WREN::date_days_in_month(year, month)));
}

void JIV_date_requestor::show_date_text()
{
  if (holds_no_date()) {
    date_string = WREN::NO_DATE.text_string();
  } else {
    // The text is built from the working parts in year, month, day order, whatever ordering the
    // bound date has, so it can differ from what the date button shows.
    date_string = WREN::Date(year, month, dom, WREN::D_YMD, WREN::D_M | WREN::D_YYYY, '/').text_string();
  }
  if (date_string_output) date_string_output->update();
}

void JIV_date_requestor::store_date()
{
  if (holds_no_date()) {
    // Only date_num is cleared; the date keeps its ordering, which has_year still reads.
    date.date_num = 0;
  } else {
    date.set(year, month, dom);
  }
  set_modified(true);
}

void JIV_date_requestor::arrange_day_buttons()
{
  for (int k = 1; k <= 42; ++k) {
    wxWindow* window = date_DOM_buttons[k - 1] ? date_DOM_buttons[k - 1]->get_window() : nullptr;
    if (!window) continue;
    const int day = JIV::calendar_day(year, month, k);
    // A hidden button keeps its old number, which does no harm because the label is set again
    // before the button is next shown. With month 0 each cell gives day 0, so the whole grid
    // disappears.
    if (day != 0) window->SetLabel(std::to_string(day));
    window->Show(day != 0);
  }
}

// Month and year stay as they are, so the grid needs no new arrangement, and calendar_day returns
// only days of the month, so no clamp is needed either.
void JIV_date_requestor::choose_day(int cell)
{
  const int day = JIV::calendar_day(year, month, cell);
  if (day == 0) return;
  dom = static_cast<std::uint8_t>(day);
  show_date_text();
  store_date();
}

void JIV_date_requestor::choose_month(std::uint8_t new_month)
{
  if (new_month < 1 || new_month > 12) return;
  // From here on the requestor holds a date. The day must be fitted to the new month before the
  // text is built and the date stored, since both use dom as it stands.
  month = new_month;
  keep_day_in_month();
  show_date_text();
  arrange_day_buttons();
  store_date();
}

// Sets no year itself: year already holds the new value when this runs. With month 0 the clamp
// does nothing and store_date writes the empty date again.
void JIV_date_requestor::year_change()
{
  keep_day_in_month();
  show_date_text();
  arrange_day_buttons();
  store_date();
}

void JIV_date_requestor::step_year(std::int16_t years)
{
  year = static_cast<std::int16_t>(year + years);
  // The year changed in code and not in the bar, so the bar has to be told to show it.
  if (date_year_edit) date_year_edit->update();
  year_change();
}

void JIV_date_requestor::no_date()
{
  date.date_num = 0;
  // Goes back to the state of a requestor opened on an empty date. Month 0 must be set before the
  // two calls below, which read it to show the no-date text and hide the grid.
  year = empty_year();
  month = 0;
  dom = 0;
  if (date_year_edit) date_year_edit->update();
  show_date_text();
  arrange_day_buttons();
  set_modified(true);
}

// show_page calls this at the end of the form's set-up, so it also fills the text and the grid for
// the first time.
void JIV_date_requestor::show_hide_controls()
{
  if (wxWindow* w = nodate_button->get_window()) w->Show((styles & 8) != 0);
  const bool with_year = has_year();
  // The three controls have different types, so the casts give the list one common element type.
  for (JIV_control_enhancements* c : {static_cast<JIV_control_enhancements*>(date_year_edit),
                                      static_cast<JIV_control_enhancements*>(year_label),
                                      static_cast<JIV_control_enhancements*>(date_string_output)})
    if (wxWindow* w = c->get_window()) w->Show(with_year);
  for (JIV_button* step : year_step_buttons)
    if (wxWindow* w = step->get_window()) w->Show(with_year);
  arrange_day_buttons();
  year_change();
}

// CloseWindow calls this after the controls were judged and before the run ends. It is called for
// Cancel too, where the controls are not judged.
bool JIV_date_requestor::CanClose()
{
  year_change();
  return true;
}

void JIV_date_requestor::button_clicked(wxCommandEvent& event)
{
  const int control = platform::gui::template_id_of(event.GetId());
  // Ids become numbers from 1: 2131 is cell 1 and 2140 is cell 10; in the same way 2105 is month 5
  // below.
  if (control >= id::first_day && control < id::first_day + 42) {
    choose_day(control - id::first_day + 1);
    return;
  }
  if (control >= id::first_month && control < id::first_month + 12) {
    choose_month(static_cast<std::uint8_t>(control - id::first_month + 1));
    return;
  }
  switch (control) {
    case id::no_date:
      no_date();
      return;
    case id::year_plus_1:
      step_year(1);
      return;
    case id::year_plus_10:
      step_year(10);
      return;
    case id::year_minus_1:
      step_year(-1);
      return;
    case id::year_minus_10:
      step_year(-10);
      return;
  }
  // OK, Cancel and Help are left to the base class, which closes the dialog or shows the help;
  // without this call they would do nothing.
  JIV_form_dialog::button_clicked(event);
}

// ---------------------------------------------------------------- JIV_date_button

JIV_date_button::JIV_date_button(WREN::Date& date, JIV_form_dialog* parent_form, const JIV_layout& layout)
    : JIV_button(parent_form, layout, {Control_kind::push_button}), date(date)
{
}

void JIV_date_button::SetupWindow()
{
  // The base set-up goes first, so that the date's text is the label that remains.
  JIV_button::SetupWindow();
  update();
}

void JIV_date_button::update()
{
  if (control_window) control_window->SetLabel(platform::gui::to_wx(date.text_string()));
}

void JIV_date_button::clicked()
{
  {
    // The inner block destroys the requestor before the button is updated and the form's
    // process_command runs, so that code never meets a calendar still standing.
    JIV_date_requestor requestor(date, "Enter date", styles, parent_form);
    requestor.execute();
  }
  update();
  set_modified(true);
  if (parent_form) parent_form->process_command(static_cast<unsigned>(control_ID));
}
