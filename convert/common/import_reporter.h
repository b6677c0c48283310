#pragma once
// How an importer tells its user what it is doing: the progress of its steps, the problems
// it meets in its input and with its files, and notes of what it did. The programs print
// them (Console_import_reporter); tests that run an importer in their own process collect
// them instead.
#include <cstddef>
#include <string>

#include "platform/ui/console_ui.h"

class Import_reporter {
 public:
  virtual ~Import_reporter() = default;
  // The progress text of a step, without line end: the importers report one step per
  // station and year.
  virtual void progress(const std::string& text) = 0;
  // Ends the line of progress texts, when one is shown, so that what follows starts on a
  // line of its own.
  virtual void end_progress() = 0;
  // A problem of the input at one of its lines.
  virtual void line_problem(const std::string& file, std::size_t line, const std::string& message) = 0;
  // Any other problem: a file that cannot be opened, read or written.
  virtual void problem(const std::string& message) = 0;
  // A line that tells the user what was done.
  virtual void note(const std::string& line) = 0;
  // The import has ended; nothing more is reported.
  virtual void finish() {}
};

// Progress and notes on standard output; problems on standard error, those of the input as
// "file:line: message", the others after the program's name. Progress is rewritten in place
// on a terminal and written one step a line elsewhere (a log, a pipe). After
// `most_problems` problems the others are only counted, and finish() says how many.
class Console_import_reporter : public Import_reporter {
 public:
  static constexpr std::size_t most_problems = 100;

  explicit Console_import_reporter(const char* program) : program_(program) {}
  void progress(const std::string& text) override;
  void end_progress() override;
  void line_problem(const std::string& file, std::size_t line, const std::string& message) override;
  void problem(const std::string& message) override;
  void note(const std::string& line) override;
  void finish() override;

 private:
  bool shown(const std::string& message);

  const char* program_;
  platform::ui::Console_progress progress_;
  std::size_t problems_ = 0;
};
