/*
 * Lets the user edit a report format record in a four-page dialog: three pages choose and order
 * the variables of a report, the fourth sets up the soil profile printouts. The document builds
 * the dialog on its own record, and the controls are bound straight to the record's fields. The
 * buttons under the lists find the current page's Variable_list_selection, which changes the slot
 * codes in place and then rebuilds both lists from them. The slots are the real state; the lines
 * and line_slots are derived, and stale after a change until build_lists has run.
 */
#include "agrotope/windows/editors/report_format_editor.h"

#include <wx/listbox.h>

#include <algorithm>
#include <iterator>

#include "agrotope/cpp/file_kinds.h"
#include "agrotope/cpp/options.h"
#include "agrotope/windows/editors/editor_document.h"
#include "platform/gui/form_panel.h"
#include "platform/ui/prompter.h"
#include "platform/ui/ui.h"
#include "wren/jiv/button.h"
#include "wren/jiv/date_requestor.h"
#include "wren/jiv/edit_bar.h"
#include "wren/jiv/list_box.h"
#include "wren/translator.h"

using platform::gui::Control_kind;
using platform::gui::Dialog_template;
using platform::gui::no_id;
using platform::gui::Template_item;
namespace R = report_format_editor;

namespace {

constexpr Control_kind button = Control_kind::push_button;
constexpr Control_kind check = Control_kind::check_box;
constexpr Control_kind drawn = Control_kind::owner_drawn;
constexpr Control_kind list = Control_kind::list_box;
constexpr Control_kind frame = Control_kind::group_box;

// The page tabs on top; pages 1 to 3 (harvest, annual, daily) each hold the balance check
// boxes and the lists of available and selected variables side by side, with the buttons
// under them; page 4 the profile dates, the growth stages and the profile spreadsheets.
constexpr Template_item report_format_items[] = {
    {R::tabs, Control_kind::page_tabs, 0, "", 4, 4, 352, 20},

    {R::HRV_water_check + 0, check, 1, "Water balance", 4, 30, 84, 10},
    {R::HRV_water_check + 1, check, 1, "Nitrogen balance", 92, 30, 84, 10},
    {R::HRV_water_check + 2, check, 1, "Salinity", 180, 30, 84, 10},
    {R::HRV_water_check + 3, check, 1, "Pesticide balance", 268, 30, 84, 10},
    {R::HRV_avail_var_list, list, 1, "", 4, 76, 170, 114},
    {R::HRV_sel_var_list, list, 1, "", 186, 76, 170, 114},

    {R::YLY_water_check + 0, check, 2, "Water balance", 4, 30, 84, 10},
    {R::YLY_water_check + 1, check, 2, "Nitrogen balance", 92, 30, 84, 10},
    {R::YLY_water_check + 2, check, 2, "Salinity", 180, 30, 84, 10},
    {R::YLY_water_check + 3, check, 2, "Pesticide balance", 268, 30, 84, 10},
    {R::YLY_avail_var_list, list, 2, "", 4, 76, 170, 114},
    {R::YLY_sel_var_list, list, 2, "", 186, 76, 170, 114},

    {R::DLY_water_check + 0, check, 3, "Water balance", 4, 30, 84, 10},
    {R::DLY_water_check + 1, check, 3, "Nitrogen balance", 92, 30, 84, 10},
    {R::DLY_water_check + 2, check, 3, "Salinity", 180, 30, 84, 10},
    {R::DLY_water_check + 3, check, 3, "Pesticide balance", 268, 30, 84, 10},
    {R::DLY_timestep_label, drawn, 3, "Time step", 4, 44, 84, 14},
    {R::DLY_timestep_bar, drawn, 3, "", 92, 44, 84, 14},
    {R::DLY_avail_var_list, list, 3, "", 4, 76, 170, 114},
    {R::DLY_sel_var_list, list, 3, "", 186, 76, 170, 114},

    {R::avail_var_label, drawn, -4, "Available variables", 4, 62, 170, 12},
    {R::sel_var_label, drawn, -4, "Selected variables", 186, 62, 170, 12},
    {R::append_button, button, -4, "Append", 4, 194, 60, 14},
    {R::insert_button, button, -4, "Insert", 186, 194, 60, 14},
    {R::delete_button, button, -4, "Delete", 250, 194, 60, 14},

    {R::profile_timestep_label, drawn, 4, "Profile spreadsheet time step", 4, 30, 150, 14},
    {R::profile_timestep_bar, drawn, 4, "", 158, 30, 84, 14},
    {R::profile_dates_label, drawn, 4, "Profile print dates", 4, 50, 110, 12},
    {R::profile_date_list, list, 4, "", 4, 64, 110, 122},
    {R::delete_date_button, button, 4, "Delete date", 4, 190, 56, 14},
    {R::add_date_button, button, 4, "Add date", 62, 190, 56, 14},
    {R::phensync_groupbox, frame, 4, "Growth stages", 120, 48, 100, 76},
    {R::at_planting_check + 0, check, 4, "Planting", 126, 60, 90, 10},
    {R::at_planting_check + 1, check, 4, "Emergence", 126, 72, 90, 10},
    {R::at_planting_check + 2, check, 4, "Flowering", 126, 84, 90, 10},
    {R::at_planting_check + 3, check, 4, "Maturity", 126, 96, 90, 10},
    {R::at_planting_check + 4, check, 4, "Harvest", 126, 108, 90, 10},
    {R::profile_reports_groupbox, frame, 4, "Profile spreadsheets", 224, 48, 132, 158},
    {R::hydraulic_properties_check + 0, check, 4, "Hydraulic properties", 230, 60, 120, 10},
    {R::hydraulic_properties_check + 1, check, 4, "Water content", 230, 71, 120, 10},
    {R::hydraulic_properties_check + 2, check, 4, "Water potential", 230, 82, 120, 10},
    {R::hydraulic_properties_check + 3, check, 4, "Temperature", 230, 93, 120, 10},
    {R::hydraulic_properties_check + 4, check, 4, "Plant residue", 230, 104, 120, 10},
    {R::hydraulic_properties_check + 5, check, 4, "Manure residue", 230, 115, 120, 10},
    {R::hydraulic_properties_check + 6, check, 4, "Salinity", 230, 126, 120, 10},
    {R::hydraulic_properties_check + 7, check, 4, "Ammonium", 230, 137, 120, 10},
    {R::hydraulic_properties_check + 8, check, 4, "Nitrate", 230, 148, 120, 10},
    {R::nitrification_check, check, 4, "Nitrification", 230, 159, 120, 10},
    {R::denitrification_check, check, 4, "Denitrification", 230, 170, 120, 10},
    {R::hydraulic_properties_check + 11, check, 4, "Mineralization", 230, 181, 120, 10},
    {R::hydraulic_properties_check + 12, check, 4, "Organic matter", 230, 192, 120, 10},

    {1, button, 0, "OK", 4, 212, 60, 14},
    {2, button, 0, "Cancel", 68, 212, 60, 14},
    {JIV::save_as_button, button, 0, "Save as", 132, 212, 60, 14},
    {9, button, 0, "Help", 296, 212, 60, 14},
};

// The size must enclose all items: the bottom row of buttons ends at 212 + 14 = 226 of 230, and
// the right-hand lists end at 186 + 170 = 356 of 360.
constexpr Dialog_template report_format_template{R::dialog, "Report format", 360, 230, report_format_items};

const JIV_dialog_layout LO_ReportFormatDialog = {R::dialog, 0, 0, 0, 0, "", "format\\report.htm", 0};

constexpr const char* variables_help = "format\\report.htm#variableslct";
constexpr const char* balances_help = "format\\report.htm#balanceslct";
constexpr const char* timestep_help = "format\\report.htm#timestep";
constexpr const char* dates_help = "format\\report.htm#selected_dates";
constexpr const char* stages_help = "format\\report.htm#phenologic";
constexpr const char* spreadsheet_help = "format\\report.htm#spreadsheet";

// The casts are required, since a braced initializer refuses to narrow an int that is not a
// constant. Ids must therefore fit 16 bits and pages 8 bits, sign included, because the controls
// shared by the report pages use page -4. Phrase 0 is passed where no phrase is chosen, as for the
// lists and the two date buttons.
JIV_static_layout_translating layout(int id, int page, int phrase_number, const char* help,
                                     std::uint32_t styles = 0)
{
  return {static_cast<std::int16_t>(id),
          static_cast<std::int8_t>(page),
          0,
          0,
          0,
          0,
          phrase_number,
          help,
          styles,
          0};
}

// The balance phrases in check box order: water, nitrogen, salinity, pesticide.
constexpr int balance_phrases[] = {788, 160, 214, 162};
// Gives a code the table does not know a line of its own, so that the user can still see it and
// delete it.
constexpr const char* obsolete_line = "Obsolete variable place holder";
// The most list items one operation takes; whatever is selected beyond that is ignored without a
// message.
constexpr int max_selected = 100;

std::string variable_line(const report_var_layout_with_graph& row)
{
  return report_variable_description(row) + " " + common_translate(row.u);
}

// The selected items of a box, at most 100, in list order.
std::vector<int> selections(JIV_list_box* box)
{
  // A missing box or window gives an empty selection, which the button handlers treat as nothing
  // to do. The sort matters to list_selection_changed, whose set_difference needs ascending input.
  std::vector<int> items;
  if (!box || !box->box_window()) return items;
  wxArrayInt chosen;
  box->box_window()->GetSelections(chosen);
  for (size_t i = 0; i < chosen.size() && items.size() < max_selected; ++i) items.push_back(chosen[i]);
  std::sort(items.begin(), items.end());
  return items;
}

// Translates the window's id back to the id used in the template, so that it can be compared with
// the control ids the event handlers receive.
int template_id(JIV_list_box* box)
{
  return box && box->get_window() ? platform::gui::template_id_of(box->get_window()->GetId()) : no_id;
}

// Builds a date with the list's text format and then sets its day number directly.
// delete_date_button_clicked parses the line back with the same D_YMD, 0x88 and '/', so the two
// places must be changed together.
WREN::Date profile_list_date(std::int32_t date_num)
{
  WREN::Date date(static_cast<std::int16_t>(0), 0, WREN::D_YMD, 0x88, '/');
  date.date_num = date_num;
  return date;
}

}  // namespace

