/*
 * Converts between byte strings and toolkit strings, checking bytes for UTF-8 form first and
 * falling back to Windows-1252.
 */
#include "platform/gui/text.h"

#include "platform/os/text_encoding.h"

namespace platform::gui {

namespace {

bool is_utf8(std::string_view s)
{
  size_t i = 0;
  while (i < s.size()) {
    const unsigned char c = static_cast<unsigned char>(s[i]);
    size_t more = 0;
    if (c < 0x80) {
      ++i;
      continue;
    }
    // C0 and C1 could only start overlong forms, and F5 upwards would pass U+10FFFF.
    if (c >= 0xC2 && c <= 0xDF)
      more = 1;
    else if (c >= 0xE0 && c <= 0xEF)
      more = 2;
    else if (c >= 0xF0 && c <= 0xF4)
      more = 3;
    else
      return false;
    // The sequence must end within the text: in "caf" plus the byte E9, i = 3 and more = 2, and 5
    // >= 4 fails it, so to_wx reads E9 as Windows-1252.
    if (i + more >= s.size()) return false;
    for (size_t k = 1; k <= more; ++k)
      if ((static_cast<unsigned char>(s[i + k]) & 0xC0) != 0x80) return false;
    i += more + 1;
  }
  return true;
}

}  // namespace

wxString to_wx(std::string_view bytes)
{
  if (is_utf8(bytes)) {
    wxString text = wxString::FromUTF8(bytes.data(), bytes.size());
    if (!text.empty() || bytes.empty()) return text;  // the toolkit refuses a few odd forms
  }
  const std::string utf8 = platform::cp1252_to_utf8(bytes);
  return wxString::FromUTF8(utf8.data(), utf8.size());
}

std::string from_wx(const wxString& text)
{
  const wxScopedCharBuffer utf8 = text.utf8_str();
  return std::string(utf8.data(), utf8.length());
}

}  // namespace platform::gui
