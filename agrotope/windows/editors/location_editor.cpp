/*
 * Puts a location record on a four-page form and ties that form to its file. A template table
 * gives each control its place, layout structures add page and help topic, and the dialog's
 * constructor joins them to the record's fields, so the dialog and its document work on one shared
 * record. The factory settles the file name and opens the document, which makes the dialog and
 * then hands it a function giving the file's folder. Until that function is set, weather file
 * checks are made with an empty folder name. Each click on the weather file bar checks the file
 * again, and writing the report validates the whole record.
 */
#include "agrotope/windows/editors/location_editor.h"

#include <wx/window.h>

#include <sstream>
#include <utility>

#include "agrotope/cpp/options.h"
#include "agrotope/windows/editors/editor_document.h"
#include "platform/gui/form_panel.h"
#include "platform/os/path_map.h"
#include "platform/os/working_folder.h"
#include "platform/ui/prompter.h"
#include "platform/ui/ui.h"
#include "wren/jiv/button.h"
#include "wren/jiv/edit.h"
#include "wren/jiv/edit_bar.h"
#include "wren/jiv/file_bar.h"
#include "wren/jiv/file_dialog.h"
#include "wren/translator.h"

using platform::gui::Control_kind;
using platform::gui::Dialog_template;
using platform::gui::no_id;
using platform::gui::Template_item;
namespace L = location_editor;

