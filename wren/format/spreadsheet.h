#pragma once
// Spreadsheet files written cell by cell, like a stream (a value, the next value to its
// right, a line end) or at explicit cells, and read record by record with the value of
// the cell last read kept in the object. Biff_file is the one form: a worksheet in BIFF
// records (".xls"), as the analyses write their result tables and as the simulation
// model's output spreadsheets are read back.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "wren/format/oldbinrec/old_binary_record_file.h"

namespace WREN {

enum data_types { not_data = 0, type_str = 1, type_date = 2, type_integer = 3, type_float = 4 };

enum CSS_justifications {
  CSS_justify_general = 0,
  CSS_justify_left = 1,
  CSS_justify_center = 2,
  CSS_justify_right = 3,
  CSS_justify_fill = 4
};

class Common_spreadsheet_file : public Old_binary_record_file {
 public:
  enum Record_type {
    unknown_record = 0,
    BOF_record = 1,
    formatting_record = 2,
    data_cell_record = 3,
    formula_cell_record = 4,
    comment_record = 5,
    control_record = 6,
    printing_record = 7,
    EOF_record = 8,
    any_record = 9
  };
  static constexpr int max_columns_with_width = 100;
  // Size of a buffer that always holds cell_text_string's text.
  static constexpr std::size_t cell_text_buffer_size = 512;

 protected:
  std::uint8_t column_widths[max_columns_with_width];
  std::int16_t max_col = 0;
  std::int16_t max_row = 0;
  std::int16_t row = 0;
  std::int16_t col = 0;
  data_types data_type = not_data;
  char str_value[257] = {};
  std::uint16_t int_value = 0;  // an INTEGER cell holds an unsigned 16-bit number
  double float_value = 0.0;
  std::int16_t precision = 2;
  char alignment = CSS_justify_general;
  bool for_writing = false;

 public:
  // A file to read; the file is opened read-only and never created or changed.
  explicit Common_spreadsheet_file(const char* filename);
  // A file to write, replacing any file of that name once it is complete; the stream
  // writers start at `first_row`, `first_col`. The sheets the suite writes are its runs'
  // own outputs: an old sheet is replaced whoever made it, by a file of the running user's.
  Common_spreadsheet_file(const char* filename, std::int16_t first_row, std::int16_t rows,
                          std::int16_t first_col, std::int16_t cols);
  ~Common_spreadsheet_file() override = default;

  virtual void update_extent(std::int16_t column, std::int16_t at_row);
  virtual void write_dimensions(std::int16_t first_row, std::int16_t rows, std::int16_t first_col,
                                std::int16_t cols) = 0;
  virtual void initialize();
  virtual void write_integer_cell(std::int16_t column, std::int16_t at_row, std::int32_t value);
  virtual void write_number_cell(std::int16_t column, std::int16_t at_row, double value,
                                 std::uint8_t decimals);
  virtual void write_label_cell(std::int16_t column, std::int16_t at_row, std::uint8_t cell_alignment,
                                const std::string& text);
  virtual void write_col_width(std::int16_t from_col, std::int16_t to_col,
                               std::uint8_t col_width_in_chars) = 0;
  virtual void freeze_pane(std::int16_t left_most_column, std::int16_t top_most_row);
  virtual void read_number_cell(bool expect_header);
  virtual void read_integer_cell(bool expect_header);
  virtual void read_label_cell(bool expect_header);
  virtual Record_type read_next(Record_type filter_type) = 0;

  // Stream writers: the cell at the current cell, then one column to the right.
  void write_integer(std::int32_t value);
  void write_real(double value, std::int16_t width, std::uint8_t decimals);
  void write_string(std::uint8_t cell_alignment, const std::string& text);
  // Column 0 of the next row.
  void endl();

  // Back to the start of the file for reading again.
  void reset();

  // The cell last read as text in the width of its column (8 beyond column 99).
  char* cell_text_string(char* buffer, std::size_t buffer_size = cell_text_buffer_size) const;

  std::int16_t get_max_row() const { return max_row; }
  std::int16_t get_max_col() const { return max_col; }
  std::int16_t get_row() const { return row; }
  std::int16_t get_col() const { return col; }
  data_types get_data_type() const { return data_type; }
  const char* get_str_value() const { return str_value; }
  std::uint16_t get_int_value() const { return int_value; }
  double get_float_value() const { return float_value; }
  char get_alignment() const { return alignment; }
  void set_precision(std::int16_t decimals) { precision = decimals; }
};

class Biff_file : public Common_spreadsheet_file {
 protected:
  std::uint8_t version = 4;
  bool has_frozen_panes = false;
  std::uint16_t pane_left_most_column = 0;
  std::uint16_t pane_top_most_row = 0;
  std::uint16_t pane_active = 0;

