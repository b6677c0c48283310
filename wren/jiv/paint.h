#pragma once
// What the library's owner-drawn controls paint with: the colours and pictures of the
// validation statuses, and text that wraps at word breaks.
//
// The pictures are drawn in code at whatever size they are asked for (they are the
// program's bitmap resources of the first platform, by the same numbers): a picture
// "stretched" over a rectangle is drawn to fill it.
//   1201 to 1207  large status pictures: a face in the status colour, for the statuses
//                 unavailable, missing, error, potential error, warning, ready and good;
//   1261 to 1273  small validity lights, 1261 + status for the statuses 0 to 12: a round
//                 lamp, or a triangle pointing left for the low statuses (2, 5, 8) and
//                 right for the high ones (4, 7, 10), on the button face;
//   1221 to 1234  the validity lights of the edit bars, 1221 + status for the statuses 0
//                 to 13: the same lamps, and a dark grey one for 13 (disabled);
//   1245, 1246    the flat face of a small button of a bar, enabled and greyed.
#include <cstdint>
#include <string>
#include <vector>

#include <wx/colour.h>
#include <wx/gdicmn.h>
#include <wx/string.h>

#include "wren/image/color_ramp.h"

class wxDC;

// The colour of each validation status 0 to 12: unavailable blue, missing magenta, errors
// red, potential errors orange, warnings yellow, ready light green, good green. The
// progress gauge paints its cells with it.
extern const TColor Validation_color[13];

// The picture of a status button by its style (row) and status (column): 0 for none.
// Row 0 has no pictures; rows 1 and 2 the large pictures; row 3 the small lights. Status 13
// (disabled) has no picture in any row.
extern const std::uint16_t JIV_status_image_selection[4][14];

namespace JIV {

inline wxColour wx_colour(TColor c)
{
  return wxColour(WREN::red_of(c), WREN::green_of(c), WREN::blue_of(c));
}

// The colour of a gauge cell: Validation_color for the statuses 0 to 12; the values that
// have none (13, disabled, and above) are grey (128, 128, 128).
TColor status_cell_color(std::uint8_t value);

// The picture of a status button, or 0: styles beyond 3 and statuses beyond 13 have none.
std::uint16_t status_picture(std::uint32_t styles, std::int32_t status);

// The colour of a validity light of that status (the lamp itself, not its face).
TColor light_color(std::int32_t status);

// Draws picture `picture_id` filling `rect`; false, and nothing drawn, for a number that
// is no picture.
bool draw_picture(wxDC& dc, int picture_id, const wxRect& rect);

// The lines of `text` broken at blanks (and at line ends in the text) so that each fits
// `width` in the dc's font; a word wider than the width stands alone on its line.
std::vector<wxString> wrap_text(wxDC& dc, const wxString& text, int width);
// Draws the wrapped lines from the top left corner of `rect`, clipped to it.
void draw_wrapped_text(wxDC& dc, const wxString& text, const wxRect& rect);

// A dotted black rectangle around `rect`: the focus rectangle of owner-drawn controls.
void draw_focus_rect(wxDC& dc, const wxRect& rect);

}  // namespace JIV
