// qwd_dump DATABASE: one line per record of a Quorlan database: its offset, code, body
// length and decoded fields. The file is opened read-only and never changed. Exit status
// 0 when every record was read, 1 when the file cannot be read, is damaged or a record does
// not load (every reason goes to standard error, naming the file and offset), 2 for a wrong
// command line.
#include <cstdio>
#include <filesystem>
#include <string>

#include "platform/os/c_numbers.h"
#include "platform/os/command_line.h"
#include "platform/os/program_start.h"
#include "platform/os/text_encoding.h"
#include "qwd/record_file.h"

namespace {

const platform::Program_usage program_info{
    "qwd_dump",
    "1.0",
    "usage: qwd_dump DATABASE",
    "Lists every record of a database: offset, code, body length and decoded fields.\n"
    "The file is only read. Exit status: 0 every record read, 1 the file cannot be\n"
    "read, is damaged or holds a record that does not load (the reasons go to\n"
    "standard error), 2 a wrong command line.\n",
    1,
    1};

// Codes narrower than 32 bits are widened by the call, and the longest result, "0xFFFFFFFF", takes
// 11 bytes with its ending null, so the buffer of 16 always holds it.
std::string hex(uint32_t value)
{
  char text[16];
  std::snprintf(text, sizeof text, "0x%X", value);
  return text;
}

// %g keeps six significant digits, so 1234567 is listed as 1.23457e+06: the listing is for
// reading, not for restoring exact values.
std::string number(double value)
{
  return platform::format_c("%g", value);
}

std::string in_quotes(const std::string& text)
{
  return "\"" + text + "\"";
}

// Appends the fields from left to right; which ones appear depends on the bits of the record code
// and on the time stamp code, so two data records can have different columns.
std::string describe_data(const QWD_data_record& record)
{
  std::string line = "data";
  const uint16_t code = record.rec_code;
  // The set mask is tested first, so a record that matches both masks is called a series. The step
  // and the list of values further down depend on the vector mask alone.
  line += (code & data_set_mask) ? " series" : (code & data_vector_mask) ? " vector" : " value";
  const uint8_t stamp = record.get_time_stamp_code();
  // A year stamp prints just the year and a time stamp just the time. Every other stamp code
  // prints the date number, and time_stamp_date_time gets the time as well from the test that
  // follows.
  if (stamp == time_stamp_year)
    line += " year=" + std::to_string(record.date_time.get_year());
  else if (stamp != time_stamp_time)
    line += " date=" + std::to_string(record.date_time.date_num);
  if (stamp == time_stamp_time || stamp == time_stamp_date_time)
    line += " time=" + std::to_string(record.date_time.get_hour_minute_second());
  if (code & data_vector_mask) line += " step=" + hex(record.time_step_units_code);
  // When this bit is set, the variable and units fields are both left out of the line.
  if ((code & no_variable_code_mask) == 0) {
    std::string label, units;
    QWD_smart_variable_code(record.variable_code).label(label);
    QWD_smart_units_code(record.units_code).label(units);
    line += " variable=" + hex(record.variable_code) + " (" + label + ") units=" + hex(record.units_code);
    // The units code has already been printed; its label is added only when there is one, to avoid
    // empty brackets.
    if (!units.empty()) line += " (" + units + ")";
  }
  line += " attribute=" + hex(record.attribute);
  const uint16_t count = record.get_num_values();
  // Without the vector mask the record's one value is in single_value_32, and the line ends here
  // without touching data_values.
  if (!(code & data_vector_mask)) return line + " value=" + number(record.single_value_32);
  line += " count=" + std::to_string(count) + " values=";
  // At most eight values are listed, while count= gives the full number: 20 values print as eight
  // and then ",...". A count of 0 leaves nothing after "values=".
  const uint16_t shown = count < 8 ? count : 8;
  for (uint16_t i = 0; i < shown; ++i) {
    if (i) line += ",";
    line += number(record.data_values.get_no_resize(i));
    if (record.has_attribute_markers()) line += "[" + hex(record.get_attribute_at(i)) + "]";
  }
  if (shown < count) line += ",...";
  return line;
}

// Tries the record classes in turn, and the first match wins, so a class derived from another one
// tested here has to stand before it. The texts keep the database's own encoding; main converts
// the finished line.
std::string describe(WREN::Binary_record& record)
{
  if (auto* data = dynamic_cast<QWD_data_record*>(&record)) return describe_data(*data);
  if (auto* bof = dynamic_cast<QWD_marker_BOF_record*>(&record))
    return "beginning of file, version " + std::to_string(bof->database_version);
  if (auto* app = dynamic_cast<QWD_generating_application_record*>(&record))
    return "generating application, version " + std::to_string(app->version) + " " + in_quotes(app->text);
  // One class serves two record kinds, told apart by the code: whatever is not a general comment
  // is called a description.
  if (auto* text = dynamic_cast<QWD_text_record*>(&record))
    return std::string(record.rec_code == QWD_general_comment_code ? "comment " : "description ") +
           in_quotes(text->text);
  if (auto* l = dynamic_cast<QWD_location_record*>(&record)) {
    // The flags say which groups of fields the record holds. Each group is printed only when its
    // flag is set, so a missing latitude is not shown as if it were a real number.
    std::string line = "location flags=" + hex(l->available_data);
    if (l->available_data & QWD_location_coordinates)
      line += " latitude=" + number(l->latitude) + " longitude=" + number(l->longitude) +
              " elevation=" + number(l->elevation);
    if (l->available_data & QWD_location_codes)
      line += " codes=" + std::to_string(l->country_code) + "/" + std::to_string(l->state_code) + "/" +
              std::to_string(l->county_code);
    if (l->available_data & QWD_location_names)
      line += " names=" + in_quotes(l->country_name) + "/" + in_quotes(l->state_name) + "/" +
              in_quotes(l->county_name);
    if (l->available_data & QWD_location_station) line += " station=" + std::to_string(l->station);
    if (l->available_data & QWD_location_description) line += " description=" + in_quotes(l->description);
    return line;
  }
  if (auto* v = dynamic_cast<QWD_variable_definition_format_0_record*>(&record))
    return "variable definition " + hex(v->code) + " units=" + hex(v->get_preferred_units_code()) +
           " warning=" + number(v->min_warning) + ".." + number(v->max_warning) +
           " error=" + number(v->min_error) + ".." + number(v->max_error) + " " + in_quotes(v->description);
  if (auto* u = dynamic_cast<QWD_units_definition_format_0_record*>(&record))
    return "units definition " + hex(u->code) + " " + in_quotes(u->description) + " " +
           in_quotes(u->abbreviation);
  // Tested by code and ahead of the general marker test, so that freed space held in a marker
  // object would still be listed as freed space.
  if (record.rec_code == QWD_free_space_code) return "freed space";
  if (auto* marker = dynamic_cast<QWD_marker_record*>(&record))
    return "marker" + (marker->unknown_data.empty()
                           ? std::string()
                           : " with " + std::to_string(marker->unknown_data.size()) + " body bytes");
  return "unknown record kind";
}

}  // namespace

