#pragma once
// Texts are kept as the bytes the files hold; the suite's old files are Windows-1252.
// They are turned into UTF-8 only where they are shown, and a file is written in the one
// encoding it was read in.
#include <cstddef>
#include <iosfwd>
#include <string>
#include <string_view>

namespace platform {

// Windows-1252 bytes as UTF-8 (the five unassigned bytes become U+FFFD).
std::string cp1252_to_utf8(std::string_view text);

// What the bytes of a text tell of its encoding.
enum class Text_encoding : unsigned char {
  ascii,         // no byte above 0x7F: UTF-8 and Windows-1252 read it alike
  utf8,          // characters beyond ASCII, all of them UTF-8
  windows_1252,  // bytes that are no UTF-8: an old Windows file
};

// The encoding of `text`.
Text_encoding encoding_of(std::string_view text);
// The encoding of a file made of two pieces: a piece that is not UTF-8 makes the whole
// Windows-1252, as a reader of the whole would take it.
Text_encoding combined_encoding(Text_encoding a, Text_encoding b);

// `text`, whose lines may be in either encoding (lines kept as read and lines with texts
// typed in the windows, which are UTF-8), wholly in `encoding`, line by line. A line that
// holds a byte that forms no UTF-8 character is Windows-1252 as a whole; a line of UTF-8
// characters only is UTF-8, as the windows show it.
// - windows_1252: a Windows-1252 line stays as it is; in a UTF-8 line each character
//   becomes its Windows-1252 byte, or "?" when the code page has none (counted in
//   `replaced`);
// - utf8: a Windows-1252 line becomes UTF-8; a UTF-8 line stays;
// - ascii: the text as it is.
std::string in_encoding(std::string_view text, Text_encoding encoding, std::size_t& replaced);

// Where a UTF-8 text may be cut at or before byte `at` without cutting a character in two:
// `at` itself, or the start of the character whose continuation byte it is. `at` may be the
// text's size.
std::size_t utf8_character_start(std::string_view text, std::size_t at);

// Moves `text` past a UTF-8 byte order mark at its start, which some Windows editors write
// before a text. Answers the mark's length, 3, or 0 when there is none and `text` stands at
// its start again.
std::streamoff skip_byte_order_mark(std::streambuf& text);

}  // namespace platform