const platform::gui::Dialog_templates& report_format_editor::templates()
{
  // Built on the first call and kept until the program ends, so the reference handed out stays
  // valid.
  static const platform::gui::Dialog_templates module{&report_format_template};
  return module;
}

// ---------------------------------------------------------------- the variable lists

ReportFormatDialog::Variable_list_selection::Variable_list_selection(
    Report_options& options, const report_var_layout_with_graph* table, int count,
    JIV_list_box* avail_var_listbox, JIV_list_box* sel_var_listbox)
    : XXX_options(options),
      XXX_avail_var_listbox(avail_var_listbox),
      XXX_sel_var_listbox(sel_var_listbox),
      XXX_report_var_opts(table),
      max_num_entries(count)
{
}

void ReportFormatDialog::Variable_list_selection::build_lists()
{
  // The table is shared by every report: which rows are selected is kept here.
  std::vector<bool> used(static_cast<size_t>(max_num_entries), false);
  selected_lines.clear();
  line_slots.clear();
  for (int slot = 1; slot <= report_variable_capacity; ++slot) {
    const std::uint32_t code = XXX_options.sel_var_code[slot];
    if (code == 0) continue;
    const report_var_layout_with_graph* row =
        lookup_report_var_layout(XXX_report_var_opts, max_num_entries, code);
    if (row) {
      // The lookup answers a pointer into the table, so subtracting the table's start gives the
      // row index. A code held by two slots gets two selected lines but marks a single row.
      used[static_cast<size_t>(row - XXX_report_var_opts)] = true;
      selected_lines.push_back(variable_line(*row));
    } else {
      selected_lines.push_back(obsolete_line);
    }
    line_slots.push_back(slot);
  }
  available_lines.clear();
  // Starts at 1 because row 0 is the empty row. Item i of the available list is therefore row i +
  // 1, which append_selected and insert_selected rely on.
  for (int index = 1; index < max_num_entries; ++index)
    available_lines.push_back((used[static_cast<size_t>(index)] ? "< " : "  ") +
                              variable_line(XXX_report_var_opts[index]));

  // The lines are complete before any box is touched, so a null box merely skips the display.
  for (auto [box, lines] : {std::pair{XXX_sel_var_listbox, &selected_lines},
                            std::pair{XXX_avail_var_listbox, &available_lines}}) {
    if (!box) continue;
    box->clear_list();
    for (const std::string& line : *lines) box->add_string(line);
  }
}