int main(int argc, char** argv)
{
  platform::start_program();
  const platform::Command_line command = platform::read_command_line(argc, argv, program_info);
  // A status here means the program is to end now, so the operand is read only after this test.
  if (command.exit_status) return *command.exit_status;
  const std::string& word = command.operands[0];
  if (word.empty()) return platform::usage_error(program_info, "the database name is empty");
  std::error_code error;
  // This overload reports failure through error instead of throwing. A name that cannot be looked
  // up gives false and goes on to the open below, which reports the problem.
  if (std::filesystem::is_directory(word, error)) {
    std::fprintf(stderr, "qwd_dump: %s is a folder, not a database\n", word.c_str());
    return 1;
  }
  QWD_record_file file(word.c_str(), true);
  if (!file.is_open()) {
    std::fprintf(stderr, "qwd_dump: %s\n", file.get_problem().c_str());
    return 1;
  }
  // A failure here does not end the program: the records that did get into the index are still
  // listed, the reason follows the table, and the exit status is 1.
  const bool whole = file.initialize();
  int status = whole ? 0 : 1;
  std::printf("%-10s %-6s %-8s %s\n", "offset", "code", "length", "fields");
  for (auto* n = file.get_head(); n; n = n->next) {
    auto& node = *static_cast<WREN::Binary_record_index_node*>(n->get());
    // The record is used only between this call and finish_node, and describe copies what it needs
    // into a string.
    WREN::Binary_record* record = file.load(node);
    std::string fields;
    if (record) {
      fields = describe(*record);
    } else {
      fields = "(not loaded: " + file.get_problem() + ")";
      // Pushes out the rows printed so far, so that the message comes after them when both streams
      // go to the same place.
      std::fflush(stdout);
      std::fprintf(stderr, "qwd_dump: %s (the record at offset %lld)\n", file.get_problem().c_str(),
                   static_cast<long long>(node.position));
      status = 1;
    }
    // Offset, code and length come from the index node and not from the loaded record, so a record
    // that failed to load still gets its row.
    std::printf("%-10lld %-6s %-8u %s\n", static_cast<long long>(node.position), hex(node.get_code()).c_str(),
                node.record->length, platform::cp1252_to_utf8(fields).c_str());
    (void)file.finish_node(node);  // opened read-only: nothing is written
  }
  std::fflush(stdout);
  if (!whole) std::fprintf(stderr, "qwd_dump: %s\n", file.get_problem().c_str());
  return status;
}
