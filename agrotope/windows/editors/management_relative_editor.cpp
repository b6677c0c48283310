/*
 * Builds and runs the crop management editor: a dialog of eight tabbed pages, described by one
 * template table, whose controls work on the fields of a management record. The constructor binds
 * a control to each template id by number, and SetupWindow then adds the tabs and shows the first
 * page. Enable flags are derived from the record's mode fields, and show_hide_controls recomputes
 * them before deciding what the current page shows. Split nitrogen applications are composed in
 * dialog members and reach the record when Insert is clicked. The document functions at the end
 * create the dialog, name the file, validate the record and remember the last path used.
 */
#include "agrotope/windows/editors/management_relative_editor.h"

#include <wx/window.h>

#include "agrotope/cpp/options.h"
#include "agrotope/windows/editors/editor_document.h"
#include "agrotope/windows/editors/management_sync_dialog.h"
#include "platform/gui/form_panel.h"
#include "wren/jiv/button.h"
#include "wren/jiv/edit.h"
#include "wren/jiv/edit_bar.h"
#include "wren/jiv/list_box.h"
#include "wren/translator.h"

using platform::gui::Control_kind;
using platform::gui::Dialog_template;
using platform::gui::no_id;
using platform::gui::Template_item;
namespace R = management_relative;
namespace M = management_editor;
using M::Operation_kind;