// Looks for a gap from the slot upward first, and below it if there is none, so that the order of
// the other codes never changes. The slot may be one past the last: the first search then finds
// nothing and the second can still use an earlier gap.
bool ReportFormatDialog::Variable_list_selection::put_code(int slot, std::uint32_t code)
{
  std::uint32_t* codes = XXX_options.sel_var_code;
  for (int gap = slot; gap <= report_variable_capacity; ++gap)
    if (codes[gap] == 0) {
      // Moves backward because the ranges overlap. With A in slot 3, B in slot 4 and slot 5 empty,
      // putting X at 3 moves B to 5 and A to 4, then stores X in 3.
      std::move_backward(codes + slot, codes + gap, codes + gap + 1);
      codes[slot] = code;
      last_put = slot;
      return true;
    }
  for (int gap = std::min(slot, report_variable_capacity + 1) - 1; gap >= 1; --gap)
    if (codes[gap] == 0) {
      // Here the codes between the gap and the slot move down, so the new code lands one lower.
      // With slot 2 empty, A in 3 and B in 4, putting X in front of slot 5 moves A to 2 and B to
      // 3, and X goes into 4, still ahead of what slot 5 holds.
      std::move(codes + gap + 1, codes + slot, codes + gap);
      codes[slot - 1] = code;
      last_put = slot - 1;
      return true;
    }
  return false;
}

