#pragma once
// The graph viewer's window: one year of a simulation's output database as a weather graph,
// a crop graph and three soil pages (plant available water, soil temperature, soil
// nitrogen) with the root depth over them; a legend with a check box per line, a year scroll
// bar, the current day moved by a click on a graph or by the date button, and a colour ramp
// button per soil page.
//
// The database is opened for reading only and nothing is ever written to it: a missing
// database is not created and a missing soil profile record is not added; the viewer then
// says so and ends with a non-zero status.
//
// The graphs have fixed pixel sizes (366 day columns and the month strip; 150, 150 and 170
// rows); the other controls are placed around them.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/gui/dialog_template.h"
#include "platform/ui/prompter.h"
#include "qwd/indexed_database.h"
#include "qwd/standard_codes.h"
#include "wren/datetime/date.h"
#include "wren/image/color_ramp.h"
#include "wren/jiv/dialog.h"
#include "wren/struct/dynamic_array.h"

class JIV_color_label;
class JIV_date_button;
class JIV_graph_plotter;
class JIV_profile_series_plotter;
class JIV_time_series_plotter;
class wxFrame;
class wxScrollBar;
class wxScrollEvent;
class wxTimer;

namespace plotview {

// Template ids of the main dialog.
namespace id {
inline constexpr int dialog = 2000;
inline constexpr int crop_graph = 101;
inline constexpr int weather_graph = 102;
inline constexpr int year_scroll_bar = 104;
inline constexpr int page_tabs = 108;
inline constexpr int weather_title = 110;
inline constexpr int crop_title = 111;
inline constexpr int soil_title = 112;
inline constexpr int first_legend = 151;     // to 164
inline constexpr int first_check_box = 170;  // to 183
inline constexpr int date_button = 190;
inline constexpr int close_button = 1;
}  // namespace id

const platform::gui::Dialog_template& plotview_template();
const platform::gui::Dialog_templates& plotview_templates();
// The window's size in pixels.
int form_width();
int form_height();

// The soil profile record: layer thicknesses by layer number (entry 0 is above the first
// layer), one vector a year.
inline constexpr std::uint16_t soil_profile_record_type = 0x10;
inline constexpr std::uint32_t soil_profile_variable = QWD_STD_VC_soil_thickness;
inline constexpr std::uint32_t root_depth_variable = QWD_OUT_VC_root_depth;

// One soil page: its tab, legend, ramp colours, graph and the layered variable it shows.
struct Soil_page {
  const char* tab;
  int label_id, colors_id, graph_id;
  const char* legend;
  TColor low, med, high;
  const char* title;
  std::uint32_t variable;
  float min_value, max_value;
  std::uint16_t colors;
};
extern const Soil_page soil_pages[3];

// One legend line of the weather or crop graph and the plot it stands for.
struct Legend {
  int legend_id;
  const char* caption;
  TColor color;
  int check_box_id;
  std::uint32_t variable;      // the high values of a range plot
  std::uint32_t low_variable;  // 0 for a line plot
  bool weather;                // on the weather graph, else on the crop graph
};
extern const Legend legends[14];

inline constexpr const char* unable_to_display_message =
    "Unable to display graphics.\r\rThe database file does not exist or the soil profile record was not "
    "found."
    "\r\rTry rerunning the simulation.\r\rMake sure that Plot view check box is enabled.";

}  // namespace plotview

// The database the viewer shows, open for reading only, with its soil profile.
struct Plotview_database {
  std::unique_ptr<QWD_indexed_database> database;
  WREN::Dynamic_float_array layer_thickness;  // entry i: thickness of layer i
  std::uint16_t layer_count = 0;              // entries in layer_thickness
};

enum class Plotview_open_status { ok, not_found, damaged };
// Opens the database named (its extension becomes ".QWD"; the name is looked up ignoring
// letter case) for reading and finds its soil profile; `problem` names the file when it is
// damaged. Nothing is created or written.
Plotview_open_status open_plotview_database(const std::string& name, Plotview_database& data,
                                            std::string& problem);

// What start-up found: the database to show, or the status the program ends with.
struct Plotview_start {
  std::unique_ptr<Plotview_database> data;  // null: nothing to show
  int status = 0;
};
// From the command line (the arguments after the program's name): the database named, or,
// with none, the one the user picks in the file requester (a cancel ends the program with
// status 0). A database that is missing or has no soil profile record, or that is damaged,
// is reported through the prompter; the status is then 1. More than one argument: a usage
// message and status 2.
Plotview_start plotview_start(const std::vector<std::string>& args, platform::ui::Prompter& prompter);

