#pragma once
// Layout records: what every control and dialog of the window control library is built
// from. An editor declares one static record per control and per dialog in one of thirteen
// compact forms that leave out what the control does not need; right before a control's
// constructor a JIV_layout is made from the record on the spot, and the control copies what
// it keeps.
//
// A caption is either a text or a phrase number translated when the layout is made; a
// missing phrase reads "???", and controls that find a caption beginning with "?" keep their
// template's text. Widths derived from a caption count its characters (UTF-8 sequences
// count once).
//
// The style bits mean what the control class that reads them says: 1 read-only edit,
// 8 a date that may be empty, 0x10 help button, 0x100 no validity light, 0x1000 without
// 0x8000 no clear button, 0x2000 label and units, 0x10000 the form's show and hide rules
// after each update, 0x20000000 keep the full path, 0x40000000 toggle-path button; the
// list box adds them to its window style and the status button picks its pictures by them.
#include <cstdint>
#include <string>

// The compact record forms. Field order is the order of the initialisers in the editors'
// tables.
struct JIV_static_layout {
  std::int16_t control_ID;
  std::int8_t page;
  std::int16_t row, col, rows, cols;
  const char* caption;
  const char* help_label;
  std::uint32_t styles;
  std::uint32_t activate_key;
};
struct JIV_dialog_layout {
  std::int16_t control_ID;
  std::int16_t row, col, rows, cols;
  const char* caption;
  const char* help_label;
  std::uint32_t styles;
};
struct JIV_static_one_row_layout {
  std::int16_t control_ID;
  std::int8_t page;
  std::int16_t row, col, cols;
  const char* caption;
  const char* help_label;
  std::uint32_t styles;
  std::uint32_t activate_key;
};
struct JIV_static_no_rows_cols_layout {
  std::int16_t control_ID;
  std::int8_t page;
  std::int16_t row, col;
  const char* caption;
  const char* help_label;
  std::uint32_t styles;
  std::uint32_t activate_key;
};
struct JIV_static_no_rows_cols_toggle_layout {
  std::int16_t control_ID;
  std::int8_t page;
  std::int16_t row, col;
  const char* caption;
  const char* help_label;
  std::uint32_t styles;
  std::uint32_t activate_key;
};
struct JIV_static_edit_layout {
  std::int16_t control_ID;
  std::int8_t page;
  std::int16_t row, col, cols;
  const char* help_label;
  std::uint32_t styles;
  std::uint32_t activate_key;
};
struct JIV_static_no_caption_layout {
  std::int16_t control_ID;
  std::int8_t page;
  std::int16_t row, col, rows, cols;
  const char* help_label;
  std::uint32_t styles;
  std::uint32_t activate_key;
};
struct JIV_static_no_rows_cols_caption_layout {
  std::int16_t control_ID;
  std::int8_t page;
  std::int16_t row, col;
  const char* help_label;
  std::uint32_t styles;
  std::uint32_t activate_key;
};
struct JIV_static_layout_translating {
  std::int16_t control_ID;
  std::int8_t page;
  std::int16_t row, col, rows, cols;
  std::int32_t caption_ID;
  const char* help_label;
  std::uint32_t styles;
  std::uint32_t activate_key;
};
struct JIV_dialog_layout_translating {
  std::int16_t control_ID;
  std::int16_t row, col, rows, cols;
  std::int32_t caption_ID;
  const char* help_label;
  std::uint32_t styles;
};
struct JIV_static_one_row_layout_translating {
  std::int16_t control_ID;
  std::int8_t page;
  std::int16_t row, col, cols;
  std::int32_t caption_ID;
  const char* help_label;
  std::uint32_t styles;
  std::uint32_t activate_key;
};
struct JIV_static_no_rows_cols_layout_translating {
  std::int16_t control_ID;
  std::int8_t page;
  std::int16_t row, col;
  std::int32_t caption_ID;
  const char* help_label;
  std::uint32_t styles;
  std::uint32_t activate_key;
};
struct JIV_static_no_rows_cols_toggle_layout_translating {
  std::int16_t control_ID;
  std::int8_t page;
  std::int16_t row, col;
  std::int32_t caption_ID;
  const char* help_label;
  std::uint32_t styles;
  std::uint32_t activate_key;
};

class JIV_properties {
 public:
  JIV_properties(std::int16_t control_ID, const char* help_label, std::uint32_t styles,
                 std::uint32_t activate_key)
      : control_ID(control_ID), help_label(help_label), styles(styles), activate_key(activate_key)
  {
  }
  virtual ~JIV_properties() = default;
  virtual std::uint32_t get_styles() const { return styles; }
  virtual std::uint32_t get_activate_key() const { return activate_key; }
  virtual std::int16_t get_control_ID() const { return control_ID; }

  std::int16_t control_ID;
  const char* help_label;  // the record's text, not owned; may be null
  std::uint32_t styles;
  std::uint32_t activate_key;  // kept with the layout; nothing acts on it
};

struct JIV_dimensions {
  std::int8_t page = 0;  // 0 every page, n only page n, -n every page but n
  std::int16_t row = 0, col = 0, rows = 0, cols = 0;
};

class JIV_layout : public JIV_properties {
 public:
  JIV_layout(const JIV_static_layout& r);
  JIV_layout(const JIV_dialog_layout& r);
  JIV_layout(const JIV_static_one_row_layout& r);
  JIV_layout(const JIV_static_no_rows_cols_layout& r);
  JIV_layout(const JIV_static_no_rows_cols_toggle_layout& r);
  JIV_layout(const JIV_static_edit_layout& r);
  JIV_layout(const JIV_static_no_caption_layout& r);
  JIV_layout(const JIV_static_no_rows_cols_caption_layout& r);
  JIV_layout(const JIV_static_layout_translating& r);
  JIV_layout(const JIV_dialog_layout_translating& r);
  JIV_layout(const JIV_static_one_row_layout_translating& r);
  JIV_layout(const JIV_static_no_rows_cols_layout_translating& r);
  JIV_layout(const JIV_static_no_rows_cols_toggle_layout_translating& r);
  // Layouts made at run time (numbered rows of like controls, the day buttons of a date
  // requestor): the caption is the translation of the phrase number...
  JIV_layout(std::int16_t id, std::int8_t page, std::int16_t row, std::int16_t col, std::int16_t rows,
             std::int16_t cols, std::int32_t caption_ID, const char* help_label, std::uint32_t styles,
             std::uint32_t activate_key);
  // ...or the text itself (empty when null).
  JIV_layout(std::int16_t id, std::int8_t page, std::int16_t row, std::int16_t col, std::int16_t rows,
             std::int16_t cols, const char* caption, const char* help_label, std::uint32_t styles,
             std::uint32_t activate_key);

  JIV_dimensions dimensions;
  std::string caption;
};

// The number of characters of a text (UTF-8 sequences count once).
std::int16_t JIV_caption_length(const std::string& text);
