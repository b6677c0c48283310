#include "convert/common/command_line.h"

#include <cctype>
#include <iostream>

Command_words read_command_line(int argc, const char* const* argv, const Converter_program& program)
{
  Command_words result;
  bool options_end = false;
  for (int i = 1; i < argc; ++i) {
    const std::string word = argv[i] ? argv[i] : "";
    if (!options_end && word.size() > 1 && word[0] == '-') {
      if (word == "--") {
        options_end = true;
        continue;
      }
      if (word == "--help") {
        std::cout << "Usage: " << program.name << ' ' << program.usage << '\n' << program.about;
        result.exit_code = 0;
        return result;
      }
      if (word == "--version") {
        std::cout << program.name << ' ' << converter_version << '\n';
        result.exit_code = 0;
        return result;
      }
      result.exit_code = usage_error(program, "unknown option " + word);
      return result;
    }
    result.words.push_back(word);
  }
  if (result.words.size() < program.least_words)
    result.exit_code = usage_error(program, "too few arguments");
  else if (result.words.size() > program.most_words)
    result.exit_code = usage_error(
        program, "too many arguments (\"" + result.words[program.most_words] + "\" and after it)");
  return result;
}

int usage_error(const Converter_program& program, const std::string& message)
{
  std::cerr << program.name << ": " << message << "\nUsage: " << program.name << ' ' << program.usage << "\n("
            << program.name << " --help for more)\n";
  return 2;
}

std::string lower_case(std::string text)
{
  for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return text;
}

std::string years_text(int first, int last)
{
  return first == last ? std::to_string(first) : std::to_string(first) + "-" + std::to_string(last);
}