namespace {

constexpr Control_kind button = Control_kind::push_button;
constexpr Control_kind radio = Control_kind::radio_button;
constexpr Control_kind drawn = Control_kind::owner_drawn;
constexpr Control_kind edit = Control_kind::edit;

// The description above the page tabs; each page below them; the buttons along the bottom.
// The group titles (1661, 1639, 1647) are headings above their controls, not frames round
// them, so that nothing is drawn under another control.
constexpr Template_item location_items[] = {
    {L::description_label, drawn, 0, "Description", 4, 4, 60, 14},
    {L::description_edit, edit, 0, "", 68, 4, 258, 14},
    {L::tabs, Control_kind::page_tabs, 0, "", 4, 22, 322, 20},

    {L::latitude_bar, drawn, 1, "", 4, 50, 322, 16},
    {L::weather_label, drawn, 1, "Weather file", 4, 76, 322, 12},
    {L::weather_file_bar, drawn, 1, "", 4, 92, 322, 16},

    {L::peak_rain_label, drawn, 2, "Mean peak rainfall", 4, 48, 322, 12},
    {L::jan_label + 0, drawn, 2, "January", 10, 67, 50, 12},
    {L::jan_edit + 0, edit, 2, "", 64, 66, 60, 14},
    {L::jan_label + 1, drawn, 2, "February", 10, 83, 50, 12},
    {L::jan_edit + 1, edit, 2, "", 64, 82, 60, 14},
    {L::jan_label + 2, drawn, 2, "March", 10, 99, 50, 12},
    {L::jan_edit + 2, edit, 2, "", 64, 98, 60, 14},
    {L::jan_label + 3, drawn, 2, "April", 10, 115, 50, 12},
    {L::jan_edit + 3, edit, 2, "", 64, 114, 60, 14},
    {L::jan_label + 4, drawn, 2, "May", 10, 131, 50, 12},
    {L::jan_edit + 4, edit, 2, "", 64, 130, 60, 14},
    {L::jan_label + 5, drawn, 2, "June", 10, 147, 50, 12},
    {L::jan_edit + 5, edit, 2, "", 64, 146, 60, 14},
    {L::jan_label + 6, drawn, 2, "July", 170, 67, 50, 12},
    {L::jan_edit + 6, edit, 2, "", 224, 66, 60, 14},
    {L::jan_label + 7, drawn, 2, "August", 170, 83, 50, 12},
    {L::jan_edit + 7, edit, 2, "", 224, 82, 60, 14},
    {L::jan_label + 8, drawn, 2, "September", 170, 99, 50, 12},
    {L::jan_edit + 8, edit, 2, "", 224, 98, 60, 14},
    {L::jan_label + 9, drawn, 2, "October", 170, 115, 50, 12},
    {L::jan_edit + 9, edit, 2, "", 224, 114, 60, 14},
    {L::jan_label + 10, drawn, 2, "November", 170, 131, 50, 12},
    {L::jan_edit + 10, edit, 2, "", 224, 130, 60, 14},
    {L::jan_label + 11, drawn, 2, "December", 170, 147, 50, 12},
    {L::jan_edit + 11, edit, 2, "", 224, 146, 60, 14},
    {L::peak_rainfall_note, drawn, 2,
     "These parameters are only required when using the following simulation options: Annual soil erosion or "
     "finite difference infiltration with numerical runoff.",
     4, 166, 322, 20},

    {L::ET_model_label, drawn, 3, "Evapotranspiration model", 4, 48, 160, 12},
    {L::priestley_taylor_radio, radio, 3, "Priestley-Taylor", 12, 66, 150, 10, 1},
    {L::penman_monteith_radio, radio, 3, "Penman-Monteith", 12, 80, 150, 10, 1},
    {L::PTC_bar, drawn, 3, "", 4, 98, 322, 16},
    {L::aridity_factor_bar, drawn, 3, "", 4, 120, 322, 16},
    {L::nimbrel_computed_label, drawn, 3, "Aridity factor has been computed by Nimbrel", 4, 142, 322, 12},

    {L::wind_height_bar, drawn, 4, "", 4, 48, 322, 16},
    {L::average_wind_speed_label, drawn, 4, "Average wind speed", 4, 70, 322, 12},
    {L::windspeed_very_low_radio, radio, 4, "(1 m/s) Very low    ", 12, 88, 150, 10, 2},
    {L::windspeed_low_radio, radio, 4, "(2 m/s) Low         ", 12, 102, 150, 10, 2},
    {L::windspeed_medium_radio, radio, 4, "(3 m/s) Medium      ", 12, 116, 150, 10, 2},
    {L::windspeed_medium_high_radio, radio, 4, "(4 m/s) Medium high ", 12, 130, 150, 10, 2},
    {L::windspeed_high_radio, radio, 4, "(6 m/s) High        ", 170, 88, 150, 10, 2},
    {L::windspeed_very_high_radio, radio, 4, "(8 m/s) Very high   ", 170, 102, 150, 10, 2},
    {L::windspeed_specified_radio, radio, 4, "Specify by season", 170, 116, 150, 10, 2},
    {L::during_spring_summer_bar, drawn, 4, "", 4, 148, 322, 16},
    {L::during_fall_winter_bar, drawn, 4, "", 4, 168, 322, 16},

    {1, button, 0, "OK", 4, 192, 60, 14},
    {2, button, 0, "Cancel", 68, 192, 60, 14},
    {JIV::save_as_button, button, 0, "Save as", 132, 192, 60, 14},
    {9, button, 0, "Help", 266, 192, 60, 14},
};

// The size has to enclose all the rows above: the widest controls end at 4 + 322 = 326 of 330, and
// the bottom buttons at 192 + 14 = 206 of 210.
constexpr Dialog_template location_template{L::dialog, "Location", 330, 210, location_items};

const JIV_dialog_layout_translating LO_LocationDialog = {L::dialog, 0, 0, 0, 0, 710, "location\\general.htm",
                                                         0};

constexpr std::uint32_t bar_styles = 0xA010;
// In these layouts the number after the id is the page, the same as in the control's row of
// location_items: 0 for the description, which stays above every page, and 1 to 4 for the pages.
// Moving a control means changing both places; for the months and the wind classes the page is a
// literal 2 or 4 in the constructor.
const JIV_static_edit_layout LO_latitude_bar = {L::latitude_bar, 1, 0, 0, 0, "location\\general.htm#latitude",
                                                bar_styles,      0};
const JIV_static_layout_translating LO_description_label = {
    L::description_label, 0, 0, 0, 0, 0, 793, "location\\general.htm#description", 0, 0};
const JIV_static_layout_translating LO_weather_file_bar = {
    L::weather_file_bar, 1, 0, 0, 0, 0, 731, "location\\general.htm#weather", 0x19, 0};
const JIV_static_layout_translating LO_weather_label = {
    L::weather_label, 1, 0, 0, 0, 0, 731, "location\\general.htm#weather", 0, 0};
const JIV_static_edit_layout LO_description_edit = {
    L::description_edit, 0, 0, 0, 0, "location\\general.htm#description", 0, 0};
const JIV_static_layout_translating LO_peak_rain_label = {
    L::peak_rain_label, 2, 0, 0, 0, 0, 718, "location\\general.htm#meanpeakrain", 0, 0};
// Carries 0 where the other page 2 labels carry a phrase number; its wording stands in its
// template row.
const JIV_static_layout_translating LO_peak_rainfall_note = {
    L::peak_rainfall_note, 2, 0, 0, 0, 0, 0, "location\\general.htm#meanpeakrain", 0, 0};
const JIV_static_edit_layout LO_PTC_bar = {L::PTC_bar, 3, 0, 0, 0, "location\\et.htm#PTc", bar_styles, 0};
const JIV_static_no_rows_cols_toggle_layout LO_priestley_taylor_radio = {
    L::priestley_taylor_radio, 3, 0, 0, "", "location\\et.htm#ET_model", 0, 0};
const JIV_static_no_rows_cols_toggle_layout LO_penman_monteith_radio = {
    L::penman_monteith_radio, 3, 0, 0, "", "location\\et.htm#ET_model", 0, 0};
const JIV_static_layout_translating LO_ET_model_label = {L::ET_model_label,           3, 0, 0, 0, 0, 714,
                                                         "location\\et.htm#ET_model", 0, 0};
const JIV_static_edit_layout LO_aridity_factor_bar = {L::aridity_factor_bar,      3,          0, 0, 0,
                                                      "location\\et.htm#aridity", bar_styles, 0};
const JIV_static_layout_translating LO_nimbrel_computed_label = {
    L::nimbrel_computed_label, 3, 0, 0, 0, 0, 0, nullptr, 0, 0};
const JIV_static_edit_layout LO_wind_height_bar = {
    L::wind_height_bar, 4, 0, 0, 0, "location\\wind.htm#windmeasure", bar_styles, 0};
const char* const wind_help = "location\\wind.htm#characteristic_speed";
const JIV_static_layout_translating LO_average_wind_speed_label = {
    L::average_wind_speed_label, 4, 0, 0, 0, 0, 738, wind_help, 0, 0};
const JIV_static_edit_layout LO_during_spring_summer_bar = {
    L::during_spring_summer_bar, 4, 0, 0, 0, wind_help, bar_styles, 0};
const JIV_static_edit_layout LO_during_fall_winter_bar = {
    L::during_fall_winter_bar, 4, 0, 0, 0, wind_help, bar_styles, 0};

// The wind classes' radio buttons in the order they are made, with their values.
constexpr std::pair<int, std::uint8_t> wind_radios[] = {
    {L::windspeed_very_low_radio, 0},    {L::windspeed_low_radio, 1},  {L::windspeed_medium_radio, 2},
    {L::windspeed_medium_high_radio, 3}, {L::windspeed_high_radio, 4}, {L::windspeed_very_high_radio, 5},
    {L::windspeed_specified_radio, 6},
};
// Must stay equal to the value paired with windspeed_specified_radio in wind_radios, since
// show_hide_controls compares the record's class with it.
constexpr std::uint8_t wind_specified = 6;
// Must stay equal to the value the constructor gives the Priestley-Taylor radio button.
constexpr std::uint8_t priestley_taylor = 1;

// Counts every status from error_low_status to error_high_status, both included, so it depends on
// the order in which the enumeration lists them.
bool is_error(Validation_status status)
{
  return status >= error_low_status && status <= error_high_status;
}

}  // namespace

