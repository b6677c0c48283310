/*
 * Edits the date of a crop operation in place, either as days from a growth stage or as a day in a
 * year counted from sowing. A click on the button copies the date, runs the modal dialog or the
 * calendar on the original, then compares the two to decide whether the form was modified. Inside
 * the dialog the radios set the kind and a separate year choice. update_date() folds that choice
 * into the date's number, and show_hide_controls() calls it first, so the visible controls follow
 * the updated date. Closing folds the year in once more. Number bars with a value in error hold
 * the focus once through the shared error reports.
 */
#include "agrotope/windows/editors/management_sync_dialog.h"

#include <wx/button.h>
#include <wx/event.h>

#include <cstdlib>
#include <sstream>
#include <string>

#include "platform/gui/form_panel.h"
#include "platform/gui/text.h"
#include "wren/jiv/date_requestor.h"
#include "wren/jiv/edit.h"
#include "wren/jiv/edit_bar.h"

using platform::gui::Control_kind;
using platform::gui::Dialog_template;
using platform::gui::Template_item;
namespace S = management_sync;

namespace {

constexpr Control_kind button = Control_kind::push_button;
constexpr Control_kind radio = Control_kind::radio_button;
constexpr Control_kind drawn = Control_kind::owner_drawn;

// The growth stages in a frame at the left, with the offset above them; the relative date
// and its year choice at the right, the actual date below them. The kind radios form one
// group (1) and the year choice another (2); each group's buttons follow one another.
constexpr Template_item sync_items[] = {
    {S::pheno_sync_label, drawn, 0, "Synchronization", 4, 4, 252, 12},
    {S::offset_edit, drawn, 0, "", 4, 20, 56, 14},
    {S::days_label, drawn, 0, "Days", 64, 21, 56, 12},
    {S::frame, Control_kind::group_box, 0, "Growth stage or date", 4, 38, 124, 126},
    {S::before_planting_radio, radio, 0, "before planting", 10, 50, 114, 10, 1},
    {S::after_planting_radio, radio, 0, "after planting", 10, 63, 114, 10, 1},
    {S::after_emergence_radio, radio, 0, "after emergence", 10, 76, 114, 10, 1},
    {S::after_flowering_radio, radio, 0, "after flowering", 10, 89, 114, 10, 1},
    {S::after_grain_filling_radio, radio, 0, "after grain filling", 10, 102, 114, 10, 1},
    {S::after_maturity_radio, radio, 0, "after maturity", 10, 115, 114, 10, 1},
    {S::after_harvest_radio, radio, 0, "after harvest", 10, 128, 114, 10, 1},
    {S::relative_date_radio, radio, 0, "relative date", 10, 141, 114, 10, 1},
    {S::actual_date_radio, radio, 0, "actual date", 10, 151, 114, 10, 1},
    {S::rel_date_button, button, 0, "relative date", 134, 40, 122, 14},
    {S::planting_year_radio, radio, 0, "Sowing year", 140, 60, 116, 10, 2},
    {S::first_year_radio, radio, 0, "First year after sowing", 140, 73, 116, 10, 2},
    {S::nth_year_after_radio, radio, 0, "Nth year after sowing", 140, 86, 116, 10, 2},
    {S::nth_year_before_radio, radio, 0, "Nth year before sowing", 140, 99, 116, 10, 2},
    {S::nth_year_from_edit, drawn, 0, "", 140, 113, 56, 14},
    {S::actual_date_button, button, 0, "actual date", 134, 148, 122, 14},
    {1, button, 0, "OK", 4, 172, 60, 14},
    {2, button, 0, "Cancel", 68, 172, 60, 14},
    {9, button, 0, "Help", 196, 172, 60, 14},
};

constexpr Dialog_template sync_template{S::dialog, "Synchronization", 260, 190, sync_items};

const JIV_dialog_layout_translating LO_SyncronizationDialog = {
    S::dialog, 0, 0, 0, 0, S::caption_phrase, "phensyncbttn.html", 0};

constexpr std::uint32_t int_bar_styles = 0x1100;

// The id is narrowed to 16 bits, which the template's ids (at most 2233) fit. The phrase number
// takes the place of the caption text that the untranslated variant below passes.
JIV_static_no_rows_cols_toggle_layout_translating radio_layout(int id, std::int32_t phrase_number)
{
  return {static_cast<std::int16_t>(id), 0, 0, 0, phrase_number, nullptr, 0, 0};
}

JIV_static_no_rows_cols_toggle_layout untranslated_radio_layout(int id)
{
  return {static_cast<std::int16_t>(id), 0, 0, 0, "", nullptr, 0, 0};
}

// The growth-stage radios in the order they are made, with their kinds.
constexpr std::pair<int, phenologic_syncs> stage_radios[] = {
    {S::before_planting_radio, BEFORE_PLANTING}, {S::after_planting_radio, AFTER_PLANTING},
    {S::after_emergence_radio, AFTER_EMERGENCE}, {S::after_grain_filling_radio, AFTER_GRAIN_FILLING},
    {S::after_flowering_radio, AFTER_FLOWERING}, {S::after_maturity_radio, AFTER_MATURITY},
    {S::after_harvest_radio, AFTER_HARVEST},
};

// The date with year `year` (negative: before sowing) and its own day of year.
void set_year_keeping_day(WREN::Date& date, int year)
{
  // The day is read before date_num is overwritten, because both live in that one number:
  // thousands hold the year, the rest the day of year, and the sign applies to the whole. Day 120
  // in year 1 becomes 1120, and day 45 two years before sowing becomes -(2 * 1000 + 45) = -2045.
  // Year 0 leaves just the day, so zero years before sowing equals the sowing year.
  const int day = date.get_DOY();
  const int magnitude = std::abs(year) * 1000 + day;
  date.date_num = year < 0 ? -magnitude : magnitude;
}

// Compares only what makes up the date itself. The ordering, styles and separator are left out
// because update_date() rewrites them for display, and that alone must not count as a change by
// the user.
bool same_date(const date_phenologic_syncronization& a, const date_phenologic_syncronization& b)
{
  return a.date_num == b.date_num && a.days_offset == b.days_offset && a.sync == b.sync;
}

}  // namespace

