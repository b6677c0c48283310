/*
 * Builds a small paged form over values that live in the form object itself. Each bound control is
 * described twice: a row of sample_items gives the window to create, and an LO_ constant gives the
 * library object its id, page and place. The id joins the two, so a change to one usually needs
 * the same change in the other. The constructor hands the template module to the base dialog,
 * fills the lists, makes the bound controls on the form's members and last names the pages.
 */
#include "wren/jiv/sample_form.h"

#include "platform/gui/form_panel.h"
#include "wren/jiv/button.h"
#include "wren/jiv/color_button.h"
#include "wren/jiv/edit.h"
#include "wren/jiv/list_box.h"

using platform::gui::Control_kind;
using platform::gui::Dialog_template;
using platform::gui::no_id;
using platform::gui::Template_item;
namespace s = JIV::sample;

namespace {

// Shorthands for the kind column of sample_items, whose rows begin with id, kind, page, text, x,
// y, width and height.
constexpr Control_kind button = Control_kind::push_button;
constexpr Control_kind check = Control_kind::check_box;
constexpr Control_kind radio = Control_kind::radio_button;
constexpr Control_kind frame = Control_kind::group_box;
constexpr Control_kind label = Control_kind::static_text;
constexpr Control_kind edit = Control_kind::edit;
constexpr Control_kind drawn = Control_kind::owner_drawn;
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

    {s::status_label, drawn, 4, "An owner-drawn label: a click opens its help page", 8, 6, 202, 18, 0},
    {s::file_status, drawn, 4, "Crop file", 8, 30, 100, 12, 0},
    {s::check_status, drawn, 4, "Checked", 116, 28, 94, 16, 0},
    {no_id, label, 4, "Polygons run", 8, 50, 96, 8, 0},
    {s::progress_gauge, drawn, 4, "", 8, 60, 202, 10, 0},
    {no_id, label, 4, "Colour ramp", 8, 76, 96, 8, 0},
    {s::ramp_button, drawn, 4, "", 8, 86, 120, 14, 0},
    {s::colour_button, drawn, 4, "", 136, 86, 74, 14, 0},

    {s::show_notes_check, check, -2, "Notes on every page but this one's", 8, 110, 202, 10, 0},

    {1, button, 0, "OK", 228, 8, 60, 14, 0},
    {2, button, 0, "Cancel", 228, 26, 60, 14, 0},
    {s::save_as, button, 0, "Save as", 228, 44, 60, 14, 0},
    {9, button, 0, "Help", 228, 62, 60, 14, 0},
    {s::tabs, Control_kind::page_tabs, 0, "", 0, 128, 222, 20, 0},
};

// Width comes before height here. The items must fit inside: the OK button ends at 228 + 60 = 288
// of 296, and the page selector at 128 + 20 = 148 of 150.
constexpr Dialog_template sample_template{s::dialog, "Sample form", 296, 150, sample_items};

// Layouts put rows before columns, the reverse of the template: 296 by 150 there is 150, 296 here.
const JIV_dialog_layout LO_JIV_sample_form = {s::dialog,          0, 0, 150, 296, "Sample form",
                                              "sample\\form.htm", 0};
// An edit layout has a width but no height: x 80, y 8, width 130 in the template becomes row 8,
// column 80, width 130, and the template's height 12 has no counterpart.
const JIV_static_edit_layout LO_name_edit = {s::name_edit, 1, 8, 80, 130, "sample\\name.htm", 0, 0};
const JIV_static_no_rows_cols_toggle_layout LO_irrigated_check = {s::irrigated_check, 1,       26, 80,
                                                                  "Irrigated",        nullptr, 0,  0};
const JIV_static_no_rows_cols_toggle_layout LO_row_crop_radio = {s::row_crop_radio, 1, 54, 16, "",
                                                                 nullptr,           0, 0};
const JIV_static_no_rows_cols_toggle_layout LO_small_grain_radio = {
    s::small_grain_radio, 1, 68, 16, "", nullptr, 0, 0};
const JIV_static_no_rows_cols_toggle_layout LO_pasture_radio = {s::pasture_radio, 1, 82, 16, "",
                                                                nullptr,          0, 0};
const JIV_static_edit_layout LO_base_temperature_edit = {
    s::base_temperature_edit, 2, 8, 108, 60, nullptr, 0, 0};
const JIV_static_edit_layout LO_cutoff_temperature_edit = {
    s::cutoff_temperature_edit, 2, 26, 108, 60, nullptr, 0, 0};
// This layout type carries both sizes, height first: 108, 44, 102, 56 in the template turns into
// 44, 108, 56, 102.
const JIV_static_no_caption_layout LO_stage_list = {s::stage_list, 2, 44, 108, 56, 102, nullptr, 0, 0};
// Page -2 must match the template row. The check box shares its space with several pages, so it
// stands at row 110, below their deepest items, which end at row 100, and above the page selector
// at 128.
const JIV_static_no_rows_cols_toggle_layout LO_show_notes_check = {
    s::show_notes_check, -2, 110, 8, "Notes on every page but this one's", nullptr, 0, 0};
const JIV_static_no_caption_layout LO_crop_kind_combo = {
    s::crop_kind_combo, 3, 6, 80, 14, 130, nullptr, 0, 0};
const JIV_static_no_rows_cols_toggle_layout LO_perennial_check = {
    s::perennial_check, 3, 26, 80, "", nullptr, 0, 0};
