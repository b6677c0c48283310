/*
 * Problems pass through one counter, shown(), which decides whether they are printed; progress and
 * notes bypass it.
 */
#include "convert/common/import_reporter.h"

#include <cstdio>
#include <iostream>

#include "convert/common/line_reader.h"

void Console_import_reporter::progress(const std::string& text)
{
  progress_.step(text);
}

void Console_import_reporter::end_progress()
{
  progress_.finished();
}

bool Console_import_reporter::shown(const std::string& message)
{
  // Unprinted problems count too, so finish() can tell how many: the 100th still prints, and 103
  // leave 3.
  if (++problems_ > most_problems) return false;
  // Flushed first, so that earlier output appears before the message where both streams share a
  // terminal.
  std::cout << std::flush;
  std::cerr << message << '\n';
  return true;
}

void Console_import_reporter::line_problem(const std::string& file, std::size_t line,
                                           const std::string& message)
{
  shown(input_error(file, line, message));
}

void Console_import_reporter::problem(const std::string& message)
{
  shown(std::string(program_) + ": " + message);
}

void Console_import_reporter::note(const std::string& line)
{
  std::cout << line << '\n';
}

void Console_import_reporter::finish()
{
  end_progress();
  if (problems_ > most_problems)
    std::cerr << program_ << ": ... and " << problems_ - most_problems << " more problems (not shown)\n";
  // A reporter used again starts with its full allowance.
  problems_ = 0;
}
