/*
 * Turns validation statuses into colours and pictures, and draws wrapped text, for owner-drawn
 * controls. A control gets a picture number from status_picture and hands it to draw_picture,
 * which turns the number back into a status and picks the drawing routine. Large pictures take
 * their colour from Validation_color, the small lights from light_color, and shade derives the
 * edge and fill tones. The drawing routines set their own pen and brush on the dc and leave them
 * set, while text uses whatever font the dc already has.
 */
#include "wren/jiv/paint.h"

#include <wx/dc.h>
#include <wx/settings.h>

#include <algorithm>

#include "wren/valid_values.h"

using WREN::color_of;

const TColor Validation_color[13] = {
    color_of(0, 0, 255),   color_of(255, 0, 255), color_of(255, 0, 0),   color_of(255, 0, 0),
    color_of(255, 0, 0),   color_of(255, 153, 0), color_of(255, 153, 0), color_of(255, 153, 0),
    color_of(255, 255, 0), color_of(255, 255, 0), color_of(255, 255, 0), color_of(102, 255, 51),
    color_of(0, 255, 0),
};

const std::uint16_t JIV_status_image_selection[4][14] = {
    {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0},
    {1201, 1202, 1203, 1203, 1203, 1204, 1204, 1204, 1205, 1205, 1205, 1206, 1207, 0},
    {1201, 1202, 1203, 1203, 1203, 1204, 1204, 1204, 1205, 1205, 1205, 1206, 1207, 0},
    {1261, 1262, 1263, 1264, 1265, 1266, 1267, 1268, 1269, 1270, 1271, 1272, 1273, 0},
};

