/*
 * Checks names of files and folders as text and against the disk, in both backslash and slash
 * spelling. The text tests run tables of cases, each on a fresh File_name, through splitting,
 * rewriting, qualifying and making relative. The disk tests build a Temp_tree first and derive
 * their expected paths from it, then look up, list, date, create, open or delete what it holds.
 * Some of these steps change state of the whole process (working folder, comparison mode, clock),
 * which has to be put back before another test runs.
 */
#include "wren/file_sys/file_name.h"

#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "platform/os/clock.h"
#include "platform/os/text_compare.h"
#include "tests/support/launch.h"
#include "tests/support/temp_tree.h"
#include "wren/datetime/date_time.h"

namespace fs = std::filesystem;
using WREN::Directory_entry_name;
using WREN::Directory_name;
using WREN::File_name;

TEST(FileName, PartitionIntoDriveFolderNameAndExtension)
{
  struct Case {
    const char* text;
    // The colon of "C:loam.sil" ends a drive, while that of "run:1.sim" stays in the name and
    // leaves the drive empty.
    const char* drive;
    // The folder keeps its closing separator, so drive, dir and name put together give the text
    // back in every row.
    const char* dir;
    const char* name;
    const char* file;
    // The extension includes its dot and starts at the last dot of the name part: "archive.tar.gz"
    // gives ".gz". A dot in a folder does not count, so "C:\data.old\loam" has none.
    const char* ext;
    // Drive and folder without the closing separator. The root is the exception: "/loam.sil" gives
    // "/", since cutting it would leave an empty path that means something else.
    const char* path_trimmed;
  } cases[] = {
      {"C:\\data\\soil\\loam.sil", "C:", "\\data\\soil\\", "loam.sil", "loam", ".sil", "C:\\data\\soil"},
      {"data\\loam.sil", "", "data\\", "loam.sil", "loam", ".sil", "data"},
      {"loam.sil", "", "", "loam.sil", "loam", ".sil", ""},
      {"C:loam.sil", "C:", "", "loam.sil", "loam", ".sil", "C:"},
      {"/data/soil/loam.sil", "", "/data/soil/", "loam.sil", "loam", ".sil", "/data/soil"},
      {"data/sub\\loam.sil", "", "data/sub\\", "loam.sil", "loam", ".sil", "data/sub"},
      {"C:\\data.old\\loam", "C:", "\\data.old\\", "loam", "loam", "", "C:\\data.old"},
      {"/my.runs/maize", "", "/my.runs/", "maize", "maize", "", "/my.runs"},
      {"./report", "", "./", "report", "report", "", "."},
      {"run:1.sim", "", "", "run:1.sim", "run:1", ".sim", ""},
      {"/loam.sil", "", "/", "loam.sil", "loam", ".sil", "/"},
      {"archive.tar.gz", "", "", "archive.tar.gz", "archive.tar", ".gz", ""},
      {"/data/soil/", "", "/data/soil/", "", "", "", "/data/soil"},
      {"", "", "", "", "", "", ""},
  };
  for (const Case& c : cases) {
    File_name f(std::string(c.text));
    EXPECT_EQ(f.get_drive(), c.drive) << c.text;
    EXPECT_EQ(std::string(f.get_dir()), c.dir) << c.text;
    EXPECT_EQ(f.get_name(), c.name) << c.text;
    EXPECT_EQ(f.get_file(), c.file) << c.text;
    EXPECT_EQ(f.get_ext(), c.ext) << c.text;
    // File and extension joined have to equal the name, so the same column serves for both checks.
    EXPECT_EQ(f.get_file_ext(), c.name) << c.text;
    EXPECT_EQ(std::string(f.get_path(true)), c.path_trimmed) << c.text;
  }
}

