#pragma once
// What the seeded random-mutation tests share: seeded damage to a text's lines or to a
// file's bytes, and a cap on the address space so that an allocation sized from damaged
// input throws instead of going unnoticed.
#include <sys/resource.h>

#include <algorithm>
#include <fstream>
#include <functional>
#include <random>
#include <span>
#include <string>
#include <vector>

#include "tests/support/files.h"

// A text cut into lines, each keeping its "\n" (the last may have none); never empty.
inline std::vector<std::string> split_lines(const std::string& text)
{
  std::vector<std::string> lines;
  for (std::size_t start = 0; start < text.size();) {
    std::size_t end = text.find('\n', start);
    end = end == std::string::npos ? text.size() : end + 1;
    lines.push_back(text.substr(start, end - start));
    start = end;
  }
  if (lines.empty()) lines.push_back("\n");
  return lines;
}

inline std::string join_lines(const std::vector<std::string>& lines)
{
  std::string text;
  for (const std::string& line : lines) text += line;
  return text;
}

// One kind of change a format adds to the damage of its lines: `at` is the line chosen.
using Line_change =
    std::function<void(std::vector<std::string>& lines, std::size_t at, std::mt19937& generator)>;

// How a text is damaged: besides the kinds every text gets (flipped bytes, a cut, a line
// repeated, a line dropped, one of `hostile_lines` put in), the format's own kinds.
struct Line_damage {
  std::span<const char* const> hostile_lines;  // each put in as a whole line
  const char* line_end = "\n";                 // ends each hostile line
  unsigned most_repeats = 1;                   // a repeated line stands 1 to this many more times
  std::vector<Line_change> more;               // each as likely as each kind above
};

// The text after 1 to 5 seeded changes.
inline std::string damage_lines(const std::string& original, std::mt19937& generator, const Line_damage& how)
{
  std::string text = original;
  const int changes = 1 + static_cast<int>(generator() % 5);
  for (int c = 0; c < changes; ++c) {
    std::vector<std::string> lines = split_lines(text);
    const std::size_t at = generator() % lines.size();
    const auto where = lines.begin() + static_cast<long>(at);
    const std::size_t kind = generator() % (5 + how.more.size());
    switch (kind) {
      case 0:  // flipped bytes
        for (int i = 0, n = 1 + static_cast<int>(generator() % 4); i < n && !text.empty(); ++i)
          text[generator() % text.size()] = static_cast<char>(generator());
        continue;
      case 1:  // the file cut short
        text.resize(text.empty() ? 0 : generator() % text.size());
        continue;
      case 2: {
        const std::size_t copies = how.most_repeats > 1 ? 1 + generator() % how.most_repeats : 1;
        lines.insert(where, copies, std::string(lines[at]));
      } break;
      case 3:
        lines.erase(where);
        break;
      case 4:
        if (!how.hostile_lines.empty())
          lines.insert(where,
                       how.hostile_lines[generator() % how.hostile_lines.size()] + std::string(how.line_end));
        break;
      default:
        how.more[kind - 5](lines, at, generator);
        break;
    }
    text = join_lines(lines);
  }
  return text;
}

// One kind of change to a file's bytes: `at` is a place within them (they are never empty).
using Byte_change = std::function<void(Bytes& bytes, std::size_t at, std::mt19937& generator)>;

// Kinds of byte damage that most binary formats meet.
inline void overwrite_byte(Bytes& b, std::size_t at, std::mt19937& generator)
{
  b[at] = static_cast<unsigned char>(generator());
}
inline void set_0xFF_or_0(Bytes& b, std::size_t at, std::mt19937& generator)
{
  b[at] = generator() % 2 ? 0xFF : 0x00;
}
inline void cut_at(Bytes& b, std::size_t at, std::mt19937&)
{
  b.resize(at);
}
// A cut that keeps the byte at `at`, so that something is always left.
inline void cut_after(Bytes& b, std::size_t at, std::mt19937&)
{
  b.resize(at + 1);
}
inline void insert_byte(Bytes& b, std::size_t at, std::mt19937& generator)
{
  b.insert(b.begin() + static_cast<long>(at), static_cast<unsigned char>(generator()));
}
// A stretch of 1 to `longest` bytes (a descriptor, a record) repeated in place.
inline Byte_change repeat_stretch(std::size_t longest)
{
  return [longest](Bytes& b, std::size_t at, std::mt19937& generator) {
    const std::size_t length = std::min<std::size_t>(1 + generator() % longest, b.size() - at);
    const Bytes stretch(b.begin() + static_cast<long>(at), b.begin() + static_cast<long>(at + length));
    b.insert(b.begin() + static_cast<long>(at), stretch.begin(), stretch.end());
  };
}

// The bytes after 1 to `most_changes` seeded changes, each of the `kinds` equally likely
// (a kind listed twice is twice as likely). Damage stops once nothing is left.
inline Bytes damage_bytes(const Bytes& original, std::mt19937& generator, unsigned most_changes,
                          std::span<const Byte_change> kinds)
{
  Bytes b = original;
  const int changes = 1 + static_cast<int>(generator() % most_changes);
  for (int c = 0; c < changes && !b.empty(); ++c) {
    const std::size_t at = generator() % b.size();
    kinds[generator() % kinds.size()](b, at, generator);
  }
  return b;
}

// While alive, the process may map at most `headroom` more bytes than it had. Sanitizer
// builds reserve their shadow memory up front and are left unlimited.
class Address_space_guard {
 public:
  explicit Address_space_guard(rlim_t headroom)
  {
#if !defined(__SANITIZE_ADDRESS__) && !defined(__SANITIZE_THREAD__)
    std::ifstream status("/proc/self/status");
    std::string word;
    rlim_t kilobytes = 0;
    while (status >> word)
      if (word == "VmSize:" && status >> kilobytes) break;
    if (kilobytes && ::getrlimit(RLIMIT_AS, &saved) == 0) {
      rlimit limited = saved;
      limited.rlim_cur = std::min<rlim_t>(saved.rlim_max, kilobytes * 1024 + headroom);
      active = ::setrlimit(RLIMIT_AS, &limited) == 0;
    }
#endif
  }
  ~Address_space_guard()
  {
    if (active) ::setrlimit(RLIMIT_AS, &saved);
  }
  Address_space_guard(const Address_space_guard&) = delete;
  Address_space_guard& operator=(const Address_space_guard&) = delete;

 private:
  rlimit saved{};
  bool active = false;
};
