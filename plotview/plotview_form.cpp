/*
 * Opens a simulation database and shows one year of it as weather, crop and soil-profile plots on
 * a form of fixed size. The opening functions check the file and read the layer thicknesses; the
 * form then builds its controls and plots from two tables, one of soil pages and one of legends.
 * Changes of year from the scroll bar and the date button meet in change_year(), which reloads
 * weather, crop and the soil page in view. The other soil pages wait until
 * redraw_current_soil_page() finds their soil_year behind current_year.
 */
#include "plotview/plotview_form.h"

#include <wx/frame.h>
#include <wx/scrolbar.h>
#include <wx/timer.h>
#include <wx/utils.h>

#include <algorithm>
#include <cstdio>

#include "platform/gui/form_panel.h"
#include "platform/gui/page_tabs.h"
#include "platform/os/path_map.h"
#include "qwd/standard_codes.h"
#include "wren/image/standard_colors.h"
#include "wren/jiv/color_button.h"
#include "wren/jiv/date_requestor.h"
#include "wren/jiv/graph_plotter.h"

namespace color = WREN::standard_color;
using platform::gui::Control_kind;
using WREN::color_of;

namespace plotview {

// Entry p goes with page p + 1 and with soil[p], soil_colors[p] and soil_year[p]. The tabs are
// added in this order too, so reordering the entries reorders the pages.
const Soil_page soil_pages[3] = {
    {"PAW", 120, 121, 122, "Plant available water (Red=dry Blue=Wet)", color::LtRed, color_of(192, 192, 0),
     color::LtBlue, "Soil water content", QWD_OUT_VC_plant_available_water, 0.0f, 1.0f, 50},
    {"Temperature", 125, 126, 127, "Temperature (Cyan=cold Red=Hot)", color_of(0, 192, 192),
     color_of(192, 0, 192), color::LtRed, "Soil temperature", QWD_OUT_VC_soil_temperature, -20.0f, 40.0f, 50},
    {"Nitrogen", 130, 131, 132, "Nitrogen (Red=0 (low), Green=30 kg/ha/layer (High))", color::LtRed,
     color_of(192, 192, 0), color::LtGreen, "Soil N", QWD_OUT_VC_soil_nitrogen, 0.0f, 30.0f, 30},
};

// The eight weather entries must come first and the six crop entries after them, because
// pixel_items() counts the crop rows from index 8. A low_variable other than 0 makes the entry a
// range plot between two variables, as for the temperature.
const Legend legends[14] = {
    {151, "Pot. Evapotranspiration 0 -  15 mm", color_of(192, 0, 192), 181, QWD_OUT_VC_pot_evapotranspiration,
     0, true},
    {152, "Act. Evapotranspiration 0 -  15 mm", color::LtMagenta, 170, QWD_OUT_VC_act_evapotranspiration, 0,
     true},
    {153, "Pot. Transpiration      0 -  15 mm", color_of(0, 192, 192), 171, QWD_OUT_VC_pot_transpiration, 0,
     true},
    {154, "Act. Transpiration      0 -  15 mm", color::LtCyan, 172, QWD_OUT_VC_act_transpiration, 0, true},
    {155, "Precipitation           0 -  30 mm", color::LtBlue, 173, QWD_OUT_VC_precipitation, 0, true},
    {156, "Runoff                  0 -  30 mm", color::LtGreen, 174, QWD_OUT_VC_runoff, 0, true},
    {157, "Solar radiation         0 -  35 MJ/m\u00B2", color::LtYellow, 182, QWD_OUT_VC_solar_radiation, 0,
     true},
    {158, "Temperature             0 -  35 \u00BAC", color::LtRed, 183, QWD_OUT_VC_max_temperature,
     QWD_OUT_VC_min_temperature, true},
    {159, "Biomass                 0 - 10,000 kg/ha", color::LtRed, 175, QWD_OUT_VC_biomass, 0, false},
    {160, "Leaf Area Index         0 - 4", color_of(0, 192, 0), 176, QWD_OUT_VC_leaf_area_index, 0, false},
    {161, "Green Area Index        0 - 4", color::LtGreen, 177, QWD_OUT_VC_green_area_index, 0, false},
    {162, "Water stress            1 - 0 (1=nostress)", color::LtBlue, 178, QWD_OUT_VC_water_stress, 0,
     false},
    {163, "Light stress            1 - 0", color::LtYellow, 179, QWD_OUT_VC_light_stress, 0, false},
    {164, "Nitrogen stress         1 - 0", color_of(192, 0, 192), 180, QWD_OUT_VC_nitrogen_stress, 0, false},
};

namespace {

// Places in pixels: the graphs at the left (366 day columns and a few pixels for the end
// of the month axis), the legends, the soil page's own controls and the buttons at the
// right.
constexpr int graph_width = 370;
constexpr int box_x = 378;    // check boxes
constexpr int label_x = 400;  // legends and titles
constexpr int label_width = 300;
constexpr int row = 18;
// The rows fit between these tops: eight weather rows under their title end at 18 + 8 * 18 = 162,
// above 164, and six crop rows end at 164 + 18 + 6 * 18 = 290, above 300.
constexpr int weather_top = 0, crop_top = 164, soil_top = 300;
constexpr int width = 704, height = 504;

// A control's rectangle in pixels. `page` is 1 to 3 for a control of one soil page and 0 for the
// rest.
struct Pixel_item {
  int id;
  Control_kind kind;
  int page;
  const char* text;
  int x, y, w, h;
};

// Derives the rows from the legend and soil page tables, so a new entry there also needs the loop
// bounds and the tops above adjusted.
std::vector<Pixel_item> pixel_items()
{
  std::vector<Pixel_item> items{
      {id::weather_graph, Control_kind::owner_drawn, 0, "", 0, 0, graph_width, 150},
      {id::crop_graph, Control_kind::owner_drawn, 0, "", 0, 150, graph_width, 150},
  };
  // The three graphs share one rectangle and differ only in their page number; the same holds for
  // the page labels and colour buttons below.
  for (int p = 0; p < 3; ++p)
    items.push_back({soil_pages[p].graph_id, Control_kind::owner_drawn, p + 1, "", 0, 300, graph_width, 170});
  items.push_back({id::year_scroll_bar, Control_kind::owner_drawn, 0, "", 0, 476, graph_width, 18});
  items.push_back(
      {id::weather_title, Control_kind::static_text, 0, "Weather", label_x, weather_top, 200, row});
  for (int k = 0; k < 14; ++k) {
    const Legend& l = legends[k];
    if (k == 8)
      items.push_back({id::crop_title, Control_kind::static_text, 0, "Crop", label_x, crop_top, 200, row});
    // Crop rows count from their own title: k = 2 gives 0 + 18 + 36 = 54, and k = 9 gives 164 + 18
    // + 18 = 200.
    const int y = l.weather ? weather_top + row + k * row : crop_top + row + (k - 8) * row;
    items.push_back({l.check_box_id, Control_kind::check_box, 0, "", box_x, y, 20, row});
    items.push_back({l.legend_id, Control_kind::owner_drawn, 0, l.caption, label_x, y, label_width, row});
  }
  items.push_back({id::soil_title, Control_kind::static_text, 0, "Soil", label_x, soil_top, 200, row});
  for (int p = 0; p < 3; ++p) {
    const Soil_page& s = soil_pages[p];
    items.push_back({s.label_id, Control_kind::owner_drawn, p + 1, s.legend, label_x, soil_top + 20,
                     label_width, 2 * row});
    items.push_back(
        {s.colors_id, Control_kind::owner_drawn, p + 1, "", label_x + 30, soil_top + 60, 240, 26});
  }
  items.push_back({id::page_tabs, Control_kind::page_tabs, 0, "", box_x, soil_top + 92, 322, 50});
  items.push_back({id::date_button, Control_kind::push_button, 0, "", box_x, 466, 150, 34});
  items.push_back({id::close_button, Control_kind::push_button, 0, "Close", box_x + 222, 466, 100, 34});
  return items;
}

// Built once and used by both the template and place_controls(), so the two cannot drift apart.
const std::vector<Pixel_item>& places()
{
  static const std::vector<Pixel_item> all = pixel_items();
  return all;
}

// The template in dialog units of half a pixel's count, rounded down: places that do not
// overlap in pixels do not overlap in the template either.
std::vector<platform::gui::Template_item> template_items()
{
  std::vector<platform::gui::Template_item> items;
  for (const Pixel_item& p : places())
    items.push_back({p.id, p.kind, p.page, p.text, p.x / 2, p.y / 2, p.w / 2, p.h / 2});
  return items;
}

// Fills in only the id, page and caption; the places come from the template and place_controls().
// The casts need an id that fits 16 bits and a page that fits 8.
JIV_layout layout(int control_id, int page = 0, const char* caption = "")
{
  return JIV_layout(static_cast<std::int16_t>(control_id), static_cast<std::int8_t>(page), 0, 0, 0, 0,
                    caption, nullptr, 0, 0);
}

// An unknown code yields a reference to the database's one undefined definition, so comparing
// addresses tells whether the variable exists.
bool defined(const QWD_database& database, std::uint32_t code)
{
  return &database.get_variable_definition(code) != &database.undefined_variable_definition;
}

// Packs year and day of year into one number: day 32 of 1998 is 1998032.
WREN::Date_time at(std::int16_t year, int day)
{
  return QWD_date_time(year * 1000 + day);
}

// Undoes the packing of at(): 1998032 splits into year 1998 and day 32.
WREN::Date plain_date(std::int32_t date_num)
{
  WREN::Date date(static_cast<std::int16_t>(date_num / 1000), static_cast<std::uint16_t>(date_num % 1000),
                  WREN::D_YMD, WREN::D_default_styles, '/');
  return date;
}

}  // namespace

const platform::gui::Dialog_template& plotview_template()
{
  // Comes before the template that takes it. Both are in half pixels, so the dialog measures 352
  // by 252.
  static const std::vector<platform::gui::Template_item> items = template_items();
  static const platform::gui::Dialog_template t{id::dialog, "Plotview", width / 2, height / 2, items};
  return t;
}

const platform::gui::Dialog_templates& plotview_templates()
{
  static const platform::gui::Dialog_templates module{&plotview_template()};
  return module;
}

int form_width()
{
  return width;
}

int form_height()
{
  return height;
}

}  // namespace plotview