// Looks the window up among the watched bars; a null window or one that was not registered may be
// left freely. Only the latest report is remembered, so an error reported on a second bar replaces
// the first, and the first bar would then be reported again even with an unchanged value.
bool Management_error_reports::let_go(wxWindow* left)
{
  for (auto& [bar, number] : numbers) {
    if (bar != left || !left) continue;
    std::ostringstream row;
    const Validation_status status = number->validate(row);
    // Statuses from error_low_status to error_high_status, both included, hold the focus; others
    // let it go. A value that has been corrected also clears the memory, so typing the same wrong
    // value again later is reported anew.
    if (status < error_low_status || status > error_high_status) {
      if (reported_bar == bar) reported_bar = nullptr;
      return true;
    }
    // The validation row stands for the value: the same bar with the same row has already been
    // reported, so the user is not trapped. A different wrong value gives a new report.
    if (reported_bar == bar && reported_row == row.str()) return true;
    reported_bar = bar;
    reported_row = row.str();
    // The message is posted to run after the current focus event instead of being shown in the
    // middle of it. The lambda keeps a pointer to the number, so the number must live as long as
    // the bar's window.
    WREN_valid_number* shown = number;
    bar->CallAfter([shown] { JIV_show_validation_message(*shown); });
    return false;
  }
  return true;
}

const platform::gui::Dialog_templates& management_sync::templates()
{
  // Built on the first call and kept for the rest of the run, so callers may hold the returned
  // reference.
  static const platform::gui::Dialog_templates module{&sync_template};
  return module;
}

// ---------------------------------------------------------------- SyncronizationDialog

