#pragma once
// A file stream of typed binary values: 8-, 16- and 32-bit integers, 32- and 64-bit IEEE
// floats and texts, little-endian in the file unless the stream is opened big-endian.
// Every binary record file of the library (old record files, spreadsheets, the database
// record files) reads and writes through it.
#include <cstdint>
#include <fstream>
#include <ios>
#include <string>
#include <vector>

#include "platform/os/replace_file.h"

namespace WREN {

class Binary_fstream : public std::fstream {
 public:
  // Open mode flags, in the class library's values.
  static constexpr int open_read = 0x01;
  static constexpr int open_write = 0x02;
  static constexpr int open_binary = 0x80;
  // With open_write and without open_read: the data go to a temporary file in the same
  // folder, which close_file puts in place of `file_name` (of the file a symbolic link
  // names, so the link stays) once everything was written and flushed to disk; until then
  // (or when writing fails) the old file stays as it was, with its permissions kept.
  static constexpr int open_replace = 0x100;
  // With open_replace: the file is a program's own output (a run's sheet), which is replaced
  // whoever made it last, by a file of the running user's; without it the file replaced is a
  // user's document, which keeps its owner and group (platform::Replaced_file).
  static constexpr int open_program_output = 0x200;

  // Reading and writing: an existing file keeps its content, a missing one is created.
  static constexpr int read_write_mode = open_read | open_write | open_binary;  // 0x83
  // Reading only: a missing file is not created, nothing is ever written.
  static constexpr int read_only_mode = open_read | open_binary;  // 0x81
  // Writing a new file: an existing file is emptied (the stream can read back what it wrote).
  static constexpr int write_new_mode = open_write | open_binary;  // 0x82
  // Writing a new file that replaces any old one atomically on close_file.
  static constexpr int replace_mode = open_write | open_binary | open_replace;
  // The same for a program's own output.
  static constexpr int output_replace_mode = replace_mode | open_program_output;

 protected:
  std::string file_name;
  bool endian_swapping;
  int mode;

 public:
  // Opens for reading and writing (read_write_mode).
  Binary_fstream(const char* file_name, bool big_endian);
  // Opens in one of the modes above. A name that does not exist as written is looked up
  // ignoring letter case; "\" separators are accepted.
  Binary_fstream(const char* file_name, bool big_endian, int open_mode);
  virtual ~Binary_fstream();

  Binary_fstream(const Binary_fstream&) = delete;
  Binary_fstream& operator=(const Binary_fstream&) = delete;

  void write_sint8(std::int8_t value);
  void write_uint8(std::uint8_t value);
  void write_sint16(std::int16_t value);
  void write_uint16(std::uint16_t value);
  void write_sint32(std::int32_t value);
  void write_uint32(std::uint32_t value);
  void write_float_32(float value);
  void write_float_64(double value);

  // A value that the file ends before completing reads as 0; the stream is then at its
  // end and failed (eof() and fail() are true) for reading until the next seek. A write
  // goes on at the end: what a read leaves never counts as a failed write or flush.
  std::int8_t read_sint8();
  std::uint8_t read_uint8();
  std::int16_t read_sint16();
  std::uint16_t read_uint16();
  std::int32_t read_sint32();
  std::uint32_t read_uint32();
  float read_float_32();
  double read_float_64();

  // The text's characters, then one zero byte when `null_terminated`.
  void write_string(const std::string& text, bool null_terminated);
  // Reads characters into `text` until a zero byte (when `null_terminated`), until
  // `max_string_length` bytes were consumed (0: no maximum) or until the end of the file.
  // Zero bytes are never stored in `text`.
  void read_string(std::string& text, std::uint16_t max_string_length, bool null_terminated);

