#include "agrotope/cpp/suite_paths.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "agrotope/cpp/options.h"
#include "platform/os/program_path.h"
#include "tests/support/temp_tree.h"

namespace fs = std::filesystem;

namespace {

struct Layout_case {
  const char* product;  // relative to the temporary root
  const char* suite;
  const char* model;
  const char* nimbrel;
  const char* wxexport;
  const char* station_list;
  const char* pesticide_list;
  const char* product_options;
};

TEST(SuitePaths, MembersFollowFromTheProductFolder)
{
  const Layout_case cases[] = {
      {"ag_suite/agrotope", "ag_suite", "ag_suite/agrotope/agrun", "ag_suite/nimbrel/nimbrel",
       "ag_suite/QWD/convert/wxexport", "ag_suite/Database/Weather/NCDC/sodstn.txt",
       "ag_suite/agrotope/pesticide.txt", "ag_suite/agrotope/AGROTOPE.INI"},
      // The export assistant's own folder: the crop product's members point into it.
      {"ag_suite/QWD", "ag_suite", "ag_suite/QWD/agrun", "ag_suite/nimbrel/nimbrel",
       "ag_suite/QWD/convert/wxexport", "ag_suite/Database/Weather/NCDC/sodstn.txt",
       "ag_suite/QWD/pesticide.txt", "ag_suite/QWD/AGROTOPE.INI"},
      // A closing separator names the same folder.
      {"ag_suite/agrotope/", "ag_suite", "ag_suite/agrotope/agrun", "ag_suite/nimbrel/nimbrel",
       "ag_suite/QWD/convert/wxexport", "ag_suite/Database/Weather/NCDC/sodstn.txt",
       "ag_suite/agrotope/pesticide.txt", "ag_suite/agrotope/AGROTOPE.INI"},
  };
  for (const Layout_case& c : cases) {
    SCOPED_TRACE(c.product);
    Temp_tree tree;
    AG_suite_paths paths(WREN::Directory_name(tree.path(c.product)));
    EXPECT_EQ(std::string(paths), tree.path(c.suite));
    EXPECT_EQ(std::string(paths.get_agrotope_model_exe()), tree.path(c.model));
    EXPECT_EQ(std::string(paths.get_nimbrel_exe()), tree.path(c.nimbrel));
    EXPECT_EQ(std::string(paths.get_QWD_convert_wxexport_exe()), tree.path(c.wxexport));
    EXPECT_EQ(std::string(paths.get_NCDC_sodstn_txt()), tree.path(c.station_list));
    EXPECT_EQ(std::string(paths.get_pesticide_txt()), tree.path(c.pesticide_list));
    EXPECT_EQ(std::string(paths.get_database_paths().get_STATSGO_dir()),
              tree.path("ag_suite/Database/STATSGO/DOS/arc/data"));
    EXPECT_EQ(std::string(paths.get_common_manual_whatnow_dir()),
              tree.path("ag_suite/common/manual/whatnow"));
    EXPECT_EQ(std::string(paths.get_user_suite_dir()), std::string(paths));
    EXPECT_EQ(std::string(paths.get_options_ini()), tree.path(c.product_options));
  }
}

TEST(SuitePaths, CreatesTheDatabaseTreeAndProjectsOnlyAndTwiceIsHarmless)
{
  Temp_tree tree;
  const WREN::Directory_name product(tree.path("ag_suite/agrotope"));
  AG_suite_paths first(product);
  tree.write("ag_suite/Database/Crop/wheat.crp", "[crop]\r\n");
  AG_suite_paths second(product);

  for (const char* made :
       {"Database", "Database/Crop", "Database/Soil", "Database/Weather", "Database/Management",
        "Database/Rotation", "Database/STATSGO", "Database/STATSGO/DOS", "Database/STATSGO/DOS/arc",
        "Database/STATSGO/DOS/arc/data", "Projects"})
    EXPECT_TRUE(fs::is_directory(tree.path(std::string("ag_suite/") + made))) << made;
  for (const char* named_only : {"Database/Crop/default", "Database/Weather/NCDC", "common", "nimbrel", "QWD",
                                 "watershed", "agrotope"})
    EXPECT_FALSE(fs::exists(tree.path(std::string("ag_suite/") + named_only))) << named_only;
  EXPECT_TRUE(fs::exists(tree.path("ag_suite/Database/Crop/wheat.crp")));
}

TEST(SuitePaths, LookingUpCreatesNothing)
{
  Temp_tree tree;
  AG_suite_paths paths(WREN::Directory_name(tree.path("ag_suite/agrotope")), false);
  EXPECT_FALSE(fs::exists(tree.path("ag_suite")));
  EXPECT_EQ(std::string(paths.get_pesticide_txt()), tree.path("ag_suite/agrotope/pesticide.txt"));
}

// A suite folder that cannot be written: what the suite writes goes to the user's data
// folder, and the options file survives a save and a new start.
TEST(SuitePaths, UnwritableSuiteKeepsOptionsInTheUserDataFolder)
{
  Temp_tree tree;
  Scoped_env data_home("XDG_DATA_HOME", tree.path("xdg").c_str());

  struct Unwritable {
    const char* name;
    std::string product;
    const char* seeded_language;
  };
  std::vector<Unwritable> cases;
  // A suite folder below a plain file cannot be made by anyone.
  tree.write("blocker", "not a folder");
  cases.push_back({"below a file", tree.path("blocker/ag_suite/agrotope"), nullptr});
  // A read-only suite folder that comes with its own options file. Permission bits do not
  // stop every user, so the case counts only where they stop this one.
  tree.write("ro/ag_suite/agrotope/AGROTOPE.INI", "[options]\r\nlanguage=fr\r\n");
  fs::permissions(tree.path("ro/ag_suite/agrotope"), fs::perms::owner_read | fs::perms::owner_exec);
  fs::permissions(tree.path("ro/ag_suite"), fs::perms::owner_read | fs::perms::owner_exec);
  if (!std::ofstream(tree.path("ro/ag_suite/probe")))
    cases.push_back({"read-only", tree.path("ro/ag_suite/agrotope"), "fr"});

  for (const Unwritable& c : cases) {
    SCOPED_TRACE(c.name);
    fs::remove_all(tree.path("xdg"));
    const WREN::Directory_name product(c.product);
    {
      AG_suite_paths paths(product);
      EXPECT_EQ(std::string(paths.get_user_suite_dir()), tree.path("xdg/agrotope"));
      EXPECT_EQ(std::string(paths.get_options_ini()), tree.path("xdg/agrotope/agrotope/AGROTOPE.INI"));
      EXPECT_TRUE(fs::is_directory(tree.path("xdg/agrotope/Database/STATSGO/DOS/arc/data")));
      EXPECT_TRUE(fs::is_directory(tree.path("xdg/agrotope/Projects")));
      // Resources that come with the suite are still found in it.
      EXPECT_EQ(std::string(paths.get_pesticide_txt()), c.product + "/pesticide.txt");

      // The first start reads the options that come with the product, if any.
      Agrotope_option_data options;
      EXPECT_EQ(read_suite_options(options, paths), c.seeded_language != nullptr);
      if (c.seeded_language) {
        EXPECT_EQ(options.language, c.seeded_language);
      }
      options.language = "de";
      options.last_crop.set(std::string("/data/wheat.crp"));
      EXPECT_TRUE(write_suite_options(options, paths));
    }
    AG_suite_paths restarted(product);
    Agrotope_option_data options;
    EXPECT_TRUE(read_suite_options(options, restarted));
    EXPECT_EQ(options.language, "de");
    EXPECT_EQ(std::string(options.last_crop), "/data/wheat.crp");
    EXPECT_FALSE(fs::exists(c.product + "/../Database"));
  }
}

TEST(SuitePaths, SuiteFolderComesFromTheEnvironmentOrTheProgramFolder)
{
  {
    Scoped_env home("AGROTOPE_HOME", "/srv/agro_suite/");
    EXPECT_EQ(AG_suite_paths::find_suite_folder("agrotope"), "/srv/agro_suite");
  }
  Scoped_env home("AGROTOPE_HOME", nullptr);
  const fs::path program_folder = platform::program_folder();
  EXPECT_EQ(AG_suite_paths::find_suite_folder("agrotope"), program_folder.parent_path().string());
  EXPECT_EQ(AG_suite_paths::find_suite_folder("QWD/convert"),
            program_folder.parent_path().parent_path().string());
}

// The build lays the suite out as an installed one: the main program's data files are where
// the layout looks for them.
TEST(SuitePaths, TheBuildTreeIsLaidOutAsTheLayoutExpects)
{
  const std::string suite = AGRO_SUITE_DIR;
  AG_suite_paths paths(WREN::Directory_name(suite + "/agrotope"), false);
  EXPECT_TRUE(paths.get_pesticide_txt().exists());
  EXPECT_TRUE(paths.get_lexicon_ag_lng().exists());
  EXPECT_EQ(std::string(paths.get_QWD_convert_dir()), suite + "/QWD/convert");
  EXPECT_EQ(std::string(paths.get_watershed_dir()), suite + "/watershed");
}

TEST(SuitePaths, TheProgramWideLayoutCanBeReplacedAndReset)
{
  Temp_tree tree;
  install_ag_suite_paths(
      std::make_unique<AG_suite_paths>(WREN::Directory_name(tree.path("a/agrotope")), false));
  ASSERT_NE(ag_suite_paths, nullptr);
  EXPECT_EQ(std::string(*ag_suite_paths), tree.path("a"));
  install_ag_suite_paths(
      std::make_unique<AG_suite_paths>(WREN::Directory_name(tree.path("b/agrotope")), false));
  EXPECT_EQ(std::string(*ag_suite_paths), tree.path("b"));
  reset_ag_suite_paths();
  EXPECT_EQ(ag_suite_paths, nullptr);
}

// A model name means a program in the project's folder or beside the suite's programs,
// never one found on PATH; the name as the project gives it is tried before the name
// without ".exe".
TEST(SuitePaths, AModelIsFoundInTheProjectOrBesideTheSuitesProgramsOnly)
{
  Temp_tree tree;
  auto program = [&tree](const std::string& relative) {
    tree.write(relative, "#!/bin/sh\n");
    fs::permissions(tree.path(relative), fs::perms::owner_exec, fs::perm_options::add);
    return tree.path(relative);
  };
  const std::string in_project = program("project/bin/Mymodel");
  const std::string in_suite = program("suite/agrotope/agrun");
  // A program really named with ".exe" beside one without it.
  const std::string named_exe = program("project/model.exe");
  const std::string named_plain = program("project/model");
  tree.write("project/notes.txt", "not a program");
  tree.touch("project/folder/inside");
  // A project copied from Windows with the model's Windows program beside it, executable
  // as copied; the suite's own model lies in its watershed folder.
  const std::string suite_model = program("suite/watershed/drainwick");
  auto windows_program = [&tree](const std::string& relative) {
    tree.write(relative, std::string("MZ\x90\0\x03\0\0\0", 8) + "This program cannot be run in DOS mode.");
    fs::permissions(tree.path(relative), fs::perms::owner_exec, fs::perm_options::add);
  };
  windows_program("project/drainwick.exe");
  windows_program("project/winonly.exe");
  tree.write("project/no_interpreter", "echo ran\n");
  fs::permissions(tree.path("project/no_interpreter"), fs::perms::owner_exec, fs::perm_options::add);
  install_ag_suite_paths(
      std::make_unique<AG_suite_paths>(WREN::Directory_name(tree.path("suite/agrotope")), false));
  const std::string project = tree.path("project");
  struct Case {
    std::string name;
    std::string path;     // empty: not found
    std::string problem;  // a part of the reason
  };
  const Case cases[] = {
      {"bin\\mymodel.EXE", in_project, ""},
      // The name as written first, then without ".exe".
      {"model.exe", named_exe, ""},
      {"model", named_plain, ""},
      {"agrun.exe", in_suite, ""},
      {in_suite, in_suite, ""},
      // On PATH only: found nowhere, whatever /bin holds.
      {"rm", "", "rm: the simulation model cannot be found in " + project + ", "},
      {tree.path("nowhere/agrun"), "", "nowhere/agrun: the simulation model cannot be found"},
      {"notes.txt", "", "notes.txt: the simulation model cannot be run"},
      // Only a program this system can start is taken as written.
      {"drainwick.exe", suite_model, ""},
      {"winonly.exe", "", "winonly.exe: the simulation model is a Windows program"},
      {"no_interpreter", "", "no_interpreter: the simulation model is no program this system can start"},
      // Found nowhere: where it was looked for.
      {"C:\\tools\\drainwick.exe", "",
       "C:\\tools\\drainwick.exe: the simulation model cannot be found at /tools/drainwick.exe or "
       "/tools/drainwick"},
      {"folder", "", "folder: the simulation model is a folder"},
      {"", "", "no simulation model is named"},
  };
  for (const Case& c : cases) {
    const Model_program found = find_model_program(c.name, project);
    EXPECT_EQ(found.path, c.path) << c.name;
    EXPECT_EQ(found.found(), !c.path.empty()) << c.name;
    EXPECT_NE(found.problem.find(c.problem), std::string::npos) << c.name << ": " << found.problem;
  }
  reset_ag_suite_paths();
}

}  // namespace
