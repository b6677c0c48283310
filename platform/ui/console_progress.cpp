#include <unistd.h>

#include <cinttypes>

#include "platform/ui/console_ui.h"

namespace platform::ui {

bool is_terminal(std::FILE* f)
{
  return ::isatty(::fileno(f)) == 1;
}

Console_progress::Console_progress() : Console_progress(stdout) {}

Console_progress::Console_progress(std::FILE* out) : out_(out) {}

void Console_progress::step(std::string_view text)
{
  text_ = std::string(text);
  last_percent_ = -1;
  show(text_, -1);
}

void Console_progress::count_done(std::int64_t done, std::int64_t total)
{
  char count[64];
  std::snprintf(count, sizeof count, "%" PRId64 " of %" PRId64, done, total);
  int percent = 100;
  if (total > 0)
    percent = static_cast<int>(100.0 *
                               static_cast<double>(done < 0       ? 0
                                                   : done > total ? total
                                                                  : done) /
                               static_cast<double>(total));
  show(text_.empty() ? std::string(count) : text_ + ": " + count, percent);
}

void Console_progress::fraction_done(double fraction)
{
  if (!(fraction >= 0)) fraction = 0;  // NaN too
  if (fraction > 1) fraction = 1;
  int percent = static_cast<int>(fraction * 100);
  std::string shown = std::to_string(percent) + "%";
  show(text_.empty() ? shown : text_ + ": " + shown, percent);
}

void Console_progress::finished()
{
  if (line_open_) {
    std::fputc('\n', out_);
    std::fflush(out_);
  }
  line_open_ = false;
  shown_.clear();
  text_.clear();
  last_percent_ = -1;
}

// On a terminal the one line is rewritten in place. Elsewhere (a log, a pipe) each step is
// a line of its own, and counts are written only when the whole percentage changes, so that
// ten thousand small steps do not become ten thousand lines.
void Console_progress::show(const std::string& line, int percent)
{
  if (is_terminal(out_)) {
    if (line_open_ && line == shown_) return;
    std::string text = "\r" + line;
    if (shown_.size() > line.size()) text.append(shown_.size() - line.size(), ' ');
    std::fputs(text.c_str(), out_);
    shown_ = line;
    line_open_ = true;
  } else {
    if (percent >= 0 && percent == last_percent_) return;
    if (percent >= 0) last_percent_ = percent;
    std::fprintf(out_, "%s\n", line.c_str());
  }
  std::fflush(out_);
}

}  // namespace platform::ui