// One of the few layouts here that name a help page; a null in that place leaves a control without
// one.
const JIV_static_no_caption_layout LO_status_label = {s::status_label,      4, 6, 8, 18, 202,
                                                      "sample\\status.htm", 0, 0};
const JIV_static_no_caption_layout LO_file_status = {s::file_status, 4, 30, 8, 12, 100, nullptr, 3, 0};
const JIV_static_no_caption_layout LO_check_status = {s::check_status, 4, 28, 116, 16, 94, nullptr, 1, 0};
const JIV_static_no_caption_layout LO_progress_gauge = {s::progress_gauge, 4, 60, 8, 10, 202, nullptr, 0, 0};
const JIV_static_no_caption_layout LO_ramp_button = {s::ramp_button, 4, 86, 8, 14, 120, nullptr, 0, 0};
const JIV_static_no_caption_layout LO_colour_button = {s::colour_button, 4, 86, 136, 14, 74, nullptr, 0, 0};

// An element of the sample's lists: a text.
class Sample_entry : public WREN::Container_item {
 public:
  explicit Sample_entry(const char* text) : text(text) {}
  // Replaces whatever the buffer held and returns that same buffer, so the caller's string must
  // outlive the use of the result.
  std::string& label(std::string& buffer) const override { return buffer = text; }

 private:
  std::string text;
};

}  // namespace

namespace JIV {

const Dialog_template& sample_form_template()
{
  return sample_template;
}

const platform::gui::Dialog_templates& sample_templates()
{
  // Made on the first call and kept until the program ends. It holds the address of
  // sample_template, which has static storage and so stays valid as long.
  static const platform::gui::Dialog_templates module{&sample_template};
  return module;
}

}  // namespace JIV

// The two temperatures are declared ahead of their range objects in the class, so they already
// hold 0 when they are passed in here. Keep that order: members are initialised as declared, not
// as listed.
JIV_sample_form::JIV_sample_form(wxWindow* parent, JIV_hosting hosting)
    : JIV_form_dialog(parent, LO_JIV_sample_form, JIV::sample_templates(), hosting),
      valid_base_temperature(base_temperature, "base_temperature", 1, 6, 0, 15, -10, 30, "Base temperature",
                             nullptr, "\u00B0C"),
      valid_cutoff_temperature(cutoff_temperature, "cutoff_temperature", 1, 30, 20, 40, 10, 50,
                               "Cutoff temperature", nullptr, "\u00B0C")
{
  // Both lists are filled before the list box and the combo box below receive their addresses.
  for (const char* stage : {"Emergence", "Flowering", "Grain filling", "Maturity"})
    stages.append(new Sample_entry(stage));
  for (const char* kind : {"Annual", "Perennial", "Fruit tree"}) crop_kinds.append(new Sample_entry(kind));
  // Matches the text of the first crop kind, so the starting value is one that the list offers.
  crop_kind = "Annual";

  // The form takes these objects over, so their pointers need not be kept. Their order matters, as
  // the form sets controls up and asks them about closing in the order they were made: the base
  // temperature edit is asked before the cutoff one.
  new JIV_text_edit(name, this, LO_name_edit);
  new JIV_check_box(irrigated, this, LO_irrigated_check);
  // The three buttons share land_use, each with its own number: 2 stands for pasture. The numbers
  // must agree with the list beside the member in the header.
  new JIV_radio_button(land_use, 0, this, LO_row_crop_radio);
  new JIV_radio_button(land_use, 1, this, LO_small_grain_radio);
  new JIV_radio_button(land_use, 2, this, LO_pasture_radio);
  new JIV_valid_float_edit(valid_base_temperature, this, LO_base_temperature_edit);
  new JIV_valid_float_edit(valid_cutoff_temperature, this, LO_cutoff_temperature_edit);
  new JIV_list_box(&stages, this, LO_stage_list);
  new JIV_check_box(show_notes, this, LO_show_notes_check);
  new JIV_combo_box(crop_kind, &crop_kinds, this, LO_crop_kind_combo);
  new JIV_check_box(perennial, this, LO_perennial_check);
  new JIV_label(this, LO_status_label);
  new JIV_status_report_button(file_status, this, LO_file_status);
  new JIV_status_report_button(check_status, this, LO_check_status);
  // Kept in a member, unlike the other controls, because it is filled after it is made.
  gauge = new JIV::Completed_gauge(this, LO_progress_gauge);
  const std::uint8_t cells[] = {12, 12, 11, 12, 9, 12, 12, 5, 12, 11, 2, 12, 1, 12, 0, 12};
  // Fills cells 0 to 15, one for each number in the array.
  for (std::uint16_t i = 0; i < std::size(cells); ++i) gauge->set(i, cells[i]);
  // One class serves both buttons: three colours make the ramp, a single one the plain button.
  new JIV_color_button(low_color, med_color, high_color, this, LO_ramp_button);
  new JIV_color_button(plain_color, this, LO_colour_button);

  // The selector strip is on page 0 of the template. The titles follow in page order, so
  // "Numbers", the second, belongs to the items marked 2; a new page needs its title in the
  // matching place.
  set_tabs_resource(s::tabs);
  add_page("General");
  add_page("Numbers");
  add_page("Choices");
  add_page("Status");
  centered = true;
}

// The gauge pointer is not deleted here, since the form owns the control.
JIV_sample_form::~JIV_sample_form() = default;