using namespace plotview;

// ---------------------------------------------------------------- opening

Plotview_open_status open_plotview_database(const std::string& name, Plotview_database& data,
                                            std::string& problem)
{
  const QWD_filename file_name(name, "Quorlan Database");
  // The database object stays in `data` even when a check below fails; plotview_start() then drops
  // `data` as a whole.
  data.database = std::make_unique<QWD_indexed_database>(file_name, true);
  QWD_indexed_database& database = *data.database;
  if (!database.is_open()) {
    // A name that is there but is no database file (a folder, a pipe) is refused with its
    // reason; a name that is not there at all is the usual "unable to display".
    if (!platform::path_exists(file_name.c_str())) return Plotview_open_status::not_found;
    problem = database.get_problem();
    // Makes sure a damaged result carries a text, since plotview_start() shows `problem` for it.
    if (problem.empty()) problem = file_name.c_str() + std::string(": the database cannot be opened");
    return Plotview_open_status::damaged;
  }
  if (!database.initialize()) {
    problem = database.get_problem();
    if (problem.empty()) problem = file_name.c_str() + std::string(": the database cannot be read");
    // Only damage is reported with its reason; another failure gets the general message that the
    // database cannot be displayed.
    return database.is_damaged() ? Plotview_open_status::damaged : Plotview_open_status::not_found;
  }
  // The profile record of the run, looked for between the earliest and the latest date.
  WREN::Date_time earliest = QWD_date_time(0), latest = QWD_date_time(0);
  database.get_earliest_date_time(earliest, 0, 0);
  database.get_latest_date_time(latest, 0, 0);
  WREN::Date_time profile_date = QWD_date_time(0);
  database.get_earliest_date_time(profile_date, soil_profile_record_type, soil_profile_variable);
  // profile_date starts at 0, and a date still at 0 counts as no profile record. A record outside
  // the span of the run is refused as well.
  if (profile_date.date_num == 0 || QWD_compare_date_time(profile_date, earliest) < 0 ||
      QWD_compare_date_time(profile_date, latest) > 0)
    return Plotview_open_status::not_found;
  const QWD_data_record_creation_layout profile_layout(soil_profile_record_type, soil_profile_variable,
                                                       QWD_STD_UC_width_meters, QWD_step_year, 2, 20);
  std::uint32_t units = 0;
  std::uint8_t attribute = 0;
  bool missing = false;
  // Fills layer_thickness and returns how many layers it holds; the count is stored only once
  // `missing` has been ruled out.
  const std::uint16_t count = database.get_vector(
      data.layer_thickness, QWD_time_query(profile_date, QWD_time_query::between, earliest, latest), units,
      attribute, profile_layout, missing);
  if (missing) return Plotview_open_status::not_found;
  data.layer_count = count;
  return Plotview_open_status::ok;
}