// Row numbers come from the item indexes, and those that fall outside the table are skipped
// without counting as refused. A variable that is already selected is not turned away: the "< "
// mark is information, not a lock.
int ReportFormatDialog::Variable_list_selection::append_selected(const std::vector<int>& available_items)
{
  int refused = 0;
  for (size_t i = 0; i < available_items.size() && i < max_selected; ++i) {
    const int row = available_items[i] + 1;
    if (row < 1 || row >= max_num_entries) continue;
    // The last filled slot is searched again for every item, because the previous put may have
    // filled a new slot or shifted codes down into a gap. If slot 100 is filled, last + 1 is 101,
    // and put_code then closes an earlier gap to make room.
    int last = 0;
    for (int slot = 1; slot <= report_variable_capacity; ++slot)
      if (XXX_options.sel_var_code[slot] != 0) last = slot;
    if (!put_code(last + 1, XXX_report_var_opts[row].ID)) ++refused;
  }
  XXX_options.count_SRO();
  build_lists();
  return refused;
}

int ReportFormatDialog::Variable_list_selection::insert_selected(const std::vector<int>& available_items,
                                                                 int caret)
{
  if (line_slots.empty()) return append_selected(available_items);
  int slot = line_slots[static_cast<size_t>(std::clamp(caret, 0, static_cast<int>(line_slots.size()) - 1))];
  int refused = 0;
  for (size_t i = 0; i < available_items.size() && i < max_selected; ++i) {
    const int row = available_items[i] + 1;
    if (row < 1 || row >= max_num_entries) continue;
    // Each variable goes in front of the one put there before it.
    if (put_code(slot, XXX_report_var_opts[row].ID)) {
      // put_code may have stored the code one slot lower than asked, so the next variable aims at
      // last_put, not at the original slot. Inserting rows 5 and 8 at slot 3 with a gap above
      // leaves 8 in slot 3 and 5 in slot 4.
      slot = last_put;
    } else {
      ++refused;
    }
  }
  XXX_options.count_SRO();
  build_lists();
  return refused;
}

