/*
 * Draws a year of daily values as a pixel chart, one column a day, and lets a click on it pick the
 * date. A repaint enters through ODADrawEntire, which records client_rect and calls the virtual
 * draw_plot_area; each plotter lays down its background, then its plots, then the year axis, which
 * covers whatever spills into the margins and the month band. Plots only translate values into
 * rows and own their series. The date is shared with the caller through a pointer, so a click
 * changes it for the whole form. Legend labels are drawn here too, in their range's colour.
 */
#include "wren/jiv/graph_plotter.h"

#include <wx/dc.h>
#include <wx/graphics.h>
#include <wx/window.h>

#include <algorithm>
#include <cmath>

#include "platform/gui/text.h"
#include "wren/image/standard_colors.h"
#include "wren/jiv/dialog.h"
#include "wren/jiv/paint.h"

namespace color = WREN::standard_color;

namespace {

// The plots are drawn pixel by pixel: without this the toolkit's vector devices spread a
// one-pixel line over two rows or columns.
void crisp(wxDC& dc)
{
  // A device context without a graphics context returns null here and needs no change.
  if (wxGraphicsContext* gc = dc.GetGraphicsContext()) gc->SetAntialiasMode(wxANTIALIAS_NONE);
}

// Sizes may come out as zero or negative, for example a layer too thin for one row or a margin
// with no room left, and then nothing is drawn. The transparent pen leaves out the outline, so
// exactly width by height pixels are covered.
void fill(wxDC& dc, int x, int y, int width, int height, TColor c)
{
  if (width <= 0 || height <= 0) return;
  dc.SetPen(*wxTRANSPARENT_PEN);
  dc.SetBrush(wxBrush(JIV::wx_colour(c)));
  dc.DrawRectangle(x, y, width, height);
}

void fill(wxDC& dc, const wxRect& r, TColor c)
{
  fill(dc, r.x, r.y, r.width, r.height, c);
}

// The row of `fraction` (0 to 1) of `height`, truncated.
int scaled_row(double fraction, int height)
{
  // Written as a negated comparison so that a value that is not a number also becomes 0;
  // converting it to int would be undefined. Half of 101 rows gives 50.
  if (!(fraction >= 0)) fraction = 0;
  if (fraction > 1) fraction = 1;
  return static_cast<int>(fraction * height);
}

}  // namespace

// ---------------------------------------------------------------- JIV_graph_plotter

JIV_graph_plotter::JIV_graph_plotter(WREN::Date& date, JIV_form_dialog* parent_form, const JIV_layout& layout)
    : JIV_button(parent_form, layout, {platform::gui::Control_kind::owner_drawn}), current_date(&date)
{
  if (control_window) control_window->Bind(wxEVT_LEFT_DOWN, &JIV_graph_plotter::on_left_down, this);
}

void JIV_graph_plotter::update()
{
  // The background is not erased first, since the drawing covers it itself; this avoids flicker.
  if (control_window) control_window->Refresh(false);
}

void JIV_graph_plotter::ODADrawEntire(JIV_draw_item& item)
{
  // The draw_plot_area methods take their bounds from client_rect, so it must be set before they
  // run.
  client_rect = item.rect;
  crisp(item.dc);
  wxRect rect = item.rect;
  rect.width += 4;
  draw_plot_area(item.dc, rect);
}

void JIV_graph_plotter::draw_plot_area(wxDC& dc, wxRect& rect)
{
  // rect is also a result: the caller goes on drawing in the bounds set here.
  rect = client_rect;
  fill(dc, rect, color::Black);
  // Multiplying before dividing keeps each line within a pixel of its tenth. At a height of 155
  // the first line is at row 15 and the ninth at 139; a step of 155 / 10 taken first would put the
  // ninth at 135.
  for (int i = 1; i <= 9; ++i) fill(dc, rect.x, rect.y + i * rect.height / 10, rect.width, 1, color::Gray);
  // The sunken outer edge: shadow at the top and left, highlight at the bottom and right.
  fill(dc, rect.x, rect.y, rect.width, 1, color::Gray);
  fill(dc, rect.x, rect.y, 1, rect.height, color::Gray);
  // Drawn after the grey edges, so the white ones win the two corners they share, at the bottom
  // left and the top right.
  fill(dc, rect.x, rect.y + rect.height - 1, rect.width, 1, color::White);
  fill(dc, rect.x + rect.width - 1, rect.y, 1, rect.height, color::White);
}

