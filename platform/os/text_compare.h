#pragma once
// The program-wide comparison mode of key texts.
//
// Keys of keyed lists, parameter-file sections and entries and enumeration labels are
// compared exactly when a program starts. Loading the phrase table or testing a file
// name's extension switches the whole program to ignoring letter case for the rest of the
// run: both texts are then compared as if turned to upper case (ASCII only, bytes
// unsigned), so "_" sorts after the letters.
#include <string_view>

namespace platform {

bool text_compare_ignores_case();
void set_text_compare_ignore_case();
// Tests start each case from the program's initial (exact) mode.
void reset_text_compare_mode();

// Negative, 0 or positive, in the current mode.
int compare_text(std::string_view a, std::string_view b);
inline bool text_equal(std::string_view a, std::string_view b) { return compare_text(a, b) == 0; }

// Whether the two texts are equal ignoring the letter case of ASCII letters, whatever the
// mode (file names, extensions and command-line words).
bool equal_ignoring_case(std::string_view a, std::string_view b);

}  // namespace platform
