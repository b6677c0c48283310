/*
 * Works out printed pages with plain arithmetic and a caller's text measure, without touching a
 * printer or window. Lines of text have their tabs expanded, are wrapped into rows, and the rows
 * are then counted and sliced into pages. The preview class keeps its own pair of page numbers and
 * moves them within the last page it was given.
 */
#include "agrotope/windows/printing.h"

#include <algorithm>
#include <cstdio>

int lines_per_page(int page_height, int line_height)
{
  if (page_height <= 0 || line_height <= 0) return 0;
  return page_height / line_height;
}

int page_count(std::size_t rows, int per_page)
{
  if (per_page < 1 || rows == 0) return 1;
  // Rounds up: 101 rows at 50 a page give 150 / 50 = 3 pages, 100 rows give 149 / 50 = 2.
  const std::size_t pages =
      (rows + static_cast<std::size_t>(per_page) - 1) / static_cast<std::size_t>(per_page);
  return static_cast<int>(std::min<std::size_t>(pages, 1000000));
}

Row_range page_rows(int page, int per_page, std::size_t rows)
{
  if (page < 1 || per_page < 1) return {};
  // Both ends are clamped to `rows`, so a page past the end gives an empty range.
  const std::size_t first =
      std::min(rows, static_cast<std::size_t>(page - 1) * static_cast<std::size_t>(per_page));
  return {first, std::min(rows, first + static_cast<std::size_t>(per_page))};
}

std::string expand_tabs(std::string_view line, std::size_t tab_width)
{
  std::string result;
  std::size_t column = 0;
  for (char c : line) {
    if (c == '\t' && tab_width > 0) {
      // From column 3 with width 8 a tab adds 5 blanks; from column 8 it adds a full 8.
      const std::size_t spaces = tab_width - column % tab_width;
      result.append(spaces, ' ');
      column += spaces;
    } else {
      result += c;
      // A UTF-8 continuation byte adds no column.
      if ((static_cast<unsigned char>(c) & 0xC0) != 0x80) ++column;
    }
  }
  return result;
}

namespace {

bool starts_character(std::string_view text, std::size_t at)
{
  // The end of the text counts as a boundary, which stops the loop in first_character_end.
  return at >= text.size() || (static_cast<unsigned char>(text[at]) & 0xC0) != 0x80;
}

// The end of the first character of `text`.
std::size_t first_character_end(std::string_view text)
{
  std::size_t end = 1;
  while (!starts_character(text, end)) ++end;
  return end;
}

}  // namespace

std::vector<std::string> wrap_line(std::string_view line, int width, const Text_width& text_width)
{
  std::vector<std::string> rows;
  while (!line.empty()) {
    if (text_width(line) <= width) {
      rows.emplace_back(line);
      return rows;
    }
    // The longest prefix that fits, ending on a character's end; at least one character.
    std::size_t fits = first_character_end(line);
    for (std::size_t end = fits + 1; end <= line.size(); ++end) {
      if (!starts_character(line, end)) continue;
      if (text_width(line.substr(0, end)) > width) break;
      fits = end;
    }
    if (fits >= line.size()) {  // a measure that grows with the text never gets here
      rows.emplace_back(line);
      return rows;
    }
    std::size_t cut = fits;
    std::size_t next = fits;
    if (line[fits] != ' ') {
      // With one unit per character, "abc def" at width 5 has fits = 5 and a blank at 3: the row
      // is "abc" and "def" remains. A blank at position 0 is not used, since the row would be
      // empty.
      const std::size_t blank = line.substr(0, fits).find_last_of(' ');
      if (blank != std::string_view::npos && blank > 0) {
        cut = blank;
        next = blank + 1;
      }
    } else {
      next = fits + 1;
    }
    rows.emplace_back(line.substr(0, cut));
    line.remove_prefix(next);
  }
  if (rows.empty()) rows.emplace_back();
  return rows;
}

std::vector<std::string> printed_rows(const std::vector<std::string>& lines, int width,
                                      const Text_width& text_width)
{
  std::vector<std::string> rows;
  for (const std::string& line : lines)
    for (std::string& row : wrap_line(expand_tabs(line), width, text_width)) rows.push_back(std::move(row));
  return rows;
}

bool two_pages_enabled(int page_width, int page_height)
{
  return page_height >= page_width;
}

Preview_pages::Preview_pages(int last_page) : last(std::max(1, last_page)) {}

void Preview_pages::previous()
{
  if (from > 1) {
    --from;
    --to;
  }
}

void Preview_pages::next()
{
  // Tests `to`, not `from`, so the second page of a pair cannot pass the last one.
  if (to < last) {
    ++from;
    ++to;
  }
}

void Preview_pages::two_pages()
{
  if (two) return;
  two = true;
  // Of 5 pages, page 5 becomes 4 - 5 and page 3 becomes 3 - 4. With a single page `to` stays equal
  // to `from`, which second_page() reports as 0.
  if (from == last) {
    if (from >= 2) {
      to = from;
      --from;
    }
  } else {
    to = from + 1;
  }
}

void Preview_pages::one_page()
{
  if (!two) return;
  two = false;
  to = from;
}

std::string Preview_pages::indicator() const
{
  char text[48];
  if (two && from != to)
    std::snprintf(text, sizeof text, "Page %d - %d", from, to);
  else
    std::snprintf(text, sizeof text, "Page %d", from);
  return text;
}