// The set is built at the first call and lives until the program ends, so callers may keep the
// reference. It holds the address of location_template, which is static too.
const platform::gui::Dialog_templates& location_editor::templates()
{
  static const platform::gui::Dialog_templates module{&location_template};
  return module;
}

// The weather file bar tells the dialog whether its last click chose a file in the
// requester, as against clearing, qualifying, help or a cancelled requester.
class LocationDialog::Weather_file_bar : public JIV::File_bar {
 public:
  using File_bar::File_bar;
  // Every run of the requester overwrites the flag, so a cancelled one also wipes out a choice
  // that was not yet taken.
  bool choose_file() override
  {
    chosen = File_bar::choose_file();
    return chosen;
  }
  // Whether a file was chosen since the last ask.
  bool take_chosen()
  {
    // Reading clears the flag. Otherwise a later click that never opens the requester, such as
    // clearing the name, would be taken for a new choice and change the weather folder and code.
    const bool was = chosen;
    chosen = false;
    return was;
  }

 private:
  bool chosen = false;
};

// The dialog keeps a reference to the record, not a copy, so the record must outlive it.
LocationDialog::LocationDialog(Valid_location_parameters& record, wxWindow* parent, JIV_hosting hosting)
    : Data_record_dialog(record, parent, LO_LocationDialog, L::templates(), hosting), record(record)
{
  set_tabs_resource(L::tabs);
  auto* latitude = new JIV::Float_bar(record.v_latitude_dec_deg, JIV::common_enabled, this, LO_latitude_bar);
  // Kept so that leave_control can tell the latitude bar from the other controls.
  latitude_window = latitude->get_window();
  new JIV_label(this, LO_description_label);
  weather_file_bar = new Weather_file_bar(record.weather_filename, record.weather_file_status,
                                          record.v_weather_file_htm, this, LO_weather_file_bar);
  new JIV_label(this, LO_weather_label);
  new JIV_text_edit(record.description, this, LO_description_edit);
  new JIV_label(this, LO_peak_rain_label);
  for (int month = 0; month < 12; ++month) {
    // Month 0 is January: ids run from 1609 to 1620 and phrases from 582 to 593. The cast is
    // required because braces do not allow a narrowing from a run-time int to a 16-bit field.
    const JIV_static_layout_translating label = {static_cast<std::int16_t>(L::jan_label + month),
                                                 2,
                                                 0,
                                                 0,
                                                 0,
                                                 0,
                                                 582 + month,
                                                 "location\\general.htm#meanpeakrain",
                                                 0,
                                                 0};
    new JIV_label(this, label);
  }
  new JIV_label(this, LO_peak_rainfall_note);
  for (int month = 0; month < 12; ++month) {
    const JIV_static_edit_layout edit_layout = {static_cast<std::int16_t>(L::jan_edit + month), 2, 0, 0, 0,
                                                "location\\general.htm#meanpeakrain",           0, 0};
    // The record counts months from 1 while the ids count from 0, so January's edit 1621 is bound
    // to element 1 and December's 1632 to element 12. Elements 1 to 12 must all point to a number
    // before the dialog is made.
    new JIV_valid_float_edit(*record.v_mean_peak_rainfall[month + 1], this, edit_layout);
  }
  new JIV::Float_bar(record.v_PT_constant, JIV::common_enabled, this, LO_PTC_bar);
  new JIV_radio_button(record.xET_model, 1, this, LO_priestley_taylor_radio);
  new JIV_radio_button(record.xET_model, 2, this, LO_penman_monteith_radio);
  new JIV_label(this, LO_ET_model_label);
  new JIV::Float_bar(record.v_aridity_factor, JIV::common_enabled, this, LO_aridity_factor_bar);
  new JIV_label(this, LO_nimbrel_computed_label);
  new JIV::Float_bar(record.v_screening_height, JIV::common_enabled, this, LO_wind_height_bar);
  new JIV_label(this, LO_average_wind_speed_label);
  // The value must come from the table and cannot be worked out from the id: medium high has id
  // 1650 and value 3, medium has id 1651 and value 2.
  for (const auto& [id, value] : wind_radios) {
    const JIV_static_no_rows_cols_toggle_layout layout = {
        static_cast<std::int16_t>(id), 4, 0, 0, "", wind_help, 0, 0};
    new JIV_radio_button(record.wind_speed_classification, value, this, layout);
  }
  new JIV::Float_bar(record.v_wind_speed_spring_summer_ms, JIV::common_enabled, this,
                     LO_during_spring_summer_bar);
  new JIV::Float_bar(record.v_wind_speed_fall_winter_ms, JIV::common_enabled, this,
                     LO_during_fall_winter_bar);
}

