#pragma once
// What the main program prints and previews, as rules without a window: how many lines a
// page takes, how a text's lines become printed rows (tabs expanded, long lines wrapped at
// the page's width, never cut), how many pages that makes (no empty last page), and the
// print preview's page navigation and its page indicator.
#include <cstddef>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

// The lines that fit on a page; 0 when not even one does.
int lines_per_page(int page_height, int line_height);

// Pages for `rows` printed rows: at least one, and none left empty at the end.
int page_count(std::size_t rows, int lines_per_page);

// The rows [first, end) that page `page` (from 1) shows.
struct Row_range {
  std::size_t first = 0;
  std::size_t end = 0;
};
Row_range page_rows(int page, int lines_per_page, std::size_t rows);

// Tabs expanded to the next multiple of `tab_width` columns.
std::string expand_tabs(std::string_view line, std::size_t tab_width = 8);

// The width a piece of text takes when drawn, in the page's units.
using Text_width = std::function<int(std::string_view)>;

// One line as printed rows no wider than `width`: broken after the last blank that fits
// (the blank is dropped), or, in a word longer than the width, after the last character
// that fits; every row takes at least one character, and a UTF-8 character is never split.
// An empty line is one empty row.
std::vector<std::string> wrap_line(std::string_view line, int width, const Text_width& text_width);

// Every line of a text, tabs expanded and wrapped.
std::vector<std::string> printed_rows(const std::vector<std::string>& lines, int width,
                                      const Text_width& text_width);

// Two pages side by side only fit a page that is at least as tall as it is wide.
bool two_pages_enabled(int page_width, int page_height);

// The preview's pages on show: `from` and `to`, both 1 at the start, one page shown.
class Preview_pages {
 public:
  explicit Preview_pages(int last_page);

  // Back or on by one page (both pages move when two are shown); nothing at the ends.
  void previous();
  void next();
  bool previous_enabled() const { return from != 1; }
  bool next_enabled() const { return to != last; }
  // Two pages: the next page beside this one; on the last page the pair shifts back by one;
  // a document of one page shows a blank second page.
  void two_pages();
  // One page: the first of the two stays.
  void one_page();

  int first_page() const { return from; }
  int last_shown_page() const { return to; }
  bool two_shown() const { return two; }
  // The second page's number, 0 for the blank page; meaningful while two are shown.
  int second_page() const { return to == from ? 0 : to; }
  // "Page 3 - 4" while two different pages are shown, else "Page 3".
  std::string indicator() const;

 private:
  int from = 1;
  int to = 1;
  int last;
  bool two = false;
};
