#include "wren/format/vv_file.h"

#include <sys/stat.h>

#include <fstream>
#include <sstream>

#include "platform/os/c_numbers.h"
#include "platform/os/path_map.h"
#include "platform/os/replace_file.h"

namespace WREN {

namespace {

bool is_regular_file(const std::string& path)
{
  struct stat st;
  return ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

}  // namespace

VV_file::VV_file() : preserve_unexpected_entries(true) {}

VV_file::VV_file(std::string_view file_name) : file_name(file_name), preserve_unexpected_entries(false) {}

bool VV_file::get(Data_record& record)
{
  if (file_name.empty()) return false;
  std::string path = platform::resolve_path(file_name);
  if (!is_regular_file(path)) return false;
  std::ifstream strm(path, std::ios::in | std::ios::binary);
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
      std::ifstream old_file(path, std::ios::in | std::ios::binary);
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
  int empty_reads = 0;
  std::string line;
  while (!strm.eof() && empty_reads < 20) {
    strm >> std::ws;
    line.clear();
    std::getline(strm, line);
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (line.empty()) {
      ++empty_reads;
      continue;
    }
    empty_reads = 0;

    if (line[0] == '[' && line.find(']') != std::string::npos) {
      std::string name = line.substr(1, line.size() - 2);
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

    std::size_t equals = line.find('=');
    std::string_view whole(line);
    std::string_view key = equals == std::string::npos ? std::string_view() : whole.substr(0, equals);
    std::string_view value = equals == std::string::npos ? whole : whole.substr(equals + 1);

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