JIV::File_bar& LocationDialog::weather_bar() const
{
  return *weather_file_bar;
}

void LocationDialog::set_location_folder(std::function<std::string()> folder)
{
  // Copied here first and moved on the next line; in the other order the dialog could be left with
  // an emptied function. Dialog and bar then ask the same source for the folder.
  folder_of_location = folder;
  weather_file_bar->names_folder = std::move(folder);
}

std::string LocationDialog::location_folder() const
{
  // Calling an unset std::function throws, so an empty name is returned until the document has
  // supplied one.
  return folder_of_location ? folder_of_location() : std::string();
}

void LocationDialog::SetupWindow()
{
  // A second call would add the four page tabs again.
  if (is_set_up()) return;
  // Done before the base class sets up the controls, so that the weather bar starts from a status
  // already checked.
  record.check_weather_file(location_folder());
  JIV_form_dialog::SetupWindow();
  // The order of the phrases gives the page numbers: 711 becomes page 1, 742 page 2, 714 page 3
  // and 732 page 4. They must agree with the page numbers in the layouts, and have to exist before
  // page 1 is shown.
  for (int phrase_number : {711, 742, 714, 732}) add_page(common_translate(phrase_number));
  show_page(1);
}

void LocationDialog::show_hide_controls()
{
  // The base class goes first, so that the rules below have the last word on visibility.
  JIV_form_dialog::show_hide_controls();
  platform::gui::Form_panel& panel = form_window();
  auto show = [&panel](int id, bool shown) {
    if (wxWindow* w = panel.control(id)) w->Show(shown);
  };
  // Only controls of the current page are touched; showing one of another page here would put it
  // on top of this page.
  if (current_page == 4) {
    const bool by_season = record.wind_speed_classification == wind_specified;
    show(L::during_spring_summer_bar, by_season);
    show(L::during_fall_winter_bar, by_season);
  } else if (current_page == 3) {
    show(L::PTC_bar, record.xET_model == priestley_taylor);
    const float summer_slope = record.VPD_slope_32[1];
    // The slope is a float, so it is compared within a narrow band: 0.99995 counts as 1, 0.9998
    // does not. The bar and the note are shown by opposite tests, so exactly one of them is asked
    // for; a slope that is not a number fails both comparisons and brings up the note.
    const bool slope_is_1 = summer_slope > 0.9999f && summer_slope < 1.0001f;
    show(L::aridity_factor_bar, slope_is_1);
    show(L::nimbrel_computed_label, !slope_is_1);
  }
}

