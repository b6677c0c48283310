#include "wren/translator.h"

#include <gtest/gtest.h>

#include <cctype>
#include <filesystem>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "platform/os/text_compare.h"
#include "tests/support/files.h"
#include "tests/support/temp_tree.h"
#include "wren/datetime/date.h"

namespace {

const std::string data = std::string(AGRO_TEST_DATA) + "/phrases/";

// common_translator outlives the translators, which are locals of the tests, so it is cleared
// after each test; the case mode, which changes once a translator is in use, is put back for the
// next one.
class Translator : public ::testing::Test {
 protected:
  void TearDown() override
  {
    common_translator = nullptr;
    platform::reset_text_compare_mode();
  }
};

TEST_F(Translator, LanguageUniversalAndDialectLines)
{
  struct Case {
    const char* code;
    int phrase;
    const char* text;
  };
  const Case cases[] = {
      {"en", 1, "english one"},   {"es", 1, "uno"},     {"de", 1, "universal"},
      {"", 1, "english one"},     {"de", 2, ""},        {"es", 2, ""},
      {"en", 3, "???"},           {"en", 4, " "},       {"es", 5, "spanish"},
      {"es", 6, "dialect after"}, {"es", 7, "dialect"}, {"en", 7, "universal"},
      {"en", 0, "???"},           {"en", -1, "???"},    {"en", 8, "???"},
  };
  for (const Case& c : cases) {
    WREN_translator_class t(c.code, "PARAMS", (data + "small.lng").c_str(), 8);
    EXPECT_TRUE(t.good());
    EXPECT_STREQ(t.translate(c.phrase), c.text) << c.code << " " << c.phrase;
    EXPECT_EQ(t.get_current_code(), *c.code ? c.code : "en");
  }
}

TEST_F(Translator, ShortMissingAndMalformedFiles)
{
  // The phrases read before the file ends stay usable although the load counts as failed.
  WREN_translator_class shorter("en", "PARAMS", (data + "truncated.lng").c_str(), 8);
  EXPECT_FALSE(shorter.good());
  EXPECT_STREQ(shorter.translate(1), "english one");  // line ends CR LF
  EXPECT_STREQ(shorter.translate(4), "???");

  WREN_translator_class missing("en", "PARAMS", (data + "no_such.lng").c_str(), 8);
  EXPECT_FALSE(missing.good());
  EXPECT_STREQ(missing.translate(1), "???");

  WREN_translator_class no_list("en", "PARAMS", (data + "no_list.lng").c_str(), 3);
  EXPECT_FALSE(no_list.good());
  EXPECT_STREQ(no_list.translate(1), "???");
}

// A phrase file with a line past the readers' bound is a failed load that names the file
// and the line, wherever the line stands; a line at the bound (its CR LF aside) reads.
TEST_F(Translator, ALineLongerThanTheBoundFailsTheLoadNamingTheLine)
{
  const std::string small = file_text(data + "small.lng");
  // With the key that is 3 + 65533 = 65536 bytes, exactly the bound; one more x goes past it.
  const std::string at_bound(65536 - 3, 'x');  // after "en "
  const std::string past_bound(65537, 'x');
  struct Case {
    const char* where;
    std::string text;
    std::size_t long_line;  // 0: the file reads
    int last_with_text;     // phrases 1 .. this one keep their texts
  };
  // If small.lng does not hold the text to replace, find gives npos and replace throws, so no case
  // runs on an unchanged file by mistake.
  auto replaced = [&](const std::string& what, const std::string& by) {
    std::string text = small;
    text.replace(text.find(what), what.size(), by);
    return text;
  };
  const Case cases[] = {
      {"a language name", replaced("English", past_bound), 2, 0},
      {"a phrase text", replaced("only english", past_bound), 14, 1},
      {"a phrase text one past the bound with its key", replaced("only english", at_bound + "x"), 14, 1},
      {"a word without blanks", replaced("/* 3", past_bound), 16, 2},
      {"a phrase text at the bound, CR LF", replaced("only english\n", at_bound + "\r\n"), 0, 7},
  };
  Temp_tree tree;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.where);
    const std::string file = tree.path("long.lng");
    put_text(file, c.text);
    WREN_translator_class t("en", "PARAMS", file.c_str(), 8);
    EXPECT_EQ(t.good(), c.long_line == 0);
    EXPECT_EQ(t.error(), c.long_line == 0 ? std::string()
                                          : file + ": line " + std::to_string(c.long_line) +
                                                " is longer than 65536 bytes; the file is not read further");
    for (int phrase = c.last_with_text + 1; phrase < 8; ++phrase)
      EXPECT_STREQ(t.translate(phrase), "???") << phrase;
    if (c.last_with_text >= 1) {
      EXPECT_STREQ(t.translate(1), "english one");
    }
  }
}

