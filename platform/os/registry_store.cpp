/*
 * Keeps keys with optional values as lines of one text file, and holds no entries in memory
 * between calls. Queries and changes alike go through load(), which parses the whole file into a
 * vector; set_value() and delete_key() then edit that vector and pass it to save(), which writes
 * it all out again through a Replacement_file. load() clears the error and the notice before it
 * reads, and save() adds its own notice to the one load() left.
 */
#include "platform/os/registry_store.h"

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <system_error>

#include "platform/os/line_bound.h"
#include "platform/os/replace_file.h"
#include "platform/os/unfinished_save.h"

namespace platform {

namespace {

// The store holds a handful of entries; a file far larger is not one of ours.
constexpr std::uintmax_t largest_store_file = 1 << 20;

char lower(char c)
{
  // Folds ASCII letters alone, whatever the locale; bytes of other letters must match exactly.
  return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

bool same_key(std::string_view a, std::string_view b)
{
  return a.size() == b.size() &&
         std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) { return lower(x) == lower(y); });
}

// True when `key` lies below `parent`.
bool is_below(std::string_view key, std::string_view parent)
{
  // The size test comes first, so that key[parent.size()] is in range, and it asks for at least
  // one character after the backslash. With the parent "a", "a\b" is below it; "ab" is not, as its
  // second character is no backslash.
  return key.size() > parent.size() + 1 && key[parent.size()] == '\\' &&
         same_key(key.substr(0, parent.size()), parent);
}

bool holds_line_break(std::string_view text)
{
  // The tab counts too: it parts key from value as a line end parts entries, so either one inside
  // a field would be read back as something else.
  return text.find_first_of("\r\n\t") != std::string_view::npos;
}

bool valid_key(std::string_view key)
{
  // The empty key is ruled out first, as front() and back() need a character.
  if (key.empty() || key.front() == '\\' || key.back() == '\\' || holds_line_break(key)) return false;
  // Two backslashes in a row would enclose an empty name.
  return key.find("\\\\") == std::string_view::npos;
}

}  // namespace

Registry_store::Registry_store(std::string path) : file(std::move(path)) {}

std::string Registry_store::default_path()
{
  if (const char* data = std::getenv("XDG_DATA_HOME"); data && data[0] == '/')
    return std::string(data) + "/agrotope/registry.txt";
  if (const char* home = std::getenv("HOME"); home && home[0] == '/')
    return std::string(home) + "/.local/share/agrotope/registry.txt";
  return "";
}

bool Registry_store::load(std::vector<Entry>& entries) const
{
  entries.clear();
  message.clear();
  told.clear();
  std::error_code error;
  const auto status = std::filesystem::status(file, error);
  // Tested before `error`, which status() may set for a missing file as well.
  if (status.type() == std::filesystem::file_type::not_found) return true;  // an empty store
  if (error) {
    message = file + ": " + error.message();
    return false;
  }
  if (status.type() != std::filesystem::file_type::regular) {
    message = file + ": is not a regular file";
    return false;
  }
  // A save of the store in place that did not finish may have left it cut short: it is
  // settled first, so that a change never writes back a store that was read cut short.
  if (std::string problem = settle_for_reading(file, told); !problem.empty()) {
    message = std::move(problem);
    return false;
  }
  const auto size = std::filesystem::file_size(file, error);
  if (error || size > largest_store_file) {
    message = file + ": is too large to be the registry store";
    return false;
  }
  std::ifstream in(file, std::ios::binary);
  if (!in) {
    message = file + ": cannot be read";
    return false;
  }
  std::string line;
  std::size_t number = 0;
  while (std::getline(in, line)) {
    ++number;
    if (line.size() > longest_text_line) {
      message = line_too_long_message(file, number);
      return false;
    }
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (line.empty()) continue;
    Entry entry;
    const auto tab = line.find('\t');
    // Without a tab, substr() takes the whole line and the value stays unset. A line that ends in
    // its tab has an empty value, which is not the same as none.
    entry.key = line.substr(0, tab);
    if (tab != std::string::npos) entry.value = line.substr(tab + 1);
    // One bad line fails the whole load: were it skipped, the next save would drop it from the
    // file. A second tab ends up in the value and is refused here.
    if (!valid_key(entry.key) || (entry.value && holds_line_break(*entry.value))) {
      message = file + ": line " + std::to_string(number) + " is not a key of the registry store";
      return false;
    }
    entries.push_back(std::move(entry));
  }
  // getline() stops at a read error as it does at the end of the file; a list cut short must not
  // pass for the whole store.
  if (in.bad()) {
    message = file + ": cannot be read";
    return false;
  }
  return true;
}