namespace {

constexpr Control_kind button = Control_kind::push_button;
constexpr Control_kind radio = Control_kind::radio_button;
constexpr Control_kind check = Control_kind::check_box;
// Labels and number bars share this kind in the table. What tells them apart is the object the
// dialog constructor creates on the id, a JIV_label or a Float_bar or Int_bar.
constexpr Control_kind drawn = Control_kind::owner_drawn;
constexpr Control_kind edit = Control_kind::edit;
constexpr Control_kind list = Control_kind::list_box;

// Each page's settings on the left, its list of dated operations on the right; the page
// tabs along the bottom with the buttons above them. The radio groups: 1 fixed or computed
// sowing, 2 the computed sowing's temperature rule (both on one variable, so that mode 1
// shows neither upper radio on), 3 and 4 the nitrogen modes (mode 2 turns one radio of each
// group on), 5 clipping mode, 6 clipping fate, 7 land treatment.
constexpr Template_item relative_items[] = {
    {R::description_label, drawn, 1, "Description", 4, 4, 60, 12},
    {R::description_edit, edit, 1, "", 68, 4, 428, 14},
    {R::sowing_mode_label, drawn, 1, "Sowing date", 4, 22, 242, 12},
    {R::fixed_date_radio, radio, 1, "Fixed date", 12, 36, 234, 10, 1},
    {R::computed_date_radio, radio, 1, "Computed date", 12, 48, 234, 10, 1},
    {R::moisture_conditions_label, drawn, 1, "Moisture conditions", 4, 62, 242, 12},
    {R::delay_sowing_after_label, drawn, 1, "Delay sowing after appreciable precipitation", 8, 76, 238, 12},
    {R::delay_after_precip_bar, drawn, 1, "", 8, 90, 238, 16},
    {R::appreciable_precip_bar, drawn, 1, "", 8, 108, 238, 16},
    {R::sow_only_when_PAW_label, drawn, 1, "Sow only when", 8, 128, 238, 12},
    {R::min_required_bar, drawn, 1, "", 8, 142, 238, 16},
    {R::good_germination_label, drawn, 1, "", 252, 144, 244, 12},
    {R::max_required_bar, drawn, 1, "", 8, 164, 238, 16},
    {R::good_planting_op_label, drawn, 1, "", 252, 166, 244, 12},
    {R::temp_conditions_label, drawn, 1, "Temperature conditions", 252, 62, 244, 12},
    {R::min_temp_req_radio, radio, 1, "", 254, 80, 16, 10, 2},
    {R::days_to_emerge_radio, radio, 1, "", 254, 100, 16, 10, 2},
    {R::day5_temp_bar, drawn, 1, "", 272, 78, 224, 16},
    {R::expected_days_to_emerge_bar, drawn, 1, "", 272, 98, 224, 16},
    {R::this_will_label, drawn, 1, "", 252, 118, 244, 22},

    {R::harvest_start_label, drawn, 8, "Start harvesting date", 4, 4, 492, 12},
    {R::harvest_start_button, button, 8, "", 12, 18, 200, 14},
    {R::harvest_end_label, drawn, 8, "End harvesting date (end of perennial growing season)", 4, 38, 492, 12},
    {R::harvest_end_button, button, 8, "", 12, 52, 200, 14},
    {R::straw_to_residue_bar, drawn, 8, "", 4, 76, 492, 16},

    {R::auto_irrig_check, check, 2, "Automatic irrigation", 4, 4, 282, 10},
    {R::max_allow_depletion_bar, drawn, 2, "", 4, 18, 282, 16},
    {R::depletion_observe_depth_bar, drawn, 2, "", 4, 36, 282, 16},
    {R::net_irrig_mult_bar, drawn, 2, "", 4, 54, 282, 16},
    {R::max_irrig_appl_bar, drawn, 2, "", 4, 72, 282, 16},
    {R::irrig_salinity_bar, drawn, 2, "", 4, 90, 282, 16},
    {R::period_label, drawn, 2, "Period", 4, 112, 282, 12},
    {R::start_date_label, drawn, 2, "Start", 8, 128, 50, 12},
    {R::start_date_button, button, 2, "", 62, 126, 224, 14},
    {R::end_date_label, drawn, 2, "End", 8, 146, 50, 12},
    {R::end_date_button, button, 2, "", 62, 144, 224, 14},
    {R::irrigation_button, button, 2, "Irrigation", 292, 4, 60, 14},
    {R::delete_irrigation_button, button, 2, "Delete", 356, 4, 60, 14},
    {R::irrigation_list, list, 2, "", 292, 22, 204, 162},

    {R::no_auto_N_radio, radio, 3, "No automatic nitrogen", 4, 4, 242, 10, 3},
    {R::optimal_radio, radio, 3, "Optimal N allocated directly to crop tissues", 4, 16, 242, 10, 3},
    {R::auto_N_radio, radio, 3, "Automatic", 4, 28, 242, 10, 3},
    {R::N_balance_based_radio, radio, 3, "Based on nitrogen balance (N applied as nitrate)", 14, 40, 232, 10,
     4},
    {R::calibration_based_radio, radio, 3, "Based on local calibration (N applied as nitrate)", 14, 52, 232,
     10, 4},
    {R::target_yield_bar, drawn, 3, "", 4, 66, 242, 16},
    {R::critical_NO3_bar, drawn, 3, "", 4, 84, 242, 16},
    {R::soil_N_sampling_date_label, drawn, 3, "Sampling date", 4, 104, 70, 12},
    {R::soil_N_sampling_date_button, button, 3, "", 78, 102, 168, 14},
    {R::sampling_depth_bar, drawn, 3, "", 4, 120, 242, 16},
    {R::fert_use_eff_bar, drawn, 3, "", 4, 138, 242, 16},
    {R::split_auto_NO3_check, check, 3, "Split applications", 252, 4, 244, 10},
    {R::distribute_bar, drawn, 3, "", 252, 18, 244, 16},
    {R::distribute_list, list, 3, "", 252, 38, 244, 76},
    {R::split_auto_NO3_date_label, drawn, 3, "Date", 252, 120, 50, 12},
    {R::distribute_date_button, button, 3, "", 306, 118, 190, 14},
    // The percent's name on a line of its own and its bar across the column below, so
    // that the bar's own label has room to show whole.
    {R::split_auto_NO3_percent_label, drawn, 3, "Percent", 252, 136, 244, 12},
    {R::distribute_value_bar, drawn, 3, "", 252, 150, 244, 16},
    {R::distribute_insert_button, button, 3, "Insert", 306, 170, 60, 14},
    {R::distribute_delete_button, button, 3, "Delete", 370, 170, 60, 14},

    {R::inorganic_label, drawn, 4, "Inorganic nitrogen", 4, 4, 282, 12},
    {R::inorg_N_insert_button, button, 4, "Insert", 4, 18, 60, 14},
    {R::inorg_N_delete_button, button, 4, "Delete", 68, 18, 60, 14},
    {R::inorg_N_list, list, 4, "", 4, 36, 282, 148},
    {R::organic_label, drawn, 4, "Organic nitrogen", 292, 4, 204, 12},
    {R::org_N_insert_button, button, 4, "Insert", 292, 18, 60, 14},
    {R::org_N_delete_button, button, 4, "Delete", 356, 18, 60, 14},
    {R::org_N_list, list, 4, "", 292, 36, 204, 148},

    {R::automatic_clipping_mode_label, drawn, 5, "Automatic clipping", 4, 4, 282, 12},
    {R::auto_clip_disabled_radio, radio, 5, "Disabled", 8, 18, 278, 10, 5},
    {R::auto_clip_biomass_radio, radio, 5, "Biomass based", 8, 30, 278, 10, 5},
    {R::auto_clip_periodic_radio, radio, 5, "Periodic", 8, 42, 278, 10, 5},
    {R::adjust_rate_clip_bar, drawn, 5, "", 4, 56, 282, 16},
    {R::min_biomass_clip_bar, drawn, 5, "", 4, 73, 282, 16},
    {R::biomass_forces_clip_bar, drawn, 5, "", 4, 90, 282, 16},
    {R::trim_biomass_removed_bar, drawn, 5, "", 4, 107, 282, 16},
    {R::clipping_frequency_bar, drawn, 5, "", 4, 124, 282, 16},
    {R::clipping_min_LAI_bar, drawn, 5, "", 4, 141, 282, 16},
    {R::clipping_fate_label, drawn, 5, "Fate of clipped biomass", 4, 160, 282, 12},
    {R::clip_remove_radio, radio, 5, "Remove", 8, 174, 62, 10, 6},
    {R::clip_residue_radio, radio, 5, "Residue", 72, 174, 62, 10, 6},
    {R::clip_harvest_radio, radio, 5, "Harvest", 136, 174, 150, 10, 6},
    {R::clipping_button, button, 5, "Clipping", 292, 4, 60, 14},
    {R::delete_clipping_button, button, 5, "Delete", 356, 4, 60, 14},
    {R::clipping_list, list, 5, "", 292, 22, 204, 162},

    {R::soil_conserve_factor_bar, drawn, 6, "", 4, 4, 492, 16},
    {R::parameters_for_runoff_label, drawn, 6, "Parameters for runoff", 4, 26, 492, 12},
    {R::land_treatment_label, drawn, 6, "Land treatment", 4, 42, 282, 12},
    {R::straight_row_radio, radio, 6, "Straight rows", 12, 58, 274, 10, 7},
    {R::contoured_radio, radio, 6, "Contoured", 12, 70, 274, 10, 7},
    {R::terraced_radio, radio, 6, "Terraced", 12, 82, 274, 10, 7},
    {R::parameters_effective_label, drawn, 6,
     "These parameters will remain effective until a crop sowing event with an associated management file "
     "occurs in the rotation table.",
     4, 100, 492, 24},

    {R::tillage_button, button, 7, "Tillage", 4, 4, 60, 14},
    {R::delete_tillage_button, button, 7, "Delete", 68, 4, 60, 14},
    {R::tillage_list, list, 7, "", 4, 22, 282, 162},
    {R::residue_button, button, 7, "Residue", 292, 4, 60, 14},
    {R::delete_residue_button, button, 7, "Delete", 356, 4, 60, 14},
    {R::residue_list, list, 7, "", 292, 22, 204, 162},

    {1, button, 0, "OK", 280, 188, 50, 14},
    {JIV::save_as_button, button, 0, "Save as", 334, 188, 50, 14},
    {2, button, 0, "Cancel", 388, 188, 50, 14},
    {9, button, 0, "Help", 442, 188, 50, 14},
    {R::tabs, Control_kind::page_tabs, 0, "", 4, 206, 492, 20},
};

// The size leaves room for three bands: page contents end at height 184, the button row runs from
// 188 to 202 and the tabs from 206 to 226 of 230. A control added to a page has to end above 188
// or it runs into the buttons.
constexpr Dialog_template relative_template{R::dialog, "Management", 500, 230, relative_items};

const JIV_dialog_layout_translating LO_ManagementDialog = {
    R::dialog, 0, 0, 0, 0, 175, "management\\general.htm", 0};

// Default style bits for the number bars. The two bars of the split nitrogen group pass their own
// value instead.
constexpr std::uint32_t bar_styles = 0xA010;
const char* const description_help = "management\\general.htm#description";
const char* const planting_help = "management\\planting.htm";
const char* const irrigation_help = "management\\irrigation.htm#specific";
const char* const inorganic_help = "management\\nitrogen.htm#inorg_appl";
const char* const organic_help = "management\\nitrogen.htm#org_appl";
const char* const clipping_help = "management\\clipping.htm#specific";
const char* const tillage_help = "management\\tillage_residue.htm";
const char* const land_treatment_help = "management\\conservation.htm#land_treatment";

// One row for each kind of dated operation: insert button, delete button, list, page, caption
// phrase and help topic. The page must agree with the page given for the same ids in
// relative_items. A phrase of 0, as for clipping, leaves the template's caption in place.
const M::Event_list_table relative_lists = {{
    {R::tillage_button, R::delete_tillage_button, R::tillage_list, 7, 230, tillage_help},
    {R::residue_button, R::delete_residue_button, R::residue_list, 7, 458, tillage_help},
    {R::clipping_button, R::delete_clipping_button, R::clipping_list, 5, 0, clipping_help},
    {R::irrigation_button, R::delete_irrigation_button, R::irrigation_list, 2, 194, irrigation_help},
    {R::inorg_N_insert_button, R::inorg_N_delete_button, R::inorg_N_list, 4, 792, inorganic_help},
    {R::org_N_insert_button, R::org_N_delete_button, R::org_N_list, 4, 792, organic_help},
}};

// The four layout helpers fill in the id, page, phrase and help topic and leave the remaining
// fields zero. The casts are needed because braces reject an implicit narrowing of a run-time int;
// ids must therefore fit a signed 16-bit number and pages a signed 8-bit one.
JIV_static_layout_translating label_layout(int id, int page, std::int32_t phrase, const char* help)
{
  return {static_cast<std::int16_t>(id), static_cast<std::int8_t>(page), 0, 0, 0, 0, phrase, help, 0, 0};
}
// A bar layout has no phrase: the bar's text does not come through this helper, and the matching
// template captions are empty.
JIV_static_edit_layout bar_layout(int id, int page, const char* help, std::uint32_t styles = bar_styles)
{
  return {static_cast<std::int16_t>(id), static_cast<std::int8_t>(page), 0, 0, 0, help, styles, 0};
}
JIV_static_no_rows_cols_toggle_layout_translating toggle_layout(int id, int page, std::int32_t phrase,
                                                                const char* help)
{
  return {static_cast<std::int16_t>(id), static_cast<std::int8_t>(page), 0, 0, phrase, help, 0, 0};
}
JIV_static_one_row_layout_translating button_layout(int id, int page, std::int32_t phrase, const char* help)
{
  return {static_cast<std::int16_t>(id), static_cast<std::int8_t>(page), 0, 0, 0, phrase, help, 0, 0};
}

// Values stored in the record's sowing_date_mode. Both 1 and 2 mean a computed date, so tests for
// computed sowing compare against 0 rather than against one of the two.
constexpr std::uint8_t sowing_fixed_date = 0;
constexpr std::uint8_t sowing_min_temp = 1;
constexpr std::uint8_t sowing_days_to_emerge = 2;
// Passed to each split application that distribute_insert_clicked creates.
constexpr std::int16_t split_entry_code = 111;

}  // namespace

