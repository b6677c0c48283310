/*
 * Checks the console prompter, the file filter splitter and the console progress display by the
 * exact text they write and the answers they return. A temporary file is not a terminal, so it
 * plays a redirected stream, while a Pty makes the same code see a terminal with a user at it.
 * Typed input is queued before the call under test, which lets one thread be both the user and the
 * program. What was written is read back afterwards and compared whole, by its opening or by a
 * part of it.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <string>

#include "platform/ui/console_ui.h"
#include "tests/platform/ui/pty.h"
#include "tests/support/temp_tree.h"

using namespace platform::ui;

namespace {

// A temporary file standing in for a redirected standard stream.
struct Stream {
  std::FILE* f = std::tmpfile();
  explicit Stream(const std::string& content = {})
  {
    std::fputs(content.c_str(), f);
    // Puts the position back at the first byte, so the code under test meets the content from its
    // start and read_to() begins at 0. C also requires a reposition or a flush between writing to
    // a stream and reading from it.
    std::rewind(f);
  }
  ~Stream() { std::fclose(f); }
  // A copy would hold the same FILE*, and the second destructor would close it again.
  Stream(const Stream&) = delete;
  Stream& operator=(const Stream&) = delete;
  // Reads the file from its first byte, whatever the current position, and then puts the position
  // back, so looking at the text in the middle of a test does not disturb what is written next.
  std::string text() const
  {
    std::fflush(f);
    long at = std::ftell(f);
    std::rewind(f);
    std::string out;
    // An int, because EOF lies outside the range of unsigned char values that fgetc returns; in a
    // char it could be confused with a real byte.
    int c;
    while ((c = std::fgetc(f)) != EOF) out += static_cast<char>(c);
    std::fseek(f, at, SEEK_SET);
    return out;
  }
  // How much of the content has been read.
  long read_to() const { return std::ftell(f); }
};

// Counts overlapping matches too, since the search resumes one character after the last hit: "aa"
// is found twice in "aaa".
size_t count_of(const std::string& s, const std::string& part)
{
  size_t n = 0;
  for (size_t at = s.find(part); at != std::string::npos; at = s.find(part, at + 1)) ++n;
  return n;
}

}  // namespace

TEST(ConsolePrompter, MessagesGoToOutputOrErrorWithLineBreaksMadePlain)
{
  Stream in, out, err;
  Console_prompter p(in.f, out.f, err.f);
  p.inform("Localization changed", "Restart the parameter editor");
  p.show_message(Icon::none, "", "Plain text");
  // Holds a lone carriage return and a CR LF pair. Each becomes one newline, so the pair must be
  // taken as a unit or a blank line would appear before "third".
  p.warn("Report format required", "first\rsecond\r\nthird");
  p.report_error("Missing soil file", "The soil parameter filename is required");
  EXPECT_EQ(out.text(), "Localization changed: Restart the parameter editor\nPlain text\n");
  EXPECT_EQ(err.text(),
            "Report format required: first\nsecond\nthird\n"
            "Missing soil file: The soil parameter filename is required\n");
}

// The input holds valid replies, yet the answer has to come from default_answer. Where that is not
// among the buttons, the fallback is no for yes_no and cancel for the sets that have a cancel
// button.
TEST(ConsolePrompter, WithoutATerminalQuestionsTakeTheDefaultAndSaySo)
{
  struct Case {
    Buttons buttons;
    Answer default_answer;
    Answer expected;
  } cases[] = {
      {Buttons::yes_no, Answer::yes, Answer::yes},
      {Buttons::yes_no, Answer::no, Answer::no},
      {Buttons::yes_no_cancel, Answer::no, Answer::no},
      {Buttons::ok_cancel, Answer::ok, Answer::ok},
      // A default that is not one of the buttons becomes the choice that changes nothing.
      {Buttons::yes_no, Answer::cancel, Answer::no},
      {Buttons::yes_no_cancel, Answer::ok, Answer::cancel},
      {Buttons::ok_cancel, Answer::yes, Answer::cancel},
  };
  for (auto& c : cases) {
    Stream in("y\nyes\n"), out, err;
    Console_prompter p(in.f, out.f, err.f);
    Answer got = p.ask({"Proceed with simulation?", "One or more parameters\rProceed?", c.buttons,
                        Icon::error, c.default_answer});
    EXPECT_EQ(got, c.expected) << answer_name(c.default_answer);
    // The position stays 0 only if nothing was taken from the stream, so a script's piped data is
    // left for whoever reads it next.
    EXPECT_EQ(in.read_to(), 0) << "standard input is read only on a terminal";
    EXPECT_EQ(out.text(), "");
    std::string said = err.text();
    // rfind with start position 0 can match only at the very beginning, which makes this a prefix
    // test.
    EXPECT_EQ(said.rfind("Proceed with simulation?: One or more parameters\nProceed? [", 0), 0u) << said;
    EXPECT_NE(said.find(std::string("]: ") + answer_name(c.expected) + " (no terminal to ask on)\n"),
              std::string::npos)
        << said;
  }
}

// Unlike a question, a requester does not fall back on its default: maize.sim is both the default
// name and waiting on the input, and still no file is chosen in any of the three modes.
TEST(ConsolePrompter, WithoutATerminalTheFileRequesterIsCancelled)
{
  for (File_mode mode : {File_mode::open_one, File_mode::open_several, File_mode::save_as}) {
    Stream in("maize.sim\n"), out, err;
    Console_prompter p(in.f, out.f, err.f);
    File_request r;
    r.mode = mode;
    r.title = "Choose the simulation";
    r.default_name = "maize.sim";
    File_choice c = p.choose_files(r);
    EXPECT_FALSE(c.chosen());
    EXPECT_EQ(c.path(), "");
    EXPECT_EQ(in.read_to(), 0);
    EXPECT_EQ(err.text(), "Choose the simulation: no file chosen (no terminal to ask on)\n");
  }
}

// Each row is a whole exchange. In "maybe\nc\nno\n" the first two lines are rejected, c because
// yes_no has no cancel button, and the third gives the answer. An empty line or the end of input
// takes the default; letter case and surrounding blanks do not matter.
TEST(ConsolePrompter, QuestionsOnATerminalTakeWhatIsTyped)
{
  struct Case {
    Buttons buttons;
    Answer default_answer;
    std::string typed;
    Answer expected;
  } cases[] = {
      {Buttons::yes_no, Answer::no, "y\n", Answer::yes},
      {Buttons::yes_no, Answer::no, "  YES \n", Answer::yes},
      {Buttons::yes_no, Answer::yes, "n\n", Answer::no},
      {Buttons::yes_no, Answer::yes, "\n", Answer::yes},
      {Buttons::yes_no, Answer::no, "\x04", Answer::no},
      // Words that are not one of the buttons are asked again.
      {Buttons::yes_no, Answer::yes, "maybe\nc\nno\n", Answer::no},
      {Buttons::yes_no_cancel, Answer::yes, "cancel\n", Answer::cancel},
      {Buttons::ok_cancel, Answer::cancel, "y\nok\n", Answer::ok},
      {Buttons::ok_cancel, Answer::ok, "C\r\n", Answer::cancel},
  };
  for (auto& c : cases) {
    // A fresh terminal for each row, so input left unread by one row cannot answer the next.
    Pty tty;
    ASSERT_TRUE(tty.ok());
    Stream out, err;
    Console_prompter p(tty.terminal, out.f, err.f);
    // Typed before the question is asked: the terminal keeps the bytes until the program side
    // reads them.
    tty.type(c.typed);
    EXPECT_EQ(p.ask({"Save file?", "File modified", c.buttons, Icon::question, c.default_answer}), c.expected)
        << c.typed;
    EXPECT_EQ(err.text().rfind("Save file?: File modified\n[", 0), 0u);
  }
}

// A C stream remembers that it met the end of input and goes on reporting it until the flag is
// cleared. The second question can therefore return yes, against its default of no, only if the
// prompter clears the flag between the two.
TEST(ConsolePrompter, AnEndOfInputOnATerminalAnswersOneQuestionOnly)
{
  Pty tty;
  ASSERT_TRUE(tty.ok());
  Stream out, err;
  Console_prompter p(tty.terminal, out.f, err.f);
  tty.type("\x04");
  EXPECT_FALSE(p.ask_yes_no("Load defaults", "Load default values", Answer::no));
  tty.type("y\n");
  EXPECT_TRUE(p.ask_yes_no("Load defaults", "Load default values", Answer::no));
}

TEST(ConsolePrompter, TheFileRequesterOnATerminal)
{
  Temp_tree t;
  t.touch("sims/maize.sim");
  t.touch("sims/wheat.sim");
  std::string sims = t.path("sims");

  // The typed text may answer several prompts. With "maize.sim\nn\nnew.sim\n" the first name
  // exists, n refuses to replace it, the name is asked for again, and new.sim is taken without a
  // question because no such file is there. For MAIZE.SIM the result carries the spelling found on
  // disk.
  struct Case {
    const char* what;
    File_mode mode;
    bool must_exist;
    bool confirm_overwrite;
    std::string default_name;
    std::string typed;
    std::vector<std::string> expected;  // relative to sims; empty: cancelled
    std::string said;                   // part of what the requester wrote
  } cases[] = {
      {"a name in the start folder", File_mode::open_one, true, false, "", "wheat.sim\n", {"wheat.sim"}, ""},
      {"Enter takes the default",
       File_mode::open_one,
       true,
       false,
       "maize.sim",
       "\n",
       {"maize.sim"},
       "[Enter for " + sims + "/maize.sim]"},
      {"an empty line without a default cancels", File_mode::open_one, false, false, "", "\n", {}, ""},
      {"the end of input cancels", File_mode::open_one, false, false, "maize.sim", "\x04", {}, ""},
      {"letter case is looked up", File_mode::open_one, true, false, "", "MAIZE.SIM\n", {"maize.sim"}, ""},
      {"a missing file is asked again",
       File_mode::open_one,
       true,
       false,
       "",
       "rice.sim\nmaize.sim\n",
       {"maize.sim"},
       "No such file: " + sims + "/rice.sim"},
      {"a new name when it need not exist",
       File_mode::open_one,
       false,
       false,
       "",
       "rice.sim\n",
       {"rice.sim"},
       ""},
      {"several, one a line",
       File_mode::open_several,
       true,
       false,
       "",
       "maize.sim\nwheat.sim\n\n",
       {"maize.sim", "wheat.sim"},
       ""},
      {"several ended by the end of input",
       File_mode::open_several,
       false,
       false,
       "",
       "maize.sim\n\x04",
       {"maize.sim"},
       ""},
      {"replacing is refused, then a new name",
       File_mode::save_as,
       false,
       true,
       "",
       "maize.sim\nn\nnew.sim\n",
       {"new.sim"},
       "exists already. Replace it?"},
      {"replacing is accepted", File_mode::save_as, false, true, "", "maize.sim\ny\n", {"maize.sim"}, ""},
      {"saving without the question", File_mode::save_as, false, false, "", "maize.sim\n", {"maize.sim"}, ""},
  };
  for (auto& c : cases) {
    Pty tty;
    ASSERT_TRUE(tty.ok());
    Stream out, err;
    Console_prompter p(tty.terminal, out.f, err.f);
    File_request r;
    r.mode = c.mode;
    r.title = "Choose the simulation to run";
    r.start_folder = sims;
    r.default_name = c.default_name;
    // The header shows only the labels, and the closing bar adds no third type.
    r.filters = "Simulation control (*.SIM)|*.SIM|Any file|*|";
    r.must_exist = c.must_exist;
    r.confirm_overwrite = c.confirm_overwrite;
    tty.type(c.typed);
    File_choice got = p.choose_files(r);
    std::vector<std::string> expected;
    for (auto& e : c.expected) expected.push_back(sims + "/" + e);
    EXPECT_EQ(got.paths, expected) << c.what;
    std::string said = err.text();
    EXPECT_EQ(said.rfind("Choose the simulation to run (end of input cancels)\n"
                         "  types: Simulation control (*.SIM), Any file\n  folder: " +
                             sims + "\n",
                         0),
              0u)
        << said;
    EXPECT_NE(said.find(c.said), std::string::npos) << c.what << ": " << said;
  }
}

// Texts between bars pair up as label and pattern. A lone half serves as both, so "|*.x|Y|" gives
// (*.x, *.x) and (Y, Y), while a pair with both halves empty is dropped. Semicolons stay inside
// the pattern.
TEST(FileFilters, AreSplitIntoLabelAndPatternPairs)
{
  struct Case {
    std::string text;
    std::vector<std::pair<std::string, std::string>> expected;
  } cases[] = {
      {"", {}},
      {"Simulation files (*.sim)|*.sim", {{"Simulation files (*.sim)", "*.sim"}}},
      {"Location(*.loc)|*.loc|", {{"Location(*.loc)", "*.loc"}}},
      {"A|*.a|B|*.b;*.B", {{"A", "*.a"}, {"B", "*.b;*.B"}}},
      {"*.txt", {{"*.txt", "*.txt"}}},
      {"|*.x|Y|", {{"*.x", "*.x"}, {"Y", "Y"}}},
      {"||", {}},
  };
  for (auto& c : cases) {
    std::vector<std::pair<std::string, std::string>> got;
    for (auto& f : split_file_filters(c.text)) got.emplace_back(f.label, f.pattern);
    EXPECT_EQ(got, c.expected) << c.text;
  }
}

// A line appears only when the whole percent changes: 0 to 1000 of 1000 gives one at 0, 10, 20 and
// so on up to 1000, which is 101 lines. The step's own line has no colon and is not counted.
TEST(ConsoleProgress, WithoutATerminalOneLinePerStepAndPerWholePercent)
{
  Stream out;
  Console_progress p(out.f);
  p.step("Reading polygons");
  for (int i = 0; i <= 1000; ++i) p.count_done(i, 1000);
  p.step("Writing maps");
  p.fraction_done(0.5);
  // Still 50 percent, so no line is added. The next two calls show the limits: a NaN is shown as
  // 0% and 7 as 100%.
  p.fraction_done(0.504);
  p.fraction_done(std::nan(""));
  p.fraction_done(7);
  p.finished();
  // finished() has dropped the step name, so these lines carry no "Writing maps: " prefix. A total
  // of zero must not lead to a division by it.
  p.count_done(0, 0);
  p.count_done(-3, 10);
  p.finished();
  std::string text = out.text();
  EXPECT_EQ(count_of(text, "\r"), 0u);
  EXPECT_EQ(count_of(text, "Reading polygons: "), 101u);
  EXPECT_EQ(text.rfind("Reading polygons\nReading polygons: 0 of 1000\nReading polygons: 10 of 1000\n", 0),
            0u);
  EXPECT_NE(text.find("Reading polygons: 990 of 1000\nReading polygons: 1000 of 1000\n"
                      "Writing maps\nWriting maps: 50%\nWriting maps: 0%\nWriting maps: 100%\n"
                      "0 of 0\n-3 of 10\n"),
            std::string::npos)
      << text;
}

// Each update starts with a carriage return and overwrites the last one, so a shorter text needs
// blanks to wipe the rest: "Reading polygons: 1 of 2" has 24 characters and "Maps" 4, hence 20
// spaces. The repeated count writes nothing, and only the first finished() ends the line.
TEST(ConsoleProgress, OnATerminalOneLineIsRewrittenInPlace)
{
  Pty tty;
  ASSERT_TRUE(tty.ok());
  Console_progress p(tty.terminal);
  p.step("Reading polygons");
  p.count_done(1, 2);
  p.count_done(1, 2);
  p.step("Maps");
  p.fraction_done(0.25);
  p.finished();
  p.finished();
  const std::string shown =
      "\rReading polygons"
      "\rReading polygons: 1 of 2"
      "\rMaps" +
      std::string(20, ' ') + "\rMaps: 25%" + "\n";
  // The expected length tells written() how many bytes to wait for, as the terminal may deliver
  // them late.
  EXPECT_EQ(tty.written(shown.size()), shown);
}