TEST(FileName, RewritingParts)
{
  struct Case {
    const char* text;
    // set_ext adds a missing dot and does not double a given one. An empty extension leaves the
    // bare dot ("loam."), and a null one falls back on the preferred extension, which is "*" for a
    // name without file types.
    std::function<void(File_name&)> change;
    // remove_path with a folder compares the closing separator too: "/data" leaves
    // "/data/loam.sil" as it is, while "/data/" cuts it to "loam.sil".
    const char* expected;
  } cases[] = {
      {"C:\\data.old\\loam", [](File_name& f) { f.set_ext("sil"); }, "C:\\data.old\\loam.sil"},
      {"/data.old/loam.SIL", [](File_name& f) { f.set_ext(".htm"); }, "/data.old/loam.htm"},
      {"loam.sil", [](File_name& f) { f.set_ext(""); }, "loam."},
      {"noname", [](File_name& f) { f.set_ext(nullptr); }, "noname.*"},
      {"C:\\data\\loam.sil", [](File_name& f) { f.set_file("clay"); }, "C:\\data\\clay.sil"},
      {"/data/loam.sil", [](File_name& f) { f.set_name("x.crp"); }, "/data/x.crp"},
      {"/data/loam.sil", [](File_name& f) { f.set_path(Directory_name("/runs")); }, "/runs/loam.sil"},
      {"/data/loam.sil", [](File_name& f) { f.set_dir(Directory_name("/runs")); }, "/runs/loam.sil"},
      {"C:\\data\\loam.sil", [](File_name& f) { f.set_drive("D"); }, "D:\\data\\loam.sil"},
      {"C:\\data\\loam.sil", [](File_name& f) { f.remove_path(); }, "loam.sil"},
      {"/data/loam.sil", [](File_name& f) { f.remove_path(Directory_name("/data")); }, "/data/loam.sil"},
      {"/data/loam.sil", [](File_name& f) { f.remove_path(Directory_name("/data/")); }, "loam.sil"},
      {"", [](File_name& f) { f.set("C:", "\\data\\", "loam", ".sil"); }, "C:\\data\\loam.sil"},
  };
  for (const Case& c : cases) {
    File_name f(std::string(c.text));
    c.change(f);
    EXPECT_EQ(f.get(), c.expected) << c.text;
  }

  File_name crop("maize", "crp", "Crop", nullptr);
  EXPECT_EQ(crop.get(), "maize.crp");
  // Setting new text leaves the file types alone, so the null extension below still resolves to
  // "crp" from the constructor.
  crop.set("wheat");
  crop.set_ext(nullptr);
  EXPECT_EQ(crop.get(), "wheat.crp");
}

TEST(FileName, QualifyToAndParentPath)
{
  // The added separator is a slash here because the folder has no backslash and no separator at
  // its end.
  EXPECT_EQ(Directory_name("pages/x").qualify_to("page.htm", true), "pages/x/page.htm");
  // A folder that ends in a separator gets no second one.
  EXPECT_EQ(Directory_name("C:\\data\\").qualify_to("loam.sil"), "C:\\data\\loam.sil");
  EXPECT_EQ(Directory_name("/data").qualify_to("loam.sil"), "/data/loam.sil");
  // An empty folder adds no separator; with one, the relative name would turn into "/loam.sil" at
  // the root.
  EXPECT_EQ(Directory_name("").qualify_to("loam.sil"), "loam.sil");

  struct Case {
    const char* text;
    // A name without any separator has no parent to give and comes back whole.
    const char* parent;
  } cases[] = {
      {"C:\\data\\soil\\loam.sil", "C:\\data\\soil"},
      {"/data/soil/loam.sil", "/data/soil"},
      {"/data\\soil\\loam.sil", "/data\\soil"},  // mixed separators
      {"loam.sil", "loam.sil"},
  };
  for (const Case& c : cases) EXPECT_EQ(std::string(File_name(std::string(c.text)).parent_path()), c.parent);
}

