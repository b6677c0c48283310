/*
 * Turns the lines of a rotation file into planting entries and back again. Loading settles any
 * unfinished save first, then parses line by line into heap entries that the list takes over, and
 * finally sorts by date. Saving composes the whole text in memory through file_text, where
 * check_writable parses an entry's own label again before the entry is written, and replaces the
 * file once that has succeeded. The label is thus the file format: label, write and the parsing
 * constructor have to agree.
 */
#include "agrotope/cpp/rotation.h"

#include <fstream>
#include <sstream>

#include "platform/os/c_numbers.h"
#include "platform/os/path_map.h"
#include "platform/os/regular_file.h"
#include "platform/os/replace_file.h"
#include "platform/ui/unfinished_saves.h"

namespace {

constexpr uint16_t entry_date_styles = WREN::D_M | WREN::D_lead_zero;  // 2001/05/01

// Lists the six characters by hand, so the answer does not depend on the locale and a char with a
// negative value may be passed, which std::isspace does not allow.
bool is_blank(char c)
{
  return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f';
}

size_t skip_blanks(const std::string& text, size_t at)
{
  while (at < text.size() && is_blank(text[at])) ++at;
  return at;
}

// One decimal integer at `at` (blanks before it skipped), as scanf's "%d" reads it.
bool scan_int(const std::string& text, size_t& at, int& value)
{
  // The position moves on success alone; a failed scan leaves the caller's at as it was. For
  // "2001/05" and at 0, used is 4 and at ends on the slash.
  const size_t start = skip_blanks(text, at);
  size_t used = 0;
  value = platform::read_int32(std::string_view(text).substr(start), &used);
  if (used == 0) return false;
  at = start + used;
  return true;
}

// One word delimited by blanks, as scanf's "%s" reads it.
bool scan_word(const std::string& text, size_t& at, std::string& word)
{
  // Continues where the date stopped: in " corn.crp -" the first call gives "corn.crp" and leaves
  // at on the blank behind it, the second gives "-". When nothing but blanks is left, word and at
  // stay untouched.
  const size_t start = skip_blanks(text, at);
  size_t end = start;
  while (end < text.size() && !is_blank(text[end])) ++end;
  if (end == start) return false;
  word = text.substr(start, end - start);
  at = end;
  return true;
}

bool holds_blank(const std::string& text)
{
  for (char c : text)
    if (is_blank(c)) return true;
  return false;
}

}  // namespace

Rotation_entry::Rotation_entry(const WREN::Date& i_planting_date, const CRP_filename& i_crop_filename,
                               const MGT_filename& i_management_filename)
    : planting_date(i_planting_date),
      crop_filename(i_crop_filename),
      management_filename(i_management_filename)
{
  // The caller's date may carry another layout. The label goes into the file and has to read as
  // year/month/day, so order, styles and separator are set here.
  planting_date.ordering = WREN::D_YMD;
  planting_date.styles = entry_date_styles;
  planting_date.separator = '/';
  if (crop_filename.empty()) crop_filename.set(std::string("noname"));
  // An empty management name becomes "noname" first and then faces the existence test below like
  // any other, so it ends as "-" unless such a file exists. The crop name is not tested.
  if (management_filename.empty()) management_filename.set(std::string("noname"));
  if (!management_filename.exists()) management_filename.set(std::string("-"));
}

Rotation_entry::Rotation_entry(const std::string& file_line)
    : crop_filename(std::string("-")), management_filename(std::string("-"))
{
  int year = 0;
  int month = 0;
  int day = 0;
  size_t at = 0;
  // The chain stops at the first part that fails, and the size test comes before the character is
  // read: "2001/05" ends with date_read false without a read past the end. A slash must follow its
  // number directly, while blanks after it are skipped by scan_int.
  date_read = scan_int(file_line, at, year) && at < file_line.size() && file_line[at++] == '/' &&
              scan_int(file_line, at, month) && at < file_line.size() && file_line[at++] == '/' &&
              scan_int(file_line, at, day);
  if (date_read) {
    planting_date.set(static_cast<int16_t>(year), static_cast<uint8_t>(month), static_cast<uint8_t>(day));
    planting_date.styles = entry_date_styles;
    std::string word;
    if (scan_word(file_line, at, word)) {
      crop_filename.set(word);
      if (scan_word(file_line, at, word)) management_filename.set(word);
    }
  }
}

int Rotation_entry::compare(const WREN::Container_item& other) const
{
  const auto* other_entry = dynamic_cast<const Rotation_entry*>(&other);
  return other_entry ? planting_date.compare(other_entry->planting_date) : 0;
}

