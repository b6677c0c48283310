#include "watershed/source/editor/status_list.h"

#include <algorithm>

namespace basin_designer {

Status_line_buffer::int_type Status_line_buffer::overflow(int_type c)
{
  if (traits_type::eq_int_type(c, traits_type::eof())) return traits_type::not_eof(c);
  if (line.size() < longest_status_line)
    line.push_back(traits_type::to_char_type(c));
  else
    dropped = true;
  return c;
}

std::streamsize Status_line_buffer::xsputn(const char* s, std::streamsize n)
{
  if (n <= 0) return 0;
  const std::size_t room = longest_status_line - line.size();
  const std::size_t taken = std::min(room, static_cast<std::size_t>(n));
  line.append(s, taken);
  if (taken < static_cast<std::size_t>(n)) dropped = true;
  // The whole text counts as written: a cut line is no failure of the stream.
  return n;
}

}  // namespace basin_designer

JIV_stream_scroller::JIV_stream_scroller(JIV_form_dialog* parent, const JIV_layout& layout)
    : std::ostream(&buffer), JIV_list_box(parent, layout)
{
}

JIV_stream_scroller& JIV_stream_scroller::endl()
{
  flush();
  add_string(buffer.text());
  buffer.clear();
  buffer.reset();
  clear();  // the stream's state: the next line starts good
  return *this;
}

void JIV_stream_scroller::add_line(std::string_view line)
{
  write(line.data(), static_cast<std::streamsize>(line.size()));
  endl();
}