void ReportFormatDialog::Variable_list_selection::delete_selected(
    const std::vector<int>& selected_lines_chosen)
{
  std::vector<int> lines(selected_lines_chosen.begin(),
                         selected_lines_chosen.begin() +
                             static_cast<long>(std::min<size_t>(selected_lines_chosen.size(), max_selected)));
  std::sort(lines.begin(), lines.end());
  // A line listed twice must count once; otherwise the second pass would delete the code that had
  // just moved into the slot.
  lines.erase(std::unique(lines.begin(), lines.end()), lines.end());
  std::uint32_t* codes = XXX_options.sel_var_code;
  // Goes from the highest line down, because each deletion shifts the later codes while line_slots
  // keeps the old numbers. For slots 2 and 4, clearing 4 first leaves 2 valid; clearing 2 first
  // would move the other code to slot 3.
  for (auto it = lines.rbegin(); it != lines.rend(); ++it) {
    if (*it < 0 || *it >= static_cast<int>(line_slots.size())) continue;
    const int slot = line_slots[static_cast<size_t>(*it)];
    // The whole tail moves down one slot, gaps included, and the last slot is zeroed because its
    // code would otherwise remain there as a duplicate.
    std::move(codes + slot + 1, codes + report_variable_capacity + 1, codes + slot);
    codes[report_variable_capacity] = 0;
  }
  XXX_options.count_SRO();
  build_lists();
}

// ---------------------------------------------------------------- the dialog

WREN::Date& ReportFormatDialog::offered_date()
{
  // Shared by all dialogs, and created at the first call.
  static WREN::Date date(static_cast<std::int16_t>(2000), 1, WREN::D_YMD, 0x84, '/');
  return date;
}