std::string& Rotation_entry::label(std::string& buffer) const
{
  // The date prints in its own layout settings, so changing those of planting_date changes the
  // file line too.
  buffer = planting_date.text_string();
  buffer += ' ';
  buffer += crop_filename;
  buffer += ' ';
  buffer += management_filename;
  return buffer;
}

void Rotation_entry::write(std::ostream& strm) const
{
  std::string line;
  strm << label(line) << "\r\n";
}

bool Rotation_entry::qualify()
{
  crop_filename.qualify();
  if (management_filename != "-") management_filename.qualify();
  return true;
}

std::string Rotation_entry::check_writable() const
{
  for (const WREN::File_name* name : {static_cast<const WREN::File_name*>(&crop_filename),
                                      static_cast<const WREN::File_name*>(&management_filename)}) {
    if (name->empty()) return "a file name of the planting of " + planting_date.text_string() + " is empty";
    if (holds_blank(*name))
      return "the file name \"" + *name + "\" of the planting of " + planting_date.text_string() +
             " holds a blank, which a rotation line cannot hold";
  }
  // A date read from a damaged line (0/0/0, numbers out of range) may have no text that
  // scans back to it.
  std::string line;
  // Reads the label as load would read the line. Only the date needs comparing: by now neither
  // name is empty or holds a blank, so each comes back as one word.
  const Rotation_entry again(label(line));
  if (!again.has_date() || again.planting_date.date_num != planting_date.date_num)
    return "the planting date \"" + planting_date.text_string() + "\" cannot be written as year/month/day";
  return "";
}

Rotation_file::Rotation_file() : WREN::Data_record("") {}

bool Rotation_file::load(const ROT_filename& file, std::string* problem)
{
  // A pipe or a device would be read without end, and a folder opens as an empty file.
  const std::string path = platform::resolve_path(file);
  const std::string not_regular = platform::regular_file_problem(path);
  if (!not_regular.empty()) {
    if (problem)
      *problem = "The rotation " + file + (not_regular.rfind("is ", 0) == 0 ? " " : ": ") + not_regular + ".";
    return false;
  }
  // What a save of it that did not finish left of it is never taken for its plantings.
  if (std::string cut = platform::ui::settle_and_tell(path); !cut.empty()) {
    if (problem) *problem = "The rotation " + file + " is not read: " + cut + ".";
    return false;
  }
  // In binary mode the CR of a CR LF line end arrives as the last character of the line; it is
  // taken off below.
  std::ifstream strm(path, std::ios::binary);
  if (!strm) {
    if (problem) *problem = "The rotation " + file + " cannot be opened.";
    return false;
  }
  std::string line;
  while (std::getline(strm, line)) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (line.find_first_not_of(" \t") == std::string::npos) continue;
    // append hands the entry to the list, which owns it from then on. An entry without a date
    // never gets there and is deleted here.
    auto* entry = new Rotation_entry(line);
    if (entry->has_date())
      append(entry);
    else
      delete entry;
  }
  // Sorts the whole list, including entries held before this call, since load does not clear it.
  sort(ASCENDING);
  return true;
}

bool Rotation_file::file_text(std::string& text, std::string& reason) const
{
  std::ostringstream lines;
  for (auto* node = get_head(); node; node = node->next) {
    const auto* entry = dynamic_cast<const Rotation_entry*>(node->get());
    if (!entry) continue;
    reason = entry->check_writable();
    if (!reason.empty()) return false;
    entry->write(lines);
  }
  // Assigned only at the end, so a refused entry leaves the caller's text as it was.
  text = lines.str();
  return true;
}

bool Rotation_file::save(const ROT_filename& file, std::string* problem)
{
  std::string text, reason;
  if (!file_text(text, reason)) {
    if (problem) *problem = "The rotation " + file + " was not saved: " + reason + ".";
    return false;
  }
  std::string error, notice;
  if (!platform::replace_file_contents(platform::resolve_path(file), text, &error,
                                       platform::Link_at_path::follow,
                                       platform::Replaced_file::users_document, &notice)) {
    if (problem) *problem = "The rotation " + file + " could not be written: " + error;
    return false;
  }
  platform::ui::tell_save_notice(notice);
  return true;
}

bool Rotation_file::qualify()
{
  for (auto* node = get_head(); node; node = node->next)
    if (auto* entry = dynamic_cast<Rotation_entry*>(node->get())) entry->qualify();
  return true;
}