// The template set is a function-local static, built on the first call and kept until the program
// ends, so the reference stays valid for every dialog. It points at relative_template, which has
// static lifetime too.
const platform::gui::Dialog_templates& management_relative::templates()
{
  static const platform::gui::Dialog_templates module{&relative_template};
  return module;
}

// Creates the controls page by page and ties each to a record field or a dialog member. A
// control's id and page must match its row in relative_items, since the two are joined by id
// alone. The validated numbers for the split total and split percentage wrap plain dialog members,
// not record fields.
ManagementDialog::ManagementDialog(Valid_management_parameters& record, wxWindow* parent, JIV_hosting hosting)
    : Management_events_dialog(record, parent, LO_ManagementDialog, R::templates(), relative_lists,
                               M::relative_syncronizations, hosting),
      v_auto_NO3_distribute_total(auto_NO3_distribute_total, "", 100, 100, 100, 100, 100, 814, 0, 644),
      v_distribute_value(distribute_value, "", 100, 0, 100, 0, 1000, 819, 0, 644),
      distribute_date(0, 0, 0, AFTER_PLANTING)
{
  distribute_date.date_num = 0;
  // Both flag methods run before any bar is created, because the flags are handed to the bars
  // below and must already reflect the record's modes.
  update_enables();
  recompute_mode_flags();
  set_tabs_resource(R::tabs);

  // Creates a bar for a decimal number and registers its window with the error reporting, so that
  // a bar made through this helper cannot miss that second step. The number and the flag are taken
  // by reference, so pass fields or members that live as long as the dialog.
  auto float_bar = [this](WREN_valid_float_32& number, bool& enabled, const JIV_static_edit_layout& layout) {
    auto* bar = new JIV::Float_bar(number, enabled, this, layout);
    report_bar_errors(bar->get_window(), number);
  };
  // The same two steps for whole numbers.
  auto int_bar = [this](WREN_valid_int16& number, bool& enabled, const JIV_static_edit_layout& layout) {
    auto* bar = new JIV::Int_bar(number, enabled, this, layout);
    report_bar_errors(bar->get_window(), number);
  };
  // Ties a button to a date that may be tied to a crop stage. All the date buttons offer the same
  // permitted_syncronizations.
  auto date_button = [this](date_phenologic_syncronization& date, int id, int page, std::int32_t phrase,
                            const char* help) {
    new SyncronizationButton(date, permitted_syncronizations, this, button_layout(id, page, phrase, help));
  };

  // Description.
  new JIV_text_edit(record.description, this,
                    JIV_static_edit_layout{R::description_edit, 1, 0, 0, 0, description_help, 0, 0});
  new JIV_label(this, label_layout(R::description_label, 1, 793, description_help));

  // Sowing.
  new JIV_label(this, label_layout(R::sowing_mode_label, 1, 806, planting_help));
  // Stores 0, the one mode in which update_enables turns computed planting off.
  new JIV_radio_button(record.sowing_date_mode, sowing_fixed_date, this,
                       toggle_layout(R::fixed_date_radio, 1, 251, planting_help));
  // Stores 2, not a separate code for "computed". Coming from a fixed date, the user lands on the
  // days-to-emerge rule and can then move to mode 1 with the temperature radio below.
  new JIV_radio_button(record.sowing_date_mode, sowing_days_to_emerge, this,
                       toggle_layout(R::computed_date_radio, 1, 807, planting_help));
  new JIV_label(this, label_layout(R::moisture_conditions_label, 1, 808, planting_help));
  new JIV_label(this, label_layout(R::delay_sowing_after_label, 1, 810, planting_help));
  int_bar(record.v_delay_after_precip, computed_planting_enabled,
          bar_layout(R::delay_after_precip_bar, 1, planting_help));
  float_bar(record.v_appreciable_precip_mm, computed_planting_enabled,
            bar_layout(R::appreciable_precip_bar, 1, planting_help));
  new JIV_label(this, label_layout(R::sow_only_when_PAW_label, 1, 254, planting_help));
  // The two soil water bars take common_enabled rather than the computed-planting flag. With a
  // fixed date they go out of use because show_hide_controls hides them.
  float_bar(record.v_sowing_min_PAW, JIV::common_enabled, bar_layout(R::min_required_bar, 1, planting_help));
  new JIV_label(this, label_layout(R::good_germination_label, 1, 813, planting_help));
  float_bar(record.v_sowing_max_PAW, JIV::common_enabled, bar_layout(R::max_required_bar, 1, planting_help));
  new JIV_label(this, label_layout(R::good_planting_op_label, 1, 812, planting_help));
  new JIV_label(this, label_layout(R::temp_conditions_label, 1, 809, planting_help));
  // The lower pair has neither phrase nor template caption. Each radio stands just left of the bar
  // it selects, which carries the text: the radio spans 254 to 270 and its bar starts at 272.
  new JIV_radio_button(record.sowing_date_mode, sowing_min_temp, this,
                       toggle_layout(R::min_temp_req_radio, 1, 0, planting_help));
  new JIV_radio_button(record.sowing_date_mode, sowing_days_to_emerge, this,
                       toggle_layout(R::days_to_emerge_radio, 1, 0, planting_help));
  // This bar is enabled in mode 1 and the next one in mode 2, so the rule that is not chosen stays
  // visible but disabled.
  float_bar(record.v_sowing_avg_temp, mean_5_day_enabled, bar_layout(R::day5_temp_bar, 1, planting_help));
  int_bar(record.v_expected_days_to_emerge, days_to_emerge_enabled,
          bar_layout(R::expected_days_to_emerge_bar, 1, planting_help));
  new JIV_label(this, label_layout(R::this_will_label, 1, 811, planting_help));

  // Harvest period.
  const char* const general_help = "management\\general.htm#description";
  new JIV_label(this, label_layout(R::harvest_start_label, 8, 0, general_help));
  // Phrase 0 and no help topic: the button has no fixed wording of its own, and the label above it
  // says which date it sets.
  date_button(record.harvest_period_start_date_sync, R::harvest_start_button, 8, 0, nullptr);
  new JIV_label(this, label_layout(R::harvest_end_label, 8, 0, general_help));
  date_button(record.harvest_period_end_date_sync, R::harvest_end_button, 8, 0, nullptr);
  float_bar(record.v_straw_to_residue, JIV::common_enabled,
            bar_layout(R::straw_to_residue_bar, 8, "management\\harvest.htm#fract_straw_to_residue"));

  // Automatic irrigation.
  new JIV_check_box(record.automatic_irrigation, this,
                    toggle_layout(R::auto_irrig_check, 2, 174, "management\\irrigation.htm#automatic"));
  // The irrigation bars use the record's own check box field as their enable flag. There is no
  // derived flag to recompute here, unlike the sowing, nitrogen and clipping bars.
  float_bar(record.v_max_allowable_depletion, record.automatic_irrigation,
            bar_layout(R::max_allow_depletion_bar, 2, "management\\irrigation.htm#max_allow_depl"));
  float_bar(record.v_depletion_observe_depth, record.automatic_irrigation,
            bar_layout(R::depletion_observe_depth_bar, 2, "management\\irrigation.htm#obs_depth_depl"));
  float_bar(record.v_net_irrigation_mult, record.automatic_irrigation,
            bar_layout(R::net_irrig_mult_bar, 2, "management\\irrigation.htm#net_multiplier"));
  float_bar(record.v_max_application, record.automatic_irrigation,
            bar_layout(R::max_irrig_appl_bar, 2, "management\\irrigation.htm#max_appl"));
  float_bar(record.v_salinity, record.automatic_irrigation,
            bar_layout(R::irrig_salinity_bar, 2, "management\\irrigation.htm#salinity"));
  const char* const period_help = "management\\irrigation.htm#period";
  new JIV_label(this, label_layout(R::period_label, 2, 205, period_help));
  new JIV_label(this, label_layout(R::start_date_label, 2, 206, period_help));
  // The period dates are not tied to the automatic irrigation flag, as the bars above are.
  date_button(record.start_date_phen_sync, R::start_date_button, 2, 0, period_help);
  new JIV_label(this, label_layout(R::end_date_label, 2, 207, period_help));
  date_button(record.end_date_phen_sync, R::end_date_button, 2, 0, period_help);
  make_event_list(Operation_kind::irrigation);

  // Automatic nitrogen.
  const char* const N_help = "management\\nitrogen.htm#automatic";
  // The modes are 0 for none, 1 for optimal, 2 for balance based and 3 for calibration based.
  // recompute_mode_flags and update_enables test these same numbers, so a change here has to be
  // made there as well.
  new JIV_radio_button(record.automatic_nitrogen_mode, 0, this,
                       toggle_layout(R::no_auto_N_radio, 3, 0, N_help));
  new JIV_radio_button(record.automatic_nitrogen_mode, 1, this,
                       toggle_layout(R::optimal_radio, 3, 0, "management\\nitrogen.htm#optimal"));
  // Shares the value 2 with the balance radio below, so choosing Automatic also picks the balance
  // method. Mode 3 matches the calibration radio alone.
  new JIV_radio_button(record.automatic_nitrogen_mode, 2, this,
                       toggle_layout(R::auto_N_radio, 3, 176, N_help));
  new JIV_radio_button(
      record.automatic_nitrogen_mode, 2, this,
      toggle_layout(R::N_balance_based_radio, 3, 0, "management\\nitrogen.htm#balance_based"));
  new JIV_radio_button(
      record.automatic_nitrogen_mode, 3, this,
      toggle_layout(R::calibration_based_radio, 3, 0, "management\\nitrogen.htm#calibration_based"));
  // Target yield belongs to mode 2 and critical nitrate to mode 3, so at most one of these two
  // bars is enabled at a time.
  float_bar(record.v_target_yield_N_uptake_kg_ha, target_yield_bar_enabled,
            bar_layout(R::target_yield_bar, 3, "management\\nitrogen.htm#uptake_target_yield"));
  float_bar(record.v_critical_soil_NO3_for_no_response_kg_ha, critical_NO3_bar_enabled,
            bar_layout(R::critical_NO3_bar, 3, "management\\nitrogen.htm#critical_NO3"));
  const char* const sampling_help = "management\\nitrogen.htm#sampling_date";
  new JIV_label(this, label_layout(R::soil_N_sampling_date_label, 3, 824, sampling_help));
  date_button(record.soil_N_sampling_date_phen_sync, R::soil_N_sampling_date_button, 3, 824, sampling_help);
  // Sampling depth and fertilizer efficiency are used by both automatic methods, and their flags
  // are on in modes 2 and 3 alike.
  float_bar(record.v_soil_N_sampling_depth, sampling_depth_bar_enabled,
            bar_layout(R::sampling_depth_bar, 3, "management\\nitrogen.htm#sampling_depth"));
  float_bar(record.v_fertilizer_use_efficiency, fert_use_eff_bar_enabled,
            bar_layout(R::fert_use_eff_bar, 3, "management\\nitrogen.htm#fert_use_eff"));
  const char* const split_help = "management\\nitrogen.htm#appl_distribute";
  // Created directly instead of through int_bar because sum_auto_N_distribute needs the pointer to
  // refresh the bar. It shows a computed sum, so it is not registered with report_bar_errors.
  distribute_total_bar = new JIV::Int_bar(v_auto_NO3_distribute_total, JIV::common_enabled, this,
                                          bar_layout(R::distribute_bar, 3, split_help, 0x2011));
  // Works on the record's own list of split applications. The pointer is kept because Insert must
  // refresh the box and Delete must ask it for the selection.
  distribute_listbox =
      new JIV_list_box(&record.auto_NO3_applications, this,
                       JIV_static_no_caption_layout{R::distribute_list, 3, 0, 0, 0, 0, split_help, 0, 0});
  new JIV_button(this, button_layout(R::distribute_insert_button, 3, 792, split_help));
  new JIV_button(this, button_layout(R::distribute_delete_button, 3, 790, split_help));
  // This bar and the date button below edit the dialog's draft of the next split entry. Changing
  // them leaves the entries already in the record as they are.
  int_bar(v_distribute_value, JIV::common_enabled,
          bar_layout(R::distribute_value_bar, 3, split_help, 0x2010));
  date_button(distribute_date, R::distribute_date_button, 3, 620, split_help);
  new JIV_check_box(record.split_auto_NO3_applications, this,
                    toggle_layout(R::split_auto_NO3_check, 3, 817, split_help));
  new JIV_label(this, label_layout(R::split_auto_NO3_date_label, 3, 818, split_help));
  new JIV_label(this, label_layout(R::split_auto_NO3_percent_label, 3, 819, split_help));

  // Fertilization.
  new JIV_label(this, label_layout(R::inorganic_label, 4, 202, inorganic_help));
  // make_event_list is called once for each of the six operation kinds, which sets up the buttons
  // and lists named in relative_lists.
  make_event_list(Operation_kind::inorganic_nitrogen);
  new JIV_label(this, label_layout(R::organic_label, 4, 201, organic_help));
  make_event_list(Operation_kind::organic_nitrogen);

  // Automatic clipping.
  float_bar(record.v_adjust_relative_growth_rate_for_clipping, auto_clipping_biomass_enabled,
            bar_layout(R::adjust_rate_clip_bar, 5, "management\\clipping.htm#rel_growth_rate_adj"));
  // The biomass bars are enabled in clipping mode 1 and the two periodic bars further down in mode
  // 2. In mode 0 all of them are disabled.
  float_bar(record.v_minimum_biomass_required_for_clipping, auto_clipping_biomass_enabled,
            bar_layout(R::min_biomass_clip_bar, 5, "management\\clipping.htm#min_biomass_req"));
  float_bar(record.v_biomass_forces_clipping, auto_clipping_biomass_enabled,
            bar_layout(R::biomass_forces_clip_bar, 5, "management\\clipping.htm#max_biomass_forces"));
  int_bar(record.v_trim_biomass_removed, auto_clipping_biomass_enabled,
          bar_layout(R::trim_biomass_removed_bar, 5, "management\\clipping.htm#biomass_to_remove"));
  new JIV_label(this,
                label_layout(R::automatic_clipping_mode_label, 5, 820, "management\\clipping.htm#automatic"));
  // The stored values 0, 1 and 2 are the ones recompute_mode_flags compares against.
  new JIV_radio_button(
      record.automatic_clipping_mode, 0, this,
      toggle_layout(R::auto_clip_disabled_radio, 5, 821, "management\\clipping.htm#automatic"));
  new JIV_radio_button(
      record.automatic_clipping_mode, 1, this,
      toggle_layout(R::auto_clip_biomass_radio, 5, 822, "management\\clipping.htm#automatic"));
  new JIV_radio_button(
      record.automatic_clipping_mode, 2, this,
      toggle_layout(R::auto_clip_periodic_radio, 5, 823, "management\\clipping.htm#periodic"));
  int_bar(record.v_clipping_frequency, auto_clipping_periodic_enabled,
          bar_layout(R::clipping_frequency_bar, 5, "management\\clipping.htm#frequency"));
  float_bar(record.v_minimum_LAI_required_for_clipping, auto_clipping_periodic_enabled,
            bar_layout(R::clipping_min_LAI_bar, 5, "management\\clipping.htm#min_LAI"));
  const char* const fate_help = "management\\clipping.htm#fate";
  new JIV_label(this, label_layout(R::clipping_fate_label, 5, 244, fate_help));
  // Phrase 802 is the clipping operation's own word: the template's "Remove" stays.
  new JIV_radio_button(record.clipping_fate, CLIPPING_REMOVE, this,
                       toggle_layout(R::clip_remove_radio, 5, 0, fate_help));
  new JIV_radio_button(record.clipping_fate, CLIPPING_TO_RESIDUE, this,
                       toggle_layout(R::clip_residue_radio, 5, 798, fate_help));
  new JIV_radio_button(record.clipping_fate, CLIPPING_TO_HARVEST, this,
                       toggle_layout(R::clip_harvest_radio, 5, 425, fate_help));
  make_event_list(Operation_kind::clipping);

  // Soil conservation.
  float_bar(record.v_soil_conservation_factor, JIV::common_enabled,
            bar_layout(R::soil_conserve_factor_bar, 6, "management\\conservation.htm#soil_practice_factor"));
  new JIV_label(this, label_layout(R::parameters_for_runoff_label, 6, 344, land_treatment_help));
  new JIV_label(this, label_layout(R::land_treatment_label, 6, 698, land_treatment_help));
  // The treatments are numbered from 1, so a record holding 0 matches none of the three radios.
  new JIV_radio_button(record.land_treatment, 1, this,
                       toggle_layout(R::straight_row_radio, 6, 707, land_treatment_help));
  new JIV_radio_button(record.land_treatment, 2, this,
                       toggle_layout(R::contoured_radio, 6, 708, land_treatment_help));
  new JIV_radio_button(record.land_treatment, 3, this,
                       toggle_layout(R::terraced_radio, 6, 709, land_treatment_help));
  // Phrase 0 keeps the long sentence from the template.
  new JIV_label(this, label_layout(R::parameters_effective_label, 6, 0, land_treatment_help));

  // Tillage and residue.
  make_event_list(Operation_kind::tillage);
  make_event_list(Operation_kind::residue);
}

