#pragma once
// The file-name entry of the parameter text files: binds a key to a File_name.
#include <cstdint>
#include <string>
#include <string_view>

#include "wren/format/vv_entry.h"

namespace WREN {

class File_name;

class VV_filename_entry : public VV_base_entry {
 public:
  // The file name is bound by reference, not owned.
  VV_filename_entry(std::string_view key, File_name& value, uint16_t max_strlen,
                    const char* annotation1 = nullptr, const char* annotation2 = nullptr);
  uint8_t get_type() const override { return 14; }
  // The whole value text, blanks included, becomes the name's text; its file types stay.
  void set_str(std::string_view text) override;
  // The name's whole text, unchanged (relative names stay relative).
  std::string get() const override;

 private:
  File_name* value;
};

}  // namespace WREN
