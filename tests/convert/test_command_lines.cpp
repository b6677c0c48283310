// Every program of the suite read through the one command-line reader: "--help" and
// "--version" on standard output with status 0, a wrong command line on standard error with
// status 2, before anything else happens. The window programs answer without a display: a
// window opened (or tried) would fail with no display to open it on.
#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>

#include "tests/convert/run_program.h"

using namespace converter_test;

namespace {

// The display variables unset while a test runs, then put back.
class Without_display {
 public:
  Without_display()
  {
    for (std::size_t i = 0; i < 2; ++i) {
      if (const char* value = std::getenv(names_[i])) saved_[i] = value;
      ::unsetenv(names_[i]);
    }
  }
  ~Without_display()
  {
    for (std::size_t i = 0; i < 2; ++i)
      if (saved_[i]) ::setenv(names_[i], saved_[i]->c_str(), 1);
  }
  Without_display(const Without_display&) = delete;
  Without_display& operator=(const Without_display&) = delete;

 private:
  const char* names_[2] = {"DISPLAY", "WAYLAND_DISPLAY"};
  std::optional<std::string> saved_[2];
};

struct Program {
  const char* name;
  std::string path;
  std::vector<std::string> too_many;  // operands one more than the program takes
};

std::vector<Program> programs()
{
  return {
      {"stationwx_import", program("stationwx_import"), {"import", "x", "in.txt", "250130", "more"}},
      {"borealwx_import", program("borealwx_import"), {"import", "db", "in.txt", "-", "more"}},
      {"wxexport", program("wxexport"), {"export", "site", "1990", "2000", "more"}},
      {"qwd_dump", AGRO_QWD_DUMP, {"a.QWD", "more"}},
      {"drainwick", AGRO_DRAINWICK, {"a.SIM", "a.FMT", "NOGRAPH", "more"}},
      {"transfer_assistant", AGRO_TRANSFER_ASSISTANT, {"site.QWD", "1990", "2000", "more"}},
      {"plotview", AGRO_PLOTVIEW, {"a.QWD", "more"}},
  };
}

Program_output run_program(const Program& program, const std::vector<std::string>& args,
                           const fs::path& folder)
{
  std::vector<std::string> argv{program.path};
  argv.insert(argv.end(), args.begin(), args.end());
  ::setenv("AGROTOPE_HOME", (folder / "suite").c_str(), 1);
  Program_output output = run_captured(argv, folder.string());
  ::unsetenv("AGROTOPE_HOME");
  return output;
}

TEST(CommandLines, EveryProgramAnswersHelpAndVersionWithoutADisplay)
{
  Temp_tree tmp;
  const Without_display no_display;
  // The main program and the watershed editor take words with one "-" as their own options
  // ("-unregister"), so they have no wrong command lines of the kinds below; help and version
  // they answer as every program.
  std::vector<Program> every = programs();
  every.push_back({"agdesk", AGRO_AGDESK, {}});
  every.push_back({"basin_designer", AGRO_BASIN_DESIGNER, {}});
  for (const Program& program : every) {
    SCOPED_TRACE(program.name);
    // Options stand anywhere among the operands; the first one decides.
    const Program_output help = run_program(program, {"site.QWD", "--help", "--bogus"}, tmp.root);
    EXPECT_EQ(help.exit_status, 0) << help.err;
    EXPECT_EQ(help.out.find("sage: " + std::string(program.name) + " "), 1u) << help.out;
    EXPECT_GT(help.out.find('\n'), 0u);
    EXPECT_GT(help.out.size(), help.out.find('\n') + 1) << "no text after the usage line";
    EXPECT_EQ(help.err, "");

    const Program_output version = run_program(program, {"--version"}, tmp.root);
    EXPECT_EQ(version.exit_status, 0) << version.err;
    EXPECT_EQ(version.out, std::string(program.name) + " 1.0\n");
    EXPECT_EQ(version.err, "");
  }
  // Nothing was opened or created on the way: no database named after an option.
  std::error_code error;
  EXPECT_TRUE(fs::is_empty(tmp.root, error));
}

TEST(CommandLines, EveryProgramRefusesAWrongCommandLineWithStatusTwo)
{
  Temp_tree tmp;
  const Without_display no_display;
  for (const Program& program : programs()) {
    SCOPED_TRACE(program.name);
    struct Case {
      std::vector<std::string> args;
      std::string message;
    };
    const Case cases[] = {
        {{"--bogus"}, "unknown option --bogus"},
        {{"-x", "--help"}, "unknown option -x"},
        {program.too_many, "too many arguments (\"more\" and after it)"},
    };
    for (const Case& c : cases) {
      const Program_output output = run_program(program, c.args, tmp.root);
      EXPECT_EQ(output.exit_status, 2) << output.err;
      EXPECT_EQ(output.out, "");
      EXPECT_EQ(output.err.rfind(std::string(program.name) + ": " + c.message + "\n", 0), 0u) << output.err;
      EXPECT_NE(output.err.find("sage: " + std::string(program.name)), std::string::npos) << output.err;
    }
  }
  std::error_code error;
  EXPECT_TRUE(fs::is_empty(tmp.root, error));
}

}  // namespace
