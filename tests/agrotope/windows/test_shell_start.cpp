// The main program's start-up and exit below the window, from a temporary program folder:
// the options file read at start and written at exit (to the simulation's copy and to the
// program folder's), a missing model replaced by the suite's, registration options ending
// the program before any options file is touched, the file-type entries written or removed
// by the command line, and options written with "." whatever the numeric locale.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "agrotope/cpp/options.h"
#include "agrotope/cpp/suite_paths.h"
#include "agrotope/windows/app.h"
#include "platform/os/registry_store.h"
#include "platform/ui/fake_ui.h"
#include "tests/support/locale.h"
#include "tests/support/temp_tree.h"
#include "tests/support/unfinished_save.h"
#include "wren/translator.h"

namespace {

class ShellStart : public ::testing::Test {
 protected:
  void SetUp() override { reset(); }
  void TearDown() override
  {
    delete common_translator;
    common_translator = nullptr;
    reset();
  }
  static void reset()
  {
    reset_global_options();
    reset_ag_suite_paths();
    reset_shell_globals();
  }

  Shell_start start(std::vector<const char*> words)
  {
    words.insert(words.begin(), "agdesk");
    out.str("");
    err.str("");
    return start_up_shell(program_folder(), static_cast<int>(words.size()), words.data(), templates, out,
                          err);
  }
  std::string program_folder() const { return tree.path("suite/agrotope"); }
  std::string options_ini() const { return tree.path("suite/agrotope/AGROTOPE.INI"); }

