/*
 * Writes an HTML report on one parameter file and returns the worst status met while making it.
 * write_validation_report drives the work: it checks that the file exists and is of the record's
 * kind, lets the caller's callbacks write their parts around and inside the parameter table, then
 * saves the text. The check object writes into a string stream and gathers the status from its
 * checks and rows. Its destructor writes closing markup, so it must be destroyed before the text
 * is taken, which the inner block ensures.
 */
#include "wren/validate/parameter_file_validation.h"

#include <ostream>
#include <sstream>

#include "platform/os/path_map.h"
#include "platform/os/replace_file.h"
#include "platform/ui/prompter.h"
#include "platform/ui/ui.h"
#include "platform/ui/unfinished_saves.h"
#include "wren/format/html/html.h"
#include "wren/format/vv_file.h"
#include "wren/translator.h"

namespace {

constexpr int no_description_phrase = 560;

// The same colours as validate_value gives the limit cells below these headers.
const HTML::Color yellow{"YELLOW", 0xFFFF00};
const HTML::Color red{"RED", 0xFF0000};

// One header cell: made, given its options, started, its text written, ended.
void header_cell(HTML::Table::Tr& row, std::ostream& stream, const char* text, uint32_t rowspan = 0,
                 uint32_t colspan = 0, const HTML::Color* background = nullptr)
{
  HTML::Table::Tr::Th cell(row);
  if (rowspan) cell.set_rowspan(rowspan);
  if (colspan) cell.set_colspan(colspan);
  if (background) cell.set_bgcolor(*background);
  cell.start();
  stream << text;
  cell.end();
}

}  // namespace

WREN::File_name validation_report_name(const WREN::File_name& parameter_filename)
{
  return WREN::File_name(parameter_filename, "htm");
}

Parameter_file_validation::Parameter_file_validation(const WREN::File_name& parameter_filename_,
                                                     std::ostream& stream)
    : HTML::Document(stream, true), parameter_filename(parameter_filename_), body(*this), doc_stream(stream)
{
  body.set_text(HTML::Color{"BLACK", 0x000000});
  body.set_bgcolor(HTML::Color{"WHITE", 0xFFFFFF});
}

Parameter_file_validation::~Parameter_file_validation()
{
  // A table still open must end before the body that holds it.
  end_parameter_check_table();
  // A body that nothing started is written at the end as the plain element, without its
  // colours.
  if (!body.is_started()) {
    for (HTML::Color_option* colour : {&body.text, &body.bgcolor}) {
      colour->value.clear();
      colour->RGB_code = 0;
      colour->specified = false;
    }
  }
  body.end();
}

bool Parameter_file_validation::existence_check()
{
  HTML::Hx heading(*this, 2);
  doc_stream << HTML::escaped(parameter_filename.get()) << ":";
  bool exists = parameter_filename.exists();
  {
    HTML::Font font(heading);
    font.set_color(exists ? "GREEN" : "RED");
    font.start();
    doc_stream << (exists ? "Exists" : "Missing");
    font.end();
  }
  // missing_status ranks below each error status, so errors found later in the rows do not replace
  // it.
  if (!exists) set_worst_status(missing_status);
  heading.end();
  return exists;
}

bool Parameter_file_validation::description_check(bool description_provided)
{
  if (description_provided) return true;
  HTML::Hx heading(*this, 3);
  {
    HTML::Font font(heading);
    font.set_color("YELLOW");
    font.start();
    doc_stream << common_translate(no_description_phrase);
    font.end();
  }
  set_worst_status(warning_status);
  heading.end();
  return false;
}

bool Parameter_file_validation::content_check(const std::string& problem)
{
  if (problem.empty()) return true;
  HTML::Hx heading(*this, 3);
  {
    HTML::Font font(heading);
    font.set_color("RED");
    font.start();
    doc_stream << HTML::escaped(problem);
    font.end();
  }
  set_worst_status(error_status);
  heading.end();
  return false;
}

// Needs an open table, as validate writes its row straight to the stream. The row's own status is
// returned: after an error_low_status (2), a row with warning_high_status (10) returns 10 while
// the report stays at 2.
Validation_status Parameter_file_validation::row(WREN_valid_type& value)
{
  const Validation_status row_status = value.validate(doc_stream);
  set_worst_status(row_status);
  return row_status;
}

bool Parameter_file_validation::start_parameter_check_table()
{
  end_parameter_check_table();
  parameter_table = std::make_unique<HTML::Table>(body);
  parameter_table->set_border(5);
  {
    // The first row fills seven columns: three cells two rows high and two cells two columns wide.
    // The second row puts Min and Max under the ranges, and its last cell, Notes, lands in column
    // eight.
    HTML::Table::Tr row(*parameter_table);
    header_cell(row, doc_stream, "Variable", 2);
    header_cell(row, doc_stream, "Value", 2);
    header_cell(row, doc_stream, "Units", 2);
    header_cell(row, doc_stream, "Warning range", 0, 2, &yellow);
    header_cell(row, doc_stream, "Error range", 0, 2, &red);
    row.end();
  }
  {
    HTML::Table::Tr row(*parameter_table);
    header_cell(row, doc_stream, "Min", 0, 0, &yellow);
    header_cell(row, doc_stream, "Max", 0, 0, &yellow);
    header_cell(row, doc_stream, "Min", 0, 0, &red);
    header_cell(row, doc_stream, "Max", 0, 0, &red);
    header_cell(row, doc_stream, "Notes");
    row.end();
  }
  return true;
}

bool Parameter_file_validation::end_parameter_check_table()
{
  // The reset makes a second call do nothing, so start_parameter_check_table and the destructor
  // can call this without asking whether a table is open.
  if (parameter_table) {
    parameter_table->end();
    parameter_table.reset();
  }
  return true;
}

Validation_status write_validation_report(const WREN::File_name& parameter_filename,
                                          WREN::Data_record& record, bool description_provided,
                                          const Validation_report_content& content,
                                          Validation_status* file_status)
{
  std::ostringstream report;
  Validation_status result;
  {
    Parameter_file_validation check(parameter_filename, report);
    const bool exists = check.existence_check();
    // Here unavailable_status says that the file exists. The pointer may be null for a caller that
    // does not ask.
    if (file_status) *file_status = exists ? unavailable_status : missing_status;
    if (exists) {
      WREN::VV_file file(parameter_filename.get());
      check.content_check(file.is_of_kind(record) ? std::string() : file.error());
    }
    // The remaining steps run even when the file is missing; only the content check depends on it.
    check.description_check(description_provided);
    if (content.before_table) content.before_table(check);
    check.start_parameter_check_table();
    if (content.rows) content.rows(check);
    check.end_parameter_check_table();
    if (content.after_table) content.after_table(check);
    // Read after after_table, whose findings count too, and before check is destroyed.
    result = check.get_status();
  }
  // A report that cannot be written leaves the old one in place; the user is told, since a
  // viewer would otherwise show the old report as if it were this one.
  const std::string path = platform::resolve_path(validation_report_name(parameter_filename).get());
  std::string error, notice;
  if (!platform::replace_file_contents(path, report.str(), &error, platform::Link_at_path::follow,
                                       platform::Replaced_file::users_document, &notice))
    platform::ui::prompter().warn("", "The validation report " + path + " could not be written: " + error);
  else
    platform::ui::tell_save_notice(notice);
  // A failed write does not change this: the caller learns the verdict on the parameters, the user
  // hears about the report file.
  return result;
}
