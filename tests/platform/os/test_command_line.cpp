/*
 * Checks how the words of a command line become a request to run, to show help or the version, or
 * to be refused. The table test calls parse_command_line on bare words with operand limits and
 * examines the reading alone. The later tests go through read(), which builds an argv with the
 * program name in front and lets read_command_line print into two string streams, so that the
 * text, the stream it went to and the exit status can be compared.
 */
#include "platform/os/command_line.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

namespace {

using platform::Command_line_request;
using Words = std::vector<std::string>;

TEST(CommandLine, ReadsOperandsOptionsAndCounts)
{
  struct Case {
    Words words;
    // Both limits are inclusive: two operands pass with a most of 2.
    std::size_t least, most;
    Command_line_request request;
    Words operands;       // when the request is to run
    const char* problem;  // when the command line is wrong
  };
  // Options are judged before operands are counted, so three operands with a limit of one still
  // give help when --help follows them. When there are too many operands, the problem names the
  // first one over the limit: "b" for a, b, c with a most of 1.
  const Case cases[] = {
      {{"a", "b"}, 1, 2, Command_line_request::run, {"a", "b"}, ""},
      {{}, 0, 1, Command_line_request::run, {}, ""},
      // A lone "-" and an empty word are operands, not options.
      {{"-", ""}, 2, 2, Command_line_request::run, {"-", ""}, ""},
      // "--" ends the options: what follows is an operand even when it looks like one.
      {{"--", "--help", "-x"}, 2, 2, Command_line_request::run, {"--help", "-x"}, ""},
      {{"a", "--", "--"}, 2, 2, Command_line_request::run, {"a", "--"}, ""},
      // The first option decides, wherever it stands, whatever the operand count.
      {{"a", "b", "c", "--help"}, 1, 1, Command_line_request::help, {}, ""},
      {{"--version", "--bogus"}, 1, 1, Command_line_request::version, {}, ""},
      {{"--bogus", "--help"}, 0, 1, Command_line_request::wrong, {}, "unknown option --bogus"},
      {{"x", "-q"}, 0, 2, Command_line_request::wrong, {}, "unknown option -q"},
      {{"--help=all"}, 0, 1, Command_line_request::wrong, {}, "unknown option --help=all"},
      {{"-help"}, 0, 1, Command_line_request::wrong, {}, "unknown option -help"},
      {{}, 1, 1, Command_line_request::wrong, {}, "too few arguments"},
      {{"a", "b", "c"}, 1, 1, Command_line_request::wrong, {}, "too many arguments (\"b\" and after it)"},
  };
  for (const Case& c : cases) {
    // The brackets keep an empty word visible in the trace, as [].
    std::string shown;
    for (const std::string& word : c.words) shown += "[" + word + "]";
    SCOPED_TRACE(shown);
    const platform::Command_line_reading reading = platform::parse_command_line(c.words, c.least, c.most);
    EXPECT_EQ(reading.request, c.request);
    EXPECT_EQ(reading.problem, c.problem);
    // Operands are compared only for a run; the empty lists in the other rows promise nothing.
    if (c.request == Command_line_request::run) {
      EXPECT_EQ(reading.operands, c.operands);
    }
  }
}

struct Printed {
  platform::Command_line line;
  std::string out, err;
};

Printed read(const Words& words)
{
  // The closing 1 and 2 are the operand limits, so no operand and three operands are both refused
  // below.
  const platform::Program_usage program{"tool", "2.5", "usage: tool file [more]", "Does things.\n", 1, 2};
  std::vector<const char*> argv{"tool"};
  for (const std::string& word : words) argv.push_back(word.c_str());
  std::ostringstream out, err;
  Printed printed;
  printed.line = platform::read_command_line(static_cast<int>(argv.size()), argv.data(), program, out, err);
  printed.out = out.str();
  printed.err = err.str();
  return printed;
}

TEST(CommandLine, HelpAndVersionGoToStandardOutputAndEndWithZero)
{
  const Printed help = read({"--help"});
  EXPECT_EQ(help.line.exit_status, 0);
  EXPECT_EQ(help.out, "usage: tool file [more]\nDoes things.\n");
  EXPECT_EQ(help.err, "");
  const Printed version = read({"x", "--version"});
  EXPECT_EQ(version.line.exit_status, 0);
  EXPECT_EQ(version.out, "tool 2.5\n");
}

TEST(CommandLine, AWrongCommandLineGoesToStandardErrorAndEndsWithTwo)
{
  const Printed wrong = read({"--verbose", "a"});
  EXPECT_EQ(wrong.line.exit_status, 2);
  EXPECT_EQ(wrong.out, "");
  EXPECT_EQ(wrong.err, "tool: unknown option --verbose\nusage: tool file [more]\n(tool --help for more)\n");
  // A count outside the limits ends with the same status as an unknown option.
  EXPECT_EQ(read({}).line.exit_status, 2);
  EXPECT_EQ(read({"a", "b", "c"}).line.exit_status, 2);

  const Printed right = read({"a", "-"});
  EXPECT_FALSE(right.line.exit_status);
  EXPECT_EQ(right.line.operands, (Words{"a", "-"}));
  // Joining the two texts checks in one comparison that neither stream was written to.
  EXPECT_EQ(right.out + right.err, "");
}

}  // namespace