namespace JIV {

namespace {

constexpr TColor no_status_color = color_of(128, 128, 128);

// The large pictures, 1201 to 1207, stand for these statuses.
constexpr Validation_status large_picture_status[7] = {unavailable_status, missing_status, error_status,
                                                       pot_error_status,   warning_status, ready_status,
                                                       good_status};

// A colour moved `part` of the way (0 to 1) towards white or, with a negative part, black.
TColor shade(TColor c, double part)
{
  // Moves one channel towards 0 or 255, and the added 0.5 rounds to the nearest value: 0 with part
  // 0.45 gives 115, 255 with part -0.35 gives 166. A part beyond -1 to 1 would leave the range of
  // a byte.
  auto mix = [part](int v) {
    const double target = part < 0 ? 0.0 : 255.0;
    const double p = part < 0 ? -part : part;
    return static_cast<std::uint8_t>(v + (target - v) * p + 0.5);
  };
  return color_of(mix(WREN::red_of(c)), mix(WREN::green_of(c)), mix(WREN::blue_of(c)));
}

void draw_large_picture(wxDC& dc, Validation_status status, const wxRect& rect)
{
  const TColor c = Validation_color[status];
  // The edge grows with the picture, a twelfth of the shorter side (4 for a side of 48), but never
  // falls below 1.
  dc.SetPen(wxPen(wx_colour(shade(c, -0.35)), std::max(1, std::min(rect.width, rect.height) / 12)));
  dc.SetBrush(wxBrush(wx_colour(shade(c, 0.45))));
  dc.DrawRectangle(rect);
}

void draw_light(wxDC& dc, Validation_status status, const wxRect& rect)
{
  // The face is painted first, without an outline, so that the area around the lamp matches the
  // button.
  dc.SetPen(*wxTRANSPARENT_PEN);
  dc.SetBrush(wxBrush(wxSystemSettings::GetColour(wxSYS_COLOUR_BTNFACE)));
  dc.DrawRectangle(rect);
  const TColor c = light_color(status);
  dc.SetPen(wxPen(wx_colour(shade(c, -0.4))));
  dc.SetBrush(wxBrush(wx_colour(c)));
  // The lamp fills the picture but for a margin of an eighth of its side.
  const int side = std::min(rect.width, rect.height);
  // In a 32 by 20 rectangle the side is 20 and the margin 2, so the lamp is 16 by 16, starting 8
  // from the left and 2 from the top.
  const int margin = std::max(1, side / 8);
  const wxRect lamp(rect.x + (rect.width - side) / 2 + margin, rect.y + (rect.height - side) / 2 + margin,
                    side - 2 * margin, side - 2 * margin);
  const bool low =
      status == error_low_status || status == pot_error_low_status || status == warning_low_status;
  const bool high =
      status == error_high_status || status == pot_error_high_status || status == warning_high_status;
  if (low || high) {
    // GetLeft and GetRight are the first and last pixels inside the lamp's square, so the triangle
    // stays within the area the round lamp would fill.
    const wxPoint tip = low ? wxPoint(lamp.GetLeft(), lamp.y + lamp.height / 2)
                            : wxPoint(lamp.GetRight(), lamp.y + lamp.height / 2);
    const int base_x = low ? lamp.GetRight() : lamp.GetLeft();
    const wxPoint corners[3] = {tip, wxPoint(base_x, lamp.GetTop()), wxPoint(base_x, lamp.GetBottom())};
    dc.DrawPolygon(3, corners);
  } else {
    dc.DrawEllipse(lamp);
  }
}

// A flat button face: light with a grey edge, or greyed.
void draw_flat_face(wxDC& dc, bool enabled, const wxRect& rect)
{
  dc.SetPen(wxPen(enabled ? wxColour(150, 150, 150) : wxColour(180, 180, 180)));
  dc.SetBrush(wxBrush(enabled ? wxColour(236, 236, 236) : wxColour(205, 205, 205)));
  dc.DrawRectangle(rect);
}

}  // namespace

TColor status_cell_color(std::uint8_t value)
{
  return value < 13 ? Validation_color[value] : no_status_color;
}

std::uint16_t status_picture(std::uint32_t styles, std::int32_t status)
{
  // The style is unsigned and needs only an upper bound; the status is signed, so a negative one
  // must be stopped before it indexes the table.
  if (styles > 3 || status < 0 || status > 13) return 0;
  return JIV_status_image_selection[styles][status];
}

TColor light_color(std::int32_t status)
{
  switch (status) {
    case unavailable_status:
      return color_of(0, 0, 139);
    case missing_status:
      return color_of(148, 0, 211);
    case error_low_status:
    case error_high_status:
      return color_of(255, 0, 0);
    case error_status:
      return color_of(139, 0, 0);
    case pot_error_low_status:
    case pot_error_status:
    case pot_error_high_status:
      return color_of(255, 140, 0);
    case warning_low_status:
    case warning_high_status:
      return color_of(255, 255, 0);
    case warning_status:
      return color_of(255, 191, 0);
    case ready_status:
      return color_of(154, 205, 50);
    case good_status:
      return color_of(0, 128, 0);
  }
  // Reached by a status without a case above, such as 13 from picture 1234.
  return color_of(64, 64, 64);
}

bool draw_picture(wxDC& dc, int picture_id, const wxRect& rect)
{
  if (picture_id >= 1201 && picture_id <= 1207) {
    draw_large_picture(dc, large_picture_status[picture_id - 1201], rect);
    return true;
  }
  if (picture_id >= 1261 && picture_id <= 1273) {
    draw_light(dc, static_cast<Validation_status>(picture_id - 1261), rect);
    return true;
  }
  // This range is one longer than the one above: 1234 gives status 13, which is neither low nor
  // high and so draws a round lamp.
  if (picture_id >= 1221 && picture_id <= 1234) {
    draw_light(dc, static_cast<Validation_status>(picture_id - 1221), rect);
    return true;
  }
  if (picture_id == 1245 || picture_id == 1246) {
    draw_flat_face(dc, picture_id == 1245, rect);
    return true;
  }
  return false;
}

std::vector<wxString> wrap_text(wxDC& dc, const wxString& text, int width)
{
  std::vector<wxString> lines;
  wxString normalized = text;
  // The pair goes first; otherwise its two characters would each become a line end and add an
  // empty line.
  normalized.Replace("\r\n", "\n");
  normalized.Replace("\r", "\n");
  // The '\0' turns off wxSplit's escape character, by default a backslash, so a backslash before a
  // separator stays ordinary text.
  for (const wxString& paragraph : wxSplit(normalized, '\n', '\0')) {
    wxString line;
    for (const wxString& word : wxSplit(paragraph, ' ', '\0')) {
      // Empty pieces come from repeated blanks, which therefore shrink to one space.
      if (word.empty()) continue;
      const wxString longer = line.empty() ? word : line + " " + word;
      // The first word of a line is taken unmeasured, so a word that is too wide doesn't push an
      // empty line ahead of itself.
      if (line.empty() || dc.GetTextExtent(longer).x <= width) {
        line = longer;
      } else {
        lines.push_back(line);
        line = word;
      }
    }
    // Ends the paragraph; an empty paragraph between two others adds an empty line here, keeping
    // the gap.
    lines.push_back(line);
  }
  return lines;
}

void draw_wrapped_text(wxDC& dc, const wxString& text, const wxRect& rect)
{
  // Cuts off overwide words and a last line that only partly fits; the clipping ends with this
  // object.
  wxDCClipper clip(dc, rect);
  const int line_height = dc.GetCharHeight();
  int y = rect.y;
  for (const wxString& line : wrap_text(dc, text, rect.width)) {
    // With a top of 10, a height of 30 and lines of 16, lines start at 10 and 26, and the loop
    // stops at 42.
    if (y >= rect.GetBottom() + 1) break;
    dc.DrawText(line, rect.x, y);
    y += line_height;
  }
}

void draw_focus_rect(wxDC& dc, const wxRect& rect)
{
  dc.SetPen(wxPen(*wxBLACK, 1, wxPENSTYLE_DOT));
  // Without a fill, what is already painted inside the rectangle stays visible.
  dc.SetBrush(*wxTRANSPARENT_BRUSH);
  dc.DrawRectangle(rect);
}

}  // namespace JIV
