#pragma once
// The dialogs that edit one operation of a management file: the SCS practice of a tillage
// or residue operation, a clipping, an irrigation, and an inorganic or organic nitrogen
// application. Each carries a SyncronizationButton on the operation's date, which offers
// what the editor's byte of permitted synchronisations allows (6 in the relative-date
// editor, 1 in the fixed-date editor).
//
// Every dialog edits its operation in place: each control writes as the user changes it,
// so Cancel keeps what was changed (only the practice list waits for OK). A change marks
// the editor modified; opening and closing a dialog without touching it changes nothing.
//
// How an editor runs one: make it on the stack with the editor form and run it with
// execute_for(editor), which answers 1 for OK and 2 for Cancel. Every dialog runs modally,
// so the operation it edits cannot be deleted, nor the editor closed, while it is open; the
// editor refreshes its list of that kind when the run has ended.
//
//   SelectOperationDialog select(op.SCS_code, management_ops::tillage_kinds, op.terminate_crop,
//                                op, permitted_syncs, common_translate(794), editor);
//   if (select.execute_for(editor) == 1) ...
//
// Values 0 of the enumerations (no ammonium source, no application method, straw) are
// never offered: an operation that holds one shows no radio of that group on.
#include <cstdint>

#include "agrotope/cpp/management_operations.h"
#include "platform/gui/dialog_template.h"
#include "wren/jiv/dialog.h"

#include "agrotope/windows/editors/management_sync_dialog.h"

class wxFocusEvent;
class wxListBox;

namespace JIV {
class Float_bar;
class Int_bar;
}  // namespace JIV

namespace management_ops {
// The category masks of the practice list.
inline constexpr std::uint8_t tillage_kinds = 15;
inline constexpr std::uint8_t residue_kinds = 16;
// The practice a new residue operation starts on.
inline constexpr std::int16_t new_residue_code = 80;
// The title phrase of the practice selection.
inline constexpr int select_title_phrase = 794;

namespace select {
inline constexpr int dialog = 2300;
inline constexpr int list = 2301;
inline constexpr int terminate_check = 2302;
inline constexpr int date_button = 2303;
}  // namespace select

namespace irrigation {
inline constexpr int dialog = 2400;
inline constexpr int zero_note = 2402;
inline constexpr int amount_bar = 2403;
inline constexpr int salinity_bar = 2405;
inline constexpr int date_button = 2410;
}  // namespace irrigation

namespace clip {
inline constexpr int dialog = 2450;
inline constexpr int grazing_check = 101;
inline constexpr int biomass_removed_bar = 2451;
inline constexpr int date_button = 2453;
inline constexpr int removed_to_surface_bar = 2454;
inline constexpr int manure_label = 2455;
inline constexpr int N_as_OM_bar = 2456;
inline constexpr int N_as_NH3_bar = 2457;
inline constexpr int fixed_amount_check = 2460;
inline constexpr int remove_amount_bar = 2461;
// What grazing returns to the surface when it is ticked.
inline constexpr std::int16_t grazing_removed_to_surface = 90;
}  // namespace clip

namespace inorganic {
inline constexpr int dialog = 2501;
inline constexpr int NO3_bar = 2502;
inline constexpr int NH4_bar = 2504;
inline constexpr int anhydrous_ammonia_radio = 2506;  // source 5
inline constexpr int ammonium_nitrate_radio = 2507;   // source 4
inline constexpr int ammonium_sulfate_radio = 2508;   // source 3
inline constexpr int UAN_radio = 2509;                // source 2
inline constexpr int urea_radio = 2510;               // source 1
inline constexpr int source_label = 2511;
inline constexpr int incorporate_radio = 2512;        // method 3
inline constexpr int inject_radio = 2513;             // method 4
inline constexpr int surface_dribble_radio = 2514;    // method 2
inline constexpr int surface_broadcast_radio = 2515;  // method 1
inline constexpr int method_label = 2516;
inline constexpr int volatilization_bar = 2518;
inline constexpr int calculated_check = 2520;
inline constexpr int date_button = 2522;
}  // namespace inorganic

namespace organic {
inline constexpr int dialog = 2530;
inline constexpr int org_N_bar = 2532;
inline constexpr int decomposition_bar = 2535;
inline constexpr int decomposition_calculated_check = 2536;
inline constexpr int manure_label = 2550;
inline constexpr int beef_aged_1_0_radio = 2551;   // source 11, down to
inline constexpr int poultry_layers_radio = 2561;  // source 1
inline constexpr int NH3_bar = 2570;
inline constexpr int volatilization_calculated_check = 2574;
inline constexpr int volatilization_bar = 2575;
inline constexpr int form_label = 2580;
inline constexpr int solid_radio = 2581;
inline constexpr int liquid_radio = 2582;
inline constexpr int method_label = 2585;
inline constexpr int knifed_radio = 2586;                      // method 4
inline constexpr int incorporated_radio = 2587;                // method 3
inline constexpr int sprinkler_radio = 2588;                   // method 2
inline constexpr int broadcast_not_incorporated_radio = 2589;  // method 1
inline constexpr int date_button = 2590;
}  // namespace organic

// The templates of the five dialogs.
const platform::gui::Dialog_templates& templates();
}  // namespace management_ops