void LocationDialog::button_clicked(wxCommandEvent& event)
{
  // The event carries a window id, which has to be turned back into the template's id before
  // comparing. A click on the weather bar ends here and is not passed to the base class.
  if (platform::gui::template_id_of(event.GetId()) == L::weather_file_bar) {
    weather_button_clicked();
    return;
  }
  Data_record_dialog::button_clicked(event);
}

void LocationDialog::weather_button_clicked()
{
  // The folder and code are changed together, and only for a file picked in the requester, so
  // values read from the location file survive every other kind of click.
  if (weather_file_bar->take_chosen()) {
    record.weather_directory.set(record.weather_filename.get_path(true));
    record.prefix = record.weather_filename.get_prefix();
  }
  // Runs after every click, since clearing or qualifying the name can change the status as well.
  // The bar is updated last, to show the result of this check.
  record.check_weather_file(location_folder());
  weather_file_bar->update();
}

bool LocationDialog::leave_control(wxWindow* left, wxWindow* entered)
{
  // The base class may refuse the move first; the latitude is then not looked at and its
  // remembered value stays as it was.
  if (!Data_record_dialog::leave_control(left, entered)) return false;
  // The second test matters when both pointers are null: they compare equal, yet there is no
  // latitude bar to check.
  if (left != latitude_window || !latitude_window) return true;
  // Only the status is wanted here; the text that validate writes is dropped, and the user gets
  // the message from the call further down.
  std::ostringstream ignored;
  if (!is_error(record.v_latitude_dec_deg.validate(ignored))) {
    // Forgetting the report lets the same wrong value be reported again if it is entered after a
    // good one.
    latitude_reported = false;
    return true;
  }
  const float value = record.latitude_dec_deg_32;
  // Lets the user go on after one warning. If 95 is in the error range, the first attempt to leave
  // is refused, a second with 95 still there succeeds, and a change to another wrong value such as
  // 97 is refused once more.
  if (latitude_reported && value == latitude_reported_value) return true;
  latitude_reported = true;
  latitude_reported_value = value;
  // The message waits until the current focus event is finished, because a message box opened in
  // the middle of it would move the focus again. The queued function uses this, so the dialog must
  // still exist when it runs.
  latitude_window->CallAfter([this] { JIV_show_validation_message(record.v_latitude_dec_deg); });
  return false;
}