// Turns the operands into an open database or an exit status. `data` is set only on success, and
// main() uses the status when it is null, so each failing path has told the user its reason before
// it returns.
Plotview_start plotview_start(const std::vector<std::string>& args, platform::ui::Prompter& prompter)
{
  Plotview_start start;
  if (args.size() > 1) {
    prompter.report_error("Plotview", "Usage: plotview [database]");
    start.status = 2;
    return start;
  }
  std::string name;
  if (args.empty()) {
    platform::ui::File_request request(platform::ui::File_mode::open_one, "Open", {}, {},
                                       "Quorlan Database (*.QWD)|*.QWD");
    request.must_exist = true;
    const platform::ui::File_choice choice = prompter.choose_files(request);
    // Cancelling is no failure: the untouched result goes back without a message.
    if (!choice.chosen()) return start;
    name = choice.path();
  } else {
    name = args[0];
  }
  auto data = std::make_unique<Plotview_database>();
  std::string problem;
  // The failing cases show their own message, then leave the switch for the shared status 1.
  switch (open_plotview_database(name, *data, problem)) {
    case Plotview_open_status::ok:
      start.data = std::move(data);
      return start;
    case Plotview_open_status::not_found:
      prompter.show_message(platform::ui::Icon::none, "Plotview", unable_to_display_message);
      break;
    case Plotview_open_status::damaged:
      prompter.report_error("Plotview", problem);
      break;
  }
  start.status = 1;
  return start;
}

