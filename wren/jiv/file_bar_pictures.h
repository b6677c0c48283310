#pragma once
// The pictures of the file bar and the file and folder buttons, drawn in code at any size
// by their numbers (the bitmap resources of the suite's first platform), as paint.h does
// for the status pictures:
//   1241, 1242    the left and right ends of a file bar
//   1243          a separator between two parts of a file bar
//   1245, 1246    the face of a flat bar button, enabled and greyed
//   1250 to 1256  the label panels of a file bar, one colour per kind of status
//                 (JIV_colored_resource_index): sky blue, orchid, red, light orange,
//                 light amber, yellow-green, light green
//   1213, 1215, 1217  the panels of a view file button: red, yellow, green
//   1283, 1285, 1287  a folder with a red, yellow or green lamp (view folder button)
#include <wx/font.h>
#include <wx/gdicmn.h>
#include <wx/string.h>

class wxDC;

namespace JIV {

// Draws picture `picture_id` filling `rect`; false, and nothing drawn, for a number that
// is none of the above.
bool draw_file_picture(wxDC& dc, int picture_id, const wxRect& rect);

// The font of the bar buttons' glyphs: DejaVu Sans, about 16 pixels from the top of the
// tallest glyph to the bottom of the lowest.
wxFont glyph_font();
// The font of the view buttons' captions: a heavy sans face of the same height.
wxFont caption_font();

// Draws `text` on one line in black on a transparent background, clipped to `rect`,
// vertically centred and aligned by `alignment` (wxALIGN_LEFT or wxALIGN_CENTER_HORIZONTAL);
// text wider than the rectangle loses its beginning to an ellipsis, so that the end of a
// path (the file's name) stays readable.
void draw_one_line(wxDC& dc, const wxString& text, const wxRect& rect, int alignment);

}  // namespace JIV
