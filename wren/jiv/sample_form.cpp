#include "wren/jiv/sample_form.h"

#include <wx/choice.h>
#include <wx/listbox.h>

#include "platform/gui/form_panel.h"

using platform::gui::Control_kind;
using platform::gui::Dialog_template;
using platform::gui::no_id;
using platform::gui::Template_item;
namespace s = JIV::sample;

namespace {

constexpr Control_kind button = Control_kind::push_button;
constexpr Control_kind check = Control_kind::check_box;
constexpr Control_kind radio = Control_kind::radio_button;
constexpr Control_kind frame = Control_kind::group_box;
constexpr Control_kind label = Control_kind::static_text;
constexpr Control_kind edit = Control_kind::edit;
constexpr const char* degrees_C = "\u00B0C";

// Pages fill the left 222 units; the buttons stand in a column at the right, the page
// selector strip along the bottom.
constexpr Template_item sample_items[] = {
    {s::name_edit, edit, 1, "maize", 80, 8, 130, 12, 0},
    {no_id, label, 1, "Crop name", 8, 10, 70, 8, 0},
    {s::irrigated_check, check, 1, "Irrigated", 80, 26, 130, 10, 0},
    {no_id, frame, 1, "Land use", 8, 42, 202, 56, 0},
    {s::row_crop_radio, radio, 1, "Row crop", 16, 54, 120, 10, 1},
    {s::small_grain_radio, radio, 1, "Small grain", 16, 68, 120, 10, 1},
    {s::pasture_radio, radio, 1, "Pasture", 16, 82, 120, 10, 1},

    {no_id, label, 2, "Base temperature", 8, 10, 96, 8, 0},
    {s::base_temperature_edit, edit, 2, "6", 108, 8, 60, 12, 0},
    {no_id, label, 2, degrees_C, 172, 10, 30, 8, 0},
    {no_id, label, 2, "Cutoff temperature", 8, 28, 96, 8, 0},
    {s::cutoff_temperature_edit, edit, 2, "30", 108, 26, 60, 12, 0},
    {no_id, label, 2, degrees_C, 172, 28, 30, 8, 0},
    {no_id, label, 2, "Stages", 8, 46, 96, 8, 0},
    {s::stage_list, Control_kind::list_box, 2, "", 108, 44, 102, 56, 0},

    {no_id, label, 3, "Crop kind", 8, 10, 70, 8, 0},
    {s::crop_kind_combo, Control_kind::combo_box, 3, "", 80, 6, 130, 14, 0},
    {s::perennial_check, check, 3, "Perennial", 80, 26, 130, 10, 0},

    {s::show_notes_check, check, -2, "Notes on every page but this one's", 8, 110, 202, 10, 0},

    {1, button, 0, "OK", 228, 8, 60, 14, 0},
    {2, button, 0, "Cancel", 228, 26, 60, 14, 0},
    {s::save_as, button, 0, "Save as", 228, 44, 60, 14, 0},
    {9, button, 0, "Help", 228, 62, 60, 14, 0},
    {s::tabs, Control_kind::page_tabs, 0, "", 0, 128, 222, 20, 0},
};

constexpr Dialog_template sample_template{s::dialog, "Sample form", 296, 150, sample_items};

const JIV_dialog_layout LO_JIV_sample_form = {s::dialog,          0, 0, 150, 296, "Sample form",
                                              "sample\\form.htm", 0};
const JIV_static_edit_layout LO_name_edit = {s::name_edit, 1, 8, 80, 130, "sample\\name.htm", 0, 0};
const JIV_static_no_rows_cols_toggle_layout LO_irrigated_check = {s::irrigated_check, 1,       26, 80,
                                                                  "Irrigated",        nullptr, 0,  0};
const JIV_static_edit_layout LO_base_temperature_edit = {
    s::base_temperature_edit, 2, 8, 108, 60, nullptr, 0, 0};
const JIV_static_edit_layout LO_cutoff_temperature_edit = {
    s::cutoff_temperature_edit, 2, 26, 108, 60, nullptr, 0, 0};
const JIV_static_no_caption_layout LO_stage_list = {s::stage_list, 2, 44, 108, 56, 102, nullptr, 0, 0};
const JIV_static_no_rows_cols_toggle_layout LO_show_notes_check = {
    s::show_notes_check, -2, 110, 8, "Notes on every page but this one's", nullptr, 0, 0};
const JIV_static_no_caption_layout LO_crop_kind_combo = {
    s::crop_kind_combo, 3, 6, 80, 14, 130, nullptr, 0, 0};

}  // namespace

namespace JIV {

const Dialog_template& sample_form_template()
{
  return sample_template;
}

const platform::gui::Dialog_templates& sample_templates()
{
  static const platform::gui::Dialog_templates module{&sample_template};
  return module;
}

}  // namespace JIV

JIV_sample_form::JIV_sample_form(wxWindow* parent, JIV_hosting hosting)
    : JIV_form_dialog(parent, LO_JIV_sample_form, JIV::sample_templates(), hosting)
{
  // The sample's controls only take their template controls: they carry help pages and
  // pages, and bind nothing.
  new JIV_control_enhancements(this, LO_name_edit, take_control(LO_name_edit, {edit}));
  new JIV_control_enhancements(this, LO_irrigated_check, take_control(LO_irrigated_check, {check}));
  new JIV_control_enhancements(this, LO_base_temperature_edit,
                               take_control(LO_base_temperature_edit, {edit}));
  new JIV_control_enhancements(this, LO_cutoff_temperature_edit,
                               take_control(LO_cutoff_temperature_edit, {edit}));
  new JIV_control_enhancements(this, LO_stage_list, take_control(LO_stage_list, {Control_kind::list_box}));
  new JIV_control_enhancements(this, LO_show_notes_check, take_control(LO_show_notes_check, {check}));
  new JIV_control_enhancements(this, LO_crop_kind_combo,
                               take_control(LO_crop_kind_combo, {Control_kind::combo_box}));

  if (auto* stages = dynamic_cast<wxListBox*>(form_window().control(s::stage_list)))
    for (const char* stage : {"Emergence", "Flowering", "Grain filling", "Maturity"}) stages->Append(stage);
  if (auto* kinds = dynamic_cast<wxChoice*>(form_window().control(s::crop_kind_combo))) {
    for (const char* kind : {"Annual", "Perennial", "Fruit tree"}) kinds->Append(kind);
    kinds->SetSelection(0);
  }

  set_tabs_resource(s::tabs);
  add_page("General");
  add_page("Numbers");
  add_page("Choices");
  centered = true;
}