// ---------------------------------------------------------------- the dialog

TPlotviewDlgClient::TPlotviewDlgClient(wxWindow* parent, Plotview_database& data_, JIV_hosting hosting)
    : JIV_form_dialog(parent, JIV_dialog_layout{id::dialog, 0, 0, 0, 0, "", nullptr, 0}, plotview_templates(),
                      hosting),
      data(data_),
      database(*data_.database)
{
  WREN::Date_time earliest = QWD_date_time(0), latest = QWD_date_time(0);
  database.get_earliest_date_time(earliest, 0, 0);
  database.get_latest_date_time(latest, 0, 0);
  earliest_date = plain_date(earliest.date_num);
  latest_date = plain_date(latest.date_num);
  // The form opens on the first year. The date is set before the plotters and the date button are
  // built, because they are given current_date.
  current_date = earliest_date;
  current_year = static_cast<std::int16_t>(current_date.get_year());

  set_tabs_resource(id::page_tabs);
  weather = new JIV_time_series_plotter(current_date, this, layout(id::weather_graph));
  crop = new JIV_time_series_plotter(current_date, this, layout(id::crop_graph));
  for (int k = 0; k < 14; ++k) {
    const Legend& l = legends[k];
    legend_labels[k] = new JIV_color_label(l.color, this, layout(l.legend_id, 0, l.caption));
    // The check box gets the same flag that add_plots() hands to the plot, which is how a tick
    // reaches the graph.
    new JIV_check_box(enabled(l.check_box_id), this, layout(l.check_box_id));
  }
  date_button = new JIV_date_button(current_date, this, layout(id::date_button));
  for (int p = 0; p < 3; ++p) {
    const Soil_page& s = soil_pages[p];
    // The form works on its own copy of the colours: the colour button is given these elements,
    // and process_command() passes them to the plotter after a change, leaving the table as it is.
    soil_colors[p][0] = s.low;
    soil_colors[p][1] = s.med;
    soil_colors[p][2] = s.high;
    new JIV_label(this, layout(s.label_id, p + 1, s.legend));
    new JIV_color_button(soil_colors[p][0], soil_colors[p][1], soil_colors[p][2], this,
                         layout(s.colors_id, p + 1));
    soil[p] = new JIV_profile_series_plotter(current_date, s.title, s.min_value, s.max_value, s.colors, s.low,
                                             s.med, s.high, this, layout(s.graph_id, p + 1));
    // The thicknesses come from the one profile record read at opening, so they are set once and
    // not again with each year.
    soil[p]->set_layer_thickness(data.layer_count, data.layer_thickness);
  }

  // The year scroll bar takes the place the template keeps for it.
  if (wxWindow* place = form_window().control(id::year_scroll_bar)) {
    scroll_bar = new wxScrollBar(&form_window(), platform::gui::wx_id_of(id::year_scroll_bar),
                                 wxDefaultPosition, wxDefaultSize, wxSB_HORIZONTAL);
    replace_control(place, scroll_bar);
    // These eight kinds of event share one handler. It ignores a report that leaves the year
    // unchanged, so several reports of one movement load the data once.
    scroll_bar->Bind(wxEVT_SCROLL_CHANGED, &TPlotviewDlgClient::on_scroll, this);
    scroll_bar->Bind(wxEVT_SCROLL_THUMBTRACK, &TPlotviewDlgClient::on_scroll, this);
    scroll_bar->Bind(wxEVT_SCROLL_LINEUP, &TPlotviewDlgClient::on_scroll, this);
    scroll_bar->Bind(wxEVT_SCROLL_LINEDOWN, &TPlotviewDlgClient::on_scroll, this);
    scroll_bar->Bind(wxEVT_SCROLL_PAGEUP, &TPlotviewDlgClient::on_scroll, this);
    scroll_bar->Bind(wxEVT_SCROLL_PAGEDOWN, &TPlotviewDlgClient::on_scroll, this);
    scroll_bar->Bind(wxEVT_SCROLL_TOP, &TPlotviewDlgClient::on_scroll, this);
    scroll_bar->Bind(wxEVT_SCROLL_BOTTOM, &TPlotviewDlgClient::on_scroll, this);
  }
  // The form owns the timer whose handler captures `this`, so the timer stops when the form goes.
  // It is started by a press in on_scroll().
  press_watch = std::make_unique<wxTimer>();
  press_watch->Bind(wxEVT_TIMER, [this](wxTimerEvent&) { watch_press(); });
  place_controls();
}

