#include "wren/format/binary_record_file.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <functional>
#include <system_error>

#include "platform/os/durability.h"
#include "platform/os/path_map.h"

namespace WREN {

namespace {

// New copies handed to the system in one write once they reach this size.
constexpr std::size_t write_batch = 64 * 1024;
// Bytes read at once while the file is walked in order.
constexpr std::size_t read_window = 16 * 1024;

std::string hex_code(std::uint16_t code)
{
  char text[16];
  std::snprintf(text, sizeof text, "0x%X", code);
  return text;
}

}  // namespace

// ---------------------------------------------------------------------------------------
// Index nodes

Binary_record_index_node::Binary_record_index_node(Binary_fstream& stream, bool big_body_sizes)
    : position(stream.tell()), record(new Binary_record_without_body(0, 0)), positioned(true)
{
  record->read_header(stream, big_body_sizes);
  stream.seek(position + Binary_record_header::header_size(big_body_sizes) + record->length);
}

Binary_record_index_node::~Binary_record_index_node()
{
  delete record;
}

int Binary_record_index_node::compare(const Container_item& other) const
{
  const auto* other_node = dynamic_cast<const Binary_record_index_node*>(&other);
  const Binary_record* mine = record;
  const Binary_record* theirs = other_node ? other_node->record : nullptr;
  if (std::less<const Binary_record*>()(mine, theirs)) return -1;
  if (std::less<const Binary_record*>()(theirs, mine)) return 1;
  return 0;
}

void Binary_record_index_node::dump(std::ostream& strm) const
{
  strm << position << " | position\n";
  if (record) record->dump(strm);
}

// ---------------------------------------------------------------------------------------
// Record file

Binary_record_file::Binary_record_file(const char* file_name_, bool i_big_body_sizes, bool i_read_only,
                                       bool i_big_endian)
    : Binary_fstream(file_name_, i_big_endian, i_read_only ? read_only_mode : read_write_mode),
      big_body_sizes(i_big_body_sizes),
      read_only(i_read_only)
{
  if (!is_open()) {
    const std::string name = file_name_ ? file_name_ : "";
    const std::string reason = open_failure_reason();
    if (!get_open_problem().empty())
      report(name + " " + get_open_problem());
    else if (!reason.empty())
      report(name + (i_read_only ? ": cannot be read: " : ": cannot be opened for writing: ") + reason);
    else
      report(name + (i_read_only ? ": the file does not exist or cannot be read"
                                 : ": the file cannot be opened for writing"));
  } else if (!i_read_only &&
             !writer_lock.acquire(platform::resolve_path(get_file_name()), platform::writer_lock_wait)) {
    // Nothing was written: the other program's file is left to it.
    (void)close_file();
    report(get_file_name() + ": " + writer_lock.error());
  }
}

Binary_record_file::~Binary_record_file()
{
  (void)close_file();  // a destructor cannot report; the indexed file's finish_and_close() does
}

void Binary_record_file::reset()
{
  seek(0);
}

void Binary_record_file::report(const std::string& what)
{
  if (!write_blocked) problem = what;
}

bool Binary_record_file::flush_written()
{
  return flush_writes();
}

bool Binary_record_file::flush_to_disk()
{
  if (!flush_written()) return false;
  // A writer holds its lock on a descriptor of the file: syncing through it needs no
  // lookup and no descriptor of its own.
  if (writer_lock.held()) {
    const bool synced = platform::flush_file(writer_lock.descriptor());
    if (!synced) note_write_failure(errno);
    return synced;
  }
  const std::string path = platform::resolve_path(get_file_name());
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  bool synced = fd >= 0 && platform::flush_file(fd);
  if (fd >= 0 && ::close(fd) != 0) synced = false;
  if (!synced) note_write_failure(errno);
  return synced;
}

// ---------------------------------------------------------------------------------------
// Indexed record file

Binary_record_file_indexed::Binary_record_file_indexed(const char* file_name_, bool i_big_body_sizes,
                                                       bool i_read_only, bool i_big_endian)
    : Binary_record_file(file_name_, i_big_body_sizes, i_read_only, i_big_endian)
{
}

Binary_record_file_indexed::~Binary_record_file_indexed()
{
  // A destructor cannot report; owners that must know call finish_and_close() themselves first.
  (void)finish();
  (void)close_file();
}

bool Binary_record_file_indexed::initialize()
{
  if (initialized) return is_open() && !damaged;
  initialized = true;
  if (!is_open()) return false;
  const std::int64_t file_length = get_file_length();
  if (file_length < 0) {
    report(get_file_name() + ": the length of the file cannot be read");
    return false;
  }
  file_end = file_length;
  if (file_length == 0) {
    if (!read_only) set_open_mode(open_write | open_binary);
    seek(0);
    safe_end = 0;
    return true;
  }
  const int hs = header_size();
  std::int64_t position = 0;
  while (position < file_length) {
    const std::int64_t left = file_length - position;
    const unsigned char* bytes = left < hs ? nullptr : read_ahead(position, static_cast<std::size_t>(hs));
    if (!bytes) {
      damaged = true;
      report(get_file_name() + ": damaged at offset " + std::to_string(position) +
             ": incomplete record header (" + std::to_string(left) + " bytes left)");
      break;
    }
    Binary_record_body_reader fields(bytes, static_cast<std::size_t>(hs), is_big_endian());
    Binary_record_header header;
    header.rec_code = fields.read_uint16();
    header.length = big_body_sizes ? fields.read_uint32() : fields.read_uint16();
    const std::int64_t body_left = left - hs;
    if (static_cast<std::int64_t>(header.length) > body_left) {
      damaged = true;
      report(get_file_name() + ": damaged at offset " + std::to_string(position) + ": record code " +
             hex_code(header.rec_code) + " claims " + std::to_string(header.length) +
             " body bytes but only " + std::to_string(body_left) + " follow");
      break;
    }
    auto* node = new Binary_record_index_node(new Binary_record_without_body(header.rec_code, header.length));
    node->position = position;
    node->positioned = true;
    Bidirectional_list::append(node);
    position += hs + static_cast<std::int64_t>(header.length);
  }
  good_end = position;
  safe_end = position;
  move_to_first();
  seek(0);
  return !damaged;
}

void Binary_record_file_indexed::reset()
{
  if (!initialized) initialize();
  seek(0);
  move_to_first();
  at_eof = false;
}

Binary_record* Binary_record_file_indexed::append_record(Binary_record* record, bool write_immediately)
{
  if (!record) return nullptr;
  if (!initialized) initialize();
  auto* node = new Binary_record_index_node(record);
  Unidirectional_list_node* const saved = get_current_node();
  Bidirectional_list::append(node);
  set_current(saved);
  if (write_immediately && writes_allowed()) {
    // Written at once: whatever waits in the batch goes with it.
    const std::int64_t end = file_end;
    if (!put_together(*record, end)) {
      refuse_record(*record, end);
    } else if (append_bytes() && write_pending()) {
      node->position = end;
      node->positioned = true;
      wrote_since_sync = true;
    }
  }
  return record;
}

Binary_record_index_node* Binary_record_file_indexed::get_index_node_for(const Binary_record* record) const
{
  if (!record) return nullptr;
  for (Unidirectional_list_node* n = get_head(); n; n = n->next) {
    auto* node = static_cast<Binary_record_index_node*>(n->get());
    if (node->record == record) return node;
  }
  return nullptr;
}

Binary_record* Binary_record_file_indexed::load(Binary_record_index_node& node)
{
  if (node.in_memory()) return node.record;
  if (!node.positioned || !node.record || !is_open()) return nullptr;
  const std::uint16_t code = node.record->rec_code;
  Binary_record* loaded = instanciate_record(code);
  if (!loaded) return nullptr;
  if (!write_pending()) {
    delete loaded;
    return nullptr;
  }
  std::string why;
  // The header and body in one read, as the index knows them; a file that changed under the
  // index is read field by field, which says what is wrong.
  const std::uint32_t indexed_length = node.record->length;
  const std::size_t size = static_cast<std::size_t>(header_size()) + indexed_length;
  record_bytes.resize(size);
  bool read_whole = seek(node.position) && read_up_to(record_bytes.data(), size) == size;
  if (read_whole) {
    Binary_record_body_reader fields(record_bytes.data(), size, is_big_endian());
    read_whole = fields.read_uint16() == code &&
                 (big_body_sizes ? fields.read_uint32() : fields.read_uint16()) == indexed_length;
  }
  const bool read = read_whole ? loaded->read_from(record_bytes.data(), size, node.position, big_body_sizes,
                                                   is_big_endian(), &why)
                               : seek(node.position) && loaded->read(*this, big_body_sizes, &why);
  if (!read || loaded->rec_code != code) {
    report(get_file_name() + ": " +
           (why.empty() ? "record at offset " + std::to_string(node.position) + " cannot be read" : why));
    delete loaded;
    seek(0);
    return nullptr;
  }
  delete node.record;
  node.record = loaded;
  return loaded;
}

Unidirectional_list_node* Binary_record_file_indexed::walk_start(std::ios_base::seekdir from)
{
  if (!initialized) initialize();
  if (from != std::ios_base::beg) return get_current_node();
  at_eof = false;
  return get_head();
}

Binary_record* Binary_record_file_indexed::read_record(std::ios_base::seekdir from)
{
  Unidirectional_list_node* n = walk_start(from);
  if (at_eof) return nullptr;
  if (!n) {
    at_eof = true;
    return nullptr;
  }
  set_current(n->next);
  if (!n->next) at_eof = true;
  return load(*static_cast<Binary_record_index_node*>(n->get()));
}

Binary_record* Binary_record_file_indexed::read_record(std::uint16_t code, std::ios_base::seekdir from)
{
  Unidirectional_list_node* n = walk_start(from);
  if (at_eof) return nullptr;
  for (; n; n = n->next) {
    set_current(n->next);
    if (!n->next) at_eof = true;
    auto* node = static_cast<Binary_record_index_node*>(n->get());
    if (node->get_code() != code) continue;
    if (Binary_record* record = load(*node)) return record;
  }
  at_eof = true;
  return nullptr;
}

void Binary_record_file_indexed::write_blocked_report(std::int64_t offset)
{
  // Every write and flush notes its own failure: what is left is a seek that did not reach
  // its place.
  if (!write_failed()) note_write_failure("the position in the file could not be set");
  fail_writes("writing at offset " + std::to_string(offset) + " failed");
}

void Binary_record_file_indexed::refuse_record(const Binary_record& record, std::int64_t offset)
{
  if (write_failed()) {
    write_blocked_report(offset);
    return;
  }
  fail_writes("the record of code " + hex_code(record.rec_code) + " for offset " + std::to_string(offset) +
              " cannot be written: its body of " + std::to_string(record.length) +
              " bytes does not fit its length field or is not the size it announced");
}

void Binary_record_file_indexed::fail_writes(const std::string& what)
{
  if (write_blocked) return;
  const std::string reason = write_failure_reason();
  std::string text = get_file_name() + ": " + what + (reason.empty() ? "" : ": " + reason);
  // Closed first: bytes the stream still holds must not reach the file after it is cut.
  pending.clear();
  forget_window();
  (void)close_file();  // the write already failed; the file is cut back below
  const std::string path = platform::resolve_path(get_file_name());
  if (created_file() && safe_end == 0) {
    std::error_code ec;
    std::filesystem::remove(path, ec);
    text += ec ? "; the file, made by this program, could not be removed: " + ec.message()
               : "; the file, made by this program, is removed";
  } else {
    std::string error;
    text += platform::cut_file(path, safe_end, error)
                ? "; the file is cut back to the " + std::to_string(safe_end) + " bytes it held before"
                : "; the file could not be cut back to the " + std::to_string(safe_end) +
                      " bytes it held before: " + error;
  }
  problem = text;
  write_blocked = true;
}

bool Binary_record_file_indexed::put_together(Binary_record& record, std::int64_t at)
{
  record_bytes.clear();
  capture_writes(&record_bytes, at);
  const bool ok = record.write(*this, big_body_sizes);
  capture_writes(nullptr);
  return ok;
}

bool Binary_record_file_indexed::put_together_in_batch(Binary_record& record)
{
  if (pending.empty()) {
    pending_start = file_end;
    pending.reserve(write_batch + write_batch / 4);
  }
  const std::size_t mark = pending.size();
  capture_writes(&pending, pending_start);
  const bool ok = record.write(*this, big_body_sizes);
  capture_writes(nullptr);
  if (!ok) {
    pending.resize(mark);
    refuse_record(record, file_end);
    return false;
  }
  file_end += static_cast<std::int64_t>(pending.size() - mark);
  return pending.size() < write_batch || write_pending();
}

bool Binary_record_file_indexed::append_bytes()
{
  if (pending.empty()) {
    pending_start = file_end;
    // Sized once for a whole batch: growing it record by record would copy it again and
    // again into fresh memory.
    pending.reserve(write_batch + record_bytes.size());
  }
  pending.insert(pending.end(), record_bytes.begin(), record_bytes.end());
  file_end += static_cast<std::int64_t>(record_bytes.size());
  return pending.size() < write_batch || write_pending();
}

bool Binary_record_file_indexed::write_pending()
{
  if (pending.empty()) return true;
  if (!writes_allowed()) {
    pending.clear();
    return false;
  }
  forget_window();
  if (!seek(pending_start)) {
    write_blocked_report(pending_start);
    return false;
  }
  wrote_any = true;
  write_bytes(pending.data(), pending.size());
  if (!flush_written()) {
    write_blocked_report(pending_start);
    return false;
  }
  pending.clear();
  return true;
}

const unsigned char* Binary_record_file_indexed::read_ahead(std::int64_t position, std::size_t count)
{
  if (position < 0 || !write_pending()) return nullptr;
  const std::int64_t window_end = window_start + static_cast<std::int64_t>(window.size());
  if (window_start >= 0 && position >= window_start && position + static_cast<std::int64_t>(count) <= window_end)
    return window.data() + (position - window_start);
  window.resize(std::max(count, read_window));
  window_start = position;
  const std::size_t got = seek(position) ? read_up_to(window.data(), window.size()) : 0;
  window.resize(got);
  if (got < count) {
    forget_window();
    return nullptr;
  }
  return window.data();
}

bool Binary_record_file_indexed::finish_node(Binary_record_index_node& node)
{
  return finish_node_in_batch(node) && write_pending();
}

bool Binary_record_file_indexed::finish_node_in_batch(Binary_record_index_node& node)
{
  if (!node.in_memory()) return true;
  Binary_record* record = node.record;
  if (record->is_modified()) {
    // A file that cannot be written keeps its changed and new records in memory, so that
    // the run goes on seeing them.
    if (!writes_allowed()) return read_only;
    // A record already on file is never overwritten: a write cut short by a crash would
    // leave it half old, half new. Its new copy goes to the end of the file, and its old
    // place stays a whole record until commit_writes() has made the new copy durable.
    const bool on_file = node.positioned;
    const Freed_place old_place{node.position, record->length, get_free_code(record->rec_code)};
    const std::int64_t end = file_end;
    if (!on_file) {
      // A new record has no copy to compare with: it is put together in the batch itself.
      if (!put_together_in_batch(*record)) return false;
      node.position = end;
      node.positioned = true;
      wrote_since_sync = true;
    } else {
      if (!put_together(*record, end)) {
        refuse_record(*record, end);
        return false;
      }
      // A copy of the same size may hold the very bytes on file (a record marked modified
      // without a change): it is then not written, so that such records do not grow the file.
      const std::size_t old_size = static_cast<std::size_t>(header_size()) + old_place.length;
      const unsigned char* old_bytes =
          record_bytes.size() == old_size ? read_ahead(old_place.position, old_size) : nullptr;
      if (!old_bytes || std::memcmp(old_bytes, record_bytes.data(), old_size) != 0) {
        if (!append_bytes()) return false;
        node.position = end;
        wrote_since_sync = true;
        freed_places.push_back(old_place);
      }
    }
  }
  if (!node.positioned) return true;  // appended to a file that cannot be written: stays loaded
  node.record = new Binary_record_without_body(record->rec_code, record->length);
  delete record;
  return true;
}

bool Binary_record_file_indexed::commit_writes()
{
  // Once a write failed, what this writer meant to put in the file is not all there, however
  // little is left to commit now.
  if (write_blocked) {
    freed_places.clear();
    return false;
  }
  if (!wrote_since_sync && freed_places.empty()) return true;
  if (!writes_allowed()) {
    // Whatever was written before the failure may stand in two copies; both are whole.
    freed_places.clear();
    return false;
  }
  if (!write_pending()) {
    freed_places.clear();
    return false;
  }
  if (!flush_to_disk()) {
    freed_places.clear();
    fail_writes("the records written could not be flushed to disk");
    return false;
  }
  wrote_since_sync = false;
  // Every record is whole and durable here, in its new copy and its old: a later failure
  // must not take back the new copies once their old places are freed.
  safe_end = file_end;
  if (freed_places.empty()) return true;
  // Every new copy is on disk: the old places can be marked free. Only the header is
  // rewritten, with the old length, so the freed body is skipped as before.
  if (platform::durability_traced())
    platform::trace_durability(platform::Durability_step::free_places,
                               platform::resolve_path(get_file_name()));
  forget_window();
  for (const Freed_place& place : freed_places) {
    const Binary_record_header freed(place.code, place.length);
    if (!seek(place.position) || !freed.write_header(*this, big_body_sizes) || !flush_written()) {
      freed_places.clear();
      write_blocked_report(place.position);
      return false;
    }
  }
  freed_places.clear();
  if (!flush_to_disk()) {
    fail_writes("the freed places could not be flushed to disk");
    return false;
  }
  return true;
}

bool Binary_record_file_indexed::finish()
{
  bool ok = true;
  for (Unidirectional_list_node* n = get_head(); n; n = n->next)
    if (!finish_node_in_batch(*static_cast<Binary_record_index_node*>(n->get()))) ok = false;
  if (!commit_writes()) ok = false;
  return ok;
}

bool Binary_record_file_indexed::finish_and_close()
{
  const bool finished = finish();
  if (!is_open()) return finished;
  // A file system may tell only at the close that written data did not reach the disk (a
  // network file system, a disk that fails while a flush is skipped for scratch files).
  if (close_file() || !wrote_any) return finished;
  const std::string reason = write_failure_reason();
  problem = get_file_name() + ": closing the file failed" + (reason.empty() ? "" : ": " + reason) +
            "; what was written to it may not have reached the disk";
  write_blocked = true;
  return false;
}

bool Binary_record_file_indexed::finished_with(Binary_record* record)
{
  Binary_record_index_node* node = get_index_node_for(record);
  return node && finish_node(*node) && commit_writes();
}

void Binary_record_file_indexed::dump(std::ostream& strm, bool full_record_dump)
{
  if (!initialized) initialize();
  for (Unidirectional_list_node* n = get_head(); n; n = n->next) {
    auto* node = static_cast<Binary_record_index_node*>(n->get());
    if (full_record_dump) load(*node);
    node->dump(strm);
  }
}

Binary_record* Binary_record_file_indexed::replace(Binary_record* existing_record, Binary_record* with_record,
                                                   bool free_existing_record)
{
  Binary_record_index_node* node = get_index_node_for(existing_record);
  if (!node || !with_record) return nullptr;
  with_record->length = existing_record->length;
  node->record = with_record;
  if (free_existing_record) {
    delete existing_record;
    return nullptr;
  }
  return existing_record;
}

Binary_record* Binary_record_file_indexed::relinquish(Binary_record* record)
{
  if (Binary_record_index_node* node = get_index_node_for(record))
    node->record = new Binary_record_without_body(record->rec_code, record->length);
  return record;
}

bool Binary_record_file_indexed::cut_at(std::int64_t length)
{
  pending.clear();
  forget_window();
  flush();
  std::error_code ec;
  std::filesystem::resize_file(platform::resolve_path(get_file_name()), static_cast<std::uintmax_t>(length),
                               ec);
  if (ec) {
    report(get_file_name() + ": cannot be cut at offset " + std::to_string(length) + ": " + ec.message());
    return false;
  }
  file_end = length;
  return true;
}

bool Binary_record_file_indexed::repair()
{
  if (!initialized) initialize();
  if (!damaged) return true;
  if (read_only || !is_open()) return false;
  if (!cut_at(good_end)) return false;
  safe_end = good_end;
  damaged = false;
  problem.clear();
  seek(0);
  return true;
}

}  // namespace WREN