SyncronizationDialog::SyncronizationDialog(date_phenologic_syncronization& date, bool i_actual_permitted,
                                           bool& i_modified, wxWindow* parent)
    : JIV_form_dialog(parent, LO_SyncronizationDialog, S::templates()),
      date_phen_sync(date),
      valid(date.days_offset, "", date.days_offset, 0, 1000, 0, 1000, nullptr),
      v_year_from_planting(year_from_planting, "", 0, 0, 100, 0, 10000, nullptr),
      modified(i_modified),
      actual_permitted(i_actual_permitted)
{
  const JIV_static_layout_translating actual_layout = {S::actual_date_button,         0,       0, 0, 0, 0,
                                                       phrase::mgmt_sync_actual_date, nullptr, 0, 0};
  const JIV_static_layout_translating relative_layout = {
      S::rel_date_button, 0, 0, 0, 0, 0, phrase::mgmt_sync_relative_date, nullptr, 0, 0};
  new JIV_radio_button(date.sync, ACTUAL_DATE, this,
                       radio_layout(S::actual_date_radio, phrase::mgmt_sync_actual_date));
  actual_date_button = new JIV_date_button(date, this, actual_layout);
  new JIV_radio_button(date.sync, RELATIVE_DATE, this,
                       radio_layout(S::relative_date_radio, phrase::mgmt_sync_relative_date));
  rel_date_button = new JIV_date_button(date, this, relative_layout);
  new JIV_radio_button(year_from_planting_selection, PLANTING_YEAR, this,
                       untranslated_radio_layout(S::planting_year_radio));
  new JIV_radio_button(year_from_planting_selection, FIRST_YEAR_AFTER_PLANTING, this,
                       untranslated_radio_layout(S::first_year_radio));
  new JIV_radio_button(year_from_planting_selection, NTH_YEAR_AFTER_PLANTING, this,
                       untranslated_radio_layout(S::nth_year_after_radio));
  new JIV_radio_button(year_from_planting_selection, NTH_YEAR_BEFORE_PLANTING, this,
                       untranslated_radio_layout(S::nth_year_before_radio));
  const JIV_static_edit_layout year_layout = {S::nth_year_from_edit, 0, 0, 0, 0, nullptr, int_bar_styles, 0};
  auto* year_bar = new JIV::Int_bar(v_year_from_planting, JIV::common_enabled, this, year_layout);
  // Registered under the bar's own window, since that is the pointer let_go() compares with the
  // control being left.
  error_reports.watch(year_bar->get_window(), v_year_from_planting);
  const JIV_static_layout_translating sync_label = {S::pheno_sync_label, 0,       0, 0, 0, 0,
                                                    S::caption_phrase,   nullptr, 0, 0};
  new JIV_label(this, sync_label);
  const JIV_static_edit_layout offset_layout = {S::offset_edit, 0, 0, 0, 0, nullptr, int_bar_styles, 0};
  offset_edit = new JIV::Int_bar(valid, JIV::common_enabled, this, offset_layout);
  error_reports.watch(offset_edit->get_window(), valid);
  const JIV_static_layout_translating days = {S::days_label, 0, 0, 0, 0, 0, S::days_phrase, nullptr, 0, 0};
  new JIV_label(this, days);
  // The captions are looked up by kind, not by position: the table lists grain filling before
  // flowering, unlike the template, so its index would not serve.
  for (const auto& [id, kind] : stage_radios)
    new JIV_radio_button(date.sync, kind, this, radio_layout(id, phenologic_sync_strings[kind]));

  // The year of a relative date, split into the choice and the number of years.
  const int year = date.sync == RELATIVE_DATE ? date.get_year() : 0;
  // Reverses set_year_keeping_day(): -2045 gives "Nth year before" with 2, 120 the sowing year,
  // 1120 the first year after, and 3120 "Nth year after" with 3. The sign is tested first, as it
  // alone tells before from after. Growth stages and actual dates count as year 0, so switching
  // one to a relative date starts at the sowing year.
  if (date.sync == RELATIVE_DATE && date.date_num < 0) {
    year_from_planting_selection = NTH_YEAR_BEFORE_PLANTING;
  } else if (year == 0 || year == 1) {
    // The cast works because the first enumerators equal their year numbers, 0 and 1. Year 2 falls
    // to the "Nth year after" branch, as the dialog has no radio for the second year.
    year_from_planting_selection = static_cast<std::uint8_t>(year);
  } else {
    year_from_planting_selection = NTH_YEAR_AFTER_PLANTING;
  }
  year_from_planting = static_cast<std::int16_t>(std::abs(year));

  form_window().Bind(wxEVT_RADIOBUTTON, &SyncronizationDialog::radio_clicked, this);
  // Bound after the form's own Enter-as-Tab, so asked first.
  form_window().Bind(wxEVT_CHAR_HOOK, &SyncronizationDialog::return_pressed, this);
}

