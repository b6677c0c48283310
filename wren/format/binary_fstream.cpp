#include "wren/format/binary_fstream.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <bit>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <system_error>

#include "platform/os/path_map.h"
#include "platform/os/regular_file.h"

namespace WREN {

namespace {

// Bytes of a value as they go to the file: least significant first, or most significant
// first on a big-endian stream.
template <typename T>
void to_file_order(unsigned char (&bytes)[sizeof(T)], T value, bool big_endian)
{
  std::memcpy(bytes, &value, sizeof(T));
  const bool machine_big = std::endian::native == std::endian::big;
  if (big_endian != machine_big) std::reverse(bytes, bytes + sizeof(T));
}

template <typename T>
T from_file_order(unsigned char (&bytes)[sizeof(T)], bool big_endian)
{
  const bool machine_big = std::endian::native == std::endian::big;
  if (big_endian != machine_big) std::reverse(bytes, bytes + sizeof(T));
  T value;
  std::memcpy(&value, bytes, sizeof(T));
  return value;
}

// Makes `path` as a new empty file; false when it could not be made, or when a file of
// that name was made by another program in the meantime: that file is never emptied.
bool make_empty_file(const std::string& path)
{
  const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
  if (fd < 0) return false;
  ::close(fd);
  return true;
}

}  // namespace

Binary_fstream::Binary_fstream(const char* file_name_, bool big_endian)
    : Binary_fstream(file_name_, big_endian, read_write_mode)
{
}

Binary_fstream::Binary_fstream(const char* file_name_, bool big_endian, int open_mode)
    : std::fstream(), file_name(file_name_ ? file_name_ : ""), endian_swapping(big_endian), mode(open_mode)
{
  open_stream();
}

Binary_fstream::~Binary_fstream()
{
  // A replacement never closed with close_file is abandoned: the old file stays.
  if (replacement.active()) {
    if (is_open()) close();
    replacement.abandon();
  }
}

void Binary_fstream::open_stream()
{
  namespace fs = std::filesystem;
  if (file_name.empty()) {
    setstate(std::ios_base::failbit);
    return;
  }
  target_path = platform::resolve_path(file_name);
  const bool reading = mode & open_read;
  const bool writing = mode & open_write;
  std::ios_base::openmode how = std::ios_base::binary;
  if (writing && !reading && (mode & open_replace)) {
    // The stream writes the temporary file that the replacement made; the replacement
    // puts it in place when the stream is closed.
    const platform::Replaced_file kind = (mode & open_program_output)
                                             ? platform::Replaced_file::program_output
                                             : platform::Replaced_file::users_document;
    if (!replacement.begin(target_path, platform::Link_at_path::follow, kind)) {
      replacement_problem = replacement.error();
      setstate(std::ios_base::failbit);
      return;
    }
    open_path = replacement.temporary_path();
    open(open_path, how | std::ios_base::in | std::ios_base::out | std::ios_base::trunc);
    if (!is_open()) replacement.abandon();
    writable = is_open();
    return;
  }
  open_path = target_path;
  // A pipe would hold the open or the first read up for good, a device never ends and a
  // folder is no file: only a regular file (or a link to one) is opened in place.
  std::error_code ec;
  const bool existed = fs::exists(open_path, ec);
  if (existed) {
    open_problem = platform::regular_file_problem(open_path);
    if (!open_problem.empty()) {
      setstate(std::ios_base::failbit);
      return;
    }
  }
  // The system's reason of a failure is kept: making a missing file fails for the folder,
  // and the open after it then only finds no file.
  errno = 0;
  if (writing && !reading) {
    open(open_path, how | std::ios_base::in | std::ios_base::out | std::ios_base::trunc);
  } else if (writing) {
    // A missing file is made empty, then opened for both directions; one that was there
    // and is gone by the time it is opened is made as well.
    bool made = !existed && !ec && make_empty_file(open_path);
    const int make_error = existed || made ? 0 : errno;
    errno = 0;
    open(open_path, how | std::ios_base::in | std::ios_base::out);
    if (!is_open() && existed && !fs::exists(open_path, ec) && !ec && make_empty_file(open_path)) {
      made = true;
      clear();
      errno = 0;
      open(open_path, how | std::ios_base::in | std::ios_base::out);
    }
    if (!is_open() && make_error) errno = make_error;
    created = made && is_open();
  } else if (reading) {
    open(open_path, how | std::ios_base::in);
  } else {
    setstate(std::ios_base::failbit);
    return;
  }
  if (!is_open()) open_error_code = errno;
  writable = writing && is_open();
}

std::string Binary_fstream::open_failure_reason() const
{
  if (!replacement_problem.empty()) return replacement_problem;
  return open_error_code ? std::strerror(open_error_code) : std::string();
}

// A read or a seek after writing first hands the bytes written to the system; when that
// fails, the write failed, with the system's reason, whatever the read or seek makes of it.
bool Binary_fstream::hand_over_writes()
{
  if (last_io != Last_io::writing) return true;
  errno = 0;
  if (rdbuf()->pubsync() == 0) return true;
  setstate(std::ios_base::badbit);
  note_write_failure(errno);
  return false;
}

// One stream buffer serves both directions: a switch between reading and writing needs a
// seek in between.
void Binary_fstream::before_read()
{
  if (last_io == Last_io::writing && !fail() && hand_over_writes()) seekg(tellg());
  last_io = Last_io::reading;
}

void Binary_fstream::before_write()
{
  if (last_io == Last_io::reading && !fail()) seekp(tellp());
  last_io = Last_io::writing;
}

void Binary_fstream::put(const void* bytes, std::size_t count)
{
  if (capture) {
    const auto* first = static_cast<const unsigned char*>(bytes);
    capture->insert(capture->end(), first, first + count);
    return;
  }
  if (!is_open()) {
    note_write_failure("the file is not open");
    return;
  }
  if (!writable) {
    note_write_failure("the file is open for reading only");
    return;
  }
  // A read that ran into the end leaves the stream at its end and failed; the write goes on
  // from there. Any other failed state (a write that failed, a seek that did not reach its
  // place) stops it.
  if (eof() && !bad()) clear();
  if (!good()) {
    note_write_failure(bad() ? "an earlier write to the file failed"
                             : "the position in the file could not be set");
    return;
  }
  before_write();
  errno = 0;
  write(static_cast<const char*>(bytes), static_cast<std::streamsize>(count));
  if (!good()) note_write_failure(errno);
}

void Binary_fstream::note_write_failure(int error_code)
{
  if (!write_error && error_code) write_error_reason = std::strerror(error_code);
  write_error = true;
}

void Binary_fstream::note_write_failure(const char* why)
{
  if (!write_error) write_error_reason = why;
  write_error = true;
}

bool Binary_fstream::flush_writes()
{
  if (!is_open()) {
    note_write_failure("the file is not open");
    return false;
  }
  if (write_error) return false;
  // Judged by the system's answer alone: std::ostream::flush does nothing on a stream that a
  // read left at its end, whose failed state would then read as the flush's own failure.
  errno = 0;
  if (rdbuf()->pubsync() == 0) return true;
  setstate(std::ios_base::badbit);
  note_write_failure(errno);
  return false;
}

bool Binary_fstream::get(void* bytes, std::size_t count)
{
  if (!good()) {
    std::memset(bytes, 0, count);
    return false;
  }
  before_read();
  read(static_cast<char*>(bytes), static_cast<std::streamsize>(count));
  if (gcount() != static_cast<std::streamsize>(count)) {
    std::memset(bytes, 0, count);
    setstate(std::ios_base::eofbit | std::ios_base::failbit);
    return false;
  }
  return true;
}

#define WREN_BINARY_WRITE(name, type)             \
  void Binary_fstream::name(type value)           \
  {                                               \
    unsigned char bytes[sizeof(type)];            \
    to_file_order(bytes, value, endian_swapping); \
    put(bytes, sizeof bytes);                     \
  }

#define WREN_BINARY_READ(name, type)                      \
  type Binary_fstream::name()                             \
  {                                                       \
    unsigned char bytes[sizeof(type)];                    \
    if (!get(bytes, sizeof bytes)) return type{};         \
    return from_file_order<type>(bytes, endian_swapping); \
  }

WREN_BINARY_WRITE(write_sint8, std::int8_t)
WREN_BINARY_WRITE(write_uint8, std::uint8_t)
WREN_BINARY_WRITE(write_sint16, std::int16_t)
WREN_BINARY_WRITE(write_uint16, std::uint16_t)
WREN_BINARY_WRITE(write_sint32, std::int32_t)
WREN_BINARY_WRITE(write_uint32, std::uint32_t)
WREN_BINARY_WRITE(write_float_32, float)
WREN_BINARY_WRITE(write_float_64, double)

WREN_BINARY_READ(read_sint8, std::int8_t)
WREN_BINARY_READ(read_uint8, std::uint8_t)
WREN_BINARY_READ(read_sint16, std::int16_t)
WREN_BINARY_READ(read_uint16, std::uint16_t)
WREN_BINARY_READ(read_sint32, std::int32_t)
WREN_BINARY_READ(read_uint32, std::uint32_t)
WREN_BINARY_READ(read_float_32, float)
WREN_BINARY_READ(read_float_64, double)

#undef WREN_BINARY_WRITE
#undef WREN_BINARY_READ

void Binary_fstream::write_string(const std::string& text, bool null_terminated)
{
  put(text.data(), text.size());
  if (null_terminated) {
    const char zero = 0;
    put(&zero, 1);
  }
}

void Binary_fstream::read_string(std::string& text, std::uint16_t max_string_length, bool null_terminated)
{
  text.clear();
  if (!good()) return;
  before_read();
  std::uint32_t consumed = 0;
  std::streambuf* buffer = rdbuf();
  for (;;) {
    const int c = buffer->sbumpc();
    if (c == std::char_traits<char>::eof()) {
      setstate(std::ios_base::eofbit);
      return;
    }
    ++consumed;
    if (c == 0) {
      if (null_terminated) return;
    } else {
      text.push_back(static_cast<char>(c));
    }
    if (max_string_length != 0 && consumed >= max_string_length) return;
  }
}

void Binary_fstream::write_bytes(const void* data, std::size_t count)
{
  if (count) put(data, count);
}

bool Binary_fstream::read_bytes(void* data, std::size_t count)
{
  return count == 0 || get(data, count);
}

std::size_t Binary_fstream::read_up_to(void* data, std::size_t count)
{
  if (count == 0 || !good()) return 0;
  before_read();
  read(static_cast<char*>(data), static_cast<std::streamsize>(count));
  return static_cast<std::size_t>(gcount());
}

void Binary_fstream::capture_writes(std::vector<unsigned char>* into, std::int64_t origin)
{
  capture = into;
  capture_origin = origin;
}

std::int64_t Binary_fstream::get_file_length()
{
  if (!is_open()) return -1;
  // Taken from the file system after flushing: a seek to the end would drop the buffer.
  errno = 0;
  if (rdbuf()->pubsync() != 0) note_write_failure(errno);
  std::error_code ec;
  const auto size = std::filesystem::file_size(open_path, ec);
  return ec ? -1 : static_cast<std::int64_t>(size);
}

bool Binary_fstream::skip(std::uint64_t count)
{
  if (count == 0) return good();
  if (!good()) return false;
  constexpr std::uint64_t buffered_skip = 1u << 16;
  if (count > buffered_skip) {
    const std::int64_t here = tell();
    const std::int64_t length = get_file_length();
    if (here >= 0 && length >= 0 && count <= static_cast<std::uint64_t>(length - here))
      return seek(here + static_cast<std::int64_t>(count));
    // As a short skip does, a skip past the end stops at the end: a write after it must not
    // leave a hole in the file.
    goto_EOF();
    setstate(std::ios_base::eofbit | std::ios_base::failbit);
    return false;
  }
  before_read();
  ignore(static_cast<std::streamsize>(count));
  if (gcount() != static_cast<std::streamsize>(count)) {
    setstate(std::ios_base::eofbit | std::ios_base::failbit);
    return false;
  }
  return true;
}

bool Binary_fstream::seek(std::int64_t position, std::ios_base::seekdir from)
{
  if (!is_open()) return false;
  (void)hand_over_writes();  // a failure is kept for the writer; the seek is tried all the same
  clear();
  seekg(static_cast<std::streamoff>(position), from);
  last_io = Last_io::none;
  return !fail();
}

std::int64_t Binary_fstream::tell()
{
  if (capture) return capture_origin + static_cast<std::int64_t>(capture->size());
  if (!is_open()) return -1;
  const auto here = rdbuf()->pubseekoff(0, std::ios_base::cur, std::ios_base::in | std::ios_base::out);
  return here == std::streampos(-1) ? -1 : static_cast<std::int64_t>(here);
}

bool Binary_fstream::goto_EOF()
{
  return seek(0, std::ios_base::end);
}

bool Binary_fstream::close_file()
{
  if (!is_open()) {
    replacement.abandon();
    return false;
  }
  // The end-of-file and failed states a read left are no failure of the writes.
  bool ok = !write_error && flush_writes();
  clear(rdstate() & std::ios_base::badbit);
  errno = 0;
  close();
  if (fail()) {
    if (ok) note_write_failure(errno);
    ok = false;
  }
  if (replacement.active()) {
    if (ok && !replacement.commit()) {
      note_write_failure(replacement.error().c_str());
      ok = false;
    }
    replacement.abandon();
  }
  if (!ok) write_error = true;
  return ok;
}

}  // namespace WREN