TEST_F(Translator, ReloadWithAnotherCountKeepsBounds)
{
  WREN_translator_class t("en", "PARAMS", (data + "small.lng").c_str(), 8);
  EXPECT_TRUE(t.load("es", "PARAMS", (data + "small.lng").c_str(), 3));
  EXPECT_EQ(t.get_num_phrases(), 3);
  EXPECT_STREQ(t.translate(1), "uno");
  EXPECT_STREQ(t.translate(5), "???");
  EXPECT_FALSE(t.load("en", "PARAMS", (data + "small.lng").c_str(), 20));
  EXPECT_STREQ(t.translate(7), "universal");
  EXPECT_STREQ(t.translate(19), "???");
}

TEST_F(Translator, CommonTranslateAndCaseMode)
{
  EXPECT_STREQ(common_translate(1), "???");
  EXPECT_FALSE(platform::text_compare_ignores_case());
  WREN_translator_class t("en", "PARAMS", (data + "small.lng").c_str(), 8);
  common_translator = &t;
  EXPECT_STREQ(common_translate(1), "english one");
  EXPECT_TRUE(platform::text_compare_ignores_case());
}

TEST_F(Translator, ListsLanguages)
{
  std::ostringstream out;
  WREN_translator_class::list_available_languages(out, (data + "small.lng").c_str());
  // Three entries, "en English", "es Espanol" and "mx Mexican Spanish (es)", follow each other
  // with no separator.
  EXPECT_EQ(out.str(), "en Englishes Espanolmx Mexican Spanish (es)");
}

// Every phrase number the code names (constants in a `phrase` namespace, ranges as
// NAME_first / NAME_last pairs, and literal common_translate calls) has a text in the
// generated phrase file.
// The "name = number" pairs of a block of constants.
std::vector<std::pair<std::string, int>> constants_in(const std::string& body)
{
  std::vector<std::pair<std::string, int>> found;
  // Works outward from each equals sign: back over blanks and the name, forward over blanks and
  // the digits. From a_first = 12 it takes a_first and 12; a sign without a name before it or a
  // digit after it, as in ==, is passed over.
  for (size_t eq = body.find('='); eq != std::string::npos; eq = body.find('=', eq + 1)) {
    size_t name_end = eq;
    while (name_end > 0 && std::isspace(static_cast<unsigned char>(body[name_end - 1]))) --name_end;
    size_t name_start = name_end;
    while (name_start > 0 &&
           (std::isalnum(static_cast<unsigned char>(body[name_start - 1])) || body[name_start - 1] == '_'))
      --name_start;
    size_t digits = eq + 1;
    while (digits < body.size() && std::isspace(static_cast<unsigned char>(body[digits]))) ++digits;
    size_t digits_end = digits;
    while (digits_end < body.size() && std::isdigit(static_cast<unsigned char>(body[digits_end])))
      ++digits_end;
    if (name_start < name_end && digits < digits_end)
      found.emplace_back(body.substr(name_start, name_end - name_start),
                         std::stoi(body.substr(digits, digits_end - digits)));
  }
  return found;
}

bool ends_with(const std::string& text, const std::string& end)
{
  // Greater, not equal: a name that is only the suffix does not count.
  return text.size() > end.size() && text.compare(text.size() - end.size(), end.size(), end) == 0;
}

