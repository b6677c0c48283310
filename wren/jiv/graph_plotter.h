#pragma once
// The graph controls of the graph viewer: owner-drawn controls that show one year of daily
// data, one pixel column per day.
//
// - JIV_graph_plotter: the year graph with its black background and grey grid, the month
//   axis (a 16-pixel strip at the bottom with the months' abbreviations) and the current
//   day as a yellow line; a click makes the clicked column the current day.
// - JIV_time_series_plotter: draws a list of plots over the background, each a line (or
//   a band of daily highs and lows) scaled to its variable's range.
// - JIV_profile_series_plotter: colours every layer of a soil profile on every day through
//   a colour ramp, layer heights in proportion to their thickness, with plots (the root
//   depth) drawn over them.
// - JIV_color_label: a legend text in its plot's colour on black.
//
// A graph is as wide as its control; day columns run from x = 1 to x = 366 for the axis
// and the current day, and a plot draws day index i (0 = 1 January) at x = i. Every change
// of values or of the current date ends in a repaint; drawing happens only in
// ODADrawEntire, which tests may call on a memory device to look at the pixels.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "wren/datetime/date.h"
#include "wren/image/color_ramp.h"
#include "wren/jiv/button.h"
#include "wren/struct/dynamic_array.h"

class wxMouseEvent;

class JIV_graph_plotter : public JIV_button {
 public:
  // Shows the year of `current_date` (owned by the dialog) and its day.
  JIV_graph_plotter(WREN::Date& current_date, JIV_form_dialog* parent_form, const JIV_layout& layout);

  // Repaints the whole control.
  void update() override;
  // Takes the item's rectangle as the control's client rectangle, widens it by 4 pixels to
  // the right and draws the plot area.
  void ODADrawEntire(JIV_draw_item& item) override;
  // The background: the client rectangle filled black, nine grey lines at i * height / 10
  // (i = 1 to 9) and a sunken border. `rect` becomes the client rectangle.
  virtual void draw_plot_area(wxDC& dc, wxRect& rect);
  // The month axis in the bottom 16 pixels of `rect`: grey beside the day columns, month
  // cells alternately grey and light grey with their abbreviations, dotted grey lines
  // between months, and the current day as a light yellow line when it is after 1 January.
  virtual void draw_year_axis(wxDC& dc, const wxRect& rect);
  // A click at column x: the current date keeps its year and becomes day x of it, held to
  // the days of that year; then the form's show and hide rules run (which repaint).
  virtual void EvLButtonDown(int x, int y);

  // The days of the current date's year (365 or 366).
  int days_in_year() const;
  WREN::Date& get_current_date() const { return *current_date; }

  static constexpr int axis_height = 16;

 protected:
  WREN::Date* current_date;  // not owned
  std::int16_t first_day_column = 1;
  std::int16_t last_day_column = 366;
  wxRect client_rect;  // of the drawing under way

 private:
  void on_left_down(wxMouseEvent& event);
};

// One variable's daily values drawn as a line (or single pixels) in its colour, scaled from
// its range's minimum at the bottom to its maximum at the top (the other way round when
// drawn top-down). Values outside the range are drawn at its ends. Shown while its enable
// flag (owned by the dialog, bound to a check box) is true.
class JIV_time_series_plot {
 public:
  JIV_time_series_plot(std::uint32_t variable_code, std::uint16_t days, const std::string& label,
                       float scale_min, float scale_max, bool line_mode, TColor color, bool top_down,
                       const bool* enabled);
  virtual ~JIV_time_series_plot() = default;

  // Draws day indexes 0 to days - 1 into `plot_rect` (the graph less its axis strip):
  // nothing when disabled or when the range is empty; otherwise a white pixel per day on
  // the zero line, and the values.
  virtual void draw(wxDC& dc, const wxRect& plot_rect, int days) const;
  virtual bool is_range() const { return false; }

  // The row of a value in a plot area `height` pixels high.
  int row_of(float value, int height) const;

  std::uint32_t variable_code;
  std::uint16_t number_of_days;
  WREN::Dynamic_float_array values;  // index 0 = 1 January
  float scale_min;
  float scale_max;
  bool line_mode;
  bool top_down;
  TColor color;
  std::string label;
  const bool* enabled;  // not owned; null counts as true
};

