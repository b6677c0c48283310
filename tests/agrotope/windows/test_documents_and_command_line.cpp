// Which file opens in which view, from the command line, the recent-file list and drops:
// extensions in any letter case, option words never taken for files, files no template
// takes passed over, rows without their editor opening in the text view, and every file
// handed to its view by its full name.
#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "agrotope/windows/app.h"
#include "agrotope/windows/document_templates.h"
#include "agrotope/windows/shell_command_line.h"
#include "platform/os/registry_store.h"
#include "tests/support/temp_tree.h"

namespace {

using Opened = std::vector<std::pair<Document_kind, std::string>>;

struct Recording_templates {
  Recording_templates()
  {
    templates.set_text_view([this](Document_kind kind, const std::string& path) {
      text_view.emplace_back(kind, path);
      return true;
    });
  }
  Document_templates templates;
  Opened text_view;
};

// A relative name as the working folder makes it full.
std::string full(const std::string& name)
{
  std::error_code unknown;
  return (std::filesystem::current_path(unknown) / name).string();
}

Agdesk_command_line read(std::vector<const char*> words)
{
  words.insert(words.begin(), "agdesk");
  std::ostringstream out, err;
  return read_agdesk_command_line(static_cast<int>(words.size()), words.data(), out, err);
}

TEST(DocumentTemplates, FileNamesMatchTheirTemplateWhateverTheLetterCase)
{
  const Document_templates templates;
  const struct {
    const char* path;
    Document_kind kind;
  } cases[] = {
      {"a.MGS", Document_kind::specific_management},
      {"c.sim", Document_kind::simulation},
      {"/home/u/Crop.Crp", Document_kind::crop},
      {"d.mgt", Document_kind::crop_management},
      {"b.txt", Document_kind::all_files},
      {"noextension", Document_kind::all_files},
      {"folder.sim/b.txt", Document_kind::all_files},  // the folder's name does not count
      {"x.sim.bak", Document_kind::all_files},
      {"C:\\data\\p.AAG", Document_kind::arcag},
  };
  for (const auto& c : cases) EXPECT_EQ(templates.match(c.path), c.kind) << c.path;
  EXPECT_EQ(templates.match("/home/u/"), std::nullopt);

  const std::string filters = Document_templates::requester_filters();
  EXPECT_EQ(filters.rfind("Simulation files (*.SIM)|*.SIM;*.sim|", 0), 0u) << filters;
  EXPECT_NE(filters.find("Fixed schedule management (*.MGS)|*.MGS;*.mgs|"), std::string::npos);
  EXPECT_NE(filters.find("|All Files|*|"), std::string::npos);
}

// A file named relative to the working folder is handed on by its full name, as the
// recent-file list keeps it: the views move the working folder, and a later pick from the
// list would otherwise name another file.
TEST(DocumentTemplates, TheCommandLineOpensItsFileAndNeverAnOption)
{
  const struct {
    std::vector<const char*> words;
    Opened opened;
  } cases[] = {
      {{"a.MGS"}, {{Document_kind::specific_management, full("a.MGS")}}},
      {{"c.sim"}, {{Document_kind::simulation, full("c.sim")}}},
      {{"b.txt"}, {{Document_kind::all_files, full("b.txt")}}},
      {{"prairie.loc"}, {{Document_kind::location, full("prairie.loc")}}},
      {{"-x"}, {}},
      {{"-unregister", "-Automation"}, {}},
      {{"-Automation", "/home/u/c.sim"}, {{Document_kind::simulation, "/home/u/c.sim"}}},
      {{"--", "-x"}, {{Document_kind::all_files, full("-x")}}},
  };
  Temp_tree tree;
  platform::Registry_store registry(tree.path("registry.txt"));
  for (const auto& c : cases) {
    Recording_templates recording;
    agApp app(recording.templates, registry, "/opt/agdesk");
    const Agdesk_command_line line = read(c.words);
    ASSERT_FALSE(line.exit_status) << c.words.front();
    app.ProcessCmdLine(line);
    EXPECT_EQ(recording.text_view, c.opened) << c.words.front();
  }
}

TEST(DocumentTemplates, AnEditorTakesOverItsRowAndTheOthersStayWithTheTextView)
{
  Temp_tree tree;
  platform::Registry_store registry(tree.path("registry.txt"));
  Recording_templates recording;
  Opened editor;
  recording.templates.set_opener(Document_kind::simulation, [&](Document_kind kind, const std::string& path) {
    editor.emplace_back(kind, path);
    return true;
  });
  agApp app(recording.templates, registry, "/opt/agdesk");
  // Dropped files open in drop order; the recent-file list opens its entry the same way.
  app.AddFiles({"one.SIM", "two.sil", "", "three.sim"});
  EXPECT_TRUE(app.CmFileSelected("four.txt"));
  EXPECT_EQ(editor, (Opened{{Document_kind::simulation, full("one.SIM")},
                            {Document_kind::simulation, full("three.sim")}}));
  EXPECT_EQ(recording.text_view,
            (Opened{{Document_kind::soil, full("two.sil")}, {Document_kind::all_files, full("four.txt")}}));
}

TEST(ShellCommandLine, OptionWordsAndWhatTheyAsk)
{
  for (const char* word : {"-u", "-UNREG", "-unregister", "-UnRegister"})
    EXPECT_TRUE(is_unregister_option(word)) << word;
  for (const char* word :
       {"-", "-x", "-unregisters", "-unregserver", "/unregister", "unregister", "--unregister"})
    EXPECT_FALSE(is_unregister_option(word)) << word;

  const struct {
    std::vector<const char*> words;
    std::vector<std::string> files;
    std::vector<std::string> options;
    std::optional<int> exit_status;
  } cases[] = {
      {{}, {}, {}, std::nullopt},
      {{"-x", "a.MGS"}, {"a.MGS"}, {"-x"}, std::nullopt},
      {{"/home/u/c.sim"}, {"/home/u/c.sim"}, {}, std::nullopt},
      {{"-"}, {}, {"-"}, std::nullopt},
      {{"-REGSERVER"}, {}, {"-REGSERVER"}, 0},
      {{"--version"}, {}, {}, 0},
      {{"--bogus"}, {}, {}, 2},
      {{"a", "b"}, {}, {}, 2},
  };
  for (const auto& c : cases) {
    const Agdesk_command_line line = read(c.words);
    const std::string label = c.words.empty() ? "(none)" : c.words.front();
    EXPECT_EQ(line.exit_status, c.exit_status) << label;
    if (line.exit_status == 2) continue;
    EXPECT_EQ(line.files, c.files) << label;
    EXPECT_EQ(line.options, c.options) << label;
    EXPECT_EQ(line.arguments_given, !c.words.empty()) << label;
  }
}

}  // namespace
