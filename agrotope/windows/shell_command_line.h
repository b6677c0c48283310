#pragma once
// The main program's command line. "--help", "--version", "--" and wrong command lines go
// through the suite's one command-line reader. The program's own options are the words
// that begin with a single "-" (a word beginning with "/" is a file here, "/home/..."):
// an option that is a leading part of "unregister", in any letter case ("-u", "-UNREG"),
// removes the suite's file-type entries; the old automation layer's registration options
// "-RegServer" and "-UnregServer" end the program at once with status 0; any other option,
// "-Automation" among them, is passed over. Options are never taken for file names.
#include <iosfwd>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/os/command_line.h"

// The product name and version the build gives the main program ("agdesk", "1.0").
const char* agdesk_product_name();
const char* agdesk_product_version();
// What the main program says about its command line.
const platform::Program_usage& agdesk_usage();

struct Agdesk_command_line {
  // The file to open: the first operand, at most one.
  std::vector<std::string> files;
  // The program's own option words as given, "-" included, in order.
  std::vector<std::string> options;
  // True when the program was given any word after its name.
  bool arguments_given = false;
  // Set when the program ends here: 0 after "--help", "--version" or a registration option,
  // 2 after a wrong command line (already reported on the error stream).
  std::optional<int> exit_status;
};

// Reads argv; help and version text go to `out`, a wrong command line's reason to `err`.
Agdesk_command_line read_agdesk_command_line(int argc, const char* const* argv, std::ostream& out,
                                             std::ostream& err);

// "-u" .. "-unregister", letters compared ignoring case.
bool is_unregister_option(std::string_view word);
// "-RegServer" or "-UnregServer", letters compared ignoring case.
bool is_registration_option(std::string_view word);