// Creates a control for each template id it binds, with references into the record, so the record
// must outlive the dialog. The lists stay empty until SetupWindow fills them.
ReportFormatDialog::ReportFormatDialog(Report_formats_parameters& record, wxWindow* parent,
                                       JIV_hosting hosting)
    : Data_record_dialog(record, parent, LO_ReportFormatDialog, R::templates(), hosting), record(record)
{
  set_tabs_resource(R::tabs);
  new JIV_label(this, layout(R::avail_var_label, -4, 156, variables_help));
  new JIV_label(this, layout(R::sel_var_label, -4, 164, variables_help));
  new JIV_button(this, layout(R::insert_button, -4, 792, variables_help));
  new JIV_button(this, layout(R::delete_button, -4, 790, variables_help));
  new JIV_button(this, layout(R::append_button, -4, 789, variables_help));

  // What differs between the three reports, so that one loop can build all three pages.
  struct Report {
    Report_options& options;
    int page, first_check, avail_list, sel_list;
    const report_var_layout_with_graph* table;
    int count;
  };
  const Report reports[] = {
      {record.HRV_options, 1, R::HRV_water_check, R::HRV_avail_var_list, R::HRV_sel_var_list,
       HRV_report_var_opts, HRV_report_var_count},
      {record.YLY_options, 2, R::YLY_water_check, R::YLY_avail_var_list, R::YLY_sel_var_list,
       YLY_report_var_opts, YLY_report_var_count},
      {record.DLY_options, 3, R::DLY_water_check, R::DLY_avail_var_list, R::DLY_sel_var_list,
       DLY_report_var_opts, DLY_report_var_count},
  };
  for (const Report& r : reports) {
    // The order must match balance_phrases and the consecutive check box ids, since the same index
    // i picks the field, the phrase and the id.
    bool* balances[] = {&r.options.water_budget, &r.options.nitrogen_budgets, &r.options.salinity_budget,
                        &r.options.pesticide_budgets};
    for (int i = 0; i < 4; ++i)
      new JIV_check_box(*balances[i], this,
                        layout(r.first_check + i, r.page, balance_phrases[i], balances_help));
    // The daily report alone has a time step; its bar edits the field named valid.
    if (r.page == 3) {
      new JIV_label(this, layout(R::DLY_timestep_label, 3, 165, timestep_help));
      new JIV::Int_bar(r.options.valid, JIV::common_enabled, this,
                       layout(R::DLY_timestep_bar, 3, 0, timestep_help, 0x1100));
    }
    auto* avail = new JIV_list_box(this, layout(r.avail_list, r.page, 0, variables_help, 0x8));
    auto* sel = new JIV_list_box(this, layout(r.sel_list, r.page, 0, variables_help, 0x8));
    // Stored under the page number, so element 0 of the array stays null. selection_of_page and
    // the loops over pages count from 1 for that reason.
    variable_list_sel[r.page] =
        std::make_unique<Variable_list_selection>(r.options, r.table, r.count, avail, sel);
  }

  new JIV_label(this, layout(R::profile_timestep_label, 4, 452, timestep_help));
  new JIV_label(this, layout(R::profile_dates_label, 4, 454, dates_help));
  profile_date_listbox = new JIV_list_box(this, layout(R::profile_date_list, 4, 0, dates_help, 0xA));
  new JIV_button(this, layout(R::delete_date_button, 4, 0, dates_help));
  new JIV_button(this, layout(R::add_date_button, 4, 0, dates_help));
  // Fields, phrases and ids run in parallel here too: at_planting_check + 4 is 2915, the harvest
  // box.
  bool* stages[] = {&record.at_planting, &record.at_emergence, &record.at_flowering, &record.at_maturity,
                    &record.at_harvest};
  const int stage_phrases[] = {833, 128, 129, 132, 133};
  for (int i = 0; i < 5; ++i)
    new JIV_check_box(*stages[i], this, layout(R::at_planting_check + i, 4, stage_phrases[i], stages_help));
  // The position in this array sets the check box id. Nitrification is at index 9 and
  // denitrification at 10, giving 2916 + 9 = 2925 and 2916 + 10 = 2926, the ids that have names of
  // their own in the template. Inserting a field in the middle would shift every box after it.
  bool* sheets[] = {&record.SS_hydraulic_properties,
                    &record.SS_water_content,
                    &record.SS_water_potential,
                    &record.SS_temperature,
                    &record.SS_plant_residue,
                    &record.SS_manure_residue,
                    &record.SS_salinity,
                    &record.SS_ammonium,
                    &record.SS_nitrate,
                    &record.SS_nitrification,
                    &record.SS_denitrification,
                    &record.SS_NH4_mineralization,
                    &record.SS_organic_matter};
  const int sheet_phrases[] = {841, 383, 382, 745, 293, 294, 214, 177, 198, 265, 266, 270, 333};
  for (int i = 0; i < 13; ++i)
    new JIV_check_box(*sheets[i], this,
                      layout(R::hydraulic_properties_check + i, 4, sheet_phrases[i], spreadsheet_help));
  new JIV::Int_bar(record.v_profile_spreadsheet_timestep, JIV::common_enabled, this,
                   layout(R::profile_timestep_bar, 4, 0, timestep_help, 0x1100));
}

ReportFormatDialog::~ReportFormatDialog() = default;

void ReportFormatDialog::SetupWindow()
{
  // A repeated call must not add the page tabs a second time.
  if (is_set_up()) return;
  JIV_form_dialog::SetupWindow();
  refill_profile_date_listbox();
  // The order of the phrases is the order of the pages: harvest, annual, daily, profile. It has to
  // agree with the page numbers in the template and in variable_list_sel.
  for (int phrase_number : {449, 846, 451, 838}) add_page(common_translate(phrase_number));
  show_page(1);
  for (int page = 1; page <= 3; ++page) variable_list_sel[page]->build_lists();
}

ReportFormatDialog::Variable_list_selection* ReportFormatDialog::selection_of_page(int page)
{
  // On the profile page this answers null, and the append, insert and delete handlers then return
  // without doing anything.
  return page >= 1 && page <= 3 ? variable_list_sel[page].get() : nullptr;
}

