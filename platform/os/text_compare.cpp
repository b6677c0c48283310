/*
 * Compares texts byte by byte under one process-wide flag, which equal_ignoring_case does not
 * consult. Switching the flag changes the order, so whatever was sorted by compare_text before may
 * be out of order afterwards.
 */
#include "platform/os/text_compare.h"

namespace platform {

namespace {
bool ignore_case = false;

unsigned char upper(unsigned char c) { return (c >= 'a' && c <= 'z') ? static_cast<unsigned char>(c - 32) : c; }
}  // namespace

bool text_compare_ignores_case() { return ignore_case; }
void set_text_compare_ignore_case() { ignore_case = true; }
void reset_text_compare_mode() { ignore_case = false; }

int compare_text(std::string_view a, std::string_view b)
{
  size_t n = a.size() < b.size() ? a.size() : b.size();
  for (size_t i = 0; i < n; ++i) {
    unsigned char ca = static_cast<unsigned char>(a[i]);
    unsigned char cb = static_cast<unsigned char>(b[i]);
    if (ignore_case) {
      ca = upper(ca);
      cb = upper(cb);
    }
    // "ab" against "a_": exactly, 98 > 95 gives 1; ignoring case, 66 < 95 gives -1.
    if (ca != cb) return ca < cb ? -1 : 1;
  }
  if (a.size() == b.size()) return 0;
  // A text that begins the other sorts first: "ab" before "abc".
  return a.size() < b.size() ? -1 : 1;
}

bool equal_ignoring_case(std::string_view a, std::string_view b)
{
  if (a.size() != b.size()) return false;
  const auto upper = [](char c) { return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c; };
  for (std::size_t i = 0; i < a.size(); ++i)
    if (upper(a[i]) != upper(b[i])) return false;
  return true;
}

}  // namespace platform
