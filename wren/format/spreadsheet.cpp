/*
 * Builds and reads back worksheets as a run of records, each a code and a length followed by its
 * body. On the writing side the constructor puts out the opening records, the stream writers hand
 * the current row and column to the virtual cell writers and step right, and closing adds the
 * window, pane and end records. On the reading side the constructor checks the first record, then
 * read_record picks a reader by code, which leaves row, column, type and value in the object for
 * cell_text_string and the getters. Both sides widen the same extent, max_row and max_col. Once
 * the end or a refusal is noted, reads keep reporting the end.
 */
#include "wren/format/spreadsheet.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>
#include <string_view>

#include "platform/os/c_numbers.h"
#include "wren/text_list.h"

namespace WREN {

Common_spreadsheet_file::Common_spreadsheet_file(const char* filename)
    : Old_binary_record_file(filename, false, false, Binary_fstream::read_only_mode)
{
  std::fill(std::begin(column_widths), std::end(column_widths), std::uint8_t{8});
}

Common_spreadsheet_file::Common_spreadsheet_file(const char* filename, std::int16_t first_row,
                                                 std::int16_t rows, std::int16_t first_col, std::int16_t cols)
    : Old_binary_record_file(filename, false, false, Binary_fstream::output_replace_mode),
      row(first_row),
      col(first_col),
      for_writing(true)
{
  std::fill(std::begin(column_widths), std::end(column_widths), std::uint8_t{8});
  // While this constructor runs, the virtual call reaches the version below and not an override,
  // since the derived part of the object does not exist yet.
  initialize();
}

void Common_spreadsheet_file::initialize()
{
  std::fill(std::begin(column_widths), std::end(column_widths), std::uint8_t{8});
}

// Keeps the highest indexes met, counted from 0, and not a number of columns or rows: cells in
// columns 2 and 5 leave max_col at 5. Both start at 0, so an empty sheet and one with a single
// cell at 0, 0 look alike here.
void Common_spreadsheet_file::update_extent(std::int16_t column, std::int16_t at_row)
{
  max_col = std::max(max_col, column);
  max_row = std::max(max_row, at_row);
}

// The cell writers of this class only note the extent; an override calls them for that and writes
// the record itself.
void Common_spreadsheet_file::write_integer_cell(std::int16_t column, std::int16_t at_row, std::int32_t)
{
  update_extent(column, at_row);
}

void Common_spreadsheet_file::write_number_cell(std::int16_t column, std::int16_t at_row, double,
                                                std::uint8_t)
{
  update_extent(column, at_row);
}

void Common_spreadsheet_file::write_label_cell(std::int16_t column, std::int16_t at_row, std::uint8_t,
                                               const std::string&)
{
  update_extent(column, at_row);
}

void Common_spreadsheet_file::freeze_pane(std::int16_t, std::int16_t) {}

// Takes the position from the fields, so an override must have read row and col before it calls
// this.
void Common_spreadsheet_file::read_number_cell(bool)
{
  update_extent(col, row);
}

void Common_spreadsheet_file::read_integer_cell(bool)
{
  update_extent(col, row);
}

void Common_spreadsheet_file::read_label_cell(bool)
{
  update_extent(col, row);
}

void Common_spreadsheet_file::write_integer(std::int32_t value)
{
  write_integer_cell(col, row, value);
  ++col;
}

void Common_spreadsheet_file::write_real(double value, std::int16_t, std::uint8_t decimals)
{
  write_number_cell(col, row, value, decimals);
  ++col;
}

void Common_spreadsheet_file::write_string(std::uint8_t cell_alignment, const std::string& text)
{
  write_label_cell(col, row, cell_alignment, text);
  // The column moves on even when write_label_cell wrote nothing for an empty text, so an empty
  // string leaves a blank cell and later values stay in their columns.
  ++col;
}

void Common_spreadsheet_file::endl()
{
  col = 0;
  ++row;
}

// The next record read is the first one again. The extent, the last value and the problems found
// are kept, and a refused Biff_file stays refused, because read_record tests that flag as well as
// at_eof.
void Common_spreadsheet_file::reset()
{
  at_eof = false;
  seek(0);
}

namespace {

// `text` right-aligned in `width` characters, cut to what the buffer holds.
void put_right_aligned(char* buffer, std::size_t buffer_size, int width, std::string_view text)
{
  // The comparison comes first because the sizes are unsigned and the difference would wrap for a
  // long text. "42" in width 8 gets 6 spaces; a text wider than the column gets none and is not
  // cut to the column.
  const std::size_t padding = text.size() < static_cast<std::size_t>(width) ? width - text.size() : 0;
  std::string cell(padding, ' ');
  cell += text;
  const std::size_t length = std::min(cell.size(), buffer_size - 1);
  std::memcpy(buffer, cell.data(), length);
  buffer[length] = '\0';
}

}  // namespace

char* Common_spreadsheet_file::cell_text_string(char* buffer, std::size_t buffer_size) const
{
  // A size of 0 must stop here: put_right_aligned subtracts 1 from it to leave room for the
  // terminating zero.
  if (!buffer || buffer_size == 0) return buffer;
  // The column comes from the file as a signed number, so both ends are checked before it indexes
  // the widths.
  const int width = (col >= 0 && col < max_columns_with_width) ? column_widths[col] : 8;
  // Numbers are written in the C locale: the cell text never takes the desktop's decimal comma.
  switch (data_type) {
    case type_str:
      put_right_aligned(buffer, buffer_size, width, str_value);
      break;
    case type_integer:
      put_right_aligned(buffer, buffer_size, width,
                        platform::format_c("%lld", static_cast<long long>(int_value)));
      break;
    case type_float: {
      // With precision 2 the format is "%.2f", and 3.14159 becomes "3.14" after four spaces in
      // width 8. The clamp bounds the length: the largest double has 309 digits before the point,
      // so with sign, point and 60 decimals it takes 371 characters, within cell_text_buffer_size.
      const std::string format = "%." + std::to_string(std::clamp<std::int16_t>(precision, 0, 60)) + "f";
      put_right_aligned(buffer, buffer_size, width, platform::format_c(format.c_str(), float_value));
    } break;
    case type_date:
      break;
    case not_data:
      put_right_aligned(buffer, buffer_size, width, " ");
      break;
  }
  return buffer;
}

// ---------------------------------------------------------------------------------------

Biff_file::Biff_file(const char* filename) : Common_spreadsheet_file(filename)
{
  if (!is_open()) {
    add_problem(get_file_name() + ": cannot be opened for reading");
  } else if (get_file_length() == 0) {
    add_problem(get_file_name() + ": is empty, not a BIFF worksheet");
  } else {
    // The first bytes are taken before the record is tried, so that a refusal can quote them; the
    // stream must then go back to 0 for the header to be read from its start.
    unsigned char head[4] = {};
    seek(0);
    read_bytes(head, sizeof head);
    seek(0);
    if (read_BOF_record()) return;
    char bytes[32];
    std::snprintf(bytes, sizeof bytes, "%02X %02X %02X %02X", head[0], head[1], head[2], head[3]);
    const bool compound = head[0] == 0xD0 && head[1] == 0xCF && head[2] == 0x11 && head[3] == 0xE0;
    add_problem(get_file_name() +
                ": does not begin with a BIFF beginning-of-file record (its first bytes are " + bytes +
                (compound ? ", a compound document as the \".xls\" files of Excel 97 and later are" : "") +
                "); it is not read");
  }
  // Reached by each of the three failures above. The flag outlasts at_eof, which reset() clears.
  refused = true;
  at_eof = true;
  rec_code = BIFF_EOF;
  data_type = not_data;
}

void Biff_file::add_problem(const std::string& what)
{
  // Counting goes on after the list is full: the 100th problem is stored, the 101st only counted.
  if (++problems_found <= most_problems) problems.push_back(what);
}

bool Biff_file::cell_length_fits(const char* kind, std::uint32_t expected, std::uint32_t alternative)
{
  // An alternative of 0 means there is none. On a mismatch the type is cleared, so that the value
  // of an earlier cell is not taken for this one, and cell_skipped tells read_next to pass on. The
  // body is still unread then; the caller's end_of_body moves past it.
  const std::uint32_t length = get_length();
  if (length == expected || (alternative && length == alternative)) return true;
  add_problem(get_file_name() + ": the " + kind + " cell record at offset " + std::to_string(get_position()) +
              " is " + std::to_string(length) + " bytes long, not " + std::to_string(expected) +
              (alternative ? " or " + std::to_string(alternative) : std::string()) + "; it is skipped");
  data_type = not_data;
  cell_skipped = true;
  return false;
}

Biff_file::Biff_file(const char* filename, std::int16_t first_row, std::int16_t rows, std::int16_t first_col,
                     std::int16_t cols)
    : Common_spreadsheet_file(filename, first_row, rows, first_col, cols)
{
  // close_document fills write_problem only while it is empty, so a reason noted at opening is the
  // one that stays.
  if (!is_open())
    write_problem = reason_about(get_file_name(),
                                 get_open_problem().empty() ? open_failure_reason() : get_open_problem());
  write_BOF_record();
  // The dimensions go out before any cell, so they are the caller's figures; the extent gathered
  // while writing does not come back to correct them.
  write_dimensions(first_row, rows, first_col, cols);
}

Biff_file::~Biff_file()
{
  // A destructor cannot report; writers that must know call close_document() first.
  if (for_writing) (void)close_document();
}

bool Biff_file::close_document()
{
  // A second call gives false whatever the first one gave, so keep the first result. This test
  // also lets the destructor follow an explicit close without writing the end records twice.
  if (!for_writing || document_closed) return false;
  write_end_of_document_records();
  // Set before closing, so a close that fails is not followed by a second set of end records from
  // the destructor.
  document_closed = true;
  // The record writers drop the results of write_rec_header, so a write that failed earlier is
  // learned of here.
  if (close_file()) return true;
  if (write_problem.empty()) write_problem = reason_about(get_file_name(), write_failure_reason());
  return false;
}

// Every BIFF record written here is far shorter than a 16-bit length (a label is cut to 255
// characters), so write_rec_header never refuses one.
void Biff_file::write_BOF_record()
{
  (void)write_rec_header(BIFF_BOF, 6);
  // read_BOF_record looks at this word for a version. Zero names none, so a file written here
  // reads back as version 5, from the high byte 0x08 of code 2057 (0x0809).
  write_uint16(0);
  write_uint16(0x0010);  // a worksheet
  write_uint16(0);
}

void Biff_file::write_dimensions(std::int16_t first_row, std::int16_t rows, std::int16_t first_col,
                                 std::int16_t cols)
{
  (void)write_rec_header(BIFF_DIMENSIONS, 10);
  // Five 16-bit fields make up the 10 bytes declared in the header. As everywhere here, the
  // declared length and the fields must change together, or a reader would look for the next
  // header in the wrong place.
  write_sint16(first_row);
  write_sint16(rows);
  write_sint16(first_col);
  write_sint16(cols);
  write_uint16(0);
}

void Biff_file::write_EOF_record()
{
  (void)write_rec_header(BIFF_EOF, 0);
}

// The low three bits of the third byte carry the alignment, which read_cell_attributes takes out
// again.
void Biff_file::write_cell_attributes(std::uint8_t attribute_0, std::uint8_t attribute_1,
                                      std::uint8_t attribute_2)
{
  write_uint8(attribute_0);
  write_uint8(attribute_1);
  write_uint8(attribute_2);
}

void Biff_file::write_integer_cell(std::int16_t column, std::int16_t at_row, std::int32_t value)
{
  // Every other program reads an INTEGER cell as unsigned: a negative number would show as
  // a number near 65536.
  if (value < 0 || value > 0xFFFF) {
    // A number above the range would be wrong too: 70000 kept in 16 bits is 4464. The return skips
    // the extent update below because write_number_cell makes its own.
    write_number_cell(column, at_row, value, 0);
    return;
  }
  Common_spreadsheet_file::write_integer_cell(column, at_row, value);
  (void)write_rec_header(BIFF_INTEGER, 9);
  // The body is 9 bytes: row 2, column 2, attributes 3, value 2. A NUMBER cell differs in its
  // 8-byte value, which makes 15.
  write_sint16(at_row);
  write_sint16(column);
  write_cell_attributes(0, 0, CSS_justify_right);
  write_uint16(static_cast<std::uint16_t>(value));
}

void Biff_file::write_number_cell(std::int16_t column, std::int16_t at_row, double value,
                                  std::uint8_t decimals)
{
  Common_spreadsheet_file::write_number_cell(column, at_row, value, decimals);
  (void)write_rec_header(BIFF_NUMBER, 15);
  write_sint16(at_row);
  write_sint16(column);
  write_cell_attributes(0, 0, CSS_justify_right);
  write_float_64(value);
}

void Biff_file::write_label_cell(std::int16_t column, std::int16_t at_row, std::uint8_t cell_alignment,
                                 const std::string& text)
{
  Common_spreadsheet_file::write_label_cell(column, at_row, cell_alignment, text);
  // The extent has already been widened, so an empty label counts towards it although no record is
  // written.
  if (text.empty()) return;
  // Cut before the header is written, so that the record length, the count byte and the characters
  // agree. "abc" gives a body of 12: 7 bytes of position and attributes, the count, 3 characters
  // and a terminating zero.
  const std::string label = text.substr(0, 255);
  (void)write_rec_header(BIFF_LABEL, static_cast<std::uint32_t>(label.size() + 9));
  write_sint16(at_row);
  write_sint16(column);
  write_cell_attributes(0, 0, CSS_justify_left);
  write_uint8(static_cast<std::uint8_t>(label.size()));
  // Qualified because the write_string that writes a cell hides the stream's function of the same
  // name.
  Binary_fstream::write_string(label, true);
}

void Biff_file::write_window1(std::int16_t horizontal_pos, std::int16_t vertical_pos, std::int16_t width,
                              std::int16_t height, std::uint8_t hidden)
{
  (void)write_rec_header(BIFF_WINDOW1, 9);
  write_sint16(horizontal_pos);
  write_sint16(vertical_pos);
  write_sint16(width);
  write_sint16(height);
  write_uint8(hidden);
}

void Biff_file::write_window2(bool display_formulas, bool display_grid, bool display_headers, bool,
                              bool display_zero_values, std::uint16_t top_visible_row,
                              std::uint16_t left_visible_row, bool, std::uint8_t, std::uint8_t, std::uint8_t)
{
  // The end-of-document call shows grid, headers and zero values, which gives 0x0616; with frozen
  // panes it becomes 0x071E.
  std::uint16_t flags = 0x0600;
  if (display_formulas) flags |= 0x0001;
  if (display_grid) flags |= 0x0002;
  if (display_headers) flags |= 0x0004;
  if (has_frozen_panes) flags |= 0x0008 | 0x0100;
  if (display_zero_values) flags |= 0x0010;
  (void)write_rec_header(BIFF_WINDOW2, 10);
  write_uint16(flags);
  write_uint16(top_visible_row);
  write_uint16(left_visible_row);
  write_uint32(0);
}

void Biff_file::write_pane()
{
  (void)write_rec_header(BIFF_PANE, 10);
  // The same two numbers serve twice, first as the size of the frozen part and then as the first
  // row and column beyond it. With 1 column and 2 rows frozen the fields are 1, 2, 2, 1: counted
  // from 0, row 2 and column 1 are the first that scroll.
  write_uint16(pane_left_most_column);
  write_uint16(pane_top_most_row);
  write_uint16(pane_top_most_row);
  write_uint16(pane_left_most_column);
  write_uint16(pane_active);
}

void Biff_file::freeze_pane(std::int16_t left_most_column, std::int16_t top_most_row)
{
  // Nothing is written yet: the pane is kept for the end-of-document records, so this may be
  // called at any time before closing, and the last call counts.
  has_frozen_panes = true;
  pane_left_most_column = static_cast<std::uint16_t>(left_most_column);
  pane_top_most_row = static_cast<std::uint16_t>(top_most_row);
  pane_active = 0;
}

void Biff_file::write_end_of_document_records()
{
  write_window1(0, 0, 20000, 10000, 0);
  write_window2(false, true, true, false, true, 0, 0, true, 0, 0, 0);
  write_pane();
  // Must come last, as read_record treats whatever follows the EOF record as outside the sheet.
  write_EOF_record();
}

bool Biff_file::body_in_file()
{
  if (at_eof) return false;
  const std::int64_t file_length = get_file_length();
  // A body may end exactly at the end of the file: a NUMBER header at offset 100 ends at 100 + 4 +
  // 15 = 119, which fits a file of 119 bytes. On failure the record turns into the end code, and
  // the cell readers return without touching the body.
  if (file_length < 0 || get_end(big_body_sizes) > static_cast<std::uint64_t>(file_length)) {
    at_eof = true;
    rec_code = BIFF_EOF;
    data_type = not_data;
    goto_EOF();
    return false;
  }
  return true;
}

void Biff_file::end_of_body()
{
  // Works from the header's position and length, not from how much was read, so a body read in
  // part, in full or not at all leads to the same next record.
  skip_to_record_following(*this);
}

void Biff_file::read_cell_attributes()
{
  std::uint8_t attributes[3];
  read_bytes(attributes, 3);
  // Only the low three bits count: 0x43 gives 3, CSS_justify_right. All three bytes are read so
  // that the stream stands at the value.
  alignment = static_cast<char>(attributes[2] & 0x07);
}

void Biff_file::read_integer_cell(bool expect_header)
{
  // read_record has already read the header and passes false; a caller passing true has it read
  // here. Its code is not compared with the cell kind, only its length.
  if (expect_header) read_rec_header();
  if (!body_in_file()) return;
  if (cell_length_fits("INTEGER", 9)) {
    row = read_sint16();
    col = read_sint16();
    read_cell_attributes();
    int_value = read_uint16();
    data_type = type_integer;
    // Called once row and col are set, since it widens the extent from them.
    Common_spreadsheet_file::read_integer_cell(false);
  }
  end_of_body();
}

void Biff_file::read_number_cell(bool expect_header)
{
  if (expect_header) read_rec_header();
  if (!body_in_file()) return;
  if (cell_length_fits("NUMBER", 15)) {
    row = read_sint16();
    col = read_sint16();
    read_cell_attributes();
    float_value = read_float_64();
    data_type = type_float;
    Common_spreadsheet_file::read_number_cell(false);
  }
  end_of_body();
}

void Biff_file::read_label_cell(bool expect_header)
{
  if (expect_header) read_rec_header();
  if (!body_in_file()) return;
  // The count of characters comes before them: the record holds them, with or without a
  // terminating zero byte.
  std::uint8_t declared = 0;
  // The count byte is at offset 7, after row, column and attributes, so a body needs 8 bytes to
  // hold it. It is read ahead because the length check depends on it, and the stream then returns
  // to the start of the body. A shorter body leaves the count at 0 and fails the check.
  if (get_length() >= 8) {
    const std::int64_t body = tell();
    seek(body + 7);
    declared = read_uint8();
    seek(body);
  }
  // A count of 3 allows a body of 11 bytes, or 12 with the terminating zero.
  if (cell_length_fits("LABEL", 8u + declared, 9u + declared)) {
    row = read_sint16();
    col = read_sint16();
    read_cell_attributes();
    read_uint8();
    // The count is one byte, so at most 255 characters arrive and the zero lands at index 255 at
    // the latest, inside the 257 bytes of str_value.
    read_bytes(str_value, declared);
    str_value[declared] = '\0';
    data_type = type_str;
    Common_spreadsheet_file::read_label_cell(false);
  }
  end_of_body();
}

std::uint16_t Biff_file::read_record()
{
  // Cleared for each record, or one bad cell would make read_next pass over the good ones after
  // it.
  cell_skipped = false;
  if (at_eof || refused) {
    at_eof = true;
    // Bytes after the EOF record are not part of the sheet: every later read reports the
    // end again, and the stream shows it too, so that loops on eof() end.
    rec_code = BIFF_EOF;
    data_type = not_data;
    goto_EOF();
    setstate(std::ios_base::eofbit);
    return rec_code;
  }
  const std::uint16_t code = read_rec_header();
  switch (at_eof ? BIFF_EOF : code) {
    case BIFF_INTEGER:
      read_integer_cell(false);
      break;
    case BIFF_NUMBER:
      read_number_cell(false);
      break;
    case BIFF_LABEL:
      read_label_cell(false);
      break;
    default:
      if (code == BIFF_EOF) at_eof = true;
      data_type = not_data;
      if (!at_eof) read_unknown_record_data();
      break;
  }
  // Returns the field and not `code`: a body that runs past the end of the file has changed the
  // field to the end code meanwhile.
  return rec_code;
}

Common_spreadsheet_file::Record_type Biff_file::classify(std::uint16_t code)
{
  switch (code) {
    case 521:
    case 1033:
    case 2057:
      return BOF_record;
    case 0:
    case 54:
    case 55:
    case 61:
    case 62:
    case 65:
    case 512:
      return formatting_record;
    case 6:
      return formula_cell_record;
    case 28:
      return comment_record;
    case 10:
      return EOF_record;
    case 29:
    case 35:
    case 60:
    case 64:
      return control_record;
    case 20:
    case 21:
    case 26:
    case 27:
    case 42:
    case 43:
    case 47:
    case 49:
    case 50:
      return printing_record;
    default:
      break;
  }
  if (code >= 30 && code <= 34) return formatting_record;
  // INTEGER, NUMBER and LABEL (2, 3 and 4) fall here, but so do codes such as 1 and 5, which
  // read_record skips as unknown. A data_cell_record therefore need not bring a value;
  // get_data_type tells whether it did.
  if ((code >= 1 && code <= 5) || code == 8 || (code >= 36 && code <= 41)) return data_cell_record;
  if ((code >= 11 && code <= 19) || (code >= 22 && code <= 25)) return control_record;
  return unknown_record;
}

Common_spreadsheet_file::Record_type Biff_file::read_next(Record_type filter_type)
{
  std::int64_t before = tell();
  for (;;) {
    const Record_type kind = classify(read_record());
    // The end is returned whatever the filter, so callers must test for it.
    if (kind == EOF_record) return kind;
    // A cell of the wrong length is no cell: reading goes on with the next record.
    if (!cell_skipped && (filter_type == any_record || kind == filter_type)) return kind;
    const std::int64_t after = tell();
    // Stops the loop when the stream no longer moves; the kind returned then may not match the
    // filter.
    if (after == before) return kind;
    before = after;
  }
}

bool Biff_file::read_BOF_record()
{
  const std::uint16_t code = read_rec_header();
  if (at_eof) return false;
  // The high byte gives a first version: 0x0209 means 3 and 0x0809 means 5. Any other value leaves
  // the default.
  switch (code >> 8) {
    case 0x00:
      version = 2;
      break;
    case 0x02:
      version = 3;
      break;
    case 0x04:
      version = 4;
      break;
    case 0x08:
      version = 5;
      break;
    default:
      break;
  }
  if (!body_in_file()) return false;
  if (code == BIFF_BOF && get_length() >= 2) {
    // Code 0x0809 is shared by versions 5 and 8, so the first word of the body decides between
    // them.
    const std::uint16_t vers = read_uint16();
    if (vers == 0x0600) version = 8;
    if (vers == 0x0500) version = 5;
  }
  // Whatever the body's size, reading goes on at the record that follows.
  end_of_body();
  return (code & 0xFF) == 0x09;
}

}  // namespace WREN