// A band from each day's high value (values) to its low value (low_values), in the plot's
// colour; no zero line.
class JIV_time_series_range_plot : public JIV_time_series_plot {
 public:
  using JIV_time_series_plot::JIV_time_series_plot;
  void draw(wxDC& dc, const wxRect& plot_rect, int days) const override;
  bool is_range() const override { return true; }

  WREN::Dynamic_float_array low_values;
};

class JIV_time_series_plotter : public JIV_graph_plotter {
 public:
  using JIV_graph_plotter::JIV_graph_plotter;

  // The background (when has_background), the plots in list order (later ones over earlier
  // ones) in the rectangle less the axis strip, then the month axis.
  void draw_plot_area(wxDC& dc, wxRect& rect) override;
  virtual bool has_background() const { return true; }

  // The plotter owns its plots.
  JIV_time_series_plot& append_plot(std::unique_ptr<JIV_time_series_plot> plot);
  // Replaces the values of every plot of that code (the high values of a range plot), then
  // repaints.
  void set_plot_values(std::uint32_t variable_code, const WREN::Dynamic_float_array& values);
  // Replaces the high and low values of every range plot of that code, then repaints.
  void set_range_plot_values(std::uint32_t variable_code, const WREN::Dynamic_float_array& high_values,
                             const WREN::Dynamic_float_array& low_values);
  const std::vector<std::unique_ptr<JIV_time_series_plot>>& get_plots() const { return plots; }

 protected:
  void draw_plots(wxDC& dc, const wxRect& rect);

  std::vector<std::unique_ptr<JIV_time_series_plot>> plots;
};

class JIV_profile_series_plotter : public JIV_time_series_plotter {
 public:
  // The layers' values take their colours from a ramp of `colors` colours, from `low`
  // through `med` to `high`, scaled from `min_value` to `max_value`.
  JIV_profile_series_plotter(WREN::Date& current_date, const std::string& title, float min_value,
                             float max_value, std::uint16_t colors, TColor low, TColor med, TColor high,
                             JIV_form_dialog* parent_form, const JIV_layout& layout);

  bool has_background() const override { return false; }
  // The plot area black, then a column per day with a value of layer 1: each layer from the
  // previous boundary to its own in the ramp's colour of its value (grey on a day whose
  // status is 0x82), black boundary lines, every plot scaled to the profile's depth, the
  // plots and the month axis. A profile of no depth, or of fewer than two entries, shows
  // the black area and the axis alone.
  void draw_plot_area(wxDC& dc, wxRect& rect) override;

  // n entries: entry 0 is above the first layer, entry i is the thickness of layer i; so
  // layers 1 to n - 1 are drawn. The count is held to max_layer_count.
  void set_layer_thickness(std::uint16_t n, const WREN::Dynamic_float_array& thicknesses);
  // A layer's daily values and status bytes; the count grows to reach the layer. Layers
  // outside 1 to max_layer_count - 1 are ignored.
  void set_layer_series(std::uint16_t layer, const WREN::Dynamic_float_array& values,
                        const WREN::Dynamic_uint8_array& status);
  // Forgets every layer's series (before another year is loaded).
  void clear_layer_series();
  // A new ramp of the same size and scale from these colours; repaints.
  void set_colors(TColor low, TColor med, TColor high);

  const std::string& get_title() const { return title; }
  std::uint16_t get_layer_count() const { return layer_count; }
  const WREN::Scaled_color_ramp& get_ramp() const { return ramp; }

  // Layers 1 to 99 are drawn.
  static constexpr std::uint16_t max_layer_count = 100;

 private:
  std::string title;
  WREN::Scaled_color_ramp ramp;
  WREN::Dynamic_float_array layer_values[max_layer_count];
  WREN::Dynamic_uint8_array layer_status[max_layer_count];
  std::uint16_t layer_count = 0;
  WREN::Dynamic_float_array layer_thickness;
};

// A legend line: its text (or the control's caption while it has none) in its colour on
// black, in a small fixed-pitch font, wrapped and centred vertically. A click opens its help
// page; it takes no focus.
class JIV_color_label : public JIV_button {
 public:
  JIV_color_label(TColor color, JIV_form_dialog* parent_form, const JIV_layout& layout);

  void ODADrawEntire(JIV_draw_item& item) override;
  void clicked() override;

  void set_text(const std::string& new_text);
  void set_color(TColor new_color);
  const std::string& get_text() const { return text; }
  TColor get_color() const { return color; }
  // What the label shows: its text, or the control's caption.
  std::string shown_text() const;

 private:
  TColor color;
  std::string text;
};
