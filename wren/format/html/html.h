#pragma once
// HTML written by object lifetime. An element writes its start tag (with its options) the
// first time it is needed and its end tag when it goes away; making a child element starts
// its parent, so tags always nest and close in order. Each tag stands on a line of its own
// (a line end before and after it); text written between tags goes straight to the
// document's stream. Texts and option values are written as they are, without escaping.
#include <cstdint>
#include <iosfwd>
#include <string>

namespace HTML {

// Line end of the documents the library writes.
extern const char* const line_end;

// The text with "&", "<" and ">" written as entities, so that a name taken from the user
// (a file name, say) goes into a page as text and never turns into markup.
std::string escaped(const std::string& text);

// ---- options (attributes) ---------------------------------------------------------------------

class Option_base {
 public:
  bool specified = false;  // write even an empty or zero value
  virtual ~Option_base() = default;
  // A leading blank and the attribute, or nothing.
  virtual void write(std::ostream& stream) const = 0;
};

class Option : public Option_base {
 public:
  std::string label;
  explicit Option(const char* label_) : label(label_) {}
  void write(std::ostream& stream) const override;  // " " + label + "="
};

// Written as label="value" when the value is not empty or the option is specified.
class String_option : public Option {
 public:
  std::string value;
  explicit String_option(const char* label_) : Option(label_) {}
  void write(std::ostream& stream) const override;
  void set(const std::string& new_value)
  {
    value = new_value;
    specified = true;
  }
};

class URI_option : public String_option {
 public:
  using String_option::String_option;
};

// Written when the colour's name is not empty; a colour with only an RGB code that was
// specified is written as "#" and six lower-case hexadecimal digits.
class Color_option : public String_option {
 public:
  uint32_t RGB_code = 0;
  using String_option::String_option;
  void write(std::ostream& stream) const override;
};

// Written as " label" when enabled.
class Bool_option : public Option_base {
 public:
  bool enabled = false;
  std::string label;
  explicit Bool_option(const char* label_) : label(label_) {}
  void write(std::ostream& stream) const override;
  void enable_() { enabled = true; }
  void disable_() { enabled = false; }
};

// Written as label=value (no quotes) when the value is not 0 or the option is specified.
class Int_option : public Option {
 public:
  int32_t value = 0;
  explicit Int_option(const char* label_) : Option(label_) {}
  void write(std::ostream& stream) const override;
  void set(int32_t new_value)
  {
    value = new_value;
    specified = true;
  }
};

class Uint_option : public Option {
 public:
  uint32_t value = 0;
  explicit Uint_option(const char* label_) : Option(label_) {}
  void write(std::ostream& stream) const override;
  void set(uint32_t new_value)
  {
    value = new_value;
    specified = true;
  }
};

// Written as label=LABEL-OF-VALUE when the value is not 0 or the option is specified; a
// value beyond the table is written as its number.
class Enum_option : public Option {
 public:
  const char* const* enum_value_labels;  // ends at a null label
  uint8_t value = 0;
  Enum_option(const char* label_, const char* const* labels) : Option(label_), enum_value_labels(labels) {}
  void write(std::ostream& stream) const override;
};

enum Align : uint8_t {
  LEFT,
  CENTER,
  RIGHT,
  JUSTIFY,
  BOTTOM,
  ABSBOTTOM,
  MIDDLE,
  TOP,
  BASELINE,
  ABSMIDDLE,
  TEXTTOP
};
enum Valign : uint8_t { V_TOP, V_MIDDLE, V_BOTTOM, V_BASELINE };
enum Dir : uint8_t { LTR, RTL };
enum Units : uint8_t { pixels, percent };
enum Scope : uint8_t { SCOPE_DEFAULT, SCOPE_ROW, SCOPE_COL, SCOPE_ROWGROUP, SCOPE_COLGROUP };

extern const char* const align_label_table[];
extern const char* const valign_label_table[];
extern const char* const dir_label_table[];
extern const char* const scope_label_table[];
extern const char* const M_Hx[];  // "H0" .. "H6"

class Align_option : public Enum_option {
 public:
  Align_option() : Enum_option("ALIGN", align_label_table) {}
  void set_align(Align align)
  {
    value = align;
    specified = true;
  }
};

class Valign_option : public Enum_option {
 public:
  Valign_option() : Enum_option("VALIGN", valign_label_table) {}
  void set_valign(Valign valign)
  {
    value = valign;
    specified = true;
  }
};

// The width, then "%" when it is in percent.
class Width_option {
 public:
  Uint_option width{"WIDTH"};
  Units width_units = pixels;
  virtual ~Width_option() = default;
  void write_width(std::ostream& stream) const;
  void set_width(uint32_t new_width, Units units = pixels)
  {
    width.set(new_width);
    width_units = units;
  }
};

class Height_option {
 public:
  Uint_option height{"HEIGHT"};
  Units height_units = pixels;
  virtual ~Height_option() = default;
  void write_height(std::ostream& stream) const;
  void set_height(uint32_t new_height, Units units = pixels)
  {
    height.set(new_height);
    height_units = units;
  }
};

// Height, then width.
class Dimension_options : public Height_option, public Width_option {
 public:
  void write_dimensions(std::ostream& stream) const;
};

class Core_attribute_options {
 public:
  String_option id{"ID"};
  String_option class_{"CLASS"};
  String_option style{"STYLE"};
  String_option title{"TITLE"};
  void write_core(std::ostream& stream) const;
};

class Event_options {
 public:
  String_option onclick{"onclick"};
  String_option ondblclick{"ondblclick"};
  String_option onkeypress{"onkeypress"};
  String_option onkeydown{"onkeydown"};
  String_option onkeyup{"onkeyup"};
  String_option onmousedown{"onmousedown"};
  String_option onmouseup{"onmouseup"};
  String_option onmouseover{"onmouseover"};
  String_option onmousemove{"onmousemove"};
  String_option onmouseout{"onmouseout"};
  String_option language{"language"};
  void write_events(std::ostream& stream) const;
};

class IL8N_options {
 public:
  String_option lang{"LANG"};
  Enum_option dir{"DIR", dir_label_table};
  void write_il8n(std::ostream& stream) const;
};

// Core options, event options, then lang and dir.
class Attribute_options : public Core_attribute_options, public Event_options, public IL8N_options {
 public:
  void write_attributes(std::ostream& stream) const;
};

struct Color {
  std::string name;  // such as "BLACK"
  uint32_t RGB_code;
};

// ---- elements ---------------------------------------------------------------------------------

class Arbitrary {
 public:
  explicit Arbitrary(std::ostream& document_) : document(&document_) {}
  std::ostream& get_document() const { return *document; }