// Day d of the year has column rect.x + d. The margins beside the days are painted over with grey,
// so this must run after the plots, whose pixels there are to vanish.
void JIV_graph_plotter::draw_year_axis(wxDC& dc, const wxRect& rect)
{
  const int b = rect.y + rect.height;
  const int a = b - axis_height;
  fill(dc, rect.x, rect.y, first_day_column, rect.height, color::Gray);
  const int right = rect.x + last_day_column + 1;
  fill(dc, right, rect.y, rect.x + rect.width - right, rect.height, color::Gray);

  // A device context may come without a usable font, and setting the size of an invalid one would
  // fail.
  wxFont font = dc.GetFont().IsOk() ? dc.GetFont() : *wxNORMAL_FONT;
  font.SetPixelSize(wxSize(0, 12));
  dc.SetFont(font);
  dc.SetTextForeground(*wxBLACK);
  dc.SetBackgroundMode(wxBRUSHSTYLE_TRANSPARENT);
  // The year is needed for the length of February, which shifts all later months by a column in a
  // leap year.
  const auto year = static_cast<std::int16_t>(current_date->get_year());
  int x = rect.x + 1;
  for (int m = 1; m <= 12; ++m) {
    // A month is as many pixels wide as it has days. January starts at column 1 and takes 31, so
    // February starts at column 32, which is also its first day's number in the year.
    const int w = WREN::date_days_in_month(year, static_cast<std::uint8_t>(m));
    fill(dc, x, a, w, b - a, m % 2 == 1 ? color::Gray : color::LtGray);
    const wxString name = platform::gui::to_wx(WREN::date_month_abbrev(m));
    const wxSize extent = dc.GetTextExtent(name);
    dc.DrawText(name, x + w / 2 - extent.GetWidth() / 2, a);
    // x moves on before the dotted line is drawn, so the line stands on the first day of the next
    // month; it ends at the top of the month band.
    x += w;
    dc.SetPen(wxPen(JIV::wx_colour(color::Gray), 1, wxPENSTYLE_DOT));
    dc.DrawLine(x, rect.y, x, a);
  }
  const int d = current_date->get_DOY();
  // Drawn last, so the marker of the current day lies over plots, month lines and names. On 1
  // January there is no marker.
  if (d > 1) fill(dc, rect.x + d, rect.y, 1, rect.height, color::LtYellow);
}

int JIV_graph_plotter::days_in_year() const
{
  return WREN::date_leap_year(static_cast<std::int16_t>(current_date->get_year())) ? 366 : 365;
}

// The click's x is the day number itself, by the same one-pixel rule as the axis. It is held to
// the days of the current year: x = 400 in 2023 gives day 365, and x = 0 gives day 1. The year
// does not change. Nothing is repainted here; the form is told and takes it from there.
void JIV_graph_plotter::EvLButtonDown(int x, int /*y*/)
{
  const int day = std::clamp(x, 1, days_in_year());
  current_date->set(static_cast<std::int16_t>(current_date->get_year()), static_cast<std::uint16_t>(day));
  if (JIV_form_dialog* form = get_parent_form()) form->show_hide_controls();
}

void JIV_graph_plotter::on_left_down(wxMouseEvent& event)
{
  // Skipping lets the button's own handling of the press go on as well.
  event.Skip();
  EvLButtonDown(event.GetX(), event.GetY());
}

// ---------------------------------------------------------------- plots

JIV_time_series_plot::JIV_time_series_plot(std::uint32_t code, std::uint16_t days, const std::string& label_,
                                           float min, float max, bool line, TColor c, bool top_down_,
                                           const bool* enabled_)
    : variable_code(code),
      number_of_days(days),
      scale_min(min),
      scale_max(max),
      line_mode(line),
      top_down(top_down_),
      color(c),
      label(label_),
      enabled(enabled_)
{
}

// Gives a row from 0 to height, both included, counted from the top. The caller must have ruled
// out scale_min equal to scale_max, which would divide by zero. The scale may run backwards: from
// 10 to 0, the value 2.5 has the fraction -7.5 / -10 = 0.75, which at a height of 100 is row 25,
// or row 75 with top_down.
int JIV_time_series_plot::row_of(float value, int height) const
{
  const double lo = scale_min, hi = scale_max;
  double v = value;
  // A value outside the range (or one that is not a number) is drawn at its end.
  if (!(v >= std::min(lo, hi))) v = std::min(lo, hi);
  if (v > std::max(lo, hi)) v = std::max(lo, hi);
  const double fraction = (v - lo) / (hi - lo);
  return top_down ? scaled_row(fraction, height) : height - scaled_row(fraction, height);
}