TEST(FileName, QualifyAgainstTheWorkingFolder)
{
  Temp_tree t;
  // The working folder lies two levels below the root of the tree, so "..\..\soil" climbs exactly
  // to that root.
  t.enter("runs/maize");
  // Taken from the working folder and not from the tree's own root, because the system reports the
  // working folder with links resolved and the two texts could differ. The two parent_path calls
  // undo "runs/maize".
  std::string root = fs::current_path().parent_path().parent_path().string();
  struct Case {
    const char* text;
    std::string expected;
  } cases[] = {
      {"..\\..\\soil\\loam.sil", root + "/soil/loam.sil"},
      {"../../soil/loam.sil", root + "/soil/loam.sil"},
      {".\\loam.sil", root + "/runs/maize/loam.sil"},
      {"loam.sil", root + "/runs/maize/loam.sil"},
      {"./../maize/loam.sil", root + "/runs/maize/loam.sil"},
      {"C:\\soil\\loam.sil", "C:\\soil\\loam.sil"},
      {"/soil/loam.sil", "/soil/loam.sil"},
  };
  for (const Case& c : cases) {
    File_name f(std::string(c.text));
    // Looking at the second character is allowed because every text in the table is at least two
    // long. A leading slash or a drive makes a name qualified.
    EXPECT_EQ(f.is_qualified(), c.text[0] == '/' || c.text[1] == ':') << c.text;
    EXPECT_TRUE(f.qualify());
    // Qualifying drops "." and ".." parts and turns backslashes into slashes, but a name that was
    // already qualified keeps its backslashes.
    EXPECT_EQ(f.get(), c.expected) << c.text;
    EXPECT_TRUE(f.is_qualified());
  }

  File_name here(root + "/runs/maize/maize.sim");
  // The folder is removed only if it is the working folder itself; the name one level deeper,
  // below, stays whole.
  here.remove_current_path();
  EXPECT_EQ(here.get(), "maize.sim");
  File_name deeper(root + "/runs/maize/sub/maize.sim");
  deeper.remove_current_path();
  EXPECT_EQ(deeper.get(), root + "/runs/maize/sub/maize.sim");
  // A Directory_name built without text holds the working folder, with no closing separator.
  EXPECT_EQ(std::string(Directory_name()), root + "/runs/maize");
}

// A name written inside a file (a location's weather file, a simulation's soil) is found
// beside the file that holds it first, then from the working folder, where files written
// for a model that runs in another folder name their files; in neither, it names the place
// beside the holding file.
TEST(FileName, ANameInsideAFileIsFoundBesideItsFileThenFromTheWorkingFolder)
{
  Temp_tree t;
  // The case on disk differs from the name looked for, so this file is found only if case is
  // ignored. The result keeps the spelling asked for, not the one on disk.
  t.touch("original/SUB/beside.DAT");
  // Present in both places, so the result shows which of them is tried first.
  t.touch("original/both.dat");
  t.touch("copy/sim_run/both.dat");
  // Reached only from the working folder: "..\from_run.DAT" beside the holder would be in the root
  // of the tree, where there is no such file.
  t.touch("copy/from_run.DAT");
  t.enter("copy/sim_run");
  const std::string holder = t.path("original");
  struct Case {
    std::string name;
    // For "..\nowhere.DAT" the parent step is taken from "original", which gives nowhere.DAT in
    // the root of the tree. A qualified name is found as it stands, and an empty one stays empty.
    std::string found;
    bool exists;
  } cases[] = {
      {"sub\\Beside.dat", holder + "/sub/Beside.dat", true},
      {"both.dat", holder + "/both.dat", true},
      {"..\\from_run.DAT", t.path("copy/from_run.DAT"), true},
      {"..\\nowhere.DAT", t.path("nowhere.DAT"), false},
      {t.path("copy/from_run.DAT"), t.path("copy/from_run.DAT"), true},
      {"", "", false},
  };
  for (const Case& c : cases) {
    const File_name found = File_name(c.name).found_in(holder);
    EXPECT_EQ(found.get(), c.found) << c.name;
    EXPECT_EQ(found.exists(), c.exists) << c.name;
  }
  // What a message names when the file is in neither place: both, in the order looked.
  EXPECT_EQ(File_name("..\\nowhere.DAT").places_in(holder),
            (std::vector<std::string>{t.path("nowhere.DAT"), t.path("copy/nowhere.DAT")}));
  // With the working folder as holder both places are the same, and it is listed once.
  EXPECT_EQ(File_name("gone.DAT").places_in(t.path("copy/sim_run")),
            std::vector<std::string>{t.path("copy/sim_run/gone.DAT")});
}