void SyncronizationDialog::return_pressed(wxKeyEvent& event)
{
  const int key = event.GetKeyCode();
  // Other keys, and Enter with a modifier held, are skipped so that normal handling still sees
  // them.
  if ((key != WXK_RETURN && key != WXK_NUMPAD_ENTER) || event.HasAnyModifiers()) {
    event.Skip();
    return;
  }
  // Enter on a focused push button must act as that button, so that on Cancel it does not mean OK.
  // The click is built by hand with the button's id and object, and travels through the usual
  // handlers. Radios are not wxButton, so Enter on one of them falls through to OK, whose template
  // id is 1.
  if (auto* focused = dynamic_cast<wxButton*>(wxWindow::FindFocus());
      focused && form_window().IsDescendant(focused)) {
    wxCommandEvent click(wxEVT_BUTTON, focused->GetId());
    click.SetEventObject(focused);
    focused->ProcessWindowEvent(click);
    return;
  }
  CloseWindow(1);
}

void SyncronizationDialog::update_date()
{
  date_phenologic_syncronization& date = date_phen_sync;
  const bool relative = date.sync == RELATIVE_DATE;
  date.ordering = WREN::D_YMD;
  date.styles = WREN::D_Mmm;
  date.separator = '/';
  // Validation comes before the offset bar's refresh, so the bar shows the offset as validated.
  date.validate();
  if (offset_edit) offset_edit->update();
  // The year choice belongs to relative dates alone: a growth stage or an actual date
  // keeps its kind and its date.
  if (!relative) return;
  // The first three choices have values 0, 1 and 2 that are themselves the year. The last two are
  // mere codes, 3 and 4, and take the count from year_from_planting. Repeating the step is
  // harmless, since the day is kept and the year is set, not added.
  switch (year_from_planting_selection) {
    case PLANTING_YEAR:
    case FIRST_YEAR_AFTER_PLANTING:
    case SECOND_YEAR_AFTER_PLANTING:
      set_year_keeping_day(date, year_from_planting_selection);
      break;
    case NTH_YEAR_BEFORE_PLANTING:
      set_year_keeping_day(date, -year_from_planting);
      break;
    case NTH_YEAR_AFTER_PLANTING:
      set_year_keeping_day(date, year_from_planting);
      break;
  }
}

void SyncronizationDialog::show_hide_controls()
{
  // Must come first: it sets the year-month-day ordering, which is then narrowed to month and day
  // for a relative date, whose year is shown by the radios instead.
  update_date();
  date_phenologic_syncronization& date = date_phen_sync;
  const bool relative = date.sync == RELATIVE_DATE;
  if (relative) {
    date.ordering = WREN::D_MD;
    if (rel_date_button) rel_date_button->update();
  } else {
    date.ordering = WREN::D_YMD;
    if (actual_date_button) actual_date_button->update();
  }
  platform::gui::Form_panel& panel = form_window();
  auto show = [&panel](int id, bool shown) {
    if (wxWindow* w = panel.control(id)) w->Show(shown);
  };
  show(S::actual_date_radio, actual_permitted);
  show(S::actual_date_button, actual_permitted && date.sync == ACTUAL_DATE);
  for (int id : {S::rel_date_button, S::planting_year_radio, S::first_year_radio, S::nth_year_before_radio,
                 S::nth_year_after_radio})
    show(id, relative);
  show(S::nth_year_from_edit, relative && (year_from_planting_selection == NTH_YEAR_BEFORE_PLANTING ||
                                           year_from_planting_selection == NTH_YEAR_AFTER_PLANTING));
  // Relies on the growth stages being numbered below ACTUAL_DATE and the relative kind not.
  show(S::offset_edit, date.sync < ACTUAL_DATE);
  show(S::days_label, date.sync < ACTUAL_DATE);
  JIV_form_dialog::show_hide_controls();
}

