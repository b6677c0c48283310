#pragma once
// The status list of the project dialog's "Status" page: a list box that is also an output
// stream. The watershed run writes a line with the ordinary stream operators and ends it
// with endl(), which adds the text as one item at the end of the list; nothing shows
// before that. A line break written into the stream stays inside the item. The list is
// never refilled by the control library, so its items stay until the control goes.
//
// A line holds at most 999 characters: what is written past them is dropped, so a long
// line shows cut, never read past its buffer.
#include <cstddef>
#include <ostream>
#include <streambuf>
#include <string>
#include <string_view>

#include "wren/jiv/list_box.h"

namespace basin_designer {

// The characters one status line keeps.
inline constexpr std::size_t longest_status_line = 999;

// The text of the line being written, cut at its limit.
class Status_line_buffer : public std::streambuf {
 public:
  const std::string& text() const { return line; }
  void clear() { line.clear(); }
  // True once a character was dropped from the line.
  bool cut() const { return dropped; }
  void reset() { dropped = false; }

 protected:
  int_type overflow(int_type c) override;
  std::streamsize xsputn(const char* s, std::streamsize n) override;

 private:
  std::string line;
  bool dropped = false;
};

namespace detail {
// Holds the buffer so that it is made before the stream that writes into it.
struct Status_line_holder {
  Status_line_buffer buffer;
};
}  // namespace detail

}  // namespace basin_designer

class JIV_stream_scroller : private basin_designer::detail::Status_line_holder,
                            public std::ostream,
                            public JIV_list_box {
 public:
  // The list box of the layout's template control (unsorted), registered for the
  // layout's page.
  JIV_stream_scroller(JIV_form_dialog* parent, const JIV_layout& layout);

  // Ends the current line: its text (empty when nothing was written) becomes a new item
  // at the end of the list, and the next line starts empty. The list is not scrolled.
  JIV_stream_scroller& endl();
  // Writes a whole line and ends it.
  void add_line(std::string_view line);
  // The text written since the last endl().
  const std::string& pending_line() const { return buffer.text(); }
};