  // Writes raw bytes / reads exactly `count` bytes (false, with the stream at its end,
  // when the file holds fewer).
  void write_bytes(const void* data, std::size_t count);
  bool read_bytes(void* data, std::size_t count);
  // Reads up to `count` bytes from the current position; the number read (fewer at the end
  // of the file, which then leaves the stream at its end).
  std::size_t read_up_to(void* data, std::size_t count);

  // While `into` is set, every write appends its bytes to it instead of going to the file,
  // and tell() counts from `origin` on: a caller puts a record together in memory and writes
  // it in one call. Null ends the capture.
  void capture_writes(std::vector<unsigned char>* into, std::int64_t origin = 0);

  // The file's length in bytes, pending writes included (-1 when the file is not open);
  // the position and the read buffer are kept.
  std::int64_t get_file_length();
  // Passes over `count` bytes from the current position, reading through the buffer when
  // the distance is short; false (with the stream at its end and failed, as after a read)
  // when the file ends first.
  bool skip(std::uint64_t count);
  // Moves the read and write position; clears the end-of-file and failed states of an
  // open stream first. False when the position cannot be set.
  bool seek(std::int64_t position, std::ios_base::seekdir from = std::ios_base::beg);
  // The current position, also after a read ran into the end; -1 when unknown.
  std::int64_t tell();
  bool goto_EOF();

  const std::string& get_file_name() const { return file_name; }
  int get_open_mode() const { return mode; }
  void set_open_mode(int open_mode) { mode = open_mode; }
  bool is_big_endian() const { return endian_swapping; }

  // Hands the bytes written so far to the system. False when that failed or an earlier
  // write had failed (write_failure_reason says why); the state a read left plays no part.
  [[nodiscard]] bool flush_writes();
  // Flushes and closes the file; true when it was open and every write reached it. A
  // stream in replace mode then renames its temporary file over `file_name`; when any
  // write failed the temporary file is removed and the old file is kept.
  [[nodiscard]] bool close_file();
  // True when a write was attempted that did not reach the file (also a write on a stream
  // that is not open, that is open for reading only, or that an earlier write or a seek
  // left failed).
  bool write_failed() const { return write_error; }
  // Why the first write that failed did: the system's reason ("No space left on device"), or
  // what kept the write from the file ("the file is open for reading only"); empty when none
  // failed or the system gave no reason.
  const std::string& write_failure_reason() const { return write_error_reason; }
  // Opening for reading and writing made the file: it did not exist before.
  bool created_file() const { return created; }
  // Why a name that exists was not opened: "is a folder", "is not a regular file (a
  // pipe)"; empty otherwise.
  const std::string& get_open_problem() const { return open_problem; }
  // The system's reason why the file could not be opened or made ("Permission denied"), or
  // why the file that replaces it could not be begun ("cannot replace <path>: Is a
  // directory"); empty when it was opened or the system gave no reason.
  std::string open_failure_reason() const;

 protected:
  // Notes a failed write, with the system's reason when `error_code` is not 0. Only the
  // first failure's reason is kept.
  void note_write_failure(int error_code);
  void note_write_failure(const char* why);

 private:
  enum class Last_io { none, reading, writing };
  Last_io last_io = Last_io::none;
  bool write_error = false;
  std::string write_error_reason;  // of the first failed write; empty when unknown
  bool writable = false;           // opened with write access
  bool created = false;
  int open_error_code = 0;  // errno of the open (or of making the file) that failed
  std::string replacement_problem;  // why the replacement could not be begun
  std::string open_path;    // the path actually opened (the temporary file in replace mode)
  std::string target_path;
  std::string open_problem;
  platform::Replacement_file replacement;         // replace mode: the file that replaces `target_path`
  std::vector<unsigned char>* capture = nullptr;  // where writes go while a capture is on
  std::int64_t capture_origin = 0;

  void open_stream();
  bool hand_over_writes();
  void before_read();
  void before_write();
  void put(const void* bytes, std::size_t count);
  bool get(void* bytes, std::size_t count);
};

}  // namespace WREN