// Finishes the dialog once its window exists. The guard makes a second call harmless: without it
// the eight tabs would be added again.
void ManagementDialog::SetupWindow()
{
  if (is_set_up()) return;
  JIV_form_dialog::SetupWindow();
  // The order of the phrases fixes the page numbers: the first becomes page 1 and the last, 425,
  // page 8, the harvest page. Inserting a phrase in the middle would shift the later tabs away
  // from the page numbers used in relative_items and show_hide_controls.
  for (int phrase_number : {3, 194, 825, 826, 815, 797, 816, 425}) add_page(common_translate(phrase_number));
  // Adds up the entries the record already holds, so that the total is right before the user makes
  // any change.
  sum_auto_N_distribute();
  show_page(1);
}

// Derives the sowing flags and the overall nitrogen flag from the record. Sowing mode 1, for
// example, gives computed planting on, mean temperature on and days to emerge off. Nitrogen counts
// as automatic from mode 2 up, so the optimal mode 1 does not.
void ManagementDialog::update_enables()
{
  computed_planting_enabled = record.sowing_date_mode != sowing_fixed_date;
  mean_5_day_enabled = record.sowing_date_mode == sowing_min_temp;
  days_to_emerge_enabled = record.sowing_date_mode == sowing_days_to_emerge;
  auto_NO3_enabled = record.automatic_nitrogen_mode >= 2;
}

