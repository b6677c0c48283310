// Help that cannot help says why, wherever it is asked for: the Help menu, a parameter
// editor's Help button, a file bar's "?" and the wizard's details buttons. A page that is
// not there is named (the file looked for); a page that is there but that no viewer could
// show is named with the viewer's failure.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <string>

#include "agrotope/cpp/options.h"
#include "agrotope/cpp/suite_paths.h"
#include "agrotope/windows/app.h"
#include "agrotope/windows/editors/location_editor.h"
#include "agrotope/windows/frame/commands.h"
#include "agrotope/windows/frame/main_frame.h"
#include "agrotope/windows/wizard/watershed_wizard.h"
#include "platform/gui/form_panel.h"
#include "tests/support/gui_test.h"
#include "tests/support/model_runs.h"
#include "tests/support/suite_phrases.h"
#include "wren/jiv/file_bar.h"
#include "wren/jiv/record_document.h"
#include "wren/jiv/window.h"

namespace {

namespace W = watershed_wizard_id;
using platform::ui::Icon;

using gui_test::press;

// Every test starts with a new project tree, the suite paths pointed into that tree and a main
// window. The test body reaches help through the helpers below, which open an editor tab or the
// wizard on first use and hand back the same one later, so asking twice goes through the same
// window.
class HelpMessages : public ::testing::Test {
 protected:
  void SetUp() override
  {
    ASSERT_TRUE(phrases.good());
    // The suite paths have to be installed before the loop below, because agdesk_help_folders
    // reads them to say which folders to search. JIV_help_paths is shared by the whole process,
    // which is why TearDown resets it.
    install_ag_suite_paths(
        std::make_unique<AG_suite_paths>(WREN::Directory_name(project.tree.path("suite/agrotope"))));
    for (const std::string& folder : agdesk_help_folders(*ag_suite_paths))
      JIV_help_paths.append(folder, JIV_help_htm);
    frame = new agdesk::Main_frame(project.templates, project.app, "");
  }
  void TearDown() override
  {
    // The wizard was made with the frame as its parent, so it is deleted while the frame still
    // exists. The documents are discarded next, and settle() comes last because wxWidgets deletes
    // a destroyed top-level window later, from the event loop.
    wizard.reset();
    JIV_help_paths.reset();
    frame->documents().discard_all();
    frame->Destroy();
    gui_test::settle();
  }

  std::string suite(const std::string& relative) const { return project.tree.path("suite/" + relative); }

  // The editor of `file` in the project, as a tab of the main window.
  JIV::Data_record_dialog& editor(const std::string& file)
  {
    // A tab already showing the file is used again. The test asks for the same editor twice, first
    // without and then with the page, and the second request ends here.
    for (std::size_t i = 0; i < frame->documents().child_count(); ++i)
      if (auto* document = dynamic_cast<JIV::VV_file_document*>(frame->documents().child(i));
          document && document->path() == project.sims(file))
        return *document->dialog();
    // The opening gets a scripted interface of its own, so that what it might say is not counted
    // as the single message the caller expects from its help request.
    gui_test::Scripted_ui quiet;
    EXPECT_TRUE(project.templates.open(project.sims(file)));
    return *dynamic_cast<JIV::VV_file_document&>(*frame->documents().active()).dialog();
  }
  // A click on the "?" of the location editor's weather file bar.
  void click_weather_bar_help()
  {
    // The cast is unchecked and relies on a ".loc" file opening in a LocationDialog.
    JIV::File_bar& bar = static_cast<LocationDialog&>(editor("hills.loc")).weather_bar();
    wxRect rect = bar.get_window()->GetClientRect();
    rect.width += 4;
    // The layout has to be done before the button's rectangle is read. The click then goes to its
    // centre: a button at x 100 that is 20 wide is clicked at x 110.
    bar.position_and_size_controls(rect);
    const wxRect& help = bar.help_button.rect;
    bar.click_at(wxPoint(help.x + help.width / 2, help.y + help.height / 2));
  }
  watershed_wizard_dialog& the_wizard()
  {
    if (!wizard) {
      wizard = std::make_unique<watershed_wizard_dialog>(frame, watershed_wizard_templates(), project.app);
      wizard->create();
    }
    return *wizard;
  }