void ReportFormatDialog::show_hide_controls()
{
  // The base class goes first so that the settings below have the last word.
  JIV_form_dialog::show_hide_controls();
  platform::gui::Form_panel& panel = form_window();
  // The constructor makes no JIV control for the two group boxes, which exist as template items
  // alone, so their visibility is set by hand.
  for (int id : {R::phensync_groupbox, R::profile_reports_groupbox})
    if (wxWindow* w = panel.control(id)) w->Show(current_page == 4);
  for (int first : {R::HRV_water_check, R::YLY_water_check, R::DLY_water_check})
    for (int offset : {0, 2, 3})
      if (wxWindow* w = panel.control(first + offset)) w->Hide();
}

void ReportFormatDialog::button_clicked(wxCommandEvent& event)
{
  switch (platform::gui::template_id_of(event.GetId())) {
    case R::insert_button:
      insert_button_clicked();
      return;
    case R::delete_button:
      delete_button_clicked();
      return;
    case R::append_button:
      append_button_clicked();
      return;
    case R::delete_date_button:
      delete_date_button_clicked();
      return;
    case R::add_date_button:
      add_date_button_clicked();
      return;
  }
  // Everything else, such as OK, Cancel and Save as, is left to the base class.
  Data_record_dialog::button_clicked(event);
}

void ReportFormatDialog::tell_refused(int refused)
{
  // Handlers pass the count on unchecked, so a count of zero must stay silent.
  if (refused <= 0) return;
  platform::ui::prompter().warn("Report format",
                                "A report holds at most " + std::to_string(report_variable_capacity) +
                                    " variables: " + std::to_string(refused) + " not added.");
}

namespace {

// The codes of a report's slots, to see whether an operation changed them.
std::vector<std::uint32_t> codes_of(const Report_options& options)
{
  // A copy is needed because the operations change the slots in place; comparing it afterwards
  // shows whether anything really moved.
  return std::vector<std::uint32_t>(std::begin(options.sel_var_code), std::end(options.sel_var_code));
}

}  // namespace

// The form counts as modified if the codes differ afterwards, not because the button was pressed.
// With nothing selected, or with all 100 slots filled, the form keeps its state.
void ReportFormatDialog::append_button_clicked()
{
  Variable_list_selection* selection = selection_of_page(current_page);
  if (!selection) return;
  const auto before = codes_of(selection->XXX_options);
  tell_refused(selection->append_selected(selections(selection->XXX_avail_var_listbox)));
  if (codes_of(selection->XXX_options) != before) set_modified(true);
}

void ReportFormatDialog::insert_button_clicked()
{
  Variable_list_selection* selection = selection_of_page(current_page);
  if (!selection) return;
  const auto before = codes_of(selection->XXX_options);
  // The caret has to be looked up by the list's template id, under which list_selection_changed
  // recorded it.
  const int caret = caret_of(template_id(selection->XXX_sel_var_listbox));
  tell_refused(selection->insert_selected(selections(selection->XXX_avail_var_listbox), caret));
  if (codes_of(selection->XXX_options) != before) set_modified(true);
}

void ReportFormatDialog::delete_button_clicked()
{
  Variable_list_selection* selection = selection_of_page(current_page);
  if (!selection) return;
  const auto before = codes_of(selection->XXX_options);
  // Takes its lines from the selected list, whereas append and insert read the available one.
  selection->delete_selected(selections(selection->XXX_sel_var_listbox));
  if (codes_of(selection->XXX_options) != before) set_modified(true);
}

int ReportFormatDialog::caret_of(int sel_list_id) const
{
  for (const Caret& caret : carets)
    if (caret.list_id == sel_list_id) return caret.line;
  // A list in which nothing has been selected yet has no entry, so Insert puts its variables in
  // front of the first line.
  return 0;
}