// Derives the flags for single bars. Nitrogen mode 2 enables target yield, sampling depth and
// efficiency; mode 3 swaps target yield for critical nitrate; modes 0 and 1 disable all four.
void ManagementDialog::recompute_mode_flags()
{
  auto_clipping_biomass_enabled = record.automatic_clipping_mode == 1;
  auto_clipping_periodic_enabled = record.automatic_clipping_mode == 2;
  const std::uint8_t N_mode = record.automatic_nitrogen_mode;
  target_yield_bar_enabled = N_mode == 2;
  critical_NO3_bar_enabled = N_mode == 3;
  sampling_depth_bar_enabled = N_mode == 2 || N_mode == 3;
  fert_use_eff_bar_enabled = N_mode == 2 || N_mode == 3;
}

// Brings the whole dialog into line with the record's modes. The flags come first because
// everything after them reads them, and the base class runs before the page rules below so that
// these have the last word on visibility.
void ManagementDialog::show_hide_controls()
{
  update_enables();
  recompute_mode_flags();
  JIV_form_dialog::show_hide_controls();
  platform::gui::Form_panel& panel = form_window();
  // An id without a control is skipped, so the lists below may name controls that were not
  // created.
  auto show = [&panel](int id, bool shown) {
    if (wxWindow* w = panel.control(id)) w->Show(shown);
  };
  // Repaints without erasing the background first.
  auto refresh = [&panel](int id) {
    if (wxWindow* w = panel.control(id)) w->Refresh(false);
  };
  // Two groups share the sowing mode and two the nitrogen mode: a click in one group
  // moves the other too.
  for (JIV_control_enhancements* control : bound_controls())
    if (auto* radio = dynamic_cast<JIV_radio_button*>(control)) radio->update();
  // Going from sowing mode 1 to 2 hides nothing, yet it swaps which of these two bars is enabled.
  // They have to be redrawn to show it.
  refresh(R::day5_temp_bar);
  refresh(R::expected_days_to_emerge_bar);
  // Visibility is changed for the current page alone. All pages occupy the same area, so showing a
  // control of another page would put it on top of this one.
  if (current_page == 1) {
    // The fixed and computed radios are left out of this list on purpose of use: they must stay
    // visible for the user to switch back from a fixed date.
    for (int id : {R::moisture_conditions_label, R::delay_sowing_after_label, R::delay_after_precip_bar,
                   R::appreciable_precip_bar, R::sow_only_when_PAW_label, R::min_required_bar,
                   R::good_germination_label, R::max_required_bar, R::good_planting_op_label,
                   R::temp_conditions_label, R::min_temp_req_radio, R::day5_temp_bar, R::days_to_emerge_radio,
                   R::expected_days_to_emerge_bar, R::this_will_label})
      show(id, computed_planting_enabled);
  } else if (current_page == 3) {
    const bool automatic = auto_NO3_enabled;
    // Both method-specific bars are shown in modes 2 and 3; the enable flags decide which of them
    // can be edited. The first three nitrogen radios are not listed and so remain available in
    // every mode.
    for (int id : {R::target_yield_bar, R::soil_N_sampling_date_label, R::soil_N_sampling_date_button,
                   R::critical_NO3_bar, R::sampling_depth_bar, R::fert_use_eff_bar, R::N_balance_based_radio,
                   R::calibration_based_radio, R::split_auto_NO3_check})
      show(id, automatic);
    // The split controls need automatic nitrogen as well as the check box. With the box ticked but
    // mode 0 chosen they are hidden, while the tick itself stays in the record.
    const bool split = automatic && record.split_auto_NO3_applications;
    for (int id : {R::distribute_bar, R::distribute_list, R::distribute_insert_button,
                   R::distribute_delete_button, R::distribute_value_bar, R::distribute_date_button,
                   R::split_auto_NO3_date_label, R::split_auto_NO3_percent_label})
      show(id, split);
  }
}

