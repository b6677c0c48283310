#pragma once
// Sectioned parameter text files ("[section]" lines and "key=value annotations" lines),
// read into and written from a Data_record.
//
// Reading accepts CR LF and LF line ends; written lines end with CR LF. Numbers are in the
// C locale. Opening to read finds the file as Windows would (letter case ignored, one
// folder at a time) and never creates it. A save replaces the file through
// platform::Replacement_file: the new text goes to a temporary file in the same folder,
// which is flushed and renamed over the old one with the old file's permissions, or, for a
// file a new one could not stand in for (another user's in a group's folder, one with other
// names), is copied over the old file in place behind a flushed backup; on any failure the
// old file stays as it was. A crash leaves the old or the new file, except in the middle of
// a save in place: the file may then be cut short, with its old contents whole in the
// backup beside it and the new ones in the temporary file. Reading or saving such a file
// first settles it (platform/os/unfinished_save.h) and tells the user through the prompter
// what was found and done; a file that may be cut short and could not be settled is neither
// read, nor saved over, nor merged into the file Save As writes.
//
// Texts are kept as the file's bytes. A file is written wholly in the encoding it was read
// in (Windows-1252 for an old file that is not UTF-8), texts typed since included.
#include <istream>
#include <string>
#include <string_view>

#include "wren/format/data_record.h"

namespace WREN {

// Something a record can be read from and written to.
class Data_source {
 public:
  virtual ~Data_source() = default;
  // Creates the source; the base does nothing and returns true.
  [[nodiscard]] virtual bool create(Data_record& record) { return true; }
  virtual bool get(Data_record& record) = 0;
  [[nodiscard]] virtual bool set(Data_record& record) = 0;
  virtual std::string label() const = 0;
};

class VV_file : public Data_source {
 public:
  // Empty name; keeps the old file's unknown entries when saving.
  VV_file();
  // Keeping unknown entries is left to the record (preserve_unexpected_entries()).
  explicit VV_file(std::string_view file_name);

  // Reads the file into the record: the primary section becomes current, expect_structure,
  // get_start, read, get_end, delete_structure. A save of the file that did not finish is
  // settled first (see above). False, touching
  // nothing and running no hook, when the name is empty or the file is missing or cannot be
  // opened, and, with error() naming it, when it may be cut short by a save that did not
  // finish and that could not be settled. False too,
  // with error() saying why, when a line is longer than platform::longest_text_line (the
  // lines before it are read), and when the record is of a kind and no line of the file
  // is a section or key that the record binds ("<file>: not a crop file": nothing the
  // record binds was read). An empty or blank file reads as nothing, without failure.
  bool get(Data_record& record) override;
  // Writes the record: binds the layout, sets up the enumerated sections, set_start, then,
  // when this file or the record keeps unknown entries, merges the existing file's
  // unknown entries and sections (the list alone decides how many numbered sections are
  // written: the old file's numbered sections beyond the list are dropped, unknown keys
  // in the kept ones stay); writes every non-empty section; set_end; delete_structure.
  // True only when every byte was written, flushed and the file put in place (otherwise
  // error() gives the system's reason); false at
  // once for an empty name. An existing file that is not of the record's kind (see get),
  // or whose unknown entries are to be kept but which has a line that is too long, is the
  // user's: it is not replaced, and error() says why; so is a file that a save that did
  // not finish may have cut short, when that could not be settled. The merge source is
  // settled before its entries are read (the user told); when it may be cut short and could
  // not be settled, nothing is written and error() says why, naming it.
  [[nodiscard]] bool set(Data_record& record) override;
  // The bytes set() would write for the record now, into `text`, reading no file: the
  // entries the record does not know come from `kept` (what the file held when it was last
  // read or written, see keep_file_text) where set() would take them from the file on disk,
  // and the record's encoding is the one written, as set() writes it. The record is left as
  // it was: what set_start changed for the file is put back (Data_record::set_for_writing).
  // False, with error(), when `kept` has a line that is too long.
  [[nodiscard]] bool compose(Data_record& record, std::string_view kept, std::string& text);
  // Where get() leaves the bytes it read and set() the bytes it wrote (null, the default:
  // nowhere), for a later compose().
  void keep_file_text(std::string* text) { file_text = text; }
  // The file whose unknown entries set() keeps, when that is not the file written: Save As
  // writes the entries the record does not know from the file it was read from. Empty (the
  // default): the file written. The file written over must still be of the record's kind.
  void set_merge_source(std::string_view path) { merge_source = path; }
  // Whether the file may hold the record: true for a record without a kind, and for a file
  // that is missing or cannot be opened, is empty or blank, or has a line that is a
  // section or key the record binds. Otherwise false with error() saying why (not of the
  // kind, a line too long, or cut short by a save that did not finish, which is settled first
  // as get() settles it). Binds the record's layout for the look and removes it.
  [[nodiscard]] bool is_of_kind(Data_record& record);
  // Why the last get, set, read or is_of_kind failed, naming the file (and the line);
  // empty when it did not say.
  const std::string& error() const { return error_message; }
  // What the user should know of the last set that succeeded, naming the file: characters
  // the file's encoding cannot hold, written as "?", and a backup of a save in place that
  // could not be removed. Empty when there was nothing.
  const std::string& notice() const { return notice_message; }
  // Whether get and set keep to themselves what they found and did of a save of the file that
  // did not finish, which they tell the user of through the prompter unless made quiet (a
  // caller that settled and told first). The merge source of a Save As is told of in any case.
  void set_quiet_settling(bool quiet) { quiet_settling = quiet; }
  // The file name.
  std::string label() const override { return file_name; }