// Defined here, where wxTimer is a complete type, as deleting the owned timer requires.
TPlotviewDlgClient::~TPlotviewDlgClient() = default;

// Gives the controls their exact pixel places, overriding what the template's dialog units came to
// on this display. The graphs depend on it, with one pixel column per day.
void TPlotviewDlgClient::place_controls()
{
  for (const auto& p : places())
    if (wxWindow* w = form_window().control(p.id)) w->SetSize(p.x, p.y, p.w, p.h);
  // The scroll bar has taken the place of the template's control, so it is placed through its own
  // pointer.
  if (scroll_bar) {
    for (const auto& p : places())
      if (p.id == id::year_scroll_bar) scroll_bar->SetSize(p.x, p.y, p.w, p.h);
  }
  form_window().SetSize(form_width(), form_height());
  form_window().SetMinSize(wxSize(form_width(), form_height()));
}

// Fills the form once; a second call returns at the guard. The plots must be added before any
// series is loaded, since loading walks the plots a plotter already has.
void TPlotviewDlgClient::SetupWindow()
{
  if (is_set_up()) return;
  for (const Soil_page& s : soil_pages) add_page(s.tab);
  JIV_form_dialog::SetupWindow();
  add_plots();
  set_range_labels();
  load_year_series(*weather);
  load_year_series(*crop);
  for (int p = 0; p < 3; ++p) load_year_series(*soil[p]);
  if (scroll_bar) {
    const int years = latest_date.get_year() - earliest_date.get_year() + 1;
    // The position counts years from the earliest one: for 1990 to 1999 the range is 10 and the
    // positions run from 0 to 9. Thumb and page are one year each, and the range is held to at
    // least 1.
    scroll_bar->SetScrollbar(current_year - earliest_date.get_year(), 1, std::max(years, 1), 1);
  }
  // Loading each page now also sets its soil_year, so the first visit to another tab within this
  // year needs no load.
  for (int p = 1; p <= 3; ++p) load_soil_page(p);
  redraw_current_soil_page();
}

// Adds a plot for each legend whose variable the database defines. A legend without one keeps its
// label and check box but draws nothing, so an older or smaller database still opens.
void TPlotviewDlgClient::add_plots()
{
  for (const Legend& l : legends) {
    JIV_time_series_plotter& plotter = l.weather ? *weather : *crop;
    bool& flag = enabled(l.check_box_id);
    if (l.low_variable == 0) {
      if (!defined(database, l.variable)) continue;
      const QWD_variable_format_0& d = database.get_variable_definition(l.variable);
      // 366 covers a leap year. The plot gets the address of the form's flag, not its value at
      // this moment, so later ticks count.
      plotter.append_plot(std::make_unique<JIV_time_series_plot>(
          l.variable, 366, d.description, d.min_warning, d.max_warning, true, l.color, false, &flag));
    } else {
      // A range needs both its variables; with one of them undefined the whole plot is left out.
      if (!defined(database, l.variable) || !defined(database, l.low_variable)) continue;
      const QWD_variable_format_0& high = database.get_variable_definition(l.variable);
      const QWD_variable_format_0& low = database.get_variable_definition(l.low_variable);
      // Keyed by the variable without its qualifier; loading asks for the range's high and
      // low series of it.
      const QWD_smart_variable_code code(l.variable);
      // Both masks clear the top byte, so that load_year_series() can OR in the high or the low
      // qualifier. For a layered variable the lowest byte, its layer, goes too: 0x05123407 becomes
      // 0x00123400 when layered and 0x00123407 otherwise.
      const std::uint32_t key = code.is_layered() ? (l.variable & 0x00FFFF00u) : (l.variable & 0x00FFFFFFu);
      plotter.append_plot(std::make_unique<JIV_time_series_range_plot>(
          key, 366, high.description, high.min_warning, low.max_warning, true, l.color, false, &flag));
    }
  }
  // Root depth is drawn over each of the three soil graphs. The three plots share one flag,
  // enable[14], outside the legend loop.
  if (defined(database, root_depth_variable)) {
    const QWD_variable_format_0& d = database.get_variable_definition(root_depth_variable);
    for (JIV_profile_series_plotter* s : soil)
      s->append_plot(std::make_unique<JIV_time_series_plot>(root_depth_variable, 366, d.description,
                                                            d.min_warning, d.max_warning, true, color::White,
                                                            true, &enable[14]));
  }
}

