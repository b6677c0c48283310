#pragma once
// The date entry of the parameter text files: written as the date number followed by the
// date's text in parentheses ("2001032 (2001/2/1)"); read by the leading number alone.
#include <string>
#include <string_view>

#include "wren/datetime/date.h"
#include "wren/format/vv_entry.h"

namespace WREN {

class VV_date_entry : public VV_base_entry {
 public:
  // The longest value text is that of the date's text at binding time.
  VV_date_entry(std::string_view key, Date& value, const char* annotation1 = nullptr,
                const char* annotation2 = nullptr);
  uint8_t get_type() const override { return 11; }
  // The leading decimal integer becomes the date number; the display settings stay.
  void set_str(std::string_view text) override;
  std::string get() const override;

 private:
  Date* value;
};

}  // namespace WREN
