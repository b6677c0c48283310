#pragma once
// The frame of the HTML validation report written beside a parameter file.
//
// The report is an HTML document on a stream the caller has opened on the report file
// (see validation_report_name). Its pieces come in a fixed order: whether the parameter
// file exists, a notice when the file has no description, and the parameter check table,
// whose header rows this frame writes and whose value rows the range-checked values write
// (WREN_valid_type::validate on the same stream). The frame keeps the worst status seen,
// which the caller returns as the result of the whole check. Destroying the frame ends the
// table (when open), the body and the document, in that order.
#include <functional>
#include <iosfwd>
#include <memory>
#include <string>

#include "wren/file_sys/file_name.h"
#include "wren/format/html/html.h"
#include "wren/valid_values.h"

namespace WREN {
class Data_record;
}

// The report of a parameter file: its name with the extension replaced by "htm", beside it.
WREN::File_name validation_report_name(const WREN::File_name& parameter_filename);

class Parameter_file_validation : public HTML::Document {
 public:
  // Starts the document on `stream` (kept by reference; the caller keeps it open until the
  // frame is destroyed). The body is made but not started.
  Parameter_file_validation(const WREN::File_name& parameter_filename, std::ostream& stream);
  ~Parameter_file_validation() override;

  // Writes the file's name, ":" and a heading saying "Exists" (green) or "Missing" (red);
  // a missing file lowers the status to at most missing_status. True when it exists.
  bool existence_check();
  // Without a description writes the notice (phrase 560) and lowers the status to at most
  // warning_status. Returns its argument.
  bool description_check(bool description_provided);
  // Opens the parameter check table in the body and writes its two header rows. True.
  bool start_parameter_check_table();
  // Ends the open table; with none open does nothing. True.
  bool end_parameter_check_table();

  // Writes the reason in red when the file is there but is not a file of its kind (a
  // problem is given) and lowers the status to at most error_status. True without one.
  bool content_check(const std::string& problem);
  // Writes the value's row of the open table and lowers the status to at most the row's.
  Validation_status row(WREN_valid_type& value);

  // The report stream, for notes written straight to it.
  std::ostream& stream() { return doc_stream; }
  Validation_status get_status() const { return status; }
  // The status becomes the worse of the current one and `new_status`.
  void set_worst_status(Validation_status new_status) { status = worst_status(status, new_status); }

 private:
  WREN::File_name parameter_filename;
  HTML::Body body;
  std::ostream& doc_stream;
  std::unique_ptr<HTML::Table> parameter_table;
  Validation_status status = good_status;
};

// What a parameter file's report holds around the frame's pieces; each may be left empty.
struct Validation_report_content {
  // Notes written after the existence and description checks, before the table.
  std::function<void(Parameter_file_validation&)> before_table;
  // The rows of the parameter check table.
  std::function<void(Parameter_file_validation&)> rows;
  // Notes written after the table is closed.
  std::function<void(Parameter_file_validation&)> after_table;
};

// Writes the validation report of a parameter file and returns its worst status. The report
// goes beside the file (validation_report_name), found as Windows would find it, and
// replaces the old report as a whole; one that cannot be written leaves the old report, is
// told to the user as a warning naming the report and the reason, and does not change the
// result. In order: whether the file exists, whether it is a file of
// `record`'s kind (a file of another kind is an error, WREN::VV_file::is_of_kind), whether
// it has a description, the content's notes before the table, the table with the content's
// rows, and the notes after it. `file_status`, when given, becomes missing_status when the
// file does not exist, else unavailable_status.
Validation_status write_validation_report(const WREN::File_name& parameter_filename,
                                          WREN::Data_record& record, bool description_provided,
                                          const Validation_report_content& content,
                                          Validation_status* file_status = nullptr);