// Recomputes the total from the list each time instead of adjusting it, so it cannot drift from
// the entries. Entries of 40 and 60 give 100. List items of another type are passed over by the
// cast. Call it after every change to the list.
void ManagementDialog::sum_auto_N_distribute()
{
  int total = 0;
  const std::uint16_t count = record.auto_NO3_applications.count();
  for (std::uint16_t i = 0; i < count; ++i)
    if (auto* entry = dynamic_cast<Automatic_NO3_application*>(record.auto_NO3_applications.get_at(i)))
      total += entry->percent_of_application;
  // The sum is built as an int and stored in the 16-bit member that the total bar displays, so the
  // bar is updated after this assignment.
  auto_NO3_distribute_total = static_cast<std::int16_t>(total);
  if (distribute_total_bar) distribute_total_bar->update();
}

// Turns the draft date and percentage into a new entry at the end of the record's list. Existing
// entries are not searched, so clicking twice with the same draft gives two entries and counts the
// percentage twice. The draft keeps its values for the next click.
void ManagementDialog::distribute_insert_clicked()
{
  auto* entry = new Automatic_NO3_application(distribute_date, split_entry_code, distribute_value);
  entry->apply_only_to_growing_season = false;
  // The entry is handed to the list here and is not deleted by this method.
  record.auto_NO3_applications.append(entry);
  // The list is changed directly rather than through a bound control, so the change is flagged by
  // hand.
  set_modified(true);
  sum_auto_N_distribute();
  if (distribute_listbox) distribute_listbox->update();
}

