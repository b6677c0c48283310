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

std::string reason_about(const std::string& subject, std::string reason)
{
  if (subject.empty()) return reason;
  for (size_t at = reason.find(subject); at != std::string::npos; at = reason.find(subject, at + 2))
    reason.replace(at, subject.size(), "it");
  return reason;
}

}  // namespace WREN
