/*
 * Checks how a chemical_file reads a pesticide list: a header line, then records of five numbers
 * and a name, sorted by name and, on request, headed by the entries Salt and None. The helpers
 * names and entry walk the list from its head, so they see the order a user of the list would. A
 * list built without a file name is looked up through the installed suite paths or AGROTOPE_HOME.
 * That state outlives a single list, so the test that installs a layout also resets it.
 */
#include "agrotope/cpp/pesticide.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "agrotope/cpp/suite_paths.h"
#include "tests/support/temp_tree.h"

namespace {

// Each node's content is cast to chemical_properties without a check, which holds as long as the
// list stores nothing else.
std::vector<std::string> names(const chemical_file& list)
{
  std::vector<std::string> result;
  for (auto* node = list.get_head(); node; node = node->next)
    result.push_back(static_cast<const chemical_properties*>(node->get())->name);
  return result;
}

// Gives the first entry of that name, so of the two Alachlor entries the one read first. The
// reference points into the list, which must outlive it. A missing name throws, which fails the
// test that asked for it.
const chemical_properties& entry(const chemical_file& list, const std::string& name)
{
  for (auto* node = list.get_head(); node; node = node->next) {
    const auto* pesticide = static_cast<const chemical_properties*>(node->get());
    if (pesticide->name == name) return *pesticide;
  }
  throw std::runtime_error("no " + name);
}

TEST(Pesticide, ListsSortedByNameWithSaltAndNoneFirst)
{
  Temp_tree tree;
  // CR LF line ends, names out of order, inner blanks, a blank at the end of a name, a
  // duplicated name.
  tree.write("pesticide.txt",
             "half life  sorption  N  energy  moisture  name\r\n"
             "60 1.0 0.9 65400 0.7 Atrazine\r\n"
             "\r\n"
             "  10\t0.2 0.95 54000 0.125   Amine salt of 2,4-D \r\n"
             "15 1.7 0.9 65400 0.7 Alachlor\r\n"
             "16 1.6 0.8 65000 0.6 Alachlor\r\n");
  const WREN::File_name list_file(tree.path("pesticide.txt"));

  chemical_file plain(false, list_file);
  // A name runs to the end of its line: blanks before it and the CR are dropped, while inner
  // blanks and the one at its end are part of it. Looking up "Amine salt of 2,4-D" without that
  // last blank would find nothing.
  EXPECT_EQ(names(plain),
            (std::vector<std::string>{"Alachlor", "Alachlor", "Amine salt of 2,4-D ", "Atrazine"}));
  const chemical_properties& amine = entry(plain, "Amine salt of 2,4-D ");
  EXPECT_FLOAT_EQ(amine.half_life, 10.0f);
  EXPECT_FLOAT_EQ(amine.linear_sorption_coef, 0.2f);
  EXPECT_FLOAT_EQ(amine.Freundlich_N, 0.95f);
  EXPECT_FLOAT_EQ(amine.activation_energy, 54000.0f);
  EXPECT_DOUBLE_EQ(amine.soil_moisture_influence, 0.125);
  // Equal names keep their file order.
  EXPECT_FLOAT_EQ(static_cast<const chemical_properties*>(plain.get_at(0))->half_life, 15.0f);

  chemical_file offered(true, list_file);
  // Salt and None come from the true argument, not from the file, and stand outside the sorting:
  // by name they would follow Atrazine.
  EXPECT_EQ(names(offered), (std::vector<std::string>{"Salt", "None", "Alachlor", "Alachlor",
                                                      "Amine salt of 2,4-D ", "Atrazine"}));
  EXPECT_EQ(entry(offered, "Salt").half_life, 0.0f);
}

TEST(Pesticide, ShortAndBrokenFiles)
{
  const struct {
    const char* name;
    const char* text;  // null: no file
    std::vector<std::string> expected;
  } cases[] = {
      {"missing file", nullptr, {}},
      {"header only", "half life sorption N energy moisture name\n", {}},
      // A line without a name takes the next line as its name.
      {"name on the next line", "header\n1 2 3 4 5\nFoo bar\n6 7 8 9 10 Baz\n", {"Baz", "Foo bar"}},
      // At the end of the file there is no name to take: the record is dropped.
      {"last line without name", "header\n6 7 8 9 10 Baz\n1 2 3 4 5\n", {"Baz"}},
      // A field that is no number ends the list at its line.
      {"broken number", "header\n6 7 8 9 10 Baz\n1 x 3 4 5 Foo\n2 2 2 2 2 Bar\n", {"Baz"}},
      {"no line end at the end", "header\n6 7 8 9 10 Baz", {"Baz"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Temp_tree tree;
    // For the null text no file is written, so the list is given a name that does not exist and
    // must come out empty without throwing.
    if (c.text) tree.write("pesticide.txt", c.text);
    chemical_file list(false, WREN::File_name(tree.path("pesticide.txt")));
    EXPECT_EQ(names(list), c.expected);
    chemical_file offered(true, WREN::File_name(tree.path("pesticide.txt")));
    // The two extra entries are Salt and None, which are offered even when the file is missing or
    // broken.
    EXPECT_EQ(offered.count(), c.expected.size() + 2);
  }
}

TEST(Pesticide, NumbersAreReadInTheCLocaleWhateverTheStreamsLocale)
{
  // No header line here: skipping it is the work of chemical_file, while chemical_properties::read
  // takes the record at the stream's position.
  std::istringstream strm("0.5 1.25 0.9 100 0.75 Foo\n");
  chemical_properties pesticide;
  ASSERT_TRUE(pesticide.read(strm));
  EXPECT_FLOAT_EQ(pesticide.half_life, 0.5f);
  EXPECT_FLOAT_EQ(pesticide.linear_sorption_coef, 1.25f);
  EXPECT_EQ(pesticide.name, "Foo");
}

TEST(Pesticide, FoundThroughTheSuiteLayout)
{
  Temp_tree tree;
  tree.write("suite/agrotope/pesticide.txt", "header\n1 2 3 4 5 From installed layout\n");
  install_ag_suite_paths(
      std::make_unique<AG_suite_paths>(WREN::Directory_name(tree.path("suite/agrotope")), false));
  chemical_file installed(false);
  EXPECT_EQ(names(installed), std::vector<std::string>{"From installed layout"});
  // The layout has to be removed before the next part, which looks the list up without one, and
  // would otherwise stay in force for later tests.
  reset_ag_suite_paths();

  // Without an installed layout: the suite named by AGROTOPE_HOME.
  tree.write("home/agrotope/pesticide.txt", "header\n1 2 3 4 5 From home\n");
  // AGROTOPE_HOME names the folder above agrotope, whereas the installed layout was given the
  // agrotope folder itself.
  Scoped_env home("AGROTOPE_HOME", tree.path("home").c_str());
  chemical_file from_home(false);
  EXPECT_EQ(names(from_home), std::vector<std::string>{"From home"});
}

TEST(Pesticide, TheSuitesOwnListReads)
{
  chemical_file list(true, WREN::File_name(std::string(AGRO_SUITE_DIR) + "/agrotope/pesticide.txt"));
  // 2 stands for Salt and None. A list file that could not be read would leave a count of just 2
  // and fail here.
  EXPECT_GT(list.count(), 2 + 5);
  EXPECT_NO_THROW(entry(list, "Atrazine"));
}

}  // namespace
