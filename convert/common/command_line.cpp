/*
 * Stateless text helpers behind the converters' word comparisons and summaries.
 */
#include "convert/common/command_line.h"

#include <cctype>

std::string lower_case(std::string text)
{
  // tolower is undefined for negative char values, hence the cast.
  for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return text;
}

std::string years_text(int first, int last)
{
  return first == last ? std::to_string(first) : std::to_string(first) + "-" + std::to_string(last);
}