TEST(FileName, RelativeNames)
{
  Temp_tree t;
  t.enter("work");
  // Relative texts are taken from the working folder, so with that as target they come back
  // unchanged.
  std::string cwd = fs::current_path().string();
  struct Case {
    std::string text;
    std::string target;
    // The common leading folders are dropped, each folder left in the target becomes "..", and the
    // rest follows with slashes: "/x/y/f.txt" to "/a/c" shares nothing, climbs twice and gives
    // "../../x/y/f.txt". Whole folder names are compared, so "maize2" is not inside "maize". No
    // relative path leads to another drive, so that text is left alone. Equal paths give ".".
    std::string expected;
  } cases[] = {
      {"/runs/maize/out.txt", "/runs/maize", "out.txt"},
      {"/runs/maize/sub/out.txt", "/runs/maize/", "sub/out.txt"},
      {"/runs/maize2/out.txt", "/runs/maize", "../maize2/out.txt"},
      {"/a/b/f.txt", "/a/c", "../b/f.txt"},
      {"/a/f.txt", "/a/c", "../f.txt"},
      {"/x/y/f.txt", "/a/c", "../../x/y/f.txt"},
      {"C:\\a\\b\\f.txt", "C:\\a\\c", "../b/f.txt"},
      {"C:\\a\\f.txt", "D:\\a", "C:\\a\\f.txt"},
      {"/runs/maize", "/runs/maize", "."},
      {"/etc/f.txt", "/", "etc/f.txt"},
      {"sub/f.txt", cwd, "sub/f.txt"},
      {"../other/f.txt", cwd, "../other/f.txt"},
  };
  for (const Case& c : cases) {
    File_name f(c.text);
    f.make_relative_to(Directory_name(c.target));
    EXPECT_EQ(f.get(), c.expected) << c.text << " to " << c.target;
  }
}

TEST(FileName, ExtensionTestsIgnoreCaseAndSwitchTheComparisonMode)
{
  // The mode belongs to the whole process, so an earlier test may have left it switched on.
  platform::reset_text_compare_mode();
  File_name f(std::string("loam.SIL"));
  EXPECT_FALSE(platform::text_compare_ignores_case());
  EXPECT_TRUE(f.ext_is("sil"));
  // The switch is a lasting side effect of ext_is: text comparisons made after it ignore case as
  // well.
  EXPECT_TRUE(platform::text_compare_ignores_case());
  EXPECT_TRUE(f.ext_is(".sil"));
  // The whole extension has to match, not just its beginning.
  EXPECT_FALSE(f.ext_is("si"));
  EXPECT_FALSE(File_name(std::string("C:\\data.sil\\loam")).ext_is("sil"));
  // Puts the mode back, since later tests would otherwise compare without regard to case.
  platform::reset_text_compare_mode();
}

TEST(FileName, FileTypes)
{
  File_name sim("noname", "SIM", "Simulation control", "*.SIM");
  EXPECT_EQ(sim.get(), "noname.SIM");
  EXPECT_EQ(sim.get_preferred_extension(), "SIM");
  sim.add_file_type("CRP", "Crop", "*.CRP");
  // Each type adds "label(filter)|filter|", in the order in which the types were added.
  EXPECT_EQ(sim.get_file_type_pattern_for_Windows(), "Simulation control(*.SIM)|*.SIM|Crop(*.CRP)|*.CRP|");
  // Changes the label of the first type only; "Crop" is still there in the pattern of the copies.
  sim.set_filter_label("Simulation");
  EXPECT_EQ(sim.get_filter_label(), "Simulation");

  File_name copy(sim);
  File_name assigned;
  assigned = sim;
  // Copying and assigning both have to carry the whole list of types, with the changed label.
  for (File_name* f : {&copy, &assigned}) {
    EXPECT_EQ(f->get(), "noname.SIM");
    EXPECT_EQ(f->get_file_type_pattern_for_Windows(), "Simulation(*.SIM)|*.SIM|Crop(*.CRP)|*.CRP|");
  }
  // Takes the text of the other name with a new extension but not its file types, hence the "*"
  // for both the preferred extension and the filter.
  File_name report(sim, "htm");
  EXPECT_EQ(report.get(), "noname.htm");
  EXPECT_EQ(report.get_preferred_extension(), "*");
  EXPECT_EQ(report.get_wildcard_filter(), "*");
  // A null filter is made from the extension: "dat" gives "*.dat".
  File_name plain("x", "dat", "Data", nullptr);
  EXPECT_EQ(plain.get_wildcard_filter(), "*.dat");
  std::string key;
  EXPECT_EQ(sim.get_key(key), "noname.SIM");
}