void JIV_time_series_plot::draw(wxDC& dc, const wxRect& plot_rect, int days) const
{
  // A null enabled means the plot is always shown. Otherwise the flag is read at each drawing, so
  // it must live as long as the plot.
  if ((enabled && !*enabled) || scale_max - scale_min == 0) return;
  const int h = plot_rect.height;
  // The row of the value 0, for the white base line. On a scale from -10 to 30 and 100 rows, the
  // fraction is 0.25 and the line lies at row 75. If 0 is below the scale, scaled_row holds the
  // line at the bottom.
  const int zero = plot_rect.y + h - scaled_row((0.0 - scale_min) / (double(scale_max) - scale_min), h);
  std::vector<wxPoint> points;
  // Both limits matter: a series may be shorter than the year, and a 366-day series must not run
  // past the end of a 365-day one.
  const int count = std::min<int>(days, number_of_days);
  for (int i = 0; i < count; ++i) {
    const int x = plot_rect.x + i;
    const int y = plot_rect.y + row_of(values.get_no_resize(static_cast<std::uint32_t>(i)), h);
    // The base line pixel goes first, so that a value falling on it shows in the plot's own
    // colour.
    fill(dc, x, zero, 1, 1, color::White);
    if (line_mode) {
      points.emplace_back(x, y);
    } else {
      fill(dc, x, y, 1, 1, color);
    }
  }
  // A line needs at least two points; a series of a single day is drawn as one pixel so that it
  // does not disappear.
  if (points.size() > 1) {
    dc.SetPen(wxPen(JIV::wx_colour(color), 1));
    dc.DrawLines(static_cast<int>(points.size()), points.data());
  } else if (points.size() == 1) {
    fill(dc, points[0].x, points[0].y, 1, 1, color);
  }
}

void JIV_time_series_range_plot::draw(wxDC& dc, const wxRect& plot_rect, int days) const
{
  if ((enabled && !*enabled) || scale_max - scale_min == 0) return;
  const int h = plot_rect.height;
  const int count = std::min<int>(days, number_of_days);
  for (int i = 0; i < count; ++i) {
    const auto index = static_cast<std::uint32_t>(i);
    const int high = row_of(values.get_no_resize(index), h);
    const int low = row_of(low_values.get_no_resize(index), h);
    // Taking the smaller row and the absolute distance makes the bar right for either direction of
    // the scale. Rows 20 and 50 give 30 pixels, 20 to 49; when both values fall on the same row
    // the bar is empty and that day shows nothing.
    fill(dc, plot_rect.x + i, plot_rect.y + std::min(high, low), 1, std::abs(low - high), color);
  }
}

// ---------------------------------------------------------------- JIV_time_series_plotter

void JIV_time_series_plotter::draw_plot_area(wxDC& dc, wxRect& rect)
{
  if (has_background()) {
    JIV_graph_plotter::draw_plot_area(dc, rect);
  } else {
    // Without a background the base method is not called, so the bounds it would have set are
    // taken here.
    rect = client_rect;
  }
  draw_plots(dc, rect);
  draw_year_axis(dc, rect);
}

void JIV_time_series_plotter::draw_plots(wxDC& dc, const wxRect& rect)
{
  // The month band is taken off the height, and a control lower than the band leaves 0 rows, not a
  // negative number. Plots are drawn in the order they were appended, later ones on top.
  const wxRect plot_rect(rect.x, rect.y, rect.width, std::max(0, rect.height - axis_height));
  const int days = days_in_year();
  for (const auto& plot : plots) plot->draw(dc, plot_rect, days);
}

// The plotter takes ownership. The reference returned stays good when more plots are appended,
// because the vector moves only the pointers and not the plots.
JIV_time_series_plot& JIV_time_series_plotter::append_plot(std::unique_ptr<JIV_time_series_plot> plot)
{
  plots.push_back(std::move(plot));
  return *plots.back();
}

