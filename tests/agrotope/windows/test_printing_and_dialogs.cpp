// Printing and preview rules: page counts with no empty last page, long lines wrapped
// rather than cut, the preview's navigation and indicator; and what the Options dialog and
// the About box decide.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "agrotope/cpp/options.h"
#include "agrotope/windows/options_dialog.h"
#include "agrotope/windows/printing.h"

namespace {

// One unit a byte that starts a character: a fixed-width font.
int characters(std::string_view text)
{
  // A UTF-8 byte of the form 10xxxxxx continues a character and is not counted: of the bytes C3 A9
  // in "é" only C3 adds one.
  int count = 0;
  for (char c : text) count += (static_cast<unsigned char>(c) & 0xC0) != 0x80;
  return count;
}

TEST(Printing, PagesHoldEveryRowAndNoEmptyLastPage)
{
  // Pages are rows divided by page size, rounded up: 50 rows fill one page, 51 need two. No rows
  // still make one page, and a page size of 0 gives one page instead of a division by zero.
  const struct {
    std::size_t rows;
    int per_page;
    int pages;
  } cases[] = {{0, 50, 1},   {1, 50, 1},   {49, 50, 1},   {50, 50, 1}, {51, 50, 2},
               {100, 50, 2}, {101, 50, 3}, {120, 1, 120}, {10, 0, 1}};
  for (const auto& c : cases)
    EXPECT_EQ(page_count(c.rows, c.per_page), c.pages) << c.rows << "/" << c.per_page;

  EXPECT_EQ(lines_per_page(600, 12), 50);
  EXPECT_EQ(lines_per_page(11, 12), 0);
  EXPECT_EQ(lines_per_page(600, 0), 0);
  // Pages count from 1 and end is one past the last row: page 3 starts at (3 - 1) * 50 = 100 and
  // stops at 120, not 150.
  const Row_range last = page_rows(3, 50, 120);
  EXPECT_EQ(last.first, 100u);
  EXPECT_EQ(last.end, 120u);
  const Row_range beyond = page_rows(4, 50, 120);
  EXPECT_EQ(beyond.first, beyond.end);
}

TEST(Printing, LongLinesWrapAtABlankOrInsideAWordAndLoseNothing)
{
  // The blank at a break goes into neither row, even when the width has room for it, as with 12. A
  // word is cut only when it is longer than a row, and width 0 still takes one character a row.
  const struct {
    std::string line;
    int width;
    std::vector<std::string> rows;
  } cases[] = {
      {"", 10, {""}},
      {"short", 10, {"short"}},
      {"hello world again", 11, {"hello world", "again"}},
      {"hello world again", 12, {"hello world", "again"}},
      {"abcdefghijkl", 5, {"abcde", "fghij", "kl"}},
      {"ab cdefghij", 5, {"ab", "cdefg", "hij"}},
      {"\xC3\xA9\xC3\xA9\xC3\xA9", 2, {"\xC3\xA9\xC3\xA9", "\xC3\xA9"}},  // never half an "é"
      {"abc", 0, {"a", "b", "c"}},
  };
  for (const auto& c : cases)
    EXPECT_EQ(wrap_line(c.line, c.width, characters), c.rows) << c.line << " / " << c.width;

  // A line of 400 characters (far past 255) prints whole over five rows of 80.
  std::string long_line;
  // The letters repeat every 26, which does not divide 80, so the five rows start with a, c, e, g
  // and i and a swapped or lost row would show.
  for (int i = 0; i < 400; ++i) long_line += static_cast<char>('a' + i % 26);
  const std::vector<std::string> rows = printed_rows({"first", long_line, "\tlast"}, 80, characters);
  ASSERT_EQ(rows.size(), 7u);
  std::string joined;
  for (std::size_t i = 1; i < 6; ++i) joined += rows[i];
  EXPECT_EQ(joined, long_line);
  EXPECT_EQ(rows[6], "        last");
  // Tab stops lie every 8 columns: "ab" is padded to column 8 and "c" to column 16.
  EXPECT_EQ(expand_tabs("ab\tc\t"), "ab      c       ");
}

TEST(PrintPreview, NavigationAndIndicator)
{
  Preview_pages five(5);
  EXPECT_EQ(five.indicator(), "Page 1");
  EXPECT_FALSE(five.previous_enabled());
  five.next();
  five.next();
  five.two_pages();
  EXPECT_EQ(five.indicator(), "Page 3 - 4");
  // With two pages shown a step still moves by one page, and it stops once the last page is the
  // second one shown.
  five.next();
  EXPECT_EQ(five.indicator(), "Page 4 - 5");
  EXPECT_FALSE(five.next_enabled());
  five.next();
  EXPECT_EQ(five.indicator(), "Page 4 - 5");
  five.one_page();
  five.next();
  EXPECT_EQ(five.indicator(), "Page 5");
  // Two pages on the last page show it with the one before.
  five.two_pages();
  EXPECT_EQ(five.indicator(), "Page 4 - 5");
  five.previous();
  EXPECT_EQ(five.indicator(), "Page 3 - 4");

  Preview_pages one(1);
  one.two_pages();
  EXPECT_TRUE(one.two_shown());
  EXPECT_EQ(one.second_page(), 0);  // blank
  EXPECT_EQ(one.indicator(), "Page 1");
  EXPECT_FALSE(one.next_enabled());

  EXPECT_TRUE(two_pages_enabled(850, 1100));
  EXPECT_TRUE(two_pages_enabled(1000, 1000));
  EXPECT_FALSE(two_pages_enabled(1100, 850));  // landscape paper
}

TEST(OptionsDialog, TheLanguageChosenAndWhenTheRestartMessageShows)
{
  Agrotope_option_data options;
  options.language = "en";
  EXPECT_EQ(language_entry_for("en"), 0);
  EXPECT_EQ(language_entry_for("FR"), 1);
  EXPECT_EQ(language_entry_for("de"), -1);
  // The code before the blank is stored, and the result tells whether the language changed, so
  // choosing the same entry again gives false.
  EXPECT_TRUE(choose_language(options, "fr Francais"));
  EXPECT_EQ(options.language, "fr");
  EXPECT_FALSE(choose_language(options, "fr Francais"));
  EXPECT_EQ(language_code_of("ca Catalan"), "ca");
  EXPECT_EQ(language_code_of(""), "");
}

TEST(AboutBox, LineOfProductReleaseAndVersion)
{
  EXPECT_EQ(about_line("for Linux, release 2026"), "agdesk for Linux, release 2026 1.0");
  // The text between the name and the version is cut to 127 characters; with an empty text the two
  // blanks around it remain, hence the double blank in the expected length.
  EXPECT_EQ(about_line(std::string(300, 'r')).size(), std::string("agdesk  1.0").size() + 127);
}

}  // namespace