 protected:
  std::ostream* document;  // not owned
};

class Element : public Arbitrary {
 public:
  // A top-level element.
  Element(const char* marker, std::ostream& document);
  // A child: takes the parent's stream and starts the parent at once.
  Element(const char* marker, Element& parent);
  Element(const Element&) = delete;
  Element& operator=(const Element&) = delete;

  // Starts the parent (when there is one), then this element.
  virtual void flush();
  // Writes the end tag (and the start tag first when it was never written).
  virtual ~Element();
  // The element's options inside its start tag; the base has none.
  virtual void options() {}
  // Line end, "<", marker, options, ">", line end; once.
  virtual void start();
  // flush(), then the end tag; the end tag is written once.
  virtual void end();
  void end(const char* element_marker);

  bool is_started() const { return started; }
  const std::string& get_marker() const { return marker; }

 protected:
  Element* parent_element;  // not owned
  std::string marker;
  bool started = false;
  bool ended = false;

  // For the destructors of elements with options: the start tag must be complete while
  // the options still exist.
  void close()
  {
    if (!ended) end();
  }
};

class Document : public Element {
 public:
  // With auto_HTML_XHTML the document starts now and ends when destroyed.
  Document(std::ostream& document, bool auto_HTML_XHTML);
  ~Document() override;

 protected:
  bool auto_HTML_XHTML;
};

class Body : public Element {
 public:
  URI_option background{"BACKGROUND"};
  Color_option bgcolor{"BGCOLOR"};
  Color_option text{"TEXT"};
  Color_option link{"LINK"};
  Color_option alink{"ALINK"};
  Color_option vlink{"VLINK"};

  explicit Body(Element& parent) : Element("BODY", parent) {}
  ~Body() override { close(); }
  void options() override;
  virtual void set_text(const Color& color);
  virtual void set_bgcolor(const Color& color);
  virtual void set_link(const Color& color);
  virtual void set_alink(const Color& color);
  virtual void set_vlink(const Color& color);
};

// A heading of level 0 to 6 ("H2"...).
class Hx : public Element, public Attribute_options, public Align_option {
 public:
  Hx(Element& parent, uint8_t level);
  ~Hx() override { close(); }
  void options() override;
};

class Font : public Element, public Attribute_options {
 public:
  Int_option size{"SIZE"};
  Uint_option point_size{"POINT-SIZE"};
  Color_option color{"COLOR"};
  String_option face{"FACE"};