void ManagementDialog::distribute_delete_clicked()
{
  // Without a selected entry the click does nothing.
  if (!distribute_listbox || !distribute_listbox->get_sel_data()) return;
  distribute_listbox->delete_selected();
  // Must follow the deletion, or the removed entry's percentage would still be counted.
  sum_auto_N_distribute();
}

// Routes button clicks by template id. The event carries the window's own id, which template_id_of
// turns back into the number used in relative_items, so the cases can use the R constants.
void ManagementDialog::button_clicked(wxCommandEvent& event)
{
  switch (platform::gui::template_id_of(event.GetId())) {
    case R::distribute_insert_button:
      distribute_insert_clicked();
      return;
    case R::distribute_delete_button:
      distribute_delete_clicked();
      return;
    default:
      // The other buttons, including those of the operation lists, are left to the base class.
      Management_events_dialog::button_clicked(event);
  }
}

// The dialog takes the document's own record by reference, so edits need no copying back and the
// document has to outlive the dialog.
JIV::Data_record_dialog* Crop_management_document::make_dialog(wxWindow* parent)
{
  return new ManagementDialog(record, parent);
}

// A document without a path gets the placeholder name noname.mgt, so the result is not built from
// an empty string.
WREN::File_name Crop_management_document::file_name_for(const std::string& path) const
{
  return MGT_filename(path.empty() ? std::string("noname.mgt") : path);
}

// Validates the record and keeps the outcome in report_status. The report name is made from the
// document's path, or from noname, here without an extension, when there is none.
void Crop_management_document::write_report()
{
  report_status = record.validate(MGS_MGT_filename(path().empty() ? std::string("noname") : path()));
}

void Crop_management_document::view_created()
{
  // An untitled document has no path, and skipping it keeps the previously remembered file from
  // being replaced by an empty name.
  if (!path().empty()) global_options.last_crop_management = MGT_filename(path());
}

// Opens the editor for a path and passes ownership of the hosted document to the caller.
std::unique_ptr<platform::gui::Hosted_document> open_crop_management_editor(const std::string& path)
{
  return open_editor_document<Crop_management_document>(Document_kind::crop_management, path);
}
