/*
 * Checks the markup that element objects write to a stream. An element writes its start tag when
 * it is flushed or when a child is built on it, and its end tag on end() or at the latest when it
 * is destroyed, so the nesting of C++ blocks becomes the nesting of tags. For that reason the
 * stream is compared only after the block holding the elements has closed.
 */
#include "wren/format/html/html.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>

namespace {

// Lets expected texts use plain newlines and turns each into the CR LF that the elements write.
// Text that already holds CR LF would get a second CR.
std::string crlf(std::string text)
{
  std::string out;
  for (char c : text) {
    if (c == '\n') out += '\r';
    out += c;
  }
  return out;
}

TEST(Html, DocumentWithBodyAndFontClosesInOrder)
{
  std::ostringstream out;
  {
    HTML::Document doc(out, true);
    HTML::Body body(doc);
    // The order of the calls does not matter: BGCOLOR is written before TEXT although it is set
    // after it.
    body.set_text({"BLACK", 0});
    body.set_bgcolor({"WHITE", 0xffffff});
    HTML::Font font(body);
    font.set_color("GREEN");
    // Text goes straight to the stream, so without this flush "word" would come before the start
    // tag.
    font.flush();
    out << "word";
  }
  EXPECT_EQ(out.str(), crlf("\n<HTML>\n"
                            "\n<BODY BGCOLOR=\"WHITE\" TEXT=\"BLACK\">\n"
                            "\n<FONT COLOR=\"GREEN\">\n"
                            "word"
                            "\n</FONT>\n"
                            "\n</BODY>\n"
                            "\n</HTML>\n"));
}

TEST(Html, SmallTableGolden)
{
  std::ostringstream out;
  {
    HTML::Document doc(out, true);
    HTML::Table table(doc);
    table.set_border(5);
    {
      // The block ends the cell and then the row. Without it both would still be open when the
      // next row starts.
      HTML::Table::Tr row(table);
      HTML::Table::Tr::Th head(row);
      head.flush();
      out << "Variable";
    }
    HTML::Table::Tr row(table);
    HTML::Table::Tr::Td cell(row);
    // Gives "WIDTH=50%"; without the unit the number stands alone, as for pixels.
    cell.set_width(50, HTML::percent);
    cell.set_colspan(2);
    cell.flush();
    out << "5";
  }
  EXPECT_EQ(out.str(), crlf("\n<HTML>\n"
                            "\n<TABLE BORDER=5>\n"
                            "\n<TR>\n"
                            "\n<TH>\n"
                            "Variable"
                            "\n</TH>\n"
                            "\n</TR>\n"
                            "\n<TR>\n"
                            "\n<TD WIDTH=50% COLSPAN=2>\n"
                            "5"
                            "\n</TD>\n"
                            "\n</TR>\n"
                            "\n</TABLE>\n"
                            "\n</HTML>\n"));
}

TEST(Html, ChildStartsParentAndUnstartedElementStillGetsStartTag)
{
  std::ostringstream out;
  {
    HTML::Element top("DIV", out);
    EXPECT_FALSE(top.is_started());
    // Building the child is enough to start the parent, while the child itself waits. It is never
    // flushed, so its start tag is written only when it ends.
    HTML::Hx heading(top, 2);
    EXPECT_TRUE(top.is_started());
    EXPECT_FALSE(heading.is_started());
  }
  EXPECT_EQ(out.str(), crlf("\n<DIV>\n\n<H2>\n\n</H2>\n\n</DIV>\n"));
}

TEST(Html, EndTagWrittenOnceWhenEndedEarly)
{
  std::ostringstream out;
  {
    HTML::Document doc(out, true);
    HTML::Table table(doc);
    table.end();
    // Neither this second call nor the destructor writes another end tag.
    table.end();
  }
  EXPECT_EQ(out.str(), crlf("\n<HTML>\n\n<TABLE>\n\n</TABLE>\n\n</HTML>\n"));
}

TEST(Html, OptionsWriteOnlyWhenSetOrSpecified)
{
  struct Case {
    const char* name;
    // Applied to a fresh cell before its flush, since options set after the start tag is written
    // could no longer appear in it.
    void (*setup)(HTML::Table::Tr::Td&);
    const char* expected;
  };
  const Case cases[] = {
      {"nothing set", [](HTML::Table::Tr::Td&) {}, ""},
      {"empty string not specified", [](HTML::Table::Tr::Td& c) { c.abbr.value = ""; }, ""},
      {"empty string specified", [](HTML::Table::Tr::Td& c) { c.abbr.set(""); }, " ABBR=\"\""},
      {"zero uint specified", [](HTML::Table::Tr::Td& c) { c.set_rowspan(0); }, " ROWSPAN=0"},
      {"width in pixels", [](HTML::Table::Tr::Td& c) { c.set_width(50); }, " WIDTH=50"},
      {"align and valign",
       [](HTML::Table::Tr::Td& c) {
         c.set_align(HTML::RIGHT);
         c.set_valign(HTML::V_BOTTOM);
       },
       " ALIGN=RIGHT VALIGN=BOTTOM"},
      {"nowrap and id",
       [](HTML::Table::Tr::Td& c) {
         // The attributes have a fixed order here too: ID is written before NOWRAP although it is
         // set last.
         c.nowrap.enable_();
         c.id.set("x");
       },
       " ID=\"x\" NOWRAP"},
      {"colour by code only",
       [](HTML::Table::Tr::Td& c) {
         // Without a name the colour is written as "#" and six hex digits. Filling the field
         // directly does not mark it as specified, so the next line does.
         c.bgcolor.RGB_code = 0x00ff80;
         c.bgcolor.specified = true;
       },
       " BGCOLOR=\"#00ff80\""},
      {"scope beyond table", [](HTML::Table::Tr::Td& c) { c.scope.value = 9; }, " SCOPE=9"},
  };
  for (const Case& k : cases) {
    std::ostringstream out;
    {
      HTML::Element top("T", out);
      HTML::Table::Tr row(top);
      HTML::Table::Tr::Td cell(row);
      k.setup(cell);
      cell.flush();
    }
    const std::string text = out.str();
    // The closing bracket belongs to the expected text, so an option written without being asked
    // for makes the case fail.
    const std::string expected = std::string("<TD") + k.expected + ">";
    EXPECT_NE(text.find(expected), std::string::npos) << k.name << ": " << text;
  }
}

TEST(Html, IntOptionWritesZeroOnlyWhenSpecified)
{
  std::ostringstream out;
  HTML::Int_option size("SIZE");
  // Zero is also the value of an option never set; only set() marks it as specified and gets it
  // written.
  size.write(out);
  EXPECT_EQ(out.str(), "");
  size.set(0);
  size.write(out);
  EXPECT_EQ(out.str(), " SIZE=0");
}

}  // namespace
