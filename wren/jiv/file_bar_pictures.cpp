/*
 * Paints the bar's and buttons' pictures from rectangles, gradients and ellipses, so they fit
 * whatever rectangle the caller gives. draw_file_picture maps a number to one of a few shape
 * routines, and pictures of one family differ only in the colour passed. The shapes are built in
 * layers, with the face or gradient first and edges and grooves over it. Pens, brushes and text
 * settings stay changed in the device context afterwards, so each routine sets what it needs.
 */
#include "wren/jiv/file_bar_pictures.h"

#include <wx/control.h>
#include <wx/dc.h>

#include <algorithm>

namespace JIV {

namespace {

const wxColour face_top(246, 246, 246);
const wxColour face_bottom(212, 212, 212);
const wxColour greyed_face(190, 190, 190);
const wxColour edge_dark(112, 112, 112);
const wxColour etch_dark(150, 150, 150);

// A colour moved `part` of the way (0 to 1) towards white or, with a negative part, black.
wxColour shade(const wxColour& c, double part)
{
  // Adding 0.5 before the cast, which cuts off the fraction, rounds to the nearest value. For 200,
  // a part of 0.35 gives 219.75 and so 219, and -0.4 gives 120.5 and so 120. A part between -1 and
  // 1 keeps the result within 0 to 255.
  auto mix = [part](int v) {
    const double target = part < 0 ? 0.0 : 255.0;
    const double p = part < 0 ? -part : part;
    return static_cast<unsigned char>(v + (target - v) * p + 0.5);
  };
  return wxColour(mix(c.Red()), mix(c.Green()), mix(c.Blue()));
}

void fill(wxDC& dc, const wxRect& rect, const wxColour& colour)
{
  // Without a pen the rectangle gets no outline, so a fill one pixel wide shows only the given
  // colour.
  dc.SetPen(*wxTRANSPARENT_PEN);
  dc.SetBrush(wxBrush(colour));
  dc.DrawRectangle(rect);
}

// Lines one pixel wide are drawn as rectangles: lines of the toolkit's devices may blur
// across two pixels.
void vertical_line(wxDC& dc, int x, int top, int bottom, const wxColour& colour)
{
  // Both ends are included, so 3 to 7 is five pixels. Reversed ends occur when a caller trims a
  // very low rectangle, and then nothing is drawn.
  if (bottom < top) return;
  fill(dc, wxRect(x, top, 1, bottom - top + 1), colour);
}

void horizontal_line(wxDC& dc, int left, int right, int y, const wxColour& colour)
{
  if (right < left) return;
  fill(dc, wxRect(left, y, right - left + 1, 1), colour);
}

// The face of the bar: light at the top, darker at the bottom, with a shadow line under it.
void draw_face(wxDC& dc, const wxRect& rect)
{
  dc.GradientFillLinear(rect, face_top, face_bottom, wxSOUTH);
  horizontal_line(dc, rect.GetLeft(), rect.GetRight(), rect.GetTop(), *wxWHITE);
  horizontal_line(dc, rect.GetLeft(), rect.GetRight(), rect.GetBottom(), edge_dark);
}

// The two ends mirror only their edge lines: the dark one lies on the outer side and the white one
// a pixel inwards. The white line stops a pixel short so that the shadow line at the bottom stays
// whole.
void draw_end(wxDC& dc, const wxRect& rect, bool left)
{
  draw_face(dc, rect);
  const int outer = left ? rect.GetLeft() : rect.GetRight();
  const int inner = left ? outer + 1 : outer - 1;
  vertical_line(dc, outer, rect.GetTop(), rect.GetBottom(), edge_dark);
  vertical_line(dc, inner, rect.GetTop() + 1, rect.GetBottom() - 1, *wxWHITE);
  // A grip of three short grooves marks the end.
  const int middle = rect.x + rect.width / 2;
  // The offsets -3, 0 and 3 give three grooves, each a dark row with a white row below it.
  for (int dy = -3; dy <= 3; dy += 3) {
    const int y = rect.y + rect.height / 2 + dy;
    horizontal_line(dc, middle - 2, middle + 1, y, etch_dark);
    horizontal_line(dc, middle - 2, middle + 1, y + 1, *wxWHITE);
  }
}

void draw_separator(wxDC& dc, const wxRect& rect)
{
  draw_face(dc, rect);
  // The groove is two pixels wide: in a separator of 10 it takes columns 4 and 5, leaving four on
  // either side.
  const int x = rect.x + rect.width / 2 - 1;
  vertical_line(dc, x, rect.GetTop() + 3, rect.GetBottom() - 3, etch_dark);
  vertical_line(dc, x + 1, rect.GetTop() + 3, rect.GetBottom() - 3, *wxWHITE);
}

void draw_greyed_face(wxDC& dc, const wxRect& rect)
{
  fill(dc, rect, greyed_face);
  // The same bottom line as draw_face, so the bar's lower edge runs on unbroken under a greyed
  // button.
  horizontal_line(dc, rect.GetLeft(), rect.GetRight(), rect.GetBottom(), edge_dark);
}

// A panel: the colour, lighter towards the top, inside a darker frame.
void draw_panel(wxDC& dc, const wxRect& rect, const wxColour& colour)
{
  dc.GradientFillLinear(rect, shade(colour, 0.35), colour, wxSOUTH);
  dc.SetPen(wxPen(shade(colour, -0.4)));
  // The transparent brush makes this rectangle a frame only; a solid one would cover the gradient.
  dc.SetBrush(*wxTRANSPARENT_BRUSH);
  dc.DrawRectangle(rect);
}

void draw_folder(wxDC& dc, const wxRect& rect, const wxColour& lamp)
{
  const int side = std::min(rect.width, rect.height);
  // The folder keeps to a square at the left of the rectangle, centred in height. In 60 by 20 the
  // side is 20, the body is 16 by 10 and the lamp is 8 across.
  const wxRect square(rect.x, rect.y + (rect.height - side) / 2, side, side);
  const wxColour manila(240, 200, 96);
  const wxColour outline(150, 110, 30);
  // The folder's tab, then its body below it.
  const int margin = std::max(1, side / 10);
  const wxRect body(square.x + margin, square.y + side * 3 / 10, side - 2 * margin, side * 6 / 10 - margin);
  // The tab reaches a little below the top of the body, which is drawn after it and hides the
  // overlap, so no gap shows between them.
  const wxRect tab(body.x, square.y + side * 2 / 10, std::max(2, body.width * 4 / 10),
                   body.y - square.y - side / 10 + 1);
  dc.SetPen(wxPen(outline));
  dc.SetBrush(wxBrush(shade(manila, -0.1)));
  dc.DrawRectangle(tab);
  dc.SetBrush(wxBrush(manila));
  dc.DrawRectangle(body);
  // The lamp sits on the lower right corner of the folder.
  const int diameter = std::max(4, side * 4 / 10);
  const wxRect lamp_rect(square.GetRight() - diameter, square.GetBottom() - diameter, diameter, diameter);
  dc.SetPen(wxPen(shade(lamp, -0.5)));
  dc.SetBrush(wxBrush(lamp));
  dc.DrawEllipse(lamp_rect);
}

}  // namespace

bool draw_file_picture(wxDC& dc, int picture_id, const wxRect& rect)
{
  switch (picture_id) {
    case 1241:
      draw_end(dc, rect, true);
      return true;
    case 1242:
      draw_end(dc, rect, false);
      return true;
    case 1243:
      draw_separator(dc, rect);
      return true;
    case 1245:
      draw_face(dc, rect);
      return true;
    case 1246:
      draw_greyed_face(dc, rect);
      return true;
    // The file bar reaches 1250 to 1256 by adding an entry of JIV_colored_resource_index, so these
    // cases must cover every index in that table.
    case 1250:
      draw_panel(dc, rect, wxColour(135, 206, 235));
      return true;
    case 1251:
      draw_panel(dc, rect, wxColour(218, 112, 214));
      return true;
    case 1252:
      draw_panel(dc, rect, wxColour(238, 64, 64));
      return true;
    case 1253:
      draw_panel(dc, rect, wxColour(255, 178, 102));
      return true;
    case 1254:
      draw_panel(dc, rect, wxColour(255, 214, 102));
      return true;
    case 1255:
      draw_panel(dc, rect, wxColour(173, 223, 70));
      return true;
    case 1256:
      draw_panel(dc, rect, wxColour(144, 238, 144));
      return true;
    case 1213:
      draw_panel(dc, rect, wxColour(228, 58, 58));
      return true;
    case 1215:
      draw_panel(dc, rect, wxColour(250, 216, 56));
      return true;
    case 1217:
      draw_panel(dc, rect, wxColour(64, 192, 84));
      return true;
    case 1283:
      draw_folder(dc, rect, wxColour(224, 32, 32));
      return true;
    case 1285:
      draw_folder(dc, rect, wxColour(250, 210, 0));
      return true;
    case 1287:
      draw_folder(dc, rect, wxColour(32, 184, 56));
      return true;
  }
  return false;
}

wxFont glyph_font()
{
  // A width of 0 leaves the character width to the font; only the height is fixed, in pixels.
  return wxFont(wxFontInfo(wxSize(0, 13)).FaceName("DejaVu Sans"));
}

wxFont caption_font()
{
  return wxFont(wxFontInfo(wxSize(0, 13)).FaceName("DejaVu Sans").Bold());
}

// The text is measured and shortened with the font already selected in the device context, so the
// caller must set it first.
void draw_one_line(wxDC& dc, const wxString& text, const wxRect& rect, int alignment)
{
  if (rect.width <= 0 || rect.height <= 0) return;
  wxString line = text;
  // DrawLabel would break the text at a newline, so line ends become blanks before the width is
  // measured.
  line.Replace("\r", " ");
  line.Replace("\n", " ");
  if (dc.GetTextExtent(line).x > rect.width)
    line = wxControl::Ellipsize(line, dc, wxELLIPSIZE_START, rect.width);
  dc.SetTextForeground(*wxBLACK);
  dc.SetBackgroundMode(wxBRUSHSTYLE_TRANSPARENT);
  // The clipper lifts its clipping region when it goes out of scope, so later drawing is not cut
  // to this rectangle.
  wxDCClipper clip(dc, rect);
  dc.DrawLabel(line, rect, alignment | wxALIGN_CENTER_VERTICAL);
}

}  // namespace JIV
