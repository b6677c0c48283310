/*
 * Turns the compact layout records, and the argument lists of layouts made at run time, into
 * JIV_layout objects. The constructors hand the ID, help label, styles and activation key to the
 * base class and build the page and cell rectangle through one helper. Captions are copied from a
 * text or translated from a phrase number. Sizes that a record leaves out are filled in here, as
 * fixed numbers or from the caption's length.
 */
#include "wren/jiv/layout.h"

#include "wren/translator.h"

namespace {

// A null caption becomes an empty string, because building a std::string from a null pointer is
// undefined.
std::string text_of(const char* caption)
{
  return caption ? std::string(caption) : std::string();
}

std::string translation(std::int32_t caption_ID)
{
  return common_translate(caption_ID);
}

JIV_dimensions dims(std::int8_t page, std::int16_t row, std::int16_t col, std::int16_t rows,
                    std::int16_t cols)
{
  JIV_dimensions d;
  d.page = page;
  d.row = row;
  d.col = col;
  d.rows = rows;
  d.cols = cols;
  return d;
}

}  // namespace

std::int16_t JIV_caption_length(const std::string& text)
{
  int count = 0;
  // Bytes of the form 10xxxxxx continue a UTF-8 sequence, so counting the others counts
  // characters: "é" is the bytes C3 A9 and counts as 1.
  for (unsigned char c : text)
    if ((c & 0xC0) != 0x80) ++count;
  return static_cast<std::int16_t>(count > INT16_MAX ? INT16_MAX : count);
}

JIV_layout::JIV_layout(const JIV_static_layout& r)
    : JIV_properties(r.control_ID, r.help_label, r.styles, r.activate_key),
      dimensions(dims(r.page, r.row, r.col, r.rows, r.cols)),
      caption(text_of(r.caption))
{
}

// A dialog record has no page and no activation key, so both become 0.
JIV_layout::JIV_layout(const JIV_dialog_layout& r)
    : JIV_properties(r.control_ID, r.help_label, r.styles, 0),
      dimensions(dims(0, r.row, r.col, r.rows, r.cols)),
      caption(text_of(r.caption))
{
}

JIV_layout::JIV_layout(const JIV_static_one_row_layout& r)
    : JIV_properties(r.control_ID, r.help_label, r.styles, r.activate_key),
      dimensions(dims(r.page, r.row, r.col, 1, r.cols)),
      caption(text_of(r.caption))
{
}

JIV_layout::JIV_layout(const JIV_static_no_rows_cols_layout& r)
    : JIV_properties(r.control_ID, r.help_label, r.styles, r.activate_key), caption(text_of(r.caption))
{
  // Set in the body because dimensions is declared before caption and so is initialised first; an
  // initialiser would measure a caption that doesn't exist yet. "Depth" gives one row of 5
  // columns.
  dimensions = dims(r.page, r.row, r.col, 1, JIV_caption_length(caption));
}

JIV_layout::JIV_layout(const JIV_static_no_rows_cols_toggle_layout& r)
    : JIV_properties(r.control_ID, r.help_label, r.styles, r.activate_key), caption(text_of(r.caption))
{
  // Five columns are added to the caption's length, so "Depth" gets 10. A null caption gets 20,
  // but an empty one that isn't null gets 5.
  const std::int16_t cols = r.caption ? static_cast<std::int16_t>(JIV_caption_length(caption) + 5) : 20;
  dimensions = dims(r.page, r.row, r.col, 1, cols);
}

JIV_layout::JIV_layout(const JIV_static_edit_layout& r)
    : JIV_properties(r.control_ID, r.help_label, r.styles, r.activate_key),
      dimensions(dims(r.page, r.row, r.col, 1, r.cols))
{
}

JIV_layout::JIV_layout(const JIV_static_no_caption_layout& r)
    : JIV_properties(r.control_ID, r.help_label, r.styles, r.activate_key),
      dimensions(dims(r.page, r.row, r.col, r.rows, r.cols))
{
}

JIV_layout::JIV_layout(const JIV_static_no_rows_cols_caption_layout& r)
    : JIV_properties(r.control_ID, r.help_label, r.styles, r.activate_key),
      dimensions(dims(r.page, r.row, r.col, 1, 10))
{
}

JIV_layout::JIV_layout(const JIV_static_layout_translating& r)
    : JIV_properties(r.control_ID, r.help_label, r.styles, r.activate_key),
      dimensions(dims(r.page, r.row, r.col, r.rows, r.cols)),
      caption(translation(r.caption_ID))
{
}

JIV_layout::JIV_layout(const JIV_dialog_layout_translating& r)
    : JIV_properties(r.control_ID, r.help_label, r.styles, 0),
      dimensions(dims(0, r.row, r.col, r.rows, r.cols)),
      caption(translation(r.caption_ID))
{
}

JIV_layout::JIV_layout(const JIV_static_one_row_layout_translating& r)
    : JIV_properties(r.control_ID, r.help_label, r.styles, r.activate_key),
      dimensions(dims(r.page, r.row, r.col, 1, r.cols)),
      caption(translation(r.caption_ID))
{
}

JIV_layout::JIV_layout(const JIV_static_no_rows_cols_layout_translating& r)
    : JIV_properties(r.control_ID, r.help_label, r.styles, r.activate_key), caption(translation(r.caption_ID))
{
  dimensions = dims(r.page, r.row, r.col, 1, JIV_caption_length(caption));
}

JIV_layout::JIV_layout(const JIV_static_no_rows_cols_toggle_layout_translating& r)
    : JIV_properties(r.control_ID, r.help_label, r.styles, r.activate_key), caption(translation(r.caption_ID))
{
  // The width follows the translated text, so it can differ between languages. A phrase number
  // can't be null, hence no 20-column case here.
  dimensions = dims(r.page, r.row, r.col, 1, static_cast<std::int16_t>(JIV_caption_length(caption) + 5));
}

// A literal 0 as the caption selects this overload, being an integer; nullptr selects the text
// overload below and gives an empty caption.
JIV_layout::JIV_layout(std::int16_t id, std::int8_t page, std::int16_t row, std::int16_t col,
                       std::int16_t rows, std::int16_t cols, std::int32_t caption_ID, const char* help_label,
                       std::uint32_t styles, std::uint32_t activate_key)
    : JIV_properties(id, help_label, styles, activate_key),
      dimensions(dims(page, row, col, rows, cols)),
      caption(translation(caption_ID))
{
}

JIV_layout::JIV_layout(std::int16_t id, std::int8_t page, std::int16_t row, std::int16_t col,
                       std::int16_t rows, std::int16_t cols, const char* caption, const char* help_label,
                       std::uint32_t styles, std::uint32_t activate_key)
    : JIV_properties(id, help_label, styles, activate_key),
      dimensions(dims(page, row, col, rows, cols)),
      caption(text_of(caption))
{
}