// Every plot with this code gets the series, not just the first. For a range plot only the upper
// values change; set_range_plot_values sets both ends.
void JIV_time_series_plotter::set_plot_values(std::uint32_t code, const WREN::Dynamic_float_array& values)
{
  for (const auto& plot : plots)
    if (plot->variable_code == code) plot->values = values;
  update();
}

void JIV_time_series_plotter::set_range_plot_values(std::uint32_t code, const WREN::Dynamic_float_array& high,
                                                    const WREN::Dynamic_float_array& low)
{
  for (const auto& plot : plots) {
    // The cast below relies on is_range() being true only for a JIV_time_series_range_plot or a
    // class derived from it; a new plot class has to keep to that.
    if (plot->variable_code != code || !plot->is_range()) continue;
    plot->values = high;
    static_cast<JIV_time_series_range_plot&>(*plot).low_values = low;
  }
  update();
}

// ---------------------------------------------------------------- JIV_profile_series_plotter

JIV_profile_series_plotter::JIV_profile_series_plotter(WREN::Date& date, const std::string& title_,
                                                       float min_value, float max_value, std::uint16_t colors,
                                                       TColor low, TColor med, TColor high,
                                                       JIV_form_dialog* parent_form, const JIV_layout& layout)
    : JIV_time_series_plotter(date, parent_form, layout),
      title(title_),
      ramp(min_value, max_value, colors, low, med, high)
{
}

// Copies elements 0 to n, one more than the count, since layers are numbered from 1. Clearing
// first removes what a longer earlier profile left behind. There is no repaint here or in the two
// methods that follow; the caller calls update() when all layers are in place.
void JIV_profile_series_plotter::set_layer_thickness(std::uint16_t n,
                                                     const WREN::Dynamic_float_array& thicknesses)
{
  layer_count = std::min(n, max_layer_count);
  layer_thickness.clear();
  for (std::uint32_t i = 0; i <= layer_count; ++i) layer_thickness.set(i, thicknesses.get_no_resize(i));
}

void JIV_profile_series_plotter::set_layer_series(std::uint16_t layer,
                                                  const WREN::Dynamic_float_array& values,
                                                  const WREN::Dynamic_uint8_array& status)
{
  // Layer 0 has no cells in the drawing, and a number from max_layer_count up would lie outside
  // the arrays; both are ignored without a message.
  if (layer < 1 || layer >= max_layer_count) return;
  layer_values[layer] = values;
  layer_status[layer].clear();
  for (std::uint32_t i = 0; i < status.get_count(); ++i) layer_status[layer].set(i, status.get_no_resize(i));
  // The count only grows here, so layers may arrive in any order.
  layer_count = std::max<std::uint16_t>(layer_count, layer);
}

// Thicknesses and layer_count stay, so the profile keeps its shape while its daily values are
// replaced.
void JIV_profile_series_plotter::clear_layer_series()
{
  for (std::uint16_t i = 0; i < max_layer_count; ++i) {
    layer_values[i].clear();
    layer_status[i].clear();
  }
}

void JIV_profile_series_plotter::set_colors(TColor low, TColor med, TColor high)
{
  // The ramp is built anew with the old range and number of colours; only the three key colours
  // differ.
  ramp = WREN::Scaled_color_ramp(ramp.get_lowest_value(), ramp.get_highest_value(), ramp.get_colors(), low,
                                 med, high);
  update();
}