  // The line reader. unexpected_only: bound variables keep their values and only unknown
  // entries are collected. Blank lines and the white space before a line are passed over;
  // every line loses one trailing CR. A line "[...]" (with a "]" anywhere) selects the
  // section named by the line without its first and last character; a line without "="
  // is an entry with the empty key; otherwise the line is split at its first "=", nothing
  // trimmed. Count lines of enumerated sections set up the numbered sections as they are
  // read. Reads the rest of the stream; a stream that has failed gives nothing. False,
  // with error(), at a line longer than platform::longest_text_line (the lines before it
  // are taken).
  virtual bool read(std::istream& strm, Data_record& record, bool unexpected_only);

  const std::string& get_file_name() const { return file_name; }
  void set_file_name(std::string_view new_file_name) { file_name = new_file_name; }

 private:
  // assign: bound variables take the values; merge: only unknown entries are collected;
  // look_over: nothing changes, lines are only counted.
  enum class Mode { assign, merge, look_over };
  // The bytes read are added to `copy`, when one is given.
  bool read_lines(std::istream& strm, Data_record& record, Mode mode, std::string* copy = nullptr);
  // False, with error(), when the record is of a kind and the lines last read held
  // none of it.
  bool holds_its_kind(const Data_record& record);
  // What set() and compose() do before the record's entries are gathered (bind the layout,
  // set up the numbered sections, set_start), and after they are written.
  void begin_writing(Data_record& record);
  void end_writing(Data_record& record);
  // The record's sections as the file holds them, in one encoding: the record's own, else
  // that of the lines read last; `encoding` is the one used.
  std::string file_bytes(Data_record& record, platform::Text_encoding& encoding, std::size_t& replaced) const;
  // The step before the file at `path` is read: what a save of it that did not finish left is
  // settled, and the user told unless settling is quiet. Empty when the file may be read; else
  // why not, naming the file and where its contents are.
  std::string settle_first(const std::string& path) const;

  std::string file_name;
  std::string merge_source;
  bool preserve_unexpected_entries;
  bool quiet_settling = false;
  std::string error_message;
  std::string notice_message;
  std::string* file_text = nullptr;
  // The encoding of the lines of the last read.
  platform::Text_encoding read_encoding = platform::Text_encoding::ascii;
  // The lines of the last read (blank ones not counted) and how many of them are a section
  // or key the record binds (counted only for a record of a kind, up to the first).
  struct Tally {
    std::size_t lines = 0;
    std::size_t lines_of_kind = 0;
  } tally;
};

}  // namespace WREN
