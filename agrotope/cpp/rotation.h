#pragma once
// Rotation files (".rot"): the crops a simulation grows one after another, one planting a
// line: the planting date (2001/05/01), the crop file and the management file ("-" for
// none), separated by one blank. Plain text, no sections or keys.
#include <ostream>
#include <string>

#include "agrotope/cpp/file_kinds.h"
#include "wren/datetime/date.h"
#include "wren/format/data_record.h"
#include "wren/struct/list.h"

class Rotation_entry : public WREN::Container_item {
 public:
  // Takes the date's number, the crop file's text ("noname" when empty) and the
  // management file's text; a management file that does not exist is recorded as "-".
  Rotation_entry(const WREN::Date& i_planting_date, const CRP_filename& i_crop_filename,
                 const MGT_filename& i_management_filename);
  // Parses one line: year/month/day, then the crop word and the management word. Words
  // the line lacks stay "-"; a line whose date does not give three numbers keeps today's
  // date and has_date() is false.
  explicit Rotation_entry(const std::string& file_line);

  // Earlier planting date first.
  int compare(const WREN::Container_item& other) const override;
  // Date text, " ", crop file text, " ", management file text.
  std::string& label(std::string& buffer) const override;
  // The label and CR LF.
  void write(std::ostream& strm) const override;
  // Makes both file names absolute; the "-" of a missing management file stays "-".
  bool qualify();
  // False for an entry parsed from a line whose date did not scan.
  bool has_date() const { return date_read; }
  // Empty when the entry can be written as one line that reads back the same; otherwise
  // what stops it (a file name that is empty or holds a blank).
  std::string check_writable() const;

  WREN::Date planting_date;
  CRP_filename crop_filename;
  MGT_filename management_filename;

 private:
  bool date_read = true;
};

// The entries of a rotation in planting-date order; the list owns them.
class Rotation_file : public WREN::Bidirectional_list, public WREN::Data_record {
 public:
  Rotation_file();

  // Appends the file's entries and puts the list in planting-date order (entries of the
  // same date keep their file order). A line end is optional on the last line; blank
  // lines are skipped, and so are lines whose date does not scan. False (nothing added),
  // with the reason in `problem`, when the file is missing, is not a regular file (a
  // folder, a pipe, a device) or cannot be opened, or when a save of it that did not finish
  // may have cut it short and could not be settled (what one left is settled first, and the
  // user told through the prompter).
  bool load(const ROT_filename& file, std::string* problem = nullptr);
  // Writes every entry, head to tail, replacing the file at once. Refused, with the file
  // left as it was and the reason in `problem`, when an entry cannot be written as a
  // line that reads back the same; false also when the file cannot be written. What the
  // save found of an earlier one that did not finish is told through the prompter.
  [[nodiscard]] bool save(const ROT_filename& file, std::string* problem = nullptr);
  // The text save() writes, into `text`; false, with `reason`, when an entry cannot be
  // written as a line that reads back the same.
  bool file_text(std::string& text, std::string& reason) const;
  // qualify() of every entry; true.
  bool qualify();
};