TEST(FileName, ExistenceAndCaseInsensitiveLookup)
{
  Temp_tree t;
  t.touch("Soils/LOAM.SIL");
  t.touch("report.htm");
  // A folder with a name like a file's, which File_name must not report as an existing file.
  fs::create_directory(t.root / "folder.sil");
  struct Case {
    // Case is ignored in folders and file alike, backslashes count as separators and a drive in
    // front is passed over. A "#" and what follows it names a spot inside the page and is not part
    // of the name on disk.
    std::string name;
    bool exists;
  } cases[] = {
      {t.path("Soils/LOAM.SIL"), true},
      {t.path("soils/loam.sil"), true},
      {t.path("SOILS\\Loam.Sil"), true},
      {"C:" + t.path("soils\\loam.sil"), true},
      {t.path("report.htm#crop"), true},
      {t.path("Report.HTM#"), true},
      {t.path("soils/clay.sil"), false},
      {t.path("folder.sil"), false},
      {"", false},
  };
  for (const Case& c : cases) EXPECT_EQ(File_name(c.name).exists(), c.exists) << c.name;
  EXPECT_TRUE(Directory_name(t.path("SOILS")).exists());
  // The reverse of folder.sil above: a file does not count as an existing folder.
  EXPECT_FALSE(Directory_name(t.path("Soils/LOAM.SIL")).exists());
}

TEST(FileName, ModificationTimeInTwoSecondSteps)
{
  Temp_tree t;
  t.touch("loam.sil");
  std::tm when{};
  // std::tm counts years from 1900 and months from 0, so month 5 is June and is read back as 6.
  when.tm_year = 2003 - 1900;
  when.tm_mon = 5;
  when.tm_mday = 17;
  when.tm_hour = 13;
  when.tm_min = 5;
  // An odd second on purpose: times are kept in steps of two seconds, rounded down, so 9 comes
  // back as 8.
  when.tm_sec = 9;
  // Lets mktime work out whether summer time applies; a fixed 0 could move the hour by one in some
  // time zones.
  when.tm_isdst = -1;
  std::time_t stamp = std::mktime(&when);
  // File times run on a clock of their own, so the system time has to be converted first.
  fs::last_write_time(t.root / "loam.sil",
                      fs::file_time_type::clock::from_sys(std::chrono::system_clock::from_time_t(stamp)));

  WREN::Date_time dt;
  File_name(t.path("LOAM.SIL")).get_date_time(dt);
  EXPECT_EQ(dt.get_year(), 2003);
  EXPECT_EQ(dt.get_month(), 6);
  EXPECT_EQ(dt.get_DOM(), 17);
  // 13:05:08 as seconds since midnight, which is 47108.
  EXPECT_EQ(dt.seconds, 13u * 3600 + 5 * 60 + 8);

  // 400 days after 17 June 2003 falls in July 2004. A file that is not there takes its date from
  // this clock, so the year tells it apart from the file's own 2003.
  platform::set_clock(stamp + 86400 * 400);
  WREN::Date_time missing;
  missing.seconds = 77;
  File_name(t.path("none.sil")).get_date_time(missing);
  platform::reset_clock();
  EXPECT_EQ(missing.get_year(), 2004);
  // Only the date is filled in for a missing file; the seconds keep what the caller had put there.
  EXPECT_EQ(missing.seconds, 77u);
}

TEST(FileName, ListingSortedWithoutHiddenEntries)
{
  Temp_tree t;
  t.touch("b.sil");
  t.touch("A.sil");
  t.touch(".hidden");
  // Byte order would put "Zeta" before "alpha", so this pair shows that sorting ignores case.
  t.touch("Zeta/x");
  t.touch("alpha/x");
  t.touch(".dotdir/x");
  struct Case {
    WREN::directory_entry_type type;
    // Asks for the full path of each entry in place of its bare name.
    bool qualified;
    std::vector<std::string> expected;
  } cases[] = {
      {WREN::file_entry, false, {"A.sil", "b.sil"}},
      {WREN::directory_entry, false, {"alpha", "Zeta"}},
      {WREN::directory_entry, true, {t.path("alpha"), t.path("Zeta")}},
  };
  for (const Case& c : cases) {
    WREN::Bidirectional_list list;
    Directory_name(t.root.string()).list_contents_by_type(list, c.qualified, c.type);
    std::vector<std::string> got;
    // The list hands out items of a general type, so each is cast back to Directory_entry_name to
    // get its text.
    for (auto* n = list.get_head(); n; n = n->next)
      got.push_back(*dynamic_cast<Directory_entry_name*>(n->get()));
    EXPECT_EQ(got, c.expected);
  }
}