void JIV_profile_series_plotter::draw_plot_area(wxDC& dc, wxRect& rect)
{
  rect = client_rect;
  const int h = std::max(0, rect.height - axis_height);
  fill(dc, rect.x, rect.y, rect.width, h, color::Black);
  const int n = layer_count;
  double total = 0;
  for (int i = 0; i < n; ++i) total += layer_thickness.get_no_resize(static_cast<std::uint32_t>(i));
  // With fewer than two layers, or a total depth that is zero, negative, infinite or not a number,
  // only the black ground and the axis are drawn, as no boundary could be computed.
  if (n >= 2 && total > 0 && std::isfinite(total)) {
    // Boundary i lies below layer i, in proportion to the depth above it.
    std::vector<int> boundary(static_cast<size_t>(n), 0);
    // Thicknesses 0, 10, 30 and 60 over 200 rows give boundaries at 0, 20, 80 and 200. Taking the
    // maximum with the boundary above keeps them from ever going back up.
    double depth = 0;
    for (int i = 1; i < n; ++i) {
      depth += layer_thickness.get_no_resize(static_cast<std::uint32_t>(i));
      boundary[static_cast<size_t>(i)] =
          std::max(boundary[static_cast<size_t>(i - 1)], scaled_row(depth / total, h));
    }
    // The length of layer 1's series decides the number of columns for all layers, so it has to be
    // set along with the others.
    const int columns = std::min<int>(static_cast<int>(layer_values[1].get_count()), days_in_year());
    for (int x = 0; x < columns; ++x) {
      const auto index = static_cast<std::uint32_t>(x);
      for (int i = 1; i < n; ++i) {
        float v = layer_values[i].get_no_resize(index);
        // The sum is formed in double and rounded back to float, so it shifts small values only:
        // from 32 up it is less than half a float step and v stays as it was.
        if (static_cast<double>(v) > 0.6) v = static_cast<float>(static_cast<double>(v) + 1e-6);
        const TColor c =
            layer_status[i].get_no_resize(index) == 0x82 ? color::Gray : ramp.get_RGB_color_of(v);
        // Each cell reaches from its upper boundary to just above the next. Where two boundaries
        // fall on the same row the height is 0 and fill() skips the cell.
        const int top = boundary[static_cast<size_t>(i - 1)];
        fill(dc, rect.x + x, rect.y + top, 1, boundary[static_cast<size_t>(i)] - top, c);
      }
    }
    // The lines come after all cells, because each takes the top row of the layer below and would
    // otherwise be painted over.
    for (int i = 1; i < n; ++i)
      fill(dc, rect.x + 1, rect.y + boundary[static_cast<size_t>(i)], rect.width - 1, 1, color::Black);
    // The root depth and any other plot are scaled to the depth of the profile.
    for (const auto& plot : plots) plot->scale_max = static_cast<float>(total);
    draw_plots(dc, rect);
  }
  draw_year_axis(dc, rect);
}

// ---------------------------------------------------------------- JIV_color_label

JIV_color_label::JIV_color_label(TColor c, JIV_form_dialog* parent_form, const JIV_layout& layout)
    : JIV_button(parent_form, layout, {platform::gui::Control_kind::owner_drawn}), color(c)
{
  // It is built on a button but serves as a legend, so the keyboard focus should pass it by.
  take_no_focus();
}

void JIV_color_label::set_text(const std::string& new_text)
{
  text = new_text;
  update();
}

void JIV_color_label::set_color(TColor new_color)
{
  color = new_color;
  update();
}

// A text set by the program wins over the control's label, and the layout's caption serves when
// there is no window. Setting an empty text therefore brings the label back.
std::string JIV_color_label::shown_text() const
{
  if (!text.empty()) return text;
  if (control_window) return platform::gui::from_wx(control_window->GetLabel());
  return caption;
}

void JIV_color_label::clicked()
{
  display_help();
}

void JIV_color_label::ODADrawEntire(JIV_draw_item& item)
{
  wxDC& dc = item.dc;
  wxRect rect = item.rect;
  rect.width += 4;
  fill(dc, rect, color::Black);
  // A fixed-pitch face about seven pixels a character, large enough to read.
  dc.SetFont(wxFont(wxFontInfo(wxSize(0, 12)).Family(wxFONTFAMILY_TELETYPE)));
  dc.SetTextForeground(JIV::wx_colour(color));
  dc.SetBackgroundMode(wxBRUSHSTYLE_TRANSPARENT);
  // A text that fits keeps its blanks, which line the ranges of the legends up.
  const wxString shown = platform::gui::to_wx(shown_text());
  // Wrapping is kept for texts that are too wide, since it breaks at blanks and could upset their
  // alignment.
  const std::vector<wxString> lines = dc.GetTextExtent(shown).x <= rect.width
                                          ? std::vector<wxString>{shown}
                                          : JIV::wrap_text(dc, shown, rect.width);
  const int line_height = dc.GetCharHeight();
  // The block of lines is centred. When it is higher than the label the offset is negative: two
  // lines of 14 in a height of 20 start 4 pixels above the top, and the clipper below cuts the
  // overhang at both ends.
  int y = rect.y + (rect.height - line_height * static_cast<int>(lines.size())) / 2;
  wxDCClipper clip(dc, rect);
  for (const wxString& line : lines) {
    dc.DrawText(line, rect.x, y);
    y += line_height;
  }
}
