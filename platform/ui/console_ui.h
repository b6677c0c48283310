#pragma once
// The console implementations: what a program without windows uses, and what every program
// uses until it installs its own.
//
// Information goes to standard output, warnings and errors to standard error. A question is
// asked on standard error and answered from standard input when that is a terminal;
// otherwise the caller's default answer is taken and said. The file requester asks on a
// terminal and is cancelled otherwise. Progress is rewritten in place with carriage returns
// only when its stream is a terminal; otherwise it is written one line per step.
#include <cstdint>
#include <cstdio>
#include <string>

#include "platform/ui/launcher.h"
#include "platform/ui/progress.h"
#include "platform/ui/prompter.h"

namespace platform::ui {

// Whether `stream` is a terminal: output rewritten in place with carriage returns goes only
// there.
bool is_terminal(std::FILE* stream);

class Console_prompter : public Prompter {
 public:
  Console_prompter();  // standard input, output and error
  Console_prompter(std::FILE* in, std::FILE* out, std::FILE* err);

  void show_message(Icon icon, std::string_view caption, std::string_view text) override;
  Answer ask(const Question& question) override;
  File_choice choose_files(const File_request& request) override;

 private:
  bool can_ask() const;
  bool read_line(std::string& line);
  Answer ask_on_terminal(const Question& question, Answer fallback);
  std::FILE* in_;
  std::FILE* out_;
  std::FILE* err_;
};

// Starts programs through platform/os; the window hint is ignored.
class Console_launcher : public Launcher {
 public:
  Launch_result start(const Program& program) override;
  Process_result run(const Program& program) override;
  Launch_result open_with_viewer(std::string_view path) override;
};

// A console has no events to let through.
class Console_event_pump : public Event_pump {
 public:
  void pump() override {}
};

class Console_progress : public Progress_sink {
 public:
  Console_progress();  // standard output
  explicit Console_progress(std::FILE* out);

  void step(std::string_view text) override;
  void count_done(std::int64_t done, std::int64_t total) override;
  void fraction_done(double fraction) override;
  void finished() override;

 private:
  void show(const std::string& line, int percent);
  std::FILE* out_;
  std::string text_;   // the current step's text
  std::string shown_;  // what the terminal line shows now
  bool line_open_ = false;
  int last_percent_ = -1;  // the percentage last written one line per step
};

}  // namespace platform::ui
