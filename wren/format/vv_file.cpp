#include "wren/format/vv_file.h"

#include <sys/stat.h>

#include <cerrno>
#include <cstring>
#include <fstream>
#include <sstream>
#include <unordered_set>

#include "platform/os/c_numbers.h"
#include "platform/os/line_bound.h"
#include "platform/os/path_map.h"
#include "platform/os/replace_file.h"
#include "platform/os/text_encoding.h"
#include "platform/os/unfinished_save.h"
#include "platform/ui/unfinished_saves.h"

namespace WREN {

namespace {

// The white space that std::ws passes over in the C locale.
bool is_white_space(char c)
{
  return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

// A section that the record's layout binds an entry in (not one that only holds lines
// that nothing binds).
bool binds_an_entry(VV_section& section)
{
  for (Unidirectional_list_node* n = section.get_entries().get_head(); n; n = n->next)
    if (static_cast<VV_base_entry*>(n->elmt_data)->get_type() != 0) return true;
  return false;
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
// std::ws would in the C locale, and one trailing CR is removed. Every byte read is added to
// `copy` too, when one is given.
class Line_source {
 public:
  explicit Line_source(std::istream& strm, std::string* copy = nullptr) : strm(strm), copy(copy) {}
  // The next line, valid until the following call; false at the end of the stream and at a
  // line longer than platform::longest_text_line (then too_long() is true).
  bool next(std::string_view& line);
  // The number of the line last returned (or of the line that is too long), from 1.
  std::size_t line_number() const { return number; }
  bool too_long() const { return over_bound; }

 private:
  // Moves the unread bytes to the front and reads more after them; false when none came.
  bool fill();
  void take(std::size_t from, std::size_t to, std::string_view& line);

  std::istream& strm;
  std::string* copy;
  char block[16384];
  std::size_t begin = 0;
  std::size_t end = 0;
  bool at_end = false;
  std::string long_line;
  std::size_t feeds = 0;   // line feeds passed
  std::size_t indent = 0;  // white space before the line, on its own line
  std::size_t number = 0;
  bool over_bound = false;
  bool started = false;  // the byte-order mark was looked for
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
  if (copy) copy->append(block + end, got);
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
  if (over_bound) return false;
  // A UTF-8 byte-order mark, which some Windows editors put at the start of a file, is no
  // part of the first line.
  if (!started) {
    started = true;
    fill();
    if (end - begin >= 3 && std::memcmp(block + begin, "\xEF\xBB\xBF", 3) == 0) begin += 3;
  }
  for (;;) {
    for (; begin < end && is_white_space(block[begin]); ++begin)
      indent = block[begin] == '\n' ? (++feeds, 0) : indent + 1;
    if (begin < end) break;
    begin = end = 0;
    if (!fill()) return false;
  }
  number = feeds + 1;
  long_line.clear();
  std::size_t searched = 0;  // bytes after `begin` known to hold no line feed
  for (;;) {
    const void* feed = std::memchr(block + begin + searched, '\n', end - begin - searched);
    if (feed) {
      std::size_t stop = static_cast<std::size_t>(static_cast<const char*>(feed) - block);
      take(begin, stop, line);
      begin = stop + 1;
      ++feeds;
      break;
    }
    if (begin == 0 && end == sizeof block) {
      long_line.append(block, end);
      begin = end = 0;
      // One byte more than the bound may be the CR of the line end.
      if (indent + long_line.size() > platform::longest_text_line + 1) {
        over_bound = true;
        return false;
      }
    }
    searched = end - begin;
    if (!fill()) {
      take(begin, end, line);
      begin = end;
      break;
    }
  }
  if (line.back() == '\r') line.remove_suffix(1);
  if (indent + line.size() > platform::longest_text_line) {
    over_bound = true;
    return false;
  }
  return true;
}

}  // namespace

std::string VV_file::settle_first(const std::string& path) const
{
  if (!quiet_settling) return platform::ui::settle_and_tell(path);
  std::string told;
  return platform::settle_for_reading(path, told);
}

VV_file::VV_file() : preserve_unexpected_entries(true) {}

VV_file::VV_file(std::string_view file_name) : file_name(file_name), preserve_unexpected_entries(false) {}

bool VV_file::get(Data_record& record)
{
  error_message.clear();
  notice_message.clear();
  if (file_name.empty()) return false;
  std::string path = platform::resolve_path(file_name);
  if (!is_regular_file(path)) return false;
  // A save that did not finish may have cut the file short: it is settled before the file
  // is read, and the user hears what was found and done. A file that may still be cut short
  // is not read: its defaults would pass for its contents.
  if (std::string problem = settle_first(path); !problem.empty()) {
    error_message = std::move(problem);
    return false;
  }
  std::ifstream strm;
  errno = 0;
  open_unbuffered(strm, path);
  if (!strm.is_open()) {
    const int reason = errno;
    error_message = file_name + ": cannot be opened";
    if (reason != 0) error_message += std::string(": ") + std::strerror(reason);
    return false;
  }
  record.set_current_section(record.get_primary_section_name());
  record.expect_structure();
  record.get_start();
  if (file_text) file_text->clear();
  tally = Tally();
  bool read_whole = read_lines(strm, record, Mode::assign, file_text);
  record.text_encoding = read_encoding;
  record.get_end();
  record.delete_structure();
  return read_whole && holds_its_kind(record);
}

bool VV_file::set(Data_record& record)
{
  error_message.clear();
  notice_message.clear();
  read_encoding = platform::Text_encoding::ascii;  // until the old file is read
  if (file_name.empty()) return false;
  begin_writing(record);

  // The old file is read when its unknown entries are kept, and looked over when the record
  // is of a kind: a file that is not of the kind, or whose lines cannot all be read, is
  // the user's and is not replaced.
  std::string path = platform::resolve_path(file_name);
  // The old file's lines that the record does not know are kept from its whole contents,
  // not from what a save that did not finish left of them: a file that may be cut short and
  // could not be settled is not saved over.
  if (std::string problem = is_regular_file(path) ? settle_first(path) : std::string(); !problem.empty()) {
    error_message = std::move(problem) + "; it was not replaced";
    end_writing(record);
    return false;
  }
  bool merge = preserve_unexpected_entries || record.preserve_unexpected_entries();
  const std::string source = merge_source.empty() ? path : platform::resolve_path(merge_source);
  bool may_replace = true;
  tally = Tally();
  if (source != path) {
    // Save As: the file written over must be of the kind; the unknown entries come from the
    // file the record was read from, as a Save into that file would keep them.
    if (!record.parameter_file_kind().empty() && is_regular_file(path)) {
      std::ifstream old_file;
      open_unbuffered(old_file, path);
      if (old_file.is_open())
        may_replace = read_lines(old_file, record, Mode::look_over) && holds_its_kind(record);
    }
    if (may_replace && merge && is_regular_file(source)) {
      // The entries kept are the source's whole contents, not what a save of it that did not
      // finish left of them: it is settled first (and the user told, whoever else was), and
      // nothing is written while it may be cut short.
      if (std::string problem = platform::ui::settle_and_tell(source); !problem.empty()) {
        error_message = std::move(problem);
        end_writing(record);
        return false;
      }
      std::ifstream kept;
      open_unbuffered(kept, source);
      tally = Tally();
      // Messages of that read name the file read.
      const std::string written = file_name;
      file_name = merge_source;
      const bool all_kept = !kept.is_open() || read_lines(kept, record, Mode::merge);
      file_name = written;
      if (!all_kept) {
        // Its entries cannot all be kept: nothing is written rather than a file with some.
        end_writing(record);
        return false;
      }
    }
  } else if ((merge || !record.parameter_file_kind().empty()) && is_regular_file(path)) {
    std::ifstream old_file;
    open_unbuffered(old_file, path);
    if (old_file.is_open())
      may_replace =
          read_lines(old_file, record, merge ? Mode::merge : Mode::look_over) && holds_its_kind(record);
  }
  bool written = false;
  if (may_replace) {
    platform::Text_encoding encoding = platform::Text_encoding::ascii;
    std::size_t replaced = 0;
    const std::string bytes = file_bytes(record, encoding, replaced);
    platform::Replacement_file replacement;
    written = replacement.begin(path) && replacement.write(bytes) && replacement.commit();
    if (!written) error_message = replacement.error();
    if (written) {
      if (file_text) *file_text = bytes;
      notice_message = replacement.notice();
      record.text_encoding = encoding;
      if (replaced > 0)
        notice_message += (notice_message.empty() ? "" : "\n") + file_name + ": " + std::to_string(replaced) +
                          (replaced == 1 ? " character" : " characters") +
                          " that Windows-1252 cannot hold written as \"?\"";
    }
  } else {
    error_message += "; it is not replaced";
  }
  end_writing(record);
  return written;
}

bool VV_file::compose(Data_record& record, std::string_view kept, std::string& text)
{
  error_message.clear();
  notice_message.clear();
  read_encoding = platform::Text_encoding::ascii;
  begin_writing(record);
  bool composed = true;
  if (!kept.empty() && (preserve_unexpected_entries || record.preserve_unexpected_entries())) {
    std::istringstream kept_lines{std::string(kept)};
    tally = Tally();
    composed = read_lines(kept_lines, record, Mode::merge);
  }
  if (composed) {
    platform::Text_encoding encoding = platform::Text_encoding::ascii;
    std::size_t replaced = 0;
    text = file_bytes(record, encoding, replaced);
  }
  // Nothing was written: what set_start put into the record for the file goes back.
  record.set_end();
  record.undo_writing_changes();
  record.delete_structure();
  return composed;
}

void VV_file::begin_writing(Data_record& record)
{
  record.keep_writing_changes();
  record.set_current_section(record.get_primary_section_name());
  record.expect_structure();
  for (Unidirectional_list_node* n = record.get_enumerated_sections().get_head(); n; n = n->next)
    static_cast<VV_enumerated_section*>(n->elmt_data)->setup_structure(record);
  record.set_start();
}

void VV_file::end_writing(Data_record& record)
{
  record.set_end();
  record.keep_writing_changes();
  record.delete_structure();
}

std::string VV_file::file_bytes(Data_record& record, platform::Text_encoding& encoding,
                                std::size_t& replaced) const
{
  std::ostringstream text;
  for (Unidirectional_list_node* n = record.get_sections().get_head(); n; n = n->next)
    n->elmt_data->write(text);
  // One encoding for the whole file: the one the record was read in, else the one of the
  // file it replaces. Texts typed since (UTF-8) and the old file's kept lines are written in
  // it alike.
  encoding = record.text_encoding;
  if (encoding == platform::Text_encoding::ascii) encoding = read_encoding;
  return platform::in_encoding(text.str(), encoding, replaced);
}

bool VV_file::is_of_kind(Data_record& record)
{
  error_message.clear();
  tally = Tally();
  if (record.parameter_file_kind().empty() || file_name.empty()) return true;
  std::string path = platform::resolve_path(file_name);
  if (!is_regular_file(path)) return true;
  // What a save that did not finish left of the file says nothing of its kind.
  if (std::string problem = settle_first(path); !problem.empty()) {
    error_message = std::move(problem);
    return false;
  }
  std::ifstream strm;
  open_unbuffered(strm, path);
  if (!strm.is_open()) return true;
  record.set_current_section(record.get_primary_section_name());
  record.expect_structure();
  bool of_kind = read_lines(strm, record, Mode::look_over) && holds_its_kind(record);
  record.delete_structure();
  return of_kind;
}

bool VV_file::holds_its_kind(const Data_record& record)
{
  if (record.parameter_file_kind().empty() || tally.lines == 0 || tally.lines_of_kind > 0) return true;
  error_message = file_name + ": not a " + std::string(record.parameter_file_kind()) + " file";
  return false;
}

bool VV_file::read(std::istream& strm, Data_record& record, bool unexpected_only)
{
  tally = Tally();
  return read_lines(strm, record, unexpected_only ? Mode::merge : Mode::assign);
}

bool VV_file::read_lines(std::istream& strm, Data_record& record, Mode mode, std::string* copy)
{
  const bool unexpected_only = mode != Mode::assign;
  read_encoding = platform::Text_encoding::ascii;
  VV_section* receiving = record.get_current_section();
  if (!receiving) receiving = record.set_current_section(record.get_primary_section_name());
  // Whether a line is of the record's kind is asked only of a record of a kind, and only
  // until one line is. The sections that bind an entry are those of the layout, bound
  // before reading, and the numbered sections, known by their names.
  const bool tally_kind = !record.parameter_file_kind().empty();
  std::unordered_set<const VV_section*> bound_sections;
  if (tally_kind)
    for (Unidirectional_list_node* n = record.get_sections().get_head(); n; n = n->next)
      if (binds_an_entry(*static_cast<VV_section*>(n->elmt_data)))
        bound_sections.insert(static_cast<VV_section*>(n->elmt_data));
  auto numbered_name = [&record](std::string_view name) {
    for (Unidirectional_list_node* n = record.get_enumerated_sections().get_head(); n; n = n->next)
      if (static_cast<VV_enumerated_section*>(n->elmt_data)->is_numbered_section_name(name)) return true;
    return false;
  };
  // While merging, the old file's numbered sections beyond the lists are left out.
  bool skipping_section = false;
  Line_source lines(strm, copy);
  std::string_view whole;
  while (lines.next(whole)) {
    ++tally.lines;
    if (read_encoding != platform::Text_encoding::windows_1252)
      read_encoding = platform::combined_encoding(read_encoding, platform::encoding_of(whole));
    if (whole[0] == '[' && whole.find(']') != std::string_view::npos) {
      std::string_view name = whole.substr(1, whole.size() - 2);
      VV_section* known = record.find_section(name);
      if (tally_kind && tally.lines_of_kind == 0 && (bound_sections.count(known) || numbered_name(name)))
        ++tally.lines_of_kind;
      if (mode == Mode::look_over) {
        receiving = known;
        continue;
      }
      skipping_section = unexpected_only && !known && numbered_name(name);
      if (!skipping_section) receiving = record.set_current_section(name);
      continue;
    }
    if (skipping_section) continue;

    std::size_t equals = whole.find('=');
    std::string_view key = equals == std::string_view::npos ? std::string_view() : whole.substr(0, equals);
    std::string_view value = equals == std::string_view::npos ? whole : whole.substr(equals + 1);

    if (mode == Mode::look_over) {
      if (tally.lines_of_kind == 0 && receiving && equals != std::string_view::npos) {
        VV_base_entry* entry = receiving->find_entry(key);
        if (entry && entry->get_type() != 0) ++tally.lines_of_kind;
      }
      continue;
    }
    {
      std::size_t at = key.find("_count");
      bool s_form = false;
      if (at == std::string_view::npos) {
        at = whole.find("s=");
        s_form = true;
      }
      VV_enumerated_section* numbered =
          at == std::string_view::npos ? nullptr : record.find_enumerated_section(key.substr(0, at));
      // "prefixs=" counts sections from 1. A record that numbers from 0 takes it only when
      // it reads both forms, and then keeps it out of the file it writes, which counts its
      // own way.
      bool other_form = numbered && s_form && !record.is_one_based_enumerated_sections();
      if (other_form && !numbered->accepts_both_count_keys()) numbered = nullptr;
      if (numbered && !unexpected_only) {
        if (other_form) numbered->set_one_based(true);
        int16_t stored =
            static_cast<int16_t>(static_cast<uint16_t>(static_cast<uint32_t>(platform::read_int32(value))));
        if (stored > numbered->get_count()) numbered->set_count(stored);
        numbered->setup_structure(record);
        numbered->set_one_based(record.is_one_based_enumerated_sections());
      }
      if (numbered && other_form) continue;
    }
    // A line without "=" is no key of the record, whatever it binds under the empty key.
    if (receiving->add_entry(key, value, unexpected_only) && equals != std::string_view::npos && tally_kind)
      ++tally.lines_of_kind;
  }
  if (lines.too_long()) {
    error_message = platform::line_too_long_message(file_name, lines.line_number());
    return false;
  }
  return true;
}

}  // namespace WREN