  Temp_tree tree;
  Document_templates templates;
  std::ostringstream out, err;
};

TEST_F(ShellStart, AMissingModelIsReplacedByTheSuitesAndStoredAtExit)
{
  tree.write("suite/agrotope/AGROTOPE.INI", "[options]\nlanguage=fr\nmodel=" + tree.path("nowhere/agrun") +
                                                "\n[last]\nsimulation=" + tree.path("sims/x.SIM") + "\n");
  const Shell_start started = start({});
  ASSERT_FALSE(started.exit_status);
  EXPECT_TRUE(initial_splash_screen);
  EXPECT_EQ(std::string(current_global_options_filename), options_ini());
  EXPECT_EQ(global_options.language, "fr");
  EXPECT_EQ(common_translator->get_current_code(), "fr");
  // The simulation template's file dialog starts where the last simulation was.
  EXPECT_EQ(templates.folder(Document_kind::simulation), tree.path("sims"));
  EXPECT_EQ(templates.folder(Document_kind::crop), "");

  std::string message;
  ASSERT_TRUE(shut_down_shell(message)) << message;
  EXPECT_EQ(common_translator, nullptr);
  const std::string written = tree.read("suite/agrotope/AGROTOPE.INI");
  EXPECT_NE(written.find("model=" + tree.path("suite/agrotope/agrun")), std::string::npos) << written;
  EXPECT_EQ(written.find("nowhere"), std::string::npos);
  EXPECT_EQ(recent_files_ini(*ag_suite_paths), tree.path("suite/agrotope/ag_app.ini"));
}

TEST_F(ShellStart, AnOptionsFileOfAnotherKindIsReadAsNothingAndNeverWrittenOver)
{
  std::string noise;
  for (int i = 0; i < 2048; ++i) noise += static_cast<char>((i * 151 + 7) % 256);
  tree.write("suite/agrotope/AGROTOPE.INI", noise);
  ASSERT_FALSE(start({}).exit_status);
  EXPECT_EQ(global_options.language, Agrotope_option_data().language);
  std::string message;
  EXPECT_FALSE(shut_down_shell(message));
  EXPECT_NE(message.find(options_ini() + ": not a program options file"), std::string::npos) << message;
  EXPECT_TRUE(tree.read("suite/agrotope/AGROTOPE.INI") == noise);
}

TEST_F(ShellStart, OptionsChangedWhileASimulationHoldsThemReachTheNextStart)
{
  ASSERT_FALSE(start({"c.sim"}).exit_status);
  EXPECT_FALSE(initial_splash_screen);
  // A simulation's editor moved the options file; then the user chose another language.
  current_global_options_filename.set(tree.path("sims/agrotope.ini"));
  global_options.language = "es";
  std::string message;
  ASSERT_TRUE(shut_down_shell(message)) << message;
  EXPECT_NE(tree.read("sims/agrotope.ini").find("language=es"), std::string::npos);

  reset();
  ASSERT_FALSE(start({}).exit_status);
  EXPECT_EQ(global_options.language, "es");
}

TEST_F(ShellStart, AProgramFolderThatCannotBeWrittenKeepsTheOptionsInTheUsersFolder)
{
  Scoped_env data_home("XDG_DATA_HOME", tree.path("xdg").c_str());
  tree.write("blocker", "a file where the suite folder would be");
  const std::string program = tree.path("blocker/suite/agrotope");
  const char* words[] = {"agdesk"};
  ASSERT_FALSE(start_up_shell(program, 1, words, templates, out, err).exit_status);
  global_options.language = "it";
  std::string message;
  ASSERT_TRUE(shut_down_shell(message)) << message;
  EXPECT_NE(tree.read("xdg/agrotope/agrotope/AGROTOPE.INI").find("language=it"), std::string::npos);
  EXPECT_EQ(recent_files_ini(*ag_suite_paths), tree.path("xdg/agrotope/agrotope/ag_app.ini"));

  reset();
  ASSERT_FALSE(start_up_shell(program, 1, words, templates, out, err).exit_status);
  EXPECT_EQ(global_options.language, "it");
}

TEST_F(ShellStart, RegistrationOptionsEndAtOnceAndLeaveNoOptionsFile)
{
  for (const char* option : {"-RegServer", "-regserver", "-UnregServer"}) {
    const Shell_start started = start({option});
    EXPECT_EQ(started.exit_status, 0) << option;
    EXPECT_FALSE(std::filesystem::exists(options_ini())) << option;
    EXPECT_EQ(common_translator, nullptr);
  }
  // Help and a wrong command line end there as well, before the options file.
  EXPECT_EQ(start({"--help"}).exit_status, 0);
  EXPECT_NE(out.str().find("usage: agdesk"), std::string::npos);
  EXPECT_EQ(start({"a.sim", "b.sim"}).exit_status, 2);
  EXPECT_NE(err.str().find("too many arguments"), std::string::npos);
  EXPECT_FALSE(std::filesystem::exists(options_ini()));
}

TEST_F(ShellStart, UnregisterRemovesTheSuitesEntriesUntilTheNextPlainStart)
{
  platform::Registry_store registry(tree.path("data/registry.txt"));
  ASSERT_TRUE(registry.set_value(".txt", "txtfile"));  // another program's entry
  agApp app(templates, registry, "/opt/suite/agrotope/agdesk");

  app.ProcessCmdLine(start({}).command_line);
  EXPECT_EQ(registry.value("agrotope.Application\\DefaultIcon"), "/opt/suite/agrotope/agdesk");
  EXPECT_EQ(registry.value("agrotope.Document.sim\\DefaultIcon"), "/opt/suite/agrotope/agdesk,3");
  EXPECT_EQ(registry.value(".sim"), "agrotope.Document.sim");

  app.ProcessCmdLine(start({"-UNREG"}).command_line);
  EXPECT_EQ(registry.keys(), std::vector<std::string>{".txt"});

  app.ProcessCmdLine(start({}).command_line);
  EXPECT_EQ(registry.value(".sim"), "agrotope.Document.sim");
  EXPECT_EQ(registry.keys().size(), 6u);
}

// A store that a killed save of it left cut short is completed before the suite's entries
// are written into it, and the user is told: another program's entries it held stay whole.
TEST_F(ShellStart, AStoreThatASaveLeftCutShortIsCompletedBeforeTheEntriesAreWritten)
{
  const std::string before = ".txt\ttxtfile\n";
  const std::string saved = before + ".png\tpngfile\n";
  // A store that can be neither completed nor written (read-only) is left as it is, and the
  // user hears of it once.
  for (const bool writable : {true, false}) {
    SCOPED_TRACE(writable ? "writable" : "read-only");
    platform::ui::Fake_ui ui;
    const std::string path = tree.path("data/registry.txt");
    tree.write("data/registry.txt", before);
    ASSERT_TRUE(leave_unfinished_save(path, before, saved, saved.substr(0, 8)));
    ASSERT_EQ(::chmod(path.c_str(), writable ? 0644 : 0444), 0);
    platform::Registry_store registry(path);
    agApp app(templates, registry, "/opt/suite/agrotope/agdesk");

    app.ProcessCmdLine(start({}).command_line);
    EXPECT_EQ(registry.value(".txt"), writable ? std::optional<std::string>("txtfile") : std::nullopt);
    EXPECT_EQ(registry.value(".png"), writable ? std::optional<std::string>("pngfile") : std::nullopt);
    EXPECT_EQ(registry.value(".sim"),
              writable ? std::optional<std::string>("agrotope.Document.sim") : std::nullopt);
    if (!writable) {
      EXPECT_EQ(tree.read("data/registry.txt"), saved.substr(0, 8));
    }
    const std::vector<std::string> told = ui.prompter.texts();
    ASSERT_EQ(told.size(), 1u) << ::testing::PrintToString(told);
    EXPECT_NE(told[0].find(path), std::string::npos) << told[0];
    ::chmod(path.c_str(), 0644);
    for (const std::string& name : tree.names("data")) std::filesystem::remove(tree.path("data/" + name));
  }
}

TEST_F(ShellStart, TheOptionsFileHoldsCLocaleNumbersUnderACommaLocale)
{
  Comma_decimal_locale comma;
  if (!comma.active()) GTEST_SKIP() << "no locale with a decimal comma";
  ASSERT_FALSE(start({}).exit_status);
  global_options.variable_selected[12] = true;
  std::string message;
  ASSERT_TRUE(shut_down_shell(message)) << message;
  const std::string written = tree.read("suite/agrotope/AGROTOPE.INI");
  EXPECT_NE(written.find("\n12=1"), std::string::npos) << written;
  EXPECT_EQ(written.find(','), std::string::npos) << written;
}

}  // namespace
