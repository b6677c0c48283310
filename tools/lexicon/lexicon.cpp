// Writes the phrase file from the English phrase tables.
//
//   lexicon_generator OUTPUT COUNT TABLE...
//
// The file holds the language list and one block for every phrase number from 1 to
// COUNT-1 in order: the reader takes a phrase's number from the position of its block.
// Numbers that no table gives get a block of no phrase group, so they read "???".
#include <cctype>
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <map>
#include <sstream>
#include <string>

#include "platform/os/replace_file.h"

namespace {

bool fail(const std::string& where, const std::string& what)
{
  std::cerr << "lexicon_generator: " << where << ": " << what << '\n';
  return false;
}

bool read_table(const char* path, int count, std::map<int, std::pair<std::string, std::string>>& phrases)
{
  std::ifstream in(path, std::ios::binary);
  if (!in) return fail(path, "cannot be opened");
  std::string line;
  for (int line_number = 1; std::getline(in, line); ++line_number) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    const std::string where = std::string(path) + ":" + std::to_string(line_number);
    if (line.empty() || line[0] == '#') continue;
    size_t i = 0;
    while (i < line.size() && std::isdigit(static_cast<unsigned char>(line[i]))) ++i;
    if (i == 0 || i > 6 || i == line.size() || (line[i] != '\t' && line[i] != ' '))
      return fail(where, "expected a phrase number, a tab and a text");
    const int number = std::atoi(line.substr(0, i).c_str());
    while (i < line.size() && (line[i] == '\t' || line[i] == ' ')) ++i;
    std::string text = line.substr(i);
    while (!text.empty() && (text.back() == ' ' || text.back() == '\t')) text.pop_back();
    if (number < 1 || number >= count)
      return fail(where, "phrase number outside 1.." + std::to_string(count - 1));
    if (text.empty()) return fail(where, "empty text (write \"_\" for a blank)");
    if (text[0] == '=') return fail(where, "a text must not begin with \"=\"");
    const auto known = phrases.find(number);
    if (known != phrases.end())
      return fail(where, "phrase " + std::to_string(number) + " given before at " + known->second.second);
    phrases[number] = {text, where};
  }
  return true;
}

}  // namespace

int main(int argc, char** argv)
{
  if (argc < 3) {
    std::cerr << "usage: lexicon_generator OUTPUT COUNT TABLE...\n";
    return 2;
  }
  const int count = std::atoi(argv[2]);
  if (count < 1) {
    fail("count", "must be 1 or more");
    return 2;
  }
  std::map<int, std::pair<std::string, std::string>> phrases;
  for (int a = 3; a < argc; ++a)
    if (!read_table(argv[a], count, phrases)) return 1;

  std::ostringstream out;
  out << "LINGVO, lingvoj\r\nen English\r\n*/\r\n";
  for (int number = 1; number < count; ++number) {
    out << "/* " << number << "\r\n";
    const auto found = phrases.find(number);
    if (found == phrases.end()) {
      out << "grupoj NONE\r\n*/\r\n";
      continue;
    }
    out << "grupoj PARAMS\r\n* " << found->second.first << "\r\n*/\r\n";
  }
  // A build stopped part way leaves the old phrase file or the new one, never half of one.
  std::string error;
  if (!platform::replace_file_contents(argv[1], out.str(), &error)) {
    fail(argv[1], error);
    return 1;
  }
  return 0;
}
