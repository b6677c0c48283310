#pragma once
// What the converters' command lines and summaries share; the command line itself is read by
// platform/os/command_line.h, as in every program of the suite.
#include <string>

inline constexpr const char* converter_version = "1.0";

// The word lower-cased (ASCII), as the operation words are compared.
std::string lower_case(std::string text);

// A span of years in the programs' summaries: "1998-1999", or "1998" for a single year.
std::string years_text(int first, int last);
