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
#include <iosfwd>
#include <memory>
#include <string>

#include "wren/file_sys/file_name.h"
#include "wren/format/html/html.h"
#include "wren/valid_values.h"

// The report of a parameter file: its name with the extension replaced by "htm", beside it.
WREN::File_name validation_report_name(const WREN::File_name& parameter_filename);
// Replaces the report of a parameter file with `report`. A report that cannot be written
// leaves the old one in place and is told to the user as a warning naming the report file
// and the reason, since a viewer would otherwise show the old report; false then.
[[nodiscard]] bool write_validation_report(const WREN::File_name& parameter_filename,
                                           const std::string& report);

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