TEST(DirectoryName, CreateReportsWhetherTheFolderExists)
{
  Temp_tree t;
  t.touch("plain_file");
  EXPECT_TRUE(Directory_name(t.path("runs/a/b")).create());
  EXPECT_TRUE(fs::is_directory(t.root / "runs/a/b"));
  EXPECT_TRUE(Directory_name(t.path("RUNS/a/c")).create());  // the existing "runs" is found
  EXPECT_TRUE(fs::is_directory(t.root / "runs/a/c"));
  // A "noname" folder anywhere in the path is refused before anything is made, so not even
  // "runs/noname" may be left behind.
  EXPECT_FALSE(Directory_name(t.path("runs/noname/out")).create());
  EXPECT_FALSE(fs::exists(t.root / "runs/noname"));
  // A plain file stands where a folder is needed.
  EXPECT_FALSE(Directory_name(t.path("plain_file/sub")).create());
  // "nonames" is refused too, so the test is not for the exact folder name.
  EXPECT_FALSE(Directory_name(t.path("x/nonames")).create());

  t.enter(".");  // the tree gives the working folder back when it goes
  EXPECT_TRUE(Directory_name(t.path("runs/a")).set_as_current_working_directory());
  // The system reports the working folder with links resolved, so the expected path is resolved in
  // the same way.
  EXPECT_EQ(fs::current_path(), fs::canonical(t.root / "runs/a"));
  EXPECT_FALSE(Directory_name(t.path("missing")).set_as_current_working_directory());
}

TEST(SubdirFileName, OutputGoesToTheFolderNamedAfterTheFile)
{
  Temp_tree t;
  t.touch("runs/maize.sim");
  // The first name without its extension becomes the folder, "maize.sim" giving "maize", and the
  // constructor already makes it on disk.
  WREN::Subdir_file_name daily(File_name(t.path("runs/maize.sim")), File_name(std::string("daily.xls")));
  EXPECT_EQ(daily.get(), t.path("runs/maize/daily.xls"));
  EXPECT_TRUE(fs::is_directory(t.root / "runs/maize"));

  // Only a "." in the name part counts; a dotted folder is not cut.
  WREN::Subdir_file_name dotted(File_name(t.path("my.runs/maize")), "annual", "xls");
  EXPECT_EQ(dotted.get(), t.path("my.runs/maize/annual.xls"));
  EXPECT_TRUE(fs::is_directory(t.root / "my.runs/maize"));
  EXPECT_FALSE(fs::exists(t.root / "my"));
}

TEST(Delete, AFile)
{
  Temp_tree t;
  t.touch("Loam.sil");
  fs::create_directory(t.root / "folder");
  EXPECT_TRUE(File_name(t.path("LOAM.SIL")).delete_completely());
  EXPECT_FALSE(fs::exists(t.root / "Loam.sil"));
  // A file that is not there counts as deleted.
  EXPECT_TRUE(File_name(t.path("never.sil")).delete_completely());
  // File_name deletes files only; a folder is reported as a failure and left in place.
  EXPECT_FALSE(File_name(t.path("folder")).delete_completely());
  EXPECT_TRUE(fs::exists(t.root / "folder"));
}

