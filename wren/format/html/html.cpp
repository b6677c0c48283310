/*
 * Writes HTML tags to a stream as element objects are made and destroyed. Options collect their
 * values in memory, and an element's start() calls its options() once to put them inside the start
 * tag, so values set after that have no effect on the output. Creating a child flushes its
 * ancestors, outermost first, and each destructor writes the end tag through close(). Children
 * hold a plain pointer to their parent and use it when ending, so a parent must outlive them.
 */
#include "wren/format/html/html.h"

#include <cstdio>
#include <ostream>

namespace HTML {

// One pass over the input, so the "&" of an entity just added is not escaped again: "a<b&c"
// becomes "a&lt;b&amp;c".
std::string escaped(const std::string& text)
{
  std::string out;
  out.reserve(text.size());
  for (char c : text) {
    switch (c) {
      case '&':
        out += "&amp;";
        break;
      case '<':
        out += "&lt;";
        break;
      case '>':
        out += "&gt;";
        break;
      default:
        out += c;
    }
  }
  return out;
}

const char* const line_end = "\r\n";

// Indexed by the numeric value of Align, so both must keep the same order; the null ends the
// search in Enum_option::write.
const char* const align_label_table[] = {"LEFT",   "CENTER", "RIGHT",    "JUSTIFY",   "BOTTOM",  "ABSBOTTOM",
                                         "MIDDLE", "TOP",    "BASELINE", "ABSMIDDLE", "TEXTTOP", nullptr};
const char* const valign_label_table[] = {"TOP", "MIDDLE", "BOTTOM", "BASELINE", nullptr};
const char* const dir_label_table[] = {"LTR", "RTL", nullptr};
const char* const scope_label_table[] = {"DEFAULT", "ROW", "Col", "ROWGROUP", "Colgroup", nullptr};
const char* const M_Hx[] = {"H0", "H1", "H2", "H3", "H4", "H5", "H6", nullptr};

// ---- options ------------------------------------------------------------------------------

void Option::write(std::ostream& stream) const
{
  stream << ' ' << label << '=';
}

void String_option::write(std::ostream& stream) const
{
  if (!value.empty() || specified) stream << ' ' << label << "=\"" << value << '"';
}

// A name wins over the RGB code. With no name, a specified code of 0xFF is written as "#0000ff",
// and one of 0 as "#000000".
void Color_option::write(std::ostream& stream) const
{
  if (!value.empty()) {
    String_option::write(stream);
  } else if (specified) {
    char code[16];
    std::snprintf(code, sizeof code, "#%06x", static_cast<unsigned>(RGB_code));
    stream << ' ' << label << "=\"" << code << '"';
  }
}

void Bool_option::write(std::ostream& stream) const
{
  if (enabled) stream << ' ' << label;
}

void Int_option::write(std::ostream& stream) const
{
  if (value != 0 || specified) stream << ' ' << label << '=' << value;
}

void Uint_option::write(std::ostream& stream) const
{
  if (value != 0 || specified) stream << ' ' << label << '=' << value;
}

void Enum_option::write(std::ostream& stream) const
{
  // Value 0 is a real label, such as LEFT or LTR, so it is written only when specified;
  // set_align(LEFT) takes care of that.
  if (value == 0 && !specified) return;
  const char* text = nullptr;
  // Walking to the null instead of indexing keeps a value beyond the table from reading past its
  // end; an alignment of 11 gives ALIGN=11.
  for (unsigned i = 0; enum_value_labels && enum_value_labels[i]; ++i)
    if (i == value) {
      text = enum_value_labels[i];
      break;
    }
  stream << ' ' << label << '=';
  if (text)
    stream << text;
  else
    stream << static_cast<unsigned>(value);
}

namespace {
// Must match the condition in Uint_option::write, or a "%" could appear without its number.
bool writes_something(const Uint_option& option)
{
  return option.value != 0 || option.specified;
}
}  // namespace

void Width_option::write_width(std::ostream& stream) const
{
  width.write(stream);
  if (width_units == percent && writes_something(width)) stream << '%';
}

void Height_option::write_height(std::ostream& stream) const
{
  height.write(stream);
  if (height_units == percent && writes_something(height)) stream << '%';
}

void Dimension_options::write_dimensions(std::ostream& stream) const
{
  write_height(stream);
  write_width(stream);
}

void Core_attribute_options::write_core(std::ostream& stream) const
{
  id.write(stream);
  class_.write(stream);
  style.write(stream);
  title.write(stream);
}

void Event_options::write_events(std::ostream& stream) const
{
  for (const String_option* o : {&onclick, &ondblclick, &onkeypress, &onkeydown, &onkeyup, &onmousedown,
                                 &onmouseup, &onmouseover, &onmousemove, &onmouseout, &language})
    o->write(stream);
}

void IL8N_options::write_il8n(std::ostream& stream) const
{
  lang.write(stream);
  dir.write(stream);
}

void Attribute_options::write_attributes(std::ostream& stream) const
{
  write_core(stream);
  write_events(stream);
  write_il8n(stream);
}

// ---- elements -----------------------------------------------------------------------------

Element::Element(const char* marker_, std::ostream& document_)
    : Arbitrary(document_), parent_element(nullptr), marker(marker_)
{
}

// Flushing the parent here fixes its start tag, so the parent's options must be set before its
// first child is made.
Element::Element(const char* marker_, Element& parent)
    : Arbitrary(parent.get_document()), parent_element(&parent), marker(marker_)
{
  parent.flush();
}

// By now the derived parts are gone and options() would resolve to the empty base version. Derived
// destructors therefore call close() themselves, and the ended flag makes this call do nothing
// after them.
Element::~Element()
{
  close();
}

// Recurses up to the outermost element before writing; ancestors already started write nothing
// again.
void Element::flush()
{
  if (parent_element) parent_element->flush();
  start();
}

void Element::start()
{
  if (started) return;
  *document << line_end << '<' << marker;
  options();
  *document << '>' << line_end;
  started = true;
}

void Element::end()
{
  if (ended) return;
  flush();
  end(marker.c_str());
}

// Does not test ended itself; it sets the flag so that a later end() or close() adds no second
// tag.
void Element::end(const char* element_marker)
{
  flush();
  *document << line_end << "</" << element_marker << '>' << line_end;
  ended = true;
}

Document::Document(std::ostream& document_, bool auto_HTML_XHTML_)
    : Element("HTML", document_), auto_HTML_XHTML(auto_HTML_XHTML_)
{
  if (auto_HTML_XHTML) start();
}

// Closes with or without auto_HTML_XHTML, so even a document that had no children gets both tags.
Document::~Document()
{
  close();
}

void Body::options()
{
  background.write(*document);
  bgcolor.write(*document);
  text.write(*document);
  link.write(*document);
  alink.write(*document);
  vlink.write(*document);
}

namespace {
// Marking the option as specified lets a colour without a name be written from its code, even when
// that code is 0.
void set_color(Color_option& option, const Color& color)
{
  option.value = color.name;
  option.RGB_code = color.RGB_code;
  option.specified = true;
}
}  // namespace

void Body::set_text(const Color& color)
{
  set_color(text, color);
}
void Body::set_bgcolor(const Color& color)
{
  set_color(bgcolor, color);
}
void Body::set_link(const Color& color)
{
  set_color(link, color);
}
void Body::set_alink(const Color& color)
{
  set_color(alink, color);
}
void Body::set_vlink(const Color& color)
{
  set_color(vlink, color);
}

// Levels above 6 become "H6", which also keeps the index off the table's closing null.
Hx::Hx(Element& parent, uint8_t level) : Element(level <= 6 ? M_Hx[level] : "H6", parent) {}

void Hx::options()
{
  write_attributes(*document);
  Align_option::write(*document);
}

// Writes the core options, lang and dir one by one instead of calling write_attributes(), so event
// options set on a font are not written.
void Font::options()
{
  write_core(*document);
  lang.write(*document);
  dir.write(*document);
  size.write(*document);
  point_size.write(*document);
  color.write(*document);
  face.write(*document);
}

void Table::options()
{
  write_dimensions(*document);
  Align_option::write(*document);
  border.write(*document);
  cellspacing.write(*document);
  cellpadding.write(*document);
}

// Both alignment bases have a write(), so the calls must name the class to be unambiguous.
void Table::Table_element::options()
{
  write_attributes(*document);
  Align_option::write(*document);
  Valign_option::write(*document);
}

// Each level writes its base's options first and then its own; an override that skips the base
// call loses those attributes.
void Table::Ext_table_element::options()
{
  Table_element::options();
  bgcolor.write(*document);
}

void Table::Ext_table_element::set_bgcolor(const Color& c)
{
  set_color(bgcolor, c);
}

void Table::Table_element_block::options()
{
  Ext_table_element::options();
  write_height(*document);
  nowrap.write(*document);
  bordercolor.write(*document);
  bordercolordark.write(*document);
  bordercolorlight.write(*document);
  background.write(*document);
}

void Table::Colgroup::options()
{
  Ext_table_element::options();
  write_width(*document);
  span.write(*document);
}

// Width is added here because the block shared with rows writes only a height; set_width(50,
// percent) gives WIDTH=50%.
void Table::Tr::Table_cell::options()
{
  Table_element_block::options();
  write_width(*document);
  colspan.write(*document);
  rowspan.write(*document);
  abbr.write(*document);
  axis.write(*document);
  scope.write(*document);
}

}  // namespace HTML
