#pragma once
// Binary record files: a file of records laid end to end, and the indexed form that scans
// every header at open, loads bodies only when asked and writes modified or new records
// back when it is finished.
//
// What keeps users' files safe:
// - Offsets are 64-bit and every header is checked against the file's length when it is
//   scanned. The first header that is incomplete, or whose body would run past the end of
//   the file, ends the scan; the file then counts as damaged (get_problem names the
//   offset) and is never written to, unless the owner asks for repair().
// - A record already on file is never overwritten. Its new copy is written in full at the
//   end of the file; only after every new copy of a finish() is on disk (one fsync) are
//   the old headers turned into freed space (one more fsync). New copies are put together
//   in memory and handed to the system many records at a time, in file order, so writing
//   a record costs no system call of its own; the file keeps its own idea of its length. A crash at any moment leaves
//   each record's old or new copy whole, or both (then the owner decides which is
//   current); a copy cut short at the end of the file shows as a damaged tail. The
//   record's index node follows it to its new place, so it is found again in the same
//   run. Freed space is never reused: the file grows by one copy per rewrite.
// - A file opened read-only is opened for reading only: it is never created, never
//   written, and its permissions are never changed. Modified and appended records of a
//   file that cannot be written stay in memory for the rest of the run.
// - A file opened for writing holds an advisory lock over the whole file until it is
//   closed, so two programs never write it at once: a second writer waits a short while,
//   then gives up with a problem saying that another program is writing the file. Readers
//   take no lock.
// - A write that fails (a full disk, a file size limit, an I/O error) ends writing: the
//   file is closed and cut back to its length before the writes not yet made durable, so
//   it opens as before; a file that this writer made and that is left empty is removed.
//   get_problem gives the system's reason.
#include <cstdint>
#include <ios>
#include <ostream>
#include <string>
#include <vector>

#include "platform/os/file_lock.h"
#include "wren/format/binary_fstream.h"
#include "wren/format/binary_record.h"
#include "wren/struct/list.h"

namespace WREN {

class Binary_record_file;

class Binary_record_index_node : public Container_item {
 public:
  std::int64_t position = 0;  // offset of the record's header
  Binary_record* record;      // owned: the loaded record or a header-only placeholder
  bool positioned = false;    // the record has a place in the file

  explicit Binary_record_index_node(Binary_record* i_record) : record(i_record) {}
  // A node for the header at the stream's position: the header is read into a placeholder.
  Binary_record_index_node(Binary_fstream& stream, bool big_body_sizes);
  ~Binary_record_index_node() override;
  Binary_record_index_node(const Binary_record_index_node&) = delete;
  Binary_record_index_node& operator=(const Binary_record_index_node&) = delete;

  // Orders nodes by the identity of their record object.
  int compare(const Container_item& other) const override;
  virtual bool in_memory() const { return record && record->in_memory(); }
  // "N | position", then the record's dump.
  virtual void dump(std::ostream& strm) const;
  std::uint16_t get_code() const { return record ? record->rec_code : 0; }
};

class Binary_record_file : public Binary_fstream {
 public:
  bool at_eof = false;
  bool big_body_sizes;
  bool read_only;

  // A read-only file is opened for reading only (a missing one is reported, not created);
  // otherwise for reading and writing, a missing file being created empty, and locked:
  // when another program holds the lock past the wait, the file is closed again and
  // get_problem says why.
  Binary_record_file(const char* file_name, bool i_big_body_sizes, bool i_read_only, bool i_big_endian);
  // Closes the stream; the file's permissions stay as they were.
  ~Binary_record_file() override;

  virtual Binary_record* read_record(std::uint16_t code, std::ios_base::seekdir from) = 0;
  // An empty record object of the kind of `code`, or null for a code the file does not know.
  virtual Binary_record* instanciate_record(std::uint16_t code) = 0;
  // The code that marks the freed place of a record of `code`.
  virtual std::uint16_t get_free_code(std::uint16_t code) { return code; }
  virtual void reset();

  int header_size() const { return Binary_record_header::header_size(big_body_sizes); }
  // The file holds a damaged record; get_problem says where.
  bool is_damaged() const { return damaged; }
  // What went wrong last (opening, a damaged header, a record that could not be loaded or
  // written); empty when nothing did.
  const std::string& get_problem() const { return problem; }
  // Open, neither read-only nor damaged, and no write has failed.
  bool writes_allowed() const { return !read_only && !damaged && !write_blocked && is_open(); }
  // Where the last whole record of a damaged file ends.
  std::int64_t get_good_end() const { return good_end; }

 protected:
  bool damaged = false;
  bool write_blocked = false;  // a write failed: the file was closed and cut back
  std::int64_t good_end = 0;
  std::string problem;

  // Keeps `what` as the problem; after a failed write its message stays the problem.
  void report(const std::string& what);
  // Hands what was written to the operating system.
  [[nodiscard]] bool flush_written();
  // Flushes the stream and makes what was written durable on disk.
  [[nodiscard]] bool flush_to_disk();

 private:
  platform::File_lock writer_lock;
};

class Binary_record_file_indexed : public Bidirectional_list, public Binary_record_file {
 public:
  bool initialized = false;

  Binary_record_file_indexed(const char* file_name, bool i_big_body_sizes, bool i_read_only,
                             bool i_big_endian);
  // finish(), close, then the index with every node and record is deleted. Owners that
  // must know whether everything reached the file call finish_and_close() themselves first; a
  // subclass that overrides get_free_code finishes in its own destructor, while its
  // override still answers.
  ~Binary_record_file_indexed() override;

