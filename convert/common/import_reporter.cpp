#include "convert/common/import_reporter.h"

#include <iostream>

#include "convert/common/line_reader.h"

void Console_import_reporter::progress(const std::string& text)
{
  std::cout << text;
  progress_shown_ = true;
}

void Console_import_reporter::end_progress()
{
  if (progress_shown_) std::cout << '\n' << std::flush;
  progress_shown_ = false;
}

void Console_import_reporter::line_problem(const std::string& file, std::size_t line,
                                           const std::string& message)
{
  std::cerr << input_error(file, line, message) << '\n';
}

void Console_import_reporter::problem(const std::string& message)
{
  std::cerr << program_ << ": " << message << '\n';
}

void Console_import_reporter::note(const std::string& line)
{
  std::cout << line << '\n';
}
