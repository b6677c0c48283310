#pragma once
// What the seeded random-mutation tests share: whole files as bytes, their lines, and a cap
// on the address space so that an allocation sized from damaged input throws instead of
// going unnoticed.
#include <sys/resource.h>

#include <algorithm>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

using Bytes = std::vector<unsigned char>;

inline Bytes file_bytes(const std::string& path)
{
  std::ifstream in(path, std::ios::binary);
  return Bytes(std::istreambuf_iterator<char>(in), {});
}

inline void put_bytes(const std::string& path, const Bytes& bytes)
{
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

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