  Model_run_project project;
  Suite_phrases phrases;
  agdesk::Main_frame* frame = nullptr;
  std::unique_ptr<watershed_wizard_dialog> wizard;
};

TEST_F(HelpMessages, APageThatIsNotThereIsNamedAndOneNoViewerCouldShowIsSaidSo)
{
  // The location file has to be in the project before click_weather_bar_help asks for its editor.
  project.tree.write("my sims/hills.loc",
                     Temp_tree::read_file(std::string(AGRO_TEST_DATA) + "/agrotope/editors/hills.loc"));
  // One way of asking for help. The page and its anchor are kept apart because the message is
  // searched for the file alone, while the viewer is expected to get both joined.
  struct Place {
    const char* where;
    std::function<void()> ask;
    std::string page;  // the file looked for, and shown when it is there
    std::string anchor;
  };
  const Place places[] = {
      {"Help menu", [&] { frame->run_command(agdesk::cmd::agrotope_manual); },
       suite("agrotope/manual/contents.htm"), ""},
      {"simulation editor's Help", [&] { press(editor("maize.SIM").form_window(), 9); },
       suite("agrotope/manual/parameters/simulation/general.htm"), ""},
      {"file bar's \"?\"", [&] { click_weather_bar_help(); },
       suite("agrotope/manual/parameters/location/general.htm"), "#weather"},
      {"wizard's details button", [&] { press(the_wizard().form_window(), W::detail_organization); },
       suite("common/manual/whatnow/get_organized/text.htm"), ""},
  };
  for (const Place& place : places) {
    SCOPED_TRACE(place.where);
    // The order matters: the second round writes the page into the tree, where it stays, so the
    // round without it has to come first. The four places use four different pages, so installing
    // one does not affect the next.
    for (const bool installed : {false, true}) {
      SCOPED_TRACE(installed ? "installed, no viewer" : "not installed");
      // The page is a full path but the tree writes relative ones, so the root and the slash after
      // it are cut off. With the root "/tmp/t", six characters long, the cut is at 7 and leaves
      // "suite/...".
      if (installed)
        project.tree.write(place.page.substr(project.tree.root.string().size() + 1), "<p>page</p>");
      // A new interface for each round starts its message and launch counts at zero.
      gui_test::Scripted_ui ui;
      ui.prompter.expect_messages(1);
      if (installed) ui.launcher.fail_to_start("xdg-open is not there");
      place.ask();
      EXPECT_EQ(ui.prompter.calls().size(), 1u);
      // Going on to the next round instead of asserting lets the remaining places be tested, and
      // keeps the index below within the list.
      if (ui.prompter.calls().size() != 1) continue;
      const platform::ui::Prompt_call& said = ui.prompter.calls()[0];
      EXPECT_EQ(said.icon, Icon::error);
      EXPECT_NE(said.text.find(place.page), std::string::npos) << said.text;
      if (installed) {
        EXPECT_EQ(ui.launcher.calls().size(), 1u);
        if (!ui.launcher.calls().empty()) {
          EXPECT_EQ(ui.launcher.calls()[0].path, place.page + place.anchor);
        }
        EXPECT_NE(said.text.find("No viewer could show"), std::string::npos) << said.text;
        EXPECT_NE(said.text.find("xdg-open is not there"), std::string::npos) << said.text;
      } else {
        // A page that is missing must be noticed before any viewer is tried.
        EXPECT_TRUE(ui.launcher.calls().empty());
        EXPECT_NE(said.text.find("not installed"), std::string::npos) << said.text;
      }
    }
  }
}

}  // namespace