// Keeps the previous selection of each selected list and compares it with the new one to learn
// which line the user touched. Changes in the available lists match no page here and are ignored.
void ReportFormatDialog::list_selection_changed(int control_id)
{
  for (int page = 1; page <= 3; ++page) {
    JIV_list_box* box = variable_list_sel[page]->XXX_sel_var_listbox;
    if (template_id(box) != control_id) continue;
    const std::vector<int> now = selections(box);
    auto found =
        std::find_if(carets.begin(), carets.end(), [&](const Caret& c) { return c.list_id == control_id; });
    // Inserting may move the vector's elements, so the iterator is taken again from the result.
    if (found == carets.end()) found = carets.insert(carets.end(), Caret{control_id, 0, {}});
    // The caret is the line the user selected last: one that was not selected before, or
    // else the first still selected.
    std::vector<int> added;
    std::set_difference(now.begin(), now.end(), found->selected.begin(), found->selected.end(),
                        std::back_inserter(added));
    if (!added.empty()) {
      found->line = added.back();
    } else if (std::find(now.begin(), now.end(), found->line) == now.end() && !now.empty()) {
      found->line = now.front();
    }
    found->selected = now;
  }
}

// A double click does what the button would do, on all lines selected in the box: in the available
// list it appends, in the selected list it deletes.
void ReportFormatDialog::list_double_clicked(int control_id)
{
  for (int page = 1; page <= 3; ++page) {
    if (template_id(variable_list_sel[page]->XXX_avail_var_listbox) == control_id) append_button_clicked();
    if (template_id(variable_list_sel[page]->XXX_sel_var_listbox) == control_id) delete_button_clicked();
  }
}

void ReportFormatDialog::refill_profile_date_listbox()
{
  profile_date_listbox->clear_list();
  // A date number of 0 marks an empty slot and gets no line. List positions therefore need not
  // match slots, which is why deletion goes by date and not by index.
  for (const WREN::Date& slot : record.profile_print_date_data)
    if (slot.date_num != 0) profile_date_listbox->add_string(profile_list_date(slot.date_num).text_string());
  if (wxWindow* w = profile_date_listbox->get_window()) w->Refresh();
}

void ReportFormatDialog::add_date_button_clicked()
{
  // Works on a copy, so that cancelling leaves the offered date as it was.
  WREN::Date date = offered_date();
  JIV_date_requestor requestor(date, "Enter date", 1, this);
  if (requestor.execute_for(*this) != 1 || date.date_num == 0) return;
  // Remembered before the duplicate check, so even a date that is not added is offered the next
  // time.
  offered_date() = date;
  if (record.profile_print_date_exists(date) || !record.add_profile_date(date)) return;
  refill_profile_date_listbox();
  set_modified(true);
}

void ReportFormatDialog::delete_date_button_clicked()
{
  const std::vector<int> lines = selections(profile_date_listbox);
  bool deleted = false;
  for (auto it = lines.rbegin(); it != lines.rend(); ++it) {
    // The line's text is turned back into a date to find it in the record. One that does not parse
    // or is no longer there is skipped, and the form is marked modified if at least one date was
    // deleted.
    const WREN::Date date(profile_date_listbox->get_string(*it).c_str(), WREN::D_YMD, 0x88, '/');
    if (date.date_num == 0 || !record.profile_print_date_exists(date)) continue;
    record.delete_profile_date(date);
    deleted = true;
  }
  refill_profile_date_listbox();
  if (deleted) set_modified(true);
}

// ---------------------------------------------------------------- the document

JIV::Data_record_dialog* ReportFormatDocument::make_dialog(wxWindow* parent)
{
  // The dialog edits the document's own record, not a copy.
  return new ReportFormatDialog(record, parent);
}

WREN::File_name ReportFormatDocument::file_name_for(const std::string& path) const
{
  // A document without a path yet gets a placeholder name.
  return FMT_filename(path.empty() ? std::string("noname.FMT") : path);
}

void ReportFormatDocument::view_created()
{
  // A new document without a path leaves the last format used unchanged, so the placeholder name
  // is not remembered.
  if (!path().empty()) global_options.last_format = FMT_filename(path());
}

std::unique_ptr<platform::gui::Hosted_document> open_report_format_editor(const std::string& path)
{
  return open_editor_document<ReportFormatDocument>(Document_kind::report_format, path);
}
