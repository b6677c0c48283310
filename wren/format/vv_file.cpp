#include "wren/format/vv_file.h"

#include <sys/stat.h>

#include <cstring>
#include <fstream>
#include <sstream>

#include "platform/os/c_numbers.h"
#include "platform/os/path_map.h"
#include "platform/os/replace_file.h"

namespace WREN {

namespace {

// The white space that std::ws passes over in the C locale.
bool is_white_space(char c)
{
  return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

bool is_regular_file(const std::string& path)
{
  struct stat st;
  return ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

// Opens the file to read without a buffer of the stream's own: the line reader reads in
// blocks of its own.
void open_unbuffered(std::ifstream& strm, const std::string& path)
{
  strm.rdbuf()->pubsetbuf(nullptr, 0);
  strm.open(path, std::ios::in | std::ios::binary);
}

// The lines of a stream, read in blocks into a buffer on the stack and handed out in
// place: no allocation per line, nor for the file as a whole (a line longer than a block
// goes to the heap). White space before a line (blank lines included) is passed over as
// std::ws would in the C locale, and one trailing CR is removed.
class Line_source {
 public:
  explicit Line_source(std::istream& strm) : strm(strm) {}
  // The next line, valid until the following call; false at the end of the stream.
  bool next(std::string_view& line);

 private:
  // Moves the unread bytes to the front and reads more after them; false when none came.
  bool fill();
  void take(std::size_t from, std::size_t to, std::string_view& line);

  std::istream& strm;
  char block[16384];
  std::size_t begin = 0;
  std::size_t end = 0;
  bool at_end = false;
  std::string long_line;
};

bool Line_source::fill()
{
  if (at_end) return false;
  if (begin > 0) {
    std::memmove(block, block + begin, end - begin);
    end -= begin;
    begin = 0;
  }
  strm.read(block + end, static_cast<std::streamsize>(sizeof block - end));
  std::size_t got = static_cast<std::size_t>(strm.gcount());
  // A short read means the end of the stream or a failure; nothing more comes either way.
  if (got < sizeof block - end) at_end = true;
  end += got;
  return got > 0;
}

void Line_source::take(std::size_t from, std::size_t to, std::string_view& line)
{
  if (long_line.empty()) {
    line = std::string_view(block + from, to - from);
    return;
  }
  long_line.append(block + from, to - from);
  line = long_line;
}

bool Line_source::next(std::string_view& line)
{
  for (;;) {
    while (begin < end && is_white_space(block[begin])) ++begin;
    if (begin < end) break;
    begin = end = 0;
    if (!fill()) return false;
  }
  long_line.clear();
  std::size_t searched = 0;  // bytes after `begin` known to hold no line feed
  for (;;) {
    const void* feed = std::memchr(block + begin + searched, '\n', end - begin - searched);
    if (feed) {
      std::size_t stop = static_cast<std::size_t>(static_cast<const char*>(feed) - block);
      take(begin, stop, line);
      begin = stop + 1;
      break;
    }
    if (begin == 0 && end == sizeof block) {
      long_line.append(block, end);
      begin = end = 0;
    }
    searched = end - begin;
    if (!fill()) {
      take(begin, end, line);
      begin = end;
      break;
    }
  }
  if (line.back() == '\r') line.remove_suffix(1);
  return true;
}

}  // namespace

VV_file::VV_file() : preserve_unexpected_entries(true) {}

VV_file::VV_file(std::string_view file_name) : file_name(file_name), preserve_unexpected_entries(false) {}

bool VV_file::get(Data_record& record)
{
  if (file_name.empty()) return false;
  std::string path = platform::resolve_path(file_name);
  if (!is_regular_file(path)) return false;
  std::ifstream strm;
  open_unbuffered(strm, path);
  if (!strm.is_open()) return false;
  record.set_current_section(record.get_primary_section_name());
  record.expect_structure();
  record.get_start();
  read(strm, record, false);
  record.get_end();
  record.delete_structure();
  return true;
}

bool VV_file::set(Data_record& record)
{
  if (file_name.empty()) return false;
  record.set_current_section(record.get_primary_section_name());
  record.expect_structure();
  for (Unidirectional_list_node* n = record.get_enumerated_sections().get_head(); n; n = n->next)
    static_cast<VV_enumerated_section*>(n->elmt_data)->setup_structure(record);
  record.set_start();

  std::string path = platform::resolve_path(file_name);
  if (preserve_unexpected_entries || record.preserve_unexpected_entries()) {
    if (is_regular_file(path)) {
      std::ifstream old_file;
      open_unbuffered(old_file, path);
      if (old_file.is_open()) read(old_file, record, true);
    }
  }

  std::ostringstream text;
  for (Unidirectional_list_node* n = record.get_sections().get_head(); n; n = n->next)
    n->elmt_data->write(text);
  bool written = platform::replace_file_contents(path, text.str());

  record.set_end();
  record.delete_structure();
  return written;
}

bool VV_file::read(std::istream& strm, Data_record& record, bool unexpected_only)
{
  VV_section* receiving = record.get_current_section();
  if (!receiving) receiving = record.set_current_section(record.get_primary_section_name());
  // While merging, the old file's numbered sections beyond the lists are left out.
  bool skipping_section = false;
  Line_source lines(strm);
  std::string_view whole;
  while (lines.next(whole)) {
    if (whole[0] == '[' && whole.find(']') != std::string_view::npos) {
      std::string_view name = whole.substr(1, whole.size() - 2);
      skipping_section = false;
      if (unexpected_only && !record.find_section(name)) {
        for (Unidirectional_list_node* n = record.get_enumerated_sections().get_head(); n; n = n->next)
          if (static_cast<VV_enumerated_section*>(n->elmt_data)->is_numbered_section_name(name))
            skipping_section = true;
      }
      if (!skipping_section) receiving = record.set_current_section(name);
      continue;
    }
    if (skipping_section) continue;

    std::size_t equals = whole.find('=');
    std::string_view key = equals == std::string_view::npos ? std::string_view() : whole.substr(0, equals);
    std::string_view value = equals == std::string_view::npos ? whole : whole.substr(equals + 1);

    if (!unexpected_only) {
      std::size_t at = key.find("_count");
      if (at == std::string_view::npos && record.is_one_based_enumerated_sections()) at = whole.find("s=");
      if (at != std::string_view::npos) {
        if (VV_enumerated_section* numbered = record.find_enumerated_section(key.substr(0, at))) {
          int16_t stored =
              static_cast<int16_t>(static_cast<uint16_t>(static_cast<uint32_t>(platform::read_int32(value))));
          if (stored > numbered->get_count()) numbered->set_count(stored);
          numbered->setup_structure(record);
          numbered->set_one_based(record.is_one_based_enumerated_sections());
        }
      }
    }
    receiving->add_entry(key, value, unexpected_only);
  }
  return true;
}

}  // namespace WREN