// Replaces the fixed captions of three crop legends with the limits this database gives. With
// limits 0 and 4 the leaf area caption reads "Leaf Area Index  0 -  4". A variable that is not
// defined keeps its caption from the table.
void TPlotviewDlgClient::set_range_labels()
{
  struct Range_text {
    int legend_id;
    std::uint32_t variable;
    const char* format;
  };
  static const Range_text texts[] = {
      {159, QWD_OUT_VC_biomass, "Biomass      %1.0f - %6.0f kg/ha"},
      {160, QWD_OUT_VC_leaf_area_index, "Leaf Area Index  %1.0f - %2.0f"},
      {161, QWD_OUT_VC_green_area_index, "Green Area Index %1.0f - %2.0f"},
  };
  for (const Range_text& t : texts) {
    if (!defined(database, t.variable)) continue;
    const QWD_variable_format_0& d = database.get_variable_definition(t.variable);
    char buffer[128];
    // Each format must hold exactly two conversions for a double, the lower limit first. A longer
    // text would be cut at 127 characters.
    std::snprintf(buffer, sizeof buffer, t.format, static_cast<double>(d.min_warning),
                  static_cast<double>(d.max_warning));
    legend(t.legend_id).set_text(buffer);
  }
}

// Reads a year day by day for each plot of the plotter and hands over the finished series under
// the plot's variable code. The year comes from current_year, which the caller must set first.
void TPlotviewDlgClient::load_year_series(JIV_time_series_plotter& plotter)
{
  // This leaves current_date on the first day of the year, so a caller that still needs the chosen
  // day has to save it and put it back, as load_soil_page() and change_year() do.
  current_date.set(current_year, static_cast<std::uint16_t>(1));
  const int days = WREN::date_leap_year(current_year) ? 366 : 365;
  for (const auto& plot : plotter.get_plots()) {
    // Exactly the days of the year: a 365-day year keeps nothing of a leap year's last day.
    WREN::Dynamic_float_array high, low;
    for (int d = 1; d <= days; ++d) {
      const QWD_time_query query(at(current_year, d));
      std::uint32_t units = 0;
      std::uint8_t attribute = 0;
      const auto index = static_cast<std::uint32_t>(d - 1);
      if (plot->is_range()) {
        high.set(index, database.get_no_create(plot->variable_code | QWD_OUT_VC_range_high, query, units,
                                               attribute));
        // The first read may have left its unit here; the low series starts from 0 again as the
        // high one did.
        units = 0;
        low.set(index,
                database.get_no_create(plot->variable_code | QWD_OUT_VC_range_low, query, units, attribute));
      } else {
        high.set(index, database.get_no_create(plot->variable_code, query, units, attribute));
      }
    }
    if (plot->is_range()) {
      plotter.set_range_plot_values(plot->variable_code, high, low);
    } else {
      plotter.set_plot_values(plot->variable_code, high);
    }
  }
  plotter.update();
}

// Fetches a soil variable for the whole year, one layer at a time. The old series are cleared
// first, or a layer without data in the new year would go on showing the previous year's values.
void TPlotviewDlgClient::load_profile_series(JIV_profile_series_plotter& plotter, std::uint32_t code)
{
  plotter.clear_layer_series();
  // The span ends at day 366 so that the last day of a leap year is included.
  const QWD_time_query query(at(current_year, current_date.get_DOY()), QWD_time_query::between,
                             at(current_year, 1), at(current_year, 366));
  for (std::uint32_t layer = 1; layer <= 40; ++layer) {
    WREN::Dynamic_uint8_array status;
    const WREN::Dynamic_float_array* values =
        database.get_record_buffer_array((code & 0xFFFFFF00u) | layer, query, status, 0);
    if (!values) continue;
    plotter.set_layer_series(static_cast<std::uint16_t>(layer), *values, status);
  }
  plotter.update();
}

