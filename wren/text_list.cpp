#include "wren/text_list.h"

namespace WREN {

std::string listed(const std::vector<std::string>& items, std::string_view conjunction)
{
  std::string text;
  for (size_t i = 0; i < items.size(); ++i) {
    if (i > 0) {
      if (i + 1 < items.size()) {
        text += ", ";
      } else {
        text += ' ';
        text += conjunction;
        text += ' ';
      }
    }
    text += items[i];
  }
  return text;
}

}  // namespace WREN