  // The file takes ownership of the record; null gives null. With `write_immediately` the
  // record is written at the end of the file at once when the file can be written.
  virtual Binary_record* append_record(Binary_record* record, bool write_immediately);
  // Scans every header into the index. False when the file could not be opened or is
  // damaged: the index then holds the records before the damage.
  virtual bool initialize();
  void reset() override;
  // The record of the first (std::ios_base::beg) or current node, loaded; the current node
  // moves to the next one. Null at the end, and for a record whose kind is unknown or that
  // cannot be loaded (get_problem says why); at_eof tells the end apart.
  virtual Binary_record* read_record(std::ios_base::seekdir from);
  // The next record of that code (records of other codes are passed without loading).
  Binary_record* read_record(std::uint16_t code, std::ios_base::seekdir from) override;
  // Writes every modified or new record and unloads every record. False when a record
  // could not be written (a write failed, or the file is damaged), and after any write of the
  // file failed, whatever is left to write.
  [[nodiscard]] virtual bool finish();
  // What an owner that must know whether everything reached the file calls last: finish(),
  // then the file is closed. False when finish() is, and when the close failed after this
  // writer wrote to the file (a file system may tell only then that data did not reach the
  // disk); get_problem says why. A failure to close a file that nothing was written to loses
  // nothing and is not one.
  [[nodiscard]] bool finish_and_close();
  virtual void dump(std::ostream& strm, bool full_record_dump);

  Binary_record_index_node* get_index_node_for(const Binary_record* record) const;
  // The node's record, loaded from the file when needed; null for an unknown kind or a
  // record that cannot be read.
  Binary_record* load(Binary_record_index_node& node);
  // Writes the node's record when modified, as a new copy at the end of the file (none
  // when the copy would repeat the bytes on file), and unloads it. The old place is freed by the next
  // finish() or finished_with(), once the new copy is on disk. False when it had to be written and could not
  // be.
  [[nodiscard]] bool finish_node(Binary_record_index_node& node);

  // Puts `with_record` in the node of `existing_record`, with the body length that the
  // existing record has in the file; deletes the existing record (and returns null) when
  // `free_existing_record`, else hands it back. Null and nothing else when not indexed.
  Binary_record* replace(Binary_record* existing_record, Binary_record* with_record,
                         bool free_existing_record);
  // The node keeps a header-only placeholder; the caller owns the record.
  Binary_record* relinquish(Binary_record* record);
  // Finishes that record's node at once and frees the old places waiting to be freed. False
  // when the record could not be written, and after any write of the file failed.
  [[nodiscard]] bool finished_with(Binary_record* record);

  // Cuts a damaged file after its last whole record, so that it can be written again.
  // Only on the owner's request: the bytes after that point are lost.
  bool repair();

 protected:
  // As finish_node, but the new copy may wait in the batch until the next read, commit or
  // full batch: finishing many records costs one write per batch.
  [[nodiscard]] bool finish_node_in_batch(Binary_record_index_node& node);
  // `count` bytes of the file from `position`, read through a window that reads ahead, so
  // that walking the file in order costs one read per window rather than one per record.
  // Null when the file does not hold them all. Good until the next call or write.
  const unsigned char* read_ahead(std::int64_t position, std::size_t count);

 private:
  // The place of a record's old copy, freed once its new copy is durable.
  struct Freed_place {
    std::int64_t position;
    std::uint32_t length;
    std::uint16_t code;  // the free code
  };
  std::vector<Freed_place> freed_places;
  bool wrote_since_sync = false;
  bool wrote_any = false;  // bytes were handed to the system since the file was opened
  // The length of the file when it last held only whole, durable records: at open, and
  // after each commit. A failed write cuts the file back to it.
  std::int64_t safe_end = 0;
  // The file's length as this writer knows it, the bytes not yet handed over included.
  std::int64_t file_end = 0;
  // New copies appended at pending_start and not yet handed to the system; they go in one
  // write once they fill the batch, and before anything reads, commits or cuts the file.
  std::vector<unsigned char> pending;
  std::int64_t pending_start = 0;
  std::vector<unsigned char> record_bytes;  // the record being put together
  // The bytes of the file from window_start, read ahead while the file is walked in order.
  std::vector<unsigned char> window;
  std::int64_t window_start = -1;

  // Puts the record's header and body together in record_bytes as they go to `at`; clears
  // its modified mark. False when the record cannot be written (a body too long for its
  // length field, or other than announced).
  [[nodiscard]] bool put_together(Binary_record& record, std::int64_t at);
  // Puts a record that has no copy on file together straight at the end of the batch, as it
  // goes to the end of the file; false when it cannot be written or handing the batch over
  // failed.
  [[nodiscard]] bool put_together_in_batch(Binary_record& record);
  // Appends record_bytes at the end of the file (to the batch); false when handing the batch
  // over failed.
  [[nodiscard]] bool append_bytes();
  // Hands the batch to the system; false (and writing ended) when that failed.
  [[nodiscard]] bool write_pending();
  void forget_window() { window_start = -1; }
  // Cuts the file to `length` bytes.
  bool cut_at(std::int64_t length);
  // Makes what was written durable, then frees the old places and makes that durable.
  [[nodiscard]] bool commit_writes();
  // Ends writing after a write at `offset` failed (fail_writes).
  void write_blocked_report(std::int64_t offset);
  // Ends writing when the record for `offset` could not be put together: a body longer than
  // its length field holds, or not the size it announced; or a write had failed before.
  void refuse_record(const Binary_record& record, std::int64_t offset);
  // Ends writing after a failed write: closes the file, cuts it back to safe_end (removes
  // it when this writer made it and nothing of it is left) and keeps `what`, the system's
  // reason and what became of the file as the problem.
  void fail_writes(const std::string& what);
  // Where a walk starts: the first record when `from` is the beginning, else the current
  // position.
  Unidirectional_list_node* walk_start(std::ios_base::seekdir from);
};

}  // namespace WREN