// `page` counts from 1 while the arrays count from 0; callers check the range beforehand.
void TPlotviewDlgClient::load_soil_page(int page)
{
  // Saved because load_year_series() moves current_date to day 1; it is put back below.
  const int day = current_date.get_DOY();
  load_profile_series(*soil[page - 1], soil_pages[page - 1].variable);
  load_year_series(*soil[page - 1]);
  current_date.set(current_year, static_cast<std::uint16_t>(day));
  // Marks the page as up to date, which redraw_current_soil_page() checks before it loads again.
  soil_year[page - 1] = current_year;
}

// Takes a calendar year, not a scroll position; on_scroll() has converted it already.
void TPlotviewDlgClient::EvHScroll(int year)
{
  change_year(static_cast<std::int16_t>(year), current_date.get_DOY());
}

// Moves the form to another year. current_year must be set before the loads, which read it, and
// the wanted day comes by value because they overwrite current_date.
void TPlotviewDlgClient::change_year(std::int16_t year, int day)
{
  // A year outside the database is held to its nearest end: with data for 1990 to 1999, 2005
  // becomes 1999.
  year = static_cast<std::int16_t>(std::clamp<int>(year, earliest_date.get_year(), latest_date.get_year()));
  // Keeps the thumb in step when the change came from the date button.
  if (scroll_bar) scroll_bar->SetThumbPosition(year - earliest_date.get_year());
  current_year = year;
  load_year_series(*weather);
  load_year_series(*crop);
  if (current_page >= 1 && current_page <= 3) {
    // load_soil_page() puts back the day it finds, so it is given day 1, which fits any year; the
    // wanted day follows below.
    current_date.set(current_year, static_cast<std::uint16_t>(1));
    load_soil_page(current_page);
  }
  // The day of year stays, within the days of the new year.
  const int days = WREN::date_leap_year(current_year) ? 366 : 365;
  // Day 366 taken into a 365-day year becomes day 365.
  current_date.set(current_year, static_cast<std::uint16_t>(std::clamp(day, 1, days)));
  if (date_button) date_button->update();
  redraw_current_soil_page();
}

void TPlotviewDlgClient::on_scroll(wxScrollEvent& event)
{
  // GTK moves the thumb straight to a press on the track, so that a click near the end
  // jumps to the last year; the toolkit reports it as the thumb dragged there. The first
  // drag report of a press tells where the press was: beside the thumb, it pages one year
  // towards the press instead, as the scroll bars of the suite's other systems do, and the
  // thumb stays there until the button is let go. A press on the thumb drags it.
  if (event.GetEventType() == wxEVT_SCROLL_THUMBTRACK) {
    // Only the first drag report of a press decides its side; the flag holds until watch_press()
    // sees the button let go.
    if (!pressed) {
      pressed = true;
      press_side = side_of_thumb(scroll_bar->ScreenToClient(wxGetMousePosition()).x);
      // Looks at the mouse every 40 milliseconds while the press lasts.
      press_watch->Start(40);
      if (press_side != 0) {
        // The side is -1 or 1 and the page one year, so this asks for the year before or after;
        // change_year() stops it at either end.
        EvHScroll(current_year + press_side * std::max(scroll_bar->GetPageSize(), 1));
        return;
      }
    }
    // Later reports of a press beside the thumb put the thumb back on the year in view, undoing
    // the toolkit's jump.
    if (press_side != 0) {
      scroll_bar->SetThumbPosition(current_year - earliest_date.get_year());
      return;
    }
  }
  // Positions count from the earliest year: position 3 of a database that starts in 1990 is 1993.
  const int year = earliest_date.get_year() + event.GetPosition();
  if (year != current_year) EvHScroll(year);
}

void TPlotviewDlgClient::watch_press()
{
  // The toolkit does not always report the end of a press on the track.
  const wxMouseState mouse = wxGetMouseState();
  // While either button is held the press goes on and the timer keeps running. Afterwards the
  // state is cleared, so that the next drag report counts as a new press.
  if (mouse.LeftIsDown() || mouse.MiddleIsDown()) return;
  press_watch->Stop();
  pressed = false;
  press_side = 0;
}