bool Registry_store::save(const std::vector<Entry>& entries)
{
  std::error_code error;
  const auto folder = std::filesystem::path(file).parent_path();
  // A failure here is not reported by itself: begin() then finds no folder to write in.
  if (!folder.empty()) std::filesystem::create_directories(folder, error);
  std::string text;
  for (const Entry& entry : entries) {
    text += entry.key;
    if (entry.value) text += '\t' + *entry.value;
    text += '\n';
  }
  Replacement_file replacement;
  if (!replacement.begin(file) || !replacement.write(text) || !replacement.commit()) {
    message = replacement.error();
    return false;
  }
  if (!replacement.notice().empty()) told += (told.empty() ? "" : "\n") + replacement.notice();
  return true;
}

bool Registry_store::set_value(std::string_view key, std::string_view value)
{
  if (!valid_key(key) || holds_line_break(value)) {
    message = file + ": \"" + std::string(key) + "\" cannot be stored in the registry store";
    return false;
  }
  std::vector<Entry> entries;
  if (!load(entries)) return false;
  // The keys on the way down are created first, so that the file lists parents before
  // their sub-keys.
  for (std::size_t end = key.find('\\');; end = key.find('\\', end + 1)) {
    // For "a\b\c" the parts are "a", "a\b" and, once find() returns npos, the whole key, which
    // alone gets the value.
    const std::string_view part = key.substr(0, end);
    auto found = std::find_if(entries.begin(), entries.end(),
                              [&](const Entry& entry) { return same_key(entry.key, part); });
    if (found == entries.end()) {
      entries.push_back({std::string(part), std::nullopt});
      // push_back() may have moved the entries, so the iterator is taken anew.
      found = entries.end() - 1;
    }
    if (end == std::string_view::npos) {
      found->value = std::string(value);
      break;
    }
  }
  return save(entries);
}

bool Registry_store::delete_key(std::string_view key)
{
  std::vector<Entry> entries;
  if (!load(entries)) return false;
  const auto found = std::find_if(entries.begin(), entries.end(),
                                  [&](const Entry& entry) { return same_key(entry.key, key); });
  if (found == entries.end()) {
    message = file + ": no key \"" + std::string(key) + "\"";
    return false;
  }
  // All entries are searched, as sub-keys need not follow their parent directly: another key may
  // have been added between them.
  if (std::any_of(entries.begin(), entries.end(),
                  [&](const Entry& entry) { return is_below(entry.key, key); })) {
    message = file + ": the key \"" + std::string(key) + "\" has sub-keys";
    return false;
  }
  entries.erase(found);
  return save(entries);
}

// A failed load also gives nothing; error() is empty unless that is the reason.
std::optional<std::string> Registry_store::value(std::string_view key) const
{
  std::vector<Entry> entries;
  if (!load(entries)) return std::nullopt;
  for (const Entry& entry : entries)
    if (same_key(entry.key, key)) return entry.value;
  return std::nullopt;
}

bool Registry_store::has_key(std::string_view key) const
{
  std::vector<Entry> entries;
  if (!load(entries)) return false;
  return std::any_of(entries.begin(), entries.end(),
                     [&](const Entry& entry) { return same_key(entry.key, key); });
}

std::vector<std::string> Registry_store::keys() const
{
  std::vector<Entry> entries;
  std::vector<std::string> names;
  if (!load(entries)) return names;
  for (const Entry& entry : entries) names.push_back(entry.key);
  return names;
}

}  // namespace platform