TEST(Delete, AFolderKeepsLinkedDataHiddenEntriesAndKeptOutputs)
{
  Temp_tree t;
  // Lies outside the folder to be deleted and is reached from it only through the two links below.
  t.touch("outside/precious.dat");
  t.touch("runs/maize/daily.xls");
  t.touch("runs/maize/Annual.XLS");
  t.touch("runs/maize/harvest.xls");
  t.touch("runs/maize/sub/deep.txt");
  t.touch("runs/maize/.settings");
  fs::create_directory_symlink(t.root / "outside", t.root / "runs/maize/link_to_outside");
  fs::create_symlink(t.root / "outside/precious.dat", t.root / "runs/maize/file_link");

  std::string problems;
  // With true, the annual and harvest tables stay, whatever their case, and the daily one goes.
  EXPECT_TRUE(Directory_name(t.path("runs/maize")).delete_completely(problems, true));
  EXPECT_EQ(problems, "");
  // The links themselves are removed but never followed, so the file behind them keeps its
  // content.
  EXPECT_EQ(t.read("outside/precious.dat"), "x");
  // symlink_status looks at the link itself, so a link left behind is seen even if its target were
  // gone.
  EXPECT_FALSE(fs::exists(fs::symlink_status(t.root / "runs/maize/link_to_outside")));
  EXPECT_FALSE(fs::exists(fs::symlink_status(t.root / "runs/maize/file_link")));
  EXPECT_FALSE(fs::exists(t.root / "runs/maize/daily.xls"));
  EXPECT_FALSE(fs::exists(t.root / "runs/maize/sub"));
  EXPECT_TRUE(fs::exists(t.root / "runs/maize/Annual.XLS"));
  EXPECT_TRUE(fs::exists(t.root / "runs/maize/harvest.xls"));
  EXPECT_TRUE(fs::exists(t.root / "runs/maize/.settings"));

  // Hidden entries are kept, and one of them would keep the folder from being removed, so it has
  // to go first.
  fs::remove(t.root / "runs/maize/.settings");
  EXPECT_TRUE(Directory_name(t.path("runs/maize")).delete_completely(problems, false));
  EXPECT_FALSE(fs::exists(t.root / "runs/maize"));
  EXPECT_TRUE(fs::exists(t.root / "outside/precious.dat"));
  // A folder that is not there is left alone.
  EXPECT_TRUE(Directory_name(t.path("runs/maize")).delete_completely(problems, false));
}

TEST(Delete, RefusesDangerousFolders)
{
  Temp_tree t;
  t.touch("work/inner/keep.txt");
  t.touch("target/keep.txt");
  fs::create_directory_symlink(t.root / "target", t.root / "link");
  t.enter("work/inner");
  // getenv gives null when HOME is not set, and a string must not be built from null.
  std::string home = std::getenv("HOME") ? std::getenv("HOME") : "/root";
  // Besides the root, the home folder and the relative names, this covers a folder that holds the
  // working folder, the working folder itself, a link to a folder, and a path whose ".." leads
  // back to the root of the tree.
  for (std::string name :
       {std::string(""), std::string("/"), std::string("."), std::string(".."), std::string("./"), home,
        t.path("work"), t.path("work/inner"), t.path("link"), t.root.string() + "/work/.."}) {
    std::string problems;
    EXPECT_FALSE(Directory_name(name).delete_completely(problems, false)) << name;
  }
  // A refusal that came halfway would also return false, so the files are checked as well.
  EXPECT_TRUE(fs::exists(t.root / "work/inner/keep.txt"));
  EXPECT_TRUE(fs::exists(t.root / "target/keep.txt"));
  EXPECT_TRUE(fs::is_symlink(t.root / "link"));
}

TEST(FileName, ViewerAndPrinterGetTheFoundFile)
{
  Temp_tree t;
  t.touch("Report.htm");
  // Has to exist before the first call, because last() gives the argument list of the latest
  // program started.
  const Recorded_launch launch;
  EXPECT_TRUE(File_name(t.path("report.htm#crop")).invoke_viewer());
  // The address has the spelling found on disk, "Report.htm", and keeps the "#crop" that the
  // lookup left out.
  EXPECT_EQ(launch.last(),
            (std::vector<std::string>{"xdg-open", "file://" + t.path("Report.htm") + "#crop"}));
  EXPECT_TRUE(File_name(t.path("REPORT.HTM")).invoke_printer());
  // lp takes a plain path, not an address.
  EXPECT_EQ(launch.last(), (std::vector<std::string>{"lp", t.path("Report.htm")}));
}