  explicit Font(Element& parent) : Element("FONT", parent) {}
  ~Font() override { close(); }
  void options() override;
  void set_color(const std::string& name) { color.set(name); }
};

class Table : public Element, public Dimension_options, public Align_option {
 public:
  Uint_option border{"BORDER"};
  Uint_option cellspacing{"CELLSPACING"};
  Uint_option cellpadding{"CELLPADDING"};

  explicit Table(Element& parent) : Element("TABLE", parent) {}
  ~Table() override { close(); }
  void options() override;
  void set_border(uint32_t value) { border.set(value); }
  void set_cellpadding(uint32_t value) { cellpadding.set(value); }
  void set_cellspacing(uint32_t value) { cellspacing.set(value); }

  // Attributes, alignment, vertical alignment.
  class Table_element : public Element, public Attribute_options, public Align_option, public Valign_option {
   public:
    Table_element(const char* marker, Element& parent) : Element(marker, parent) {}
    ~Table_element() override { close(); }
    void options() override;
  };

  // Adds the background colour; char_ and charoff are kept but not written.
  class Ext_table_element : public Table_element {
   public:
    Color_option bgcolor{"BGCOLOR"};
    char char_ = 0;
    Uint_option charoff{"CHAROFF"};
    Ext_table_element(const char* marker, Element& parent) : Table_element(marker, parent) {}
    ~Ext_table_element() override { close(); }
    void options() override;
    void set_bgcolor(const Color& c);
  };

  class Table_element_block : public Ext_table_element, public Height_option {
   public:
    Bool_option nowrap{"NOWRAP"};
    Color_option bordercolor{"BORDERCOLOR"};
    Color_option bordercolordark{"BORDERCOLORDARK"};
    Color_option bordercolorlight{"BORDERCOLORLIGHT"};
    URI_option background{"BACKGROUND"};
    Table_element_block(const char* marker, Element& parent) : Ext_table_element(marker, parent) {}
    ~Table_element_block() override { close(); }
    void options() override;
    virtual void set_background(const std::string& URI) { background.set(URI); }
  };

  class Caption : public Table_element {
   public:
    explicit Caption(Element& parent) : Table_element("CAPTION", parent) {}
    ~Caption() override { close(); }
  };
  class Thead : public Ext_table_element {
   public:
    explicit Thead(Element& parent) : Ext_table_element("THEAD", parent) {}
    ~Thead() override { close(); }
  };
  class Tbody : public Ext_table_element {
   public:
    explicit Tbody(Element& parent) : Ext_table_element("TBODY", parent) {}
    ~Tbody() override { close(); }
  };
  class Tfoot : public Ext_table_element {
   public:
    explicit Tfoot(Element& parent) : Ext_table_element("TFOOT", parent) {}
    ~Tfoot() override { close(); }
  };

  class Colgroup : public Ext_table_element, public Width_option {
   public:
    Uint_option span{"SPAN"};
    explicit Colgroup(Element& parent, const char* marker = "COLGROUP") : Ext_table_element(marker, parent) {}
    ~Colgroup() override { close(); }
    void options() override;
  };
  class Col : public Colgroup {
   public:
    explicit Col(Element& parent) : Colgroup(parent, "COL") {}
    ~Col() override { close(); }
  };

  class Tr : public Table_element_block {
   public:
    explicit Tr(Element& parent) : Table_element_block("TR", parent) {}
    ~Tr() override { close(); }

    class Table_cell : public Table_element_block, public Width_option {
     public:
      Uint_option colspan{"COLSPAN"};
      Uint_option rowspan{"ROWSPAN"};
      String_option abbr{"ABBR"};
      String_option axis{"AXIS"};
      Enum_option scope{"SCOPE", scope_label_table};
      Table_cell(const char* marker, Element& parent) : Table_element_block(marker, parent) {}
      ~Table_cell() override { close(); }
      void options() override;
      void set_colspan(uint32_t value) { colspan.set(value); }
      void set_rowspan(uint32_t value) { rowspan.set(value); }
    };
    class Td : public Table_cell {
     public:
      explicit Td(Element& parent) : Table_cell("TD", parent) {}
      ~Td() override { close(); }
    };
    class Th : public Table_cell {
     public:
      explicit Th(Element& parent) : Table_cell("TH", parent) {}
      ~Th() override { close(); }
    };
  };
};

}  // namespace HTML