JIV::Data_record_dialog* LocationDocument::make_dialog(wxWindow* parent)
{
  return new LocationDialog(record, parent);
}

WREN::File_name LocationDocument::file_name_for(const std::string& path) const
{
  return LOC_filename(path.empty() ? std::string("noname.loc") : path);
}

void LocationDocument::write_report()
{
  report_status = record.validate(LOC_filename(path()), false, true);
  // Without a dialog or a weather bar, only the report is written. Refresh merely asks for a
  // repaint, so the bar is drawn later, from what the record then holds.
  if (JIV::Data_record_dialog* form = dialog())
    if (wxWindow* bar = form->form_window().control(L::weather_file_bar)) bar->Refresh();
}

void LocationDocument::view_created()
{
  // The cast relies on make_dialog creating nothing but a LocationDialog. The function asks for
  // path() at each use, so it follows the document to a new folder or a first name; for that
  // reason it is set before the test for an empty path. It captures the document, which must
  // outlive its use.
  if (auto* form = static_cast<LocationDialog*>(dialog()))
    form->set_location_folder([this] { return LOC_filename(path()).get_path(true); });
  // An unnamed document leaves both the last location and the working folder as they are.
  if (path().empty()) return;
  const LOC_filename name(path());
  // Stored before the folder is tested, so a bare file name without a folder is remembered too.
  global_options.last_location = name;
  const std::string folder = name.get_path(true);
  if (folder.empty()) return;
  // An empty text means the change succeeded. A failure only brings up a warning, and the document
  // stays open.
  const std::string problem =
      platform::change_working_folder(platform::resolve_path(platform::to_native_path(folder)));
  if (!problem.empty()) platform::ui::prompter().warn("Location", problem);
}

std::unique_ptr<platform::gui::Hosted_document> open_location_editor(const std::string& path)
{
  std::string chosen = path;
  // A given path skips the requester. Without one, the requester comes up only if no noname.loc
  // exists; if one does, or the user cancels, chosen stays empty and the document opens unnamed.
  if (chosen.empty()) {
    LOC_filename name(std::string("noname.loc"));
    if (!name.exists() &&
        JIV_select_file(name, JIV::new_view_flags, common_translate(JIV::phrase::choose_file_prompt)))
      chosen = name;
  }
  // Gives a null pointer when the document could not be opened, so the caller has to test the
  // result.
  return open_editor_document<LocationDocument>(Document_kind::location, chosen);
}
