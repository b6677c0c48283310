#include "wren/format/key_index.h"

#include <cstdint>
#include <cstring>

#include "platform/os/text_compare.h"

namespace WREN {

// Every byte is taken without bit 0x20, the bit in which a lower-case ASCII letter differs
// from its capital; eight bytes at a time.
std::size_t folded_key_hash(std::string_view key)
{
  constexpr uint64_t fold = 0xDFDFDFDFDFDFDFDFull;
  constexpr uint64_t multiplier = 0x9E3779B97F4A7C15ull;
  uint64_t hash = key.size() * multiplier;
  const char* at = key.data();
  std::size_t left = key.size();
  for (; left >= 8; at += 8, left -= 8) {
    uint64_t word;
    std::memcpy(&word, at, 8);
    hash = (hash ^ (word & fold)) * multiplier;
    hash ^= hash >> 29;
  }
  if (left > 0) {
    // The last eight bytes of a longer key (overlapping those taken), else byte by byte.
    uint64_t word = 0;
    if (key.size() >= 8)
      std::memcpy(&word, key.data() + key.size() - 8, 8);
    else
      for (std::size_t i = 0; i < left; ++i) word |= uint64_t{static_cast<unsigned char>(at[i])} << (8 * i);
    hash = (hash ^ (word & fold)) * multiplier;
  }
  hash ^= hash >> 32;
  hash *= multiplier;
  hash ^= hash >> 29;
  return static_cast<std::size_t>(hash);
}

// Exactly equal keys are equal in both modes and need no folding.
bool same_key(std::string_view a, std::string_view b)
{
  if (a.size() != b.size()) return false;
  if (a.empty() || std::memcmp(a.data(), b.data(), a.size()) == 0) return true;
  return platform::text_compare_ignores_case() && platform::compare_text(a, b) == 0;
}

}  // namespace WREN