std::set<int> phrase_numbers_in_sources()
{
  namespace fs = std::filesystem;
  // Two levels above the test data. A trailing slash in AGRO_TEST_DATA would use up one of them.
  const fs::path root = fs::path(AGRO_TEST_DATA).parent_path().parent_path();
  std::set<int> numbers;
  for (const char* folder : {"wren", "agrotope", "qwd", "convert", "platform", "plotview", "watershed"}) {
    // A wrong root can therefore give an empty set instead of an error; the caller checks for
    // known numbers.
    if (!fs::exists(root / folder)) continue;
    for (const auto& entry : fs::recursive_directory_iterator(root / folder)) {
      const std::string ext = entry.path().extension().string();
      if (!entry.is_regular_file() || (ext != ".h" && ext != ".cpp")) continue;
      const std::string text = file_text(entry.path());
      for (size_t at = text.find("namespace phrase"); at != std::string::npos;
           at = text.find("namespace phrase", at + 1)) {
        const size_t open = text.find('{', at);
        const size_t close = text.find('}', open);
        if (open == std::string::npos || close == std::string::npos) break;
        // 16 is the length of "namespace phrase". Blanks aside, only a brace may follow, so a
        // longer name or a mention in prose is skipped.
        if (text.find_first_not_of(" \t\r\n", at + 16) != open) continue;
        // Kept per block, so a _last finds only a _first that stands before it in the same braces.
        // With x_first = 10 and x_last = 13 the numbers 10 to 13 go in; a _first alone adds
        // nothing.
        std::map<std::string, int> firsts;
        for (const auto& [name, value] : constants_in(text.substr(open + 1, close - open - 1))) {
          if (ends_with(name, "_first")) {
            firsts[name.substr(0, name.size() - 6)] = value;
          } else if (ends_with(name, "_last") && firsts.count(name.substr(0, name.size() - 5))) {
            for (int n = firsts[name.substr(0, name.size() - 5)]; n <= value; ++n) numbers.insert(n);
          } else {
            numbers.insert(value);
          }
        }
      }
      const std::string call = "common_translate(";
      for (size_t at = text.find(call); at != std::string::npos; at = text.find(call, at + 1)) {
        size_t d = at + call.size(), e = d;
        while (e < text.size() && std::isdigit(static_cast<unsigned char>(text[e]))) ++e;
        // Only a literal counts: common_translate(590) gives 590, a call with a variable gives
        // nothing.
        if (e > d && e < text.size() && text[e] == ')') numbers.insert(std::stoi(text.substr(d, e - d)));
      }
    }
  }
  return numbers;
}

TEST_F(Translator, GeneratedPhraseFileGivesEveryPhraseTheCodeUses)
{
  const std::string file = std::string(AGRO_SUITE_DIR) + "/agrotope/lexicon_ag.lng";
  WREN_translator_class t("en", "PARAMS", file.c_str(), 903);
  ASSERT_TRUE(t.good()) << file;
  const std::set<int> used = phrase_numbers_in_sources();
  // Without this check an empty scan would let the loop below pass without a single comparison.
  ASSERT_TRUE(used.count(629) && used.count(582) && used.count(620)) << "the source scan found nothing";
  for (int n : used) {
    const std::string text = t.translate(n);
    EXPECT_NE(text, "???") << "phrase " << n;
    EXPECT_FALSE(text.empty()) << "phrase " << n;
  }
  EXPECT_STREQ(t.translate(590), "Spt");
  EXPECT_STREQ(t.translate(622), "is not a reasonable value.");
}

TEST_F(Translator, DateWordsComeFromTheTableAndOutliveIt)
{
  {
    WREN_translator_class t("en", "PARAMS",
                            (std::string(AGRO_SUITE_DIR) + "/agrotope/lexicon_ag.lng").c_str(), 903);
    common_translator = &t;
    // Must run while the translator lives. The checks come after its end, so the words have to be
    // copies, not pointers into its table.
    WREN::date_setup_phrases();
    common_translator = nullptr;
  }
  EXPECT_STREQ(WREN::date_month_abbrev(9), "Spt");
  EXPECT_STREQ(WREN::date_L_Day_of_year, "Day of the year");
  EXPECT_STREQ(WREN::date_L_Friday, "Friday");
  WREN::date_setup_phrases();  // without a table: the English words
  EXPECT_STREQ(WREN::WREN_date_month_name(1), "January");
}

}  // namespace