bool SyncronizationDialog::leave_control(wxWindow* left, wxWindow* entered)
{
  // The base is asked first; if it refuses, no error message is posted for the bar.
  return JIV_form_dialog::leave_control(left, entered) && error_reports.let_go(left);
}

bool SyncronizationDialog::CanClose()
{
  // Folds a year number entered since the last refresh into the date before the base decides: 3
  // under "Nth year after" with day 120 is stored as 3120.
  update_date();
  return JIV_form_dialog::CanClose();
}

void SyncronizationDialog::radio_clicked(wxCommandEvent& event)
{
  event.Skip();
  const int id = platform::gui::template_id_of(event.GetId());
  if (id == S::planting_year_radio) {
    // Keeps the count in step with the radio, so a later switch to "Nth year" starts from 0 or 1
    // and not from an old number.
    year_from_planting = 0;
  } else if (id == S::first_year_radio) {
    year_from_planting = 1;
  } else {
    return;
  }
  show_hide_controls();
}

void SyncronizationDialog::button_clicked(wxCommandEvent& event)
{
  const int id = platform::gui::template_id_of(event.GetId());
  if (id == S::actual_date_button || id == S::rel_date_button) {
    // The calendar set the month and day; the year choice gives the year again.
    show_hide_controls();
    return;
  }
  JIV_form_dialog::button_clicked(event);
}

// ---------------------------------------------------------------- SyncronizationButton

SyncronizationButton::SyncronizationButton(date_phenologic_syncronization& date,
                                           const std::uint8_t& permitted, JIV_form_dialog* parent_form,
                                           const JIV_layout& layout)
    : JIV_button(parent_form, layout), date_phen_sync(date), permitted_syncs(permitted)
{
}

void SyncronizationButton::SetupWindow()
{
  // The base set-up runs first because update() sets the caption only once control_window exists.
  JIV_button::SetupWindow();
  update();
}

void SyncronizationButton::update()
{
  std::string text;
  date_phen_sync.text_string(text);
  if (control_window) {
    control_window->SetLabel(platform::gui::to_wx(text));
    control_window->Refresh();
  }
}

void SyncronizationButton::clicked()
{
  // Both dialogs edit the date through a reference, so a copy is needed to detect a change.
  const date_phenologic_syncronization before = date_phen_sync;
  bool dialog_modified = false;
  if (parent_form) {
    // A mask of 6 gives 6 & 6 = 6 and opens the synchronisation dialog; a mask of 1 gives 0 and
    // opens the calendar, as would 0.
    if (permitted_syncs & (2 | 4)) {
      SyncronizationDialog dialog(date_phen_sync, false, dialog_modified, parent_form->host_window());
      dialog.execute_for(*parent_form);
    } else {
      JIV_date_requestor requestor(date_phen_sync, "Actual date", 0, parent_form);
      requestor.execute_for(*parent_form);
    }
  }
  // Validated before the comparison, so a correction made here also marks the form modified.
  // Without a parent form no dialog runs, and only this step and the caption refresh remain.
  date_phen_sync.validate();
  if (parent_form && (dialog_modified || !same_date(before, date_phen_sync))) parent_form->set_modified(true);
  update();
}