// Tells where a press at `x`, in the scroll bar's own coordinates, lies: -1 before the thumb, 1
// after it, 0 on it or when the bar has nowhere to go.
int TPlotviewDlgClient::side_of_thumb(int x) const
{
  const int range = scroll_bar->GetRange();
  const int thumb = scroll_bar->GetThumbSize();
  const int width = scroll_bar->GetClientSize().x;
  // A single year fills the whole track, so there is no side to page to; returning here also keeps
  // range - thumb below from being 0.
  if (range <= thumb || width <= 0) return 0;
  // Where the toolkit draws the thumb: its share of the track, never shorter than a grip,
  // placed by its position. A press within a few pixels of it counts as on it.
  constexpr int shortest_thumb = 24, near_thumb = 3;
  // Ten years on a track of 370 pixels give a thumb of 37. In the fourth year it starts at 333 * 3
  // / 9 = 111, so a press left of 108 pages back and one from 151 on pages forward.
  const int length = std::max(width * thumb / range, std::min(shortest_thumb, width));
  const int start = (width - length) * (current_year - earliest_date.get_year()) / (range - thumb);
  if (x < start - near_thumb) return -1;
  if (x >= start + length + near_thumb) return 1;
  return 0;
}

// The base class shows and hides the controls first; the soil page then in view is redrawn, and
// loaded if its year is out of date.
void TPlotviewDlgClient::show_hide_controls()
{
  JIV_form_dialog::show_hide_controls();
  redraw_current_soil_page();
  if (date_button) date_button->update();
}

void TPlotviewDlgClient::redraw_current_soil_page()
{
  // Before setup there are no loaded plots to draw, so an early call does nothing.
  if (!is_set_up()) return;
  weather->update();
  crop->update();
  if (current_page >= 1 && current_page <= 3) {
    // change_year() loads only the page in view, so a page last shown in another year catches up
    // here.
    if (soil_year[current_page - 1] != current_year) load_soil_page(current_page);
    soil[current_page - 1]->update();
  }
}

// Returns 1 for a command it handled and 0 for any other.
int TPlotviewDlgClient::process_command(unsigned int command)
{
  for (int p = 0; p < 3; ++p) {
    if (static_cast<int>(command) == soil_pages[p].colors_id) {
      soil[p]->set_colors(soil_colors[p][0], soil_colors[p][1], soil_colors[p][2]);
      return 1;
    }
  }
  if (static_cast<int>(command) == id::date_button) {
    // A date in another year (or outside the database's years, held to them) loads that year.
    const int day = current_date.get_DOY();
    // current_date already holds the date picked while current_year still names the year loaded;
    // if they agree, a redraw is enough.
    if (current_date.get_year() != current_year)
      change_year(static_cast<std::int16_t>(current_date.get_year()), day);
    redraw_current_soil_page();
    return 1;
  }
  return 0;
}

// Builds the frame and the form inside it. The caller's `dialog` owns the form, and the close
// handler holds a reference to that pointer, so it must outlive the frame.
wxFrame* open_plotview_window(Plotview_database& data, std::unique_ptr<TPlotviewDlgClient>& dialog)
{
  // The window keeps the form's size, as the dialog it stands for: the graphs have one pixel
  // column per day and do not grow, so a larger window would only add empty space, and a
  // smaller one would cut off Close and the date button.
  auto* frame = new wxFrame(nullptr, wxID_ANY, "Plotview", wxDefaultPosition, wxDefaultSize,
                            wxDEFAULT_FRAME_STYLE & ~(wxRESIZE_BORDER | wxMAXIMIZE_BOX));
  dialog = std::make_unique<TPlotviewDlgClient>(frame, data);
  frame->Bind(wxEVT_CLOSE_WINDOW, [&dialog](wxCloseEvent& event) {
    // The form goes first, while the frame it sits in still exists; Skip() then lets the toolkit's
    // own handling destroy the frame.
    dialog.reset();
    event.Skip();
  });
  // Closing destroys the form, which is still in the middle of this call, so the close waits until
  // the event loop runs it.
  dialog->on_closed = [frame](int) { frame->CallAfter([frame] { frame->Close(true); }); };
  frame->SetClientSize(plotview::form_width(), plotview::form_height());
  // Equal smallest and largest sizes fix the frame. They are taken after the client size is set,
  // so borders and title bar are counted in.
  frame->SetSizeHints(frame->GetSize(), frame->GetSize());
  dialog->create();
  frame->Show();
  return frame;
}
