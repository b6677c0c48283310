#pragma once
// Texts between the suite and the toolkit. The suite keeps texts as bytes: its own texts
// are UTF-8, old files are Windows-1252. The toolkit wants Unicode strings.
#include <wx/string.h>

#include <string>
#include <string_view>

namespace platform::gui {

// UTF-8 bytes as they are; anything else is taken as Windows-1252, so no text ever shows
// up empty.
wxString to_wx(std::string_view bytes);
// The toolkit's string as UTF-8 bytes.
std::string from_wx(const wxString& text);

}  // namespace platform::gui
