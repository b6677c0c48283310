#pragma once
// The date of a management operation, edited in place: SyncronizationDialog chooses whether
// the date is a number of days from a growth stage of the crop or a date relative to the
// sowing year (and, where the caller permits it, an actual date); SyncronizationButton
// shows such a date as its caption and opens that dialog, or the plain calendar when only
// actual dates are permitted.
//
// The dialog changes the date as the user clicks, so Cancel keeps what was chosen. The year
// choice (sowing year, first year after, Nth year before or after) applies only while the
// date is relative: a date moved to a growth stage keeps that stage, and an actual date is
// never touched by the year choice.
//
// Both run modally for the form that holds the button (JIV_dialog::execute_for), so the
// form cannot close under them. The button marks that form modified whenever the date
// changed, through either dialog.
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "agrotope/cpp/management_events.h"
#include "platform/gui/dialog_template.h"
#include "wren/jiv/button.h"
#include "wren/jiv/dialog.h"
#include "wren/valid_values.h"

class JIV_date_button;
class wxKeyEvent;
class JIV_radio_button;

namespace JIV {
class Int_bar;
}

namespace management_sync {
// The synchronisation dialog's template ids.
inline constexpr int dialog = 2200;
inline constexpr int frame = 101;
inline constexpr int days_label = 2202;
inline constexpr int offset_edit = 2203;
inline constexpr int before_planting_radio = 2205;
inline constexpr int after_planting_radio = 2206;
inline constexpr int after_emergence_radio = 2207;
inline constexpr int after_flowering_radio = 2208;
inline constexpr int after_grain_filling_radio = 2209;
inline constexpr int after_maturity_radio = 2210;
inline constexpr int after_harvest_radio = 2211;
inline constexpr int nth_year_from_edit = 2212;
inline constexpr int planting_year_radio = 2214;
inline constexpr int nth_year_before_radio = 2215;
inline constexpr int nth_year_after_radio = 2216;
inline constexpr int pheno_sync_label = 2217;
inline constexpr int actual_date_radio = 2220;
inline constexpr int actual_date_button = 2221;
inline constexpr int relative_date_radio = 2230;
inline constexpr int rel_date_button = 2231;
inline constexpr int first_year_radio = 2233;

// The permitted-synchronisation bits of a button: 1 actual dates only (the calendar);
// 2 or 4 the synchronisation dialog.
inline constexpr std::uint8_t actual_dates_only = 1;
inline constexpr std::uint8_t growth_stages_and_relative = 6;

// Phrase numbers of the dialog.
inline constexpr int caption_phrase = 553;
inline constexpr int days_phrase = 614;

const platform::gui::Dialog_templates& templates();
}  // namespace management_sync

// What the management dialogs do when the focus leaves a number bar whose value lies in an
// error range: the number's message is shown and the focus kept there, once for that value;
// leaving it again with the same value lets it go.
class Management_error_reports {
 public:
  // The bar's window and the number it shows.
  void watch(wxWindow* bar, WREN_valid_number& number) { numbers.emplace_back(bar, &number); }
  // Answers whether the focus may leave `left`.
  bool let_go(wxWindow* left);

 private:
  std::vector<std::pair<wxWindow*, WREN_valid_number*>> numbers;
  wxWindow* reported_bar = nullptr;
  std::string reported_row;  // the report row of the value last reported
};

// The choice of the year of a relative date.
enum Planing_year_selection : std::uint8_t {
  PLANTING_YEAR = 0,
  FIRST_YEAR_AFTER_PLANTING = 1,
  SECOND_YEAR_AFTER_PLANTING = 2,
  NTH_YEAR_BEFORE_PLANTING = 3,
  NTH_YEAR_AFTER_PLANTING = 4
};

class SyncronizationDialog : public JIV_form_dialog {
 public:
  // A modal dialog on the date, owned by `parent` (may be null). `actual_permitted` offers
  // the actual-date choice; `modified` is the caller's flag, set when the user changes
  // something.
  SyncronizationDialog(date_phenologic_syncronization& date_phen_sync, bool actual_permitted, bool& modified,
                       wxWindow* parent);

  // Applies the year choice to a relative date, sets the date's display, moves an offset of
  // 0 after a stage to 1 and shows the offset again.
  void update_date();
  // update_date(), then the controls of the date's kind: the year choices and the relative
  // date's button only for a relative date (the year bar only for "Nth year"), the offset
  // only for a growth stage, the actual date only where permitted.
  void show_hide_controls() override;
  // update_date(), then closes.
  bool CanClose() override;
  void set_modified(bool flag) override { modified = flag; }
  bool get_modified() const override { return modified; }
  // A year or an offset in its error range is reported once (Management_error_reports).
  bool leave_control(wxWindow* left, wxWindow* entered) override;
  // Return (or the keypad's Enter) presses OK, or the push button that has the focus: the
  // dialog is one small question, typed into and answered (in the editors' forms Enter
  // moves to the next control instead).
  void return_pressed(wxKeyEvent& event);

  date_phenologic_syncronization& date_phen_sync;
  WREN_valid_int16 valid;  // the day offset
  std::int16_t year_from_planting = 0;
  WREN_valid_int16 v_year_from_planting;
  std::uint8_t year_from_planting_selection = PLANTING_YEAR;  // Planing_year_selection
  bool& modified;
  bool actual_permitted;

 protected:
  void button_clicked(wxCommandEvent& event) override;

 private:
  void radio_clicked(wxCommandEvent& event);

  JIV::Int_bar* offset_edit = nullptr;
  Management_error_reports error_reports;
  JIV_date_button* actual_date_button = nullptr;
  JIV_date_button* rel_date_button = nullptr;
};

class SyncronizationButton : public JIV_button {
 public:
  // The template's push button of the layout's id on `parent_form`, showing the date.
  // `permitted_syncs` is read at every click.
  SyncronizationButton(date_phenologic_syncronization& date_phen_sync, const std::uint8_t& permitted_syncs,
                       JIV_form_dialog* parent_form, const JIV_layout& layout);

  // The button's set-up, then update().
  void SetupWindow() override;
  // The caption becomes the date's text (text_string).
  void update() override;
  // Runs the synchronisation dialog (permitted bit 2 or 4, actual dates not offered) or
  // the calendar captioned "Actual date" modally for the form, moves an offset of 0 after
  // a stage to 1, marks the form modified when the date changed, and shows the date.
  void clicked() override;

  date_phenologic_syncronization& date_phen_sync;
  const std::uint8_t& permitted_syncs;
};