// What the four amount dialogs share: changes mark the editor modified (once the dialog
// is set up: the set-up of its controls marks nothing), and the date button.
class Management_amount_dialog : public JIV_form_dialog {
 public:
  Management_amount_dialog(JIV_form_dialog& editor, const JIV_layout& layout);

  // True marks the editor modified; false leaves it alone.
  void set_modified(bool flag) override;
  // Whether the user changed something in this dialog.
  bool get_modified() const override { return changed; }
  void SetupWindow() override;
  // An amount in its error range is reported once (Management_error_reports).
  bool leave_control(wxWindow* left, wxWindow* entered) override;

  JIV_form_dialog& parent_management_dialog;
  SyncronizationButton* phen_sync_button = nullptr;

 protected:
  // The bound control of that template id shows its variable again.
  void update_control(int id);
  // Number bars whose error ranges are reported when the focus leaves them.
  JIV::Float_bar* float_bar(WREN_valid_float_32& number, bool& enabled, const JIV_layout& layout);
  JIV::Int_bar* int_bar(WREN_valid_int16& number, bool& enabled, const JIV_layout& layout);

  Management_error_reports error_reports;

 private:
  bool changed = false;
  bool set_up_done = false;
};

// The practice of a tillage (mask 15) or residue (mask 16) operation from the SCS table,
// its terminate-crop flag (tillage only: the residue selection hides the box) and date.
// OK takes the selected practice's code; with no line selected, or on Cancel, the code
// stays.
class SelectOperationDialog : public Management_amount_dialog {
 public:
  SelectOperationDialog(std::int16_t& SCS_code, std::uint8_t operation_kinds, bool& terminate_crop,
                        date_phenologic_syncronization& date, const std::uint8_t& permitted_syncs,
                        const char* title, JIV_form_dialog& editor);

  // Lists the practices of the categories, "%3d  %s", and selects the operation's own;
  // none when it is not listed. The list taking the focus chooses nothing (the toolkit
  // selects its first line then): only a click or a key of the user does.
  void SetupWindow() override;
  void show_hide_controls() override;
  bool CanClose() override;
  bool CloseWindow(int retVal) override;

  // The code of a line of the list; nothing selected: the operation's.
  std::int16_t selected_code() const;
  wxListBox* listbox = nullptr;

  std::int16_t& SCS_code;
  std::uint8_t operation_kinds;

 private:
  void list_focused(wxFocusEvent& event);

  int closing_with = 0;
  int listed_selection = -1;    // the line of the operation's own code; -1: none
  bool chosen_by_user = false;  // a click or a key reached the list
};

// A clipping: the percentage removed or a fixed amount, whether it is grazed (with the
// manure nitrogen of grazing) and the date. Ticking "Grazing" sets the fate to graze and
// returns 90 % to the surface; unticking sets it to harvest.
class ClipAmountDialog : public Management_amount_dialog {
 public:
  ClipAmountDialog(Clipping_operation& operation, const std::uint8_t& permitted_syncs,
                   JIV_form_dialog& editor);

  void show_hide_controls() override;
  void grazing_check_clicked();
  void removed_fixed_amount_check_clicked();

  Clipping_operation& operation;
  bool grazing_enabled;

 private:
  void check_clicked(wxCommandEvent& event);
};

class IrrigAmountDialog : public Management_amount_dialog {
 public:
  IrrigAmountDialog(Irrigation_operation& operation, const std::uint8_t& permitted_syncs,
                    JIV_form_dialog& editor);

  Irrigation_operation& operation;
};

// The ammonium source and application method show only while the volatilization is
// calculated; otherwise the volatilization bar is enabled.
class InorganicNitrogenAmountDialog : public Management_amount_dialog {
 public:
  InorganicNitrogenAmountDialog(Inorganic_nitrogen_operation& operation, const std::uint8_t& permitted_syncs,
                                JIV_form_dialog& editor);

  void show_hide_controls() override;

  Inorganic_nitrogen_operation& operation;
  bool not_NH4_volatilization_calculated;
};

// The manure type shows only while the decomposition time is calculated, the application
// method and form only while the volatilization is; each bar is enabled while its value is
// entered by hand.
class OrganicNitrogenAmountDialog : public Management_amount_dialog {
 public:
  OrganicNitrogenAmountDialog(Organic_nitrogen_operation& operation, const std::uint8_t& permitted_syncs,
                              JIV_form_dialog& editor);

  void show_hide_controls() override;

  Organic_nitrogen_operation& operation;
  bool not_decomposition_time_calculated;
  bool not_org_N_volatilization_calculated;
};