class TPlotviewDlgClient : public JIV_form_dialog {
 public:
  // The database must outlive the dialog. As a panel the form is a child of `parent`.
  TPlotviewDlgClient(wxWindow* parent, Plotview_database& data, JIV_hosting hosting = JIV_hosting::panel);
  ~TPlotviewDlgClient() override;

  // The form's set-up and page 1; the tabs; the plots of the variables the database
  // defines; the range texts of the crop legends; the earliest year loaded.
  void SetupWindow() override;
  // The form's own handling, then the graphs of the page shown are repainted (a soil page
  // last loaded for another year is loaded first), then the date button shows the date.
  void show_hide_controls() override;
  // A soil page's colour button recolours its graph; a date chosen in another year moves
  // the viewer to that year.
  int process_command(unsigned int command) override;

  // The scroll bar moved to `year`: the current day of year is kept in the new year, the
  // weather and crop graphs and the soil page shown are loaded for it.
  void EvHScroll(int year);
  // Every plot of the plotter for the current year (the current date becomes 1 January).
  void load_year_series(JIV_time_series_plotter& plotter);
  // The layers 1 to 40 of the layered variable for the current year.
  void load_profile_series(JIV_profile_series_plotter& plotter, std::uint32_t code);
  void redraw_current_soil_page();

  WREN::Date& get_current_date() { return current_date; }
  std::int16_t get_current_year() const { return current_year; }
  const WREN::Date& get_earliest_date() const { return earliest_date; }
  const WREN::Date& get_latest_date() const { return latest_date; }
  wxScrollBar* get_scroll_bar() const { return scroll_bar; }
  // Whether a press on the scroll bar is still followed: until the button is seen let go,
  // the viewer takes what the toolkit reports as part of that press.
  bool follows_scroll_bar_press() const { return pressed; }
  JIV_time_series_plotter& weather_graph() const { return *weather; }
  JIV_time_series_plotter& crop_graph() const { return *crop; }
  JIV_profile_series_plotter& soil_graph(int page) const { return *soil[page - 1]; }
  JIV_color_label& legend(int legend_id) const
  {
    return *legend_labels[legend_id - plotview::id::first_legend];
  }
  // The enable flag bound to a check box (170 to 183).
  bool& enabled(int check_box_id) { return enable[check_box_id - plotview::id::first_check_box]; }
  // The low, middle and high colours of a soil page (1 to 3).
  TColor* page_colors(int page) { return soil_colors[page - 1]; }
  std::int16_t loaded_year(int page) const { return soil_year[page - 1]; }

 private:
  void add_plots();
  void set_range_labels();
  void place_controls();
  void on_scroll(wxScrollEvent& event);
  // -1 when x (in the scroll bar) lies left of the thumb, 1 right of it, 0 on it.
  int side_of_thumb(int x) const;
  void watch_press();
  void change_year(std::int16_t year, int day);
  void load_soil_page(int page);

  Plotview_database& data;
  QWD_indexed_database& database;
  WREN::Date current_date;
  WREN::Date earliest_date;
  WREN::Date latest_date;
  std::int16_t current_year = 0;
  bool enable[15] = {true, true, true, true, true, true, true, true,
                     true, true, true, true, true, true, true};
  TColor soil_colors[3][3] = {};
  std::int16_t soil_year[3] = {0, 0, 0};

  JIV_time_series_plotter* weather = nullptr;
  JIV_time_series_plotter* crop = nullptr;
  JIV_profile_series_plotter* soil[3] = {};
  JIV_color_label* legend_labels[14] = {};
  JIV_date_button* date_button = nullptr;
  wxScrollBar* scroll_bar = nullptr;
  // A press of the mouse on the scroll bar: whether one goes on, and the side of the thumb
  // it was on; watched until the button is let go.
  bool pressed = false;
  int press_side = 0;
  std::unique_ptr<wxTimer> press_watch;
};

// The viewer's top window: a frame holding the form on `data`, sized for it and shown. The
// form is kept in `dialog` (which must outlive the frame): closing the frame destroys the
// form first, as its controls go before the windows they stand on, and the form's Close
// button closes the frame once its own click is over.
wxFrame* open_plotview_window(Plotview_database& data, std::unique_ptr<TPlotviewDlgClient>& dialog);
