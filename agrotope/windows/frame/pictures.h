#pragma once
// The pictures of the main frame: tool-bar buttons by command id, the icons of the child
// windows (23001 to 23013) and the frame's own icon (23007). Standard commands take the
// desktop theme's picture when it has one; the others, and every command when the theme
// has none, are drawn here: a page with a coloured band and a short label.
#include <wx/bitmap.h>
#include <wx/icon.h>

namespace agdesk {

// The tool-bar picture of a command, `size` pixels square.
wxBitmap command_picture(int id, int size);
// The picture of a child window's icon resource, `size` pixels square.
wxBitmap document_picture(int icon_id, int size);
// The frame's icon (resource 23007).
wxIcon frame_icon();

}  // namespace agdesk