 public:
  static constexpr std::uint16_t BIFF_BOF = 2057;
  static constexpr std::uint16_t BIFF_EOF = 10;
  static constexpr std::uint16_t BIFF_INTEGER = 2;
  static constexpr std::uint16_t BIFF_NUMBER = 3;
  static constexpr std::uint16_t BIFF_LABEL = 4;
  static constexpr std::uint16_t BIFF_DIMENSIONS = 512;
  static constexpr std::uint16_t BIFF_WINDOW1 = 61;
  static constexpr std::uint16_t BIFF_WINDOW2 = 62;
  static constexpr std::uint16_t BIFF_PANE = 65;

  // A file to read: reads its first record (read_BOF_record). A file that cannot be opened,
  // or whose first record is not a BOF record (a compound document, as ".xls" files of
  // newer versions are), is refused: it reads as ended at once, and get_problems says why.
  explicit Biff_file(const char* filename);
  // A file to write: writes the BOF and DIMENSIONS records.
  Biff_file(const char* filename, std::int16_t first_row, std::int16_t rows, std::int16_t first_col,
            std::int16_t cols);
  // A file being written gets its end-of-document records and replaces the old file (as
  // close_document); a file being read is left unchanged.
  ~Biff_file() override;

  // Writes the end-of-document records and closes the file; true when the whole document
  // reached the disk and replaced any old file. Writing after this does nothing.
  [[nodiscard]] bool close_document();
  // Why the document was not written, said of its file as "it": the system's reason ("No
  // space left on device"), or what kept it from its file ("cannot replace it: Is a
  // directory"); empty while nothing failed, and when the system gave no reason.
  const std::string& get_write_problem() const { return write_problem; }

  std::uint16_t get_BOF_code() const override { return BIFF_BOF; }
  std::uint16_t get_EOF_code() const override { return BIFF_EOF; }

  void write_dimensions(std::int16_t first_row, std::int16_t rows, std::int16_t first_col,
                        std::int16_t cols) override;
  void initialize() override {}
  // An INTEGER cell for 0 to 65535, the numbers it holds; a NUMBER cell for any other.
  void write_integer_cell(std::int16_t column, std::int16_t at_row, std::int32_t value) override;
  void write_number_cell(std::int16_t column, std::int16_t at_row, double value,
                         std::uint8_t decimals) override;
  // A text longer than 255 characters is cut to 255, the most a label's length byte holds.
  void write_label_cell(std::int16_t column, std::int16_t at_row, std::uint8_t cell_alignment,
                        const std::string& text) override;
  void write_col_width(std::int16_t from_col, std::int16_t to_col, std::uint8_t col_width_in_chars) override
  {
  }
  void freeze_pane(std::int16_t left_most_column, std::int16_t top_most_row) override;
  void read_number_cell(bool expect_header) override;
  void read_integer_cell(bool expect_header) override;
  void read_label_cell(bool expect_header) override;
  Record_type read_next(Record_type filter_type) override;

  virtual void write_end_of_document_records();
  virtual void write_BOF_record();
  virtual void write_EOF_record();
  virtual void write_cell_attributes(std::uint8_t attribute_0, std::uint8_t attribute_1,
                                     std::uint8_t attribute_2);
  virtual void write_pane();
  virtual void write_window1(std::int16_t horizontal_pos, std::int16_t vertical_pos, std::int16_t width,
                             std::int16_t height, std::uint8_t hidden);
  virtual void write_window2(bool display_formulas, bool display_grid, bool display_headers, bool unused_flag,
                             bool display_zero_values, std::uint16_t top_visible_row,
                             std::uint16_t left_visible_row, bool use_default_gridline_color,
                             std::uint8_t grid_R, std::uint8_t grid_G, std::uint8_t grid_B);
  // Reads the first record; true when it is a BOF record (its code's low byte is 9).
  virtual bool read_BOF_record();
  virtual void read_cell_attributes();

  // Reads the next record and returns its code (10 at the end of the file).
  std::uint16_t read_record();
  // The class of a record code.
  static Record_type classify(std::uint16_t code);

  std::uint8_t get_version() const { return version; }

  // What was wrong with a file being read, each naming the file (and the record's offset):
  // a refused file, cell records whose length does not fit their kind (those are skipped).
  // At most most_problems are kept; problem_count counts them all.
  static constexpr std::size_t most_problems = 100;
  const std::vector<std::string>& get_problems() const { return problems; }
  std::size_t problem_count() const { return problems_found; }

 private:
  bool document_closed = false;
  bool refused = false;
  bool cell_skipped = false;  // the record last read was a cell of the wrong length
  std::vector<std::string> problems;
  std::size_t problems_found = 0;
  std::string write_problem;
  void add_problem(const std::string& what);
  // Skips the current cell record, reported, when its length is not `expected` (nor
  // `alternative`, when given).
  bool cell_length_fits(const char* kind, std::uint32_t expected, std::uint32_t alternative = 0);
  // Checks that the current record's body lies within the file; otherwise the file counts
  // as ended.
  bool body_in_file();
  void end_of_body();
};

}  // namespace WREN
