// The main program's windows driven as a user would, with the prompter and the modal
// dialogs scripted: the start with and without a file, files dropped on the frame, which
// commands are enabled, find in the text view, the print preview of a file with a long
// line and of an editor's unsaved values, printing that changes no document, the Options
// dialog's language and the About box, Close All and the recent files.
#include <gtest/gtest.h>
#include <wx/aui/auibook.h>
#include <wx/choicdlg.h>
#include <wx/choice.h>
#include <wx/menu.h>
#include <wx/stattext.h>
#include <wx/statusbr.h>
#include <wx/textctrl.h>
#include <wx/toolbar.h>
#include <wx/uiaction.h>
#include <wx/weakref.h>

#include <algorithm>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "agrotope/cpp/options.h"
#include "agrotope/cpp/suite_paths.h"
#include "agrotope/windows/app.h"
#include "agrotope/windows/editors/crop_editor.h"
#include "agrotope/windows/editors/location_editor.h"
#include "agrotope/windows/editors/soil_editor.h"
#include "agrotope/windows/frame/commands.h"
#include "agrotope/windows/frame/main_frame.h"
#include "agrotope/windows/frame/options_about.h"
#include "agrotope/windows/frame/print_view.h"
#include "agrotope/windows/frame/text_view.h"
#include "platform/gui/dialog_template.h"
#include "platform/gui/form_panel.h"
#include "platform/gui/main_window.h"
#include "platform/gui/text.h"
#include "platform/os/registry_store.h"
#include "tests/support/gui_test.h"
#include "tests/support/temp_tree.h"
#include "tests/support/window_manager.h"
#include "wren/jiv/record_document.h"
#include "wren/translator.h"

namespace {

using agdesk::Main_frame;
namespace cmd = agdesk::cmd;

// Presses a button of a dialog by its toolkit id.
void press(wxDialog& dialog, int wx_id)
{
  wxWindow* button = dialog.FindWindow(wx_id);
  ASSERT_NE(button, nullptr) << "no button " << wx_id;
  wxCommandEvent click(wxEVT_BUTTON, button->GetId());
  click.SetEventObject(button);
  button->GetEventHandler()->ProcessEvent(click);
}

class MainWindow : public ::testing::Test {
 protected:
  void SetUp() override { reset(); }
  void TearDown() override
  {
    if (frame) {
      frame->documents().discard_all();
      frame->Destroy();
      gui_test::settle();
    }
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

  // Starts the program with these words after its name, as main does; the modal dialogs
  // met on the way are recorded by title (and the About box's line) and closed.
  void start(std::vector<std::string> words)
  {
    std::vector<const char*> argv{"agdesk"};
    for (const std::string& w : words) argv.push_back(w.c_str());
    started = start_up_shell(tree.path("suite/agrotope"), static_cast<int>(argv.size()), argv.data(),
                             templates, out, err);
    ASSERT_FALSE(started.exit_status);
    gui_test::Playing_user user([this](wxDialog& dialog) { return record(dialog); });
    frame = agdesk::open_main_window(templates, app, started.command_line, recent_ini());
  }
  int record(wxDialog& dialog)
  {
    dialogs.push_back(platform::gui::from_wx(dialog.GetTitle()));
    if (auto* line = dynamic_cast<wxStaticText*>(
            dialog.FindWindow(platform::gui::wx_id_of(agdesk::about_id::release_line))))
      about_lines.push_back(platform::gui::from_wx(line->GetLabel()));
    return static_cast<int>(wxID_CANCEL);
  }
  std::string recent_ini() const { return tree.path("suite/agrotope/ag_app.ini"); }
  std::string file(const std::string& name, const std::string& text)
  {
    tree.write(name, text);
    return tree.path(name);
  }
  wxTextCtrl* text_of(std::size_t child) const
  {
    return dynamic_cast<wxTextCtrl*>(frame->documents().child_view(child));
  }
  bool menu_enabled(int id)
  {
    frame->refresh_commands();
    return frame->GetMenuBar()->IsEnabled(id);
  }
  bool tool_enabled(int bar, int id)
  {
    frame->refresh_commands();
    return frame->tool_bar(bar)->GetToolEnabled(id);
  }
  // The description field of a soil or location editor's tab.
  wxTextCtrl* description_of(std::size_t child) const
  {
    auto* document = dynamic_cast<JIV::VV_file_document*>(frame->documents().child(child));
    if (!document || !document->dialog()) return nullptr;
    const int id = frame->documents().child_kind(child) == Document_kind::soil
                       ? soil_editor::description_edit
                       : location_editor::description_edit;
    return dynamic_cast<wxTextCtrl*>(document->dialog()->form_window().control(id));
  }
  // Clicks the tab of a child with the mouse, as the user does; true once it is active.
  bool click_tab(std::size_t child)
  {
    wxWindow* page = frame->documents().child_view(child)->GetParent();
    for (wxWindow* window : page->GetParent()->GetChildren()) {
      auto* strip = dynamic_cast<wxAuiTabCtrl*>(window);
      for (std::size_t i = 0; strip && i < strip->GetPageCount(); ++i) {
        const wxRect tab = strip->GetPage(i).rect;
        if (strip->GetPage(i).window != page) continue;
        wxUIActionSimulator mouse;
        mouse.MouseMove(strip->ClientToScreen(wxPoint(tab.x + tab.width / 2, tab.y + tab.height / 2)));
        mouse.MouseClick();
        const bool active = gui_test::wait_for(
            [this, child] { return frame->documents().active_index() == static_cast<int>(child); });
        gui_test::settle();
        return active;
      }
    }
    return false;
  }

  Temp_tree tree;
  Document_templates templates;
  platform::Registry_store registry{tree.path("registry.txt")};
  agApp app{templates, registry, "/opt/suite/agrotope/agdesk"};
  Shell_start started;
  std::ostringstream out, err;
  Main_frame* frame = nullptr;
  std::vector<std::string> dialogs;
  std::vector<std::string> about_lines;
};

TEST_F(MainWindow, AStartWithoutArgumentsShowsTheAboutBoxFirst)
{
  start({});
  EXPECT_EQ(dialogs, std::vector<std::string>{"About agdesk"});
  EXPECT_EQ(about_lines, std::vector<std::string>{"agdesk Release 2026 1.0"});
  EXPECT_EQ(frame->documents().child_count(), 0u);
  EXPECT_EQ(frame->GetTitle(), "Agrotope Server");
  EXPECT_TRUE(registry.has_key(".sim"));
}

// The About box of a start without arguments stands above the frame, which is up by then,
// and has the keyboard: it is not left behind the main window.
TEST_F(MainWindow, TheStartsAboutBoxIsAboveTheFrameWithTheKeyboard)
{
  bool frame_shown = false, about_active = false;
  std::vector<const char*> argv{"agdesk"};
  started = start_up_shell(tree.path("suite/agrotope"), 1, argv.data(), templates, out, err);
  gui_test::Playing_user user([&](wxDialog& dialog) {
    for (wxWindow* w : wxTopLevelWindows)
      if (w != &dialog && w->IsShown()) frame_shown = true;
    dialog.Show();
    about_active = gui_test::wait_for([&dialog] {
      wxWindow* focus = wxWindow::FindFocus();
      return dialog.IsActive() && focus && wxGetTopLevelParent(focus) == &dialog;
    });
    dialog.Hide();
    return static_cast<int>(wxID_CANCEL);
  });
  frame = agdesk::open_main_window(templates, app, started.command_line, recent_ini());
  EXPECT_TRUE(frame_shown);
  EXPECT_TRUE(about_active);
}

TEST_F(MainWindow, AFileArgumentOpensOneTextViewWithoutTheAboutBox)
{
  const std::string notes = file("work/notes.txt", "first line\nsecond line\n");
  start({notes});
  EXPECT_TRUE(dialogs.empty());
  ASSERT_EQ(frame->documents().child_count(), 1u);
  EXPECT_EQ(frame->documents().child_icon(0), agdesk::text_view_icon);
  EXPECT_EQ(frame->documents().child_title(0), "notes.txt");
  EXPECT_EQ(frame->documents().child(0)->path(), notes);
  ASSERT_NE(text_of(0), nullptr);
  EXPECT_EQ(text_of(0)->GetValue(), "first line\nsecond line\n");
  // The document manager knows the document under the text template, and it is current.
  EXPECT_EQ(frame->documents().manager().GetDocuments().size(), 1u);
  EXPECT_NE(frame->documents().manager().GetCurrentDocument(), nullptr);
}

TEST_F(MainWindow, EachFileOpensUnderTheTemplateItsExtensionNames)
{
  // Parameter files open in their editors under their own template, with the row's icon;
  // the extension's letter case does not matter.
  start({file("a.MGS", "[management]\ndescription=a\n")});
  EXPECT_EQ(frame->documents().child_kind(0), Document_kind::specific_management);
  frame->documents().discard_all();
  const struct {
    const char* name;
    const char* text;
    Document_kind kind;
  } cases[] = {{"c.sim", "[simulation]\ndescription=c\n", Document_kind::simulation},
               {"soil.Sil", "[soil]\ndescription=s\n", Document_kind::soil},
               {"b.txt", "x\n", Document_kind::all_files}};
  std::vector<std::string> paths;
  for (const auto& c : cases) paths.push_back(file(c.name, c.text));
  app.AddFiles(paths);
  ASSERT_EQ(frame->documents().child_count(), std::size(cases));
  for (std::size_t i = 0; i < std::size(cases); ++i) {
    EXPECT_EQ(frame->documents().child_kind(i), cases[i].kind) << cases[i].name;
    EXPECT_EQ(frame->documents().child_icon(i),
              document_template_table()[static_cast<std::size_t>(cases[i].kind)].child_icon)
        << cases[i].name;
  }
}

TEST_F(MainWindow, DroppedFilesOpenAsChildrenInDropOrder)
{
  start({"-Automation"});
  wxArrayString dropped;
  // The location file opens in its editor, which takes only a real location file.
  for (const char* name : {"zeta.txt", "alpha.LOC", "mid.txt"})
    dropped.Add(file(std::string("drop/") + name, "[location]\nlatitude=46.5\n"));
  dropped.Add(tree.path("drop/missing.txt"));  // passed over with its reason
  gui_test::Scripted_ui ui;
  ui.prompter.expect_messages(1);
  ASSERT_NE(frame->drop_target(), nullptr);
  frame->drop_target()->OnDropFiles(10, 10, dropped);
  ASSERT_EQ(frame->documents().child_count(), 3u);
  EXPECT_EQ(frame->documents().child_title(0), "zeta.txt");
  EXPECT_EQ(frame->documents().child_title(1), "alpha.LOC");
  EXPECT_EQ(frame->documents().child_title(2), "mid.txt");
  EXPECT_EQ(frame->documents().active_index(), 2);
  ASSERT_EQ(ui.prompter.calls().size(), 1u);
  EXPECT_NE(ui.prompter.calls()[0].text.find("missing.txt"), std::string::npos);
}

TEST_F(MainWindow, CommandsNoWindowHandlesShowDisabled)
{
  start({"-Automation"});
  for (int id : {cmd::print, cmd::print_setup, cmd::print_preview, cmd::file_save, cmd::close_all, cmd::cut})
    EXPECT_FALSE(menu_enabled(id)) << id;
  EXPECT_FALSE(tool_enabled(0, cmd::print));
  EXPECT_FALSE(tool_enabled(0, cmd::print_preview));
  for (int id : {cmd::file_open, cmd::options, cmd::about, cmd::exit}) EXPECT_TRUE(menu_enabled(id)) << id;

  frame->documents().open(Document_kind::all_files, file("t.txt", "some text\n"), agdesk::open_text_view);
  for (int id :
       {cmd::print, cmd::print_setup, cmd::print_preview, cmd::file_save, cmd::close_all, cmd::clear_all})
    EXPECT_TRUE(menu_enabled(id)) << id;
  EXPECT_TRUE(tool_enabled(0, cmd::print));
  EXPECT_TRUE(tool_enabled(0, cmd::find));
  // Cut and copy follow the text view's selection.
  EXPECT_FALSE(menu_enabled(cmd::copy));
  text_of(0)->SetSelection(0, 4);
  EXPECT_TRUE(menu_enabled(cmd::copy));
  EXPECT_TRUE(tool_enabled(0, cmd::cut));
  // Tabs have no cascade, tiles or icons; commands without a handler show disabled.
  for (int id : {cmd::cascade, cmd::tile, cmd::arrange_icons, cmd::batch_run, cmd::edit_batch_file,
                 cmd::select_graph_variables})
    EXPECT_FALSE(menu_enabled(id)) << id;
  // The watershed wizard's tool-bar button is the frame's own command.
  EXPECT_TRUE(tool_enabled(1, cmd::watershed_wizard));
  // A handler given from outside enables its command, and a pick reaches it; an empty one
  // takes it away again.
  int runs = 0;
  frame->set_command(cmd::batch_run, [&runs] { ++runs; });
  EXPECT_TRUE(menu_enabled(cmd::batch_run));
  frame->run_command(cmd::batch_run);
  frame->run_command(cmd::select_graph_variables);
  EXPECT_EQ(runs, 1);
  frame->set_command(cmd::batch_run, {});
  EXPECT_FALSE(menu_enabled(cmd::batch_run));
  // Every menu item carries its status-bar hint.
  EXPECT_EQ(frame->GetMenuBar()->GetHelpString(cmd::print), "Print this document");
  EXPECT_EQ(frame->GetMenuBar()->GetHelpString(agdesk::toolkit_id(cmd::watershed_manual)),
            "Watershed manual");
  EXPECT_EQ(frame->tool_bar(1)->GetToolLongHelp(cmd::open_soil), "Edit soil parameters");
}

TEST_F(MainWindow, CommandsGoToTheActiveChild)
{
  start({"-Automation"});
  frame->documents().open(Document_kind::all_files, file("one.txt", "one\n"), agdesk::open_text_view);
  frame->documents().open(Document_kind::all_files, file("two.txt", "two\n"), agdesk::open_text_view);
  frame->documents().activate(0);
  EXPECT_EQ(frame->documents().active_index(), 0);
  frame->run_command(cmd::clear_all);
  EXPECT_EQ(text_of(0)->GetValue(), "");
  EXPECT_EQ(text_of(1)->GetValue(), "two\n");
}

TEST_F(MainWindow, FindInATextViewFindsTheNextMatch)
{
  start({"-Automation"});
  frame->documents().open(Document_kind::all_files, file("f.txt", "alpha Beta\ngamma beta\ndelta\n"),
                          agdesk::open_text_view);
  wxTextCtrl* text = text_of(0);
  text->SetInsertionPoint(0);
  gui_test::Playing_user user([](wxDialog& dialog) {
    auto* find = dynamic_cast<agdesk::Find_dialog*>(&dialog);
    EXPECT_NE(find, nullptr);
    if (!find) return static_cast<int>(wxID_CANCEL);
    find->what->SetValue("beta");
    return static_cast<int>(wxID_OK);
  });
  long from = 0, to = 0;
  frame->run_command(cmd::find);
  text->GetSelection(&from, &to);
  EXPECT_EQ(std::make_pair(from, to), std::make_pair(6L, 10L));  // letter case ignored
  frame->run_command(cmd::find_next);
  text->GetSelection(&from, &to);
  EXPECT_EQ(std::make_pair(from, to), std::make_pair(17L, 21L));

  gui_test::Scripted_ui ui;
  ui.prompter.expect_messages(1);
  frame->run_command(cmd::find_next);
  ASSERT_EQ(ui.prompter.calls().size(), 1u);
  EXPECT_EQ(ui.prompter.calls()[0].text, "Cannot find \"beta\"");
  text->GetSelection(&from, &to);
  EXPECT_EQ(std::make_pair(from, to), std::make_pair(17L, 21L));
}

// 120 lines; line 60 holds 400 characters in 40 words of 9 (and a full stop).
std::string long_line_file(std::string& long_line)
{
  long_line.clear();
  for (int w = 0; w < 40; ++w)
    long_line += (w ? " word" : "word") + std::string(w < 10 ? "0000" : "000") + std::to_string(w);
  long_line += ".";
  std::string text;
  for (int i = 1; i <= 120; ++i) text += (i == 60 ? long_line : "line " + std::to_string(i)) + "\n";
  return text;
}

TEST_F(MainWindow, ThePreviewShowsEveryPageAndTheLongLineWhole)
{
  start({"-Automation"});
  std::string long_line;
  frame->documents().open(Document_kind::all_files, file("long.txt", long_line_file(long_line)),
                          agdesk::open_text_view);
  ASSERT_EQ(long_line.size(), 400u);

  std::vector<std::string> indicators;
  std::vector<std::string> rows;
  int pages = 0, per_page = 0;
  bool two_pages_on_portrait = false;
  gui_test::Playing_user user([&](wxDialog& dialog) {
    auto* preview = dynamic_cast<agdesk::Print_preview_window*>(&dialog);
    EXPECT_NE(preview, nullptr);
    if (!preview) return static_cast<int>(wxID_CANCEL);
    EXPECT_GT(frame->printing(), 0);
    rows = preview->printout().rows();
    pages = preview->printout().pages();
    per_page = preview->printout().rows_per_page();
    two_pages_on_portrait = preview->tool_enabled(cmd::preview_two_pages);
    indicators.push_back(preview->indicator());
    EXPECT_FALSE(preview->tool_enabled(cmd::preview_previous));
    while (preview->tool_enabled(cmd::preview_next)) {
      preview->command(cmd::preview_next);
      indicators.push_back(preview->indicator());
    }
    preview->command(cmd::preview_two_pages);
    indicators.push_back(preview->indicator());
    preview->command(cmd::preview_done);
    return static_cast<int>(wxID_CANCEL);
  });
  frame->run_command(cmd::print_preview);
  EXPECT_EQ(frame->printing(), 0);
  EXPECT_TRUE(frame->IsShown());

  // The long line wraps into rows of whole words; together they are the line.
  ASSERT_GT(rows.size(), 120u);
  const std::size_t wrapped = rows.size() - 119;
  std::string joined;
  for (std::size_t r = 59; r < 59 + wrapped; ++r) joined += (r > 59 ? " " : "") + rows[r];
  EXPECT_EQ(joined, long_line);
  EXPECT_EQ(rows.back(), "line 120");
  // Pages of whole rows, none left empty; each shown in turn.
  ASSERT_GT(per_page, 20);
  EXPECT_EQ(pages, static_cast<int>((rows.size() + per_page - 1) / per_page));
  EXPECT_GE(pages, 2);
  ASSERT_EQ(indicators.size(), static_cast<std::size_t>(pages) + 1);
  EXPECT_EQ(indicators.front(), "Page 1");
  EXPECT_EQ(indicators[static_cast<std::size_t>(pages) - 1], "Page " + std::to_string(pages));
  // Two pages on the last page shift back by one.
  EXPECT_EQ(indicators.back(), "Page " + std::to_string(pages - 1) + " - " + std::to_string(pages));
  EXPECT_TRUE(two_pages_on_portrait);

  // On landscape paper two pages do not fit.
  frame->print_data().SetOrientation(wxLANDSCAPE);
  bool two_pages_on_landscape = true;
  gui_test::Playing_user landscape([&](wxDialog& dialog) {
    auto* preview = dynamic_cast<agdesk::Print_preview_window*>(&dialog);
    if (preview) two_pages_on_landscape = preview->tool_enabled(cmd::preview_two_pages);
    return static_cast<int>(wxID_CANCEL);
  });
  frame->run_command(cmd::print_preview);
  EXPECT_FALSE(two_pages_on_landscape);
}

// Print Preview of an editor shows the document as it stands there: a latitude retyped and a
// description still being typed, not what another program wrote to the file since it was
// opened; nothing is said. A document with nothing to print says so, and no page is shown.
TEST_F(MainWindow, ThePreviewShowsTheEditorsUnsavedValuesAndABlankDocumentIsTold)
{
  const std::string location = file(
      "work/hills.loc", Temp_tree::read_file(std::string(AGRO_TEST_DATA) + "/agrotope/editors/hills.loc"));
  start({location});
  ASSERT_EQ(frame->documents().child_count(), 1u);
  ASSERT_TRUE(gui_test::show_and_activate(frame));
  auto* document = dynamic_cast<JIV::VV_file_document*>(frame->documents().child(0));
  ASSERT_NE(document, nullptr);
  // A new number typed into the latitude bar: a click on it, then the keys.
  wxWindow* latitude = document->dialog()->form_window().control(location_editor::latitude_bar);
  wxMouseEvent down(wxEVT_LEFT_DOWN);
  down.SetPosition(wxPoint(1, 1));
  down.SetEventObject(latitude);
  latitude->ProcessWindowEvent(down);
  for (const char key : std::string("42.25")) {
    wxKeyEvent event(wxEVT_KEY_DOWN);
    event.m_keyCode = key;
    event.SetEventObject(latitude);
    latitude->ProcessWindowEvent(event);
  }
  wxTextCtrl* description = description_of(0);
  ASSERT_NE(description, nullptr);
  ASSERT_TRUE(gui_test::focus_on(description));
  description->SetInsertionPointEnd();
  wxUIActionSimulator().Text(" typed");
  ASSERT_TRUE(gui_test::wait_for([&] { return description->GetValue() == "Hill farm typed"; }));
  const std::string elsewhere = "[location]\r\ndescription=Written elsewhere\r\nlatitude=10\r\n";
  tree.write("work/hills.loc", elsewhere);

  std::vector<std::string> rows;
  gui_test::Playing_user user([&](wxDialog& dialog) {
    if (auto* preview = dynamic_cast<agdesk::Print_preview_window*>(&dialog))
      rows = preview->printout().rows();
    return static_cast<int>(wxID_CANCEL);
  });
  {
    gui_test::Scripted_ui ui;
    frame->run_command(cmd::print_preview);
    EXPECT_TRUE(ui.prompter.calls().empty());
  }
  // A row that begins so (the latitude's note after its value is a phrase).
  const auto has_row = [&rows](const std::string& start) {
    return std::any_of(rows.begin(), rows.end(),
                       [&start](const std::string& row) { return row.rfind(start, 0) == 0; });
  };
  EXPECT_TRUE(has_row("description=Hill farm typed"));
  EXPECT_TRUE(has_row("latitude=42.25000 "));
  EXPECT_TRUE(has_row("soil_survey=kept as it was"));
  EXPECT_FALSE(has_row("description=Written"));
  EXPECT_EQ(tree.read("work/hills.loc"), elsewhere);
  EXPECT_TRUE(document->is_modified());

  rows = {"(no preview)"};
  ASSERT_TRUE(
      frame->documents().open(Document_kind::all_files, file("blank.txt", "\n  \n"), agdesk::open_text_view));
  for (const int command : {cmd::print_preview, cmd::print}) {
    // The system's print dialog, which a test cannot answer, is not risked once a preview showed.
    if (command == cmd::print && rows != std::vector<std::string>{"(no preview)"}) break;
    gui_test::Scripted_ui ui;
    ui.prompter.expect_messages(1);
    frame->run_command(command);
    ASSERT_EQ(ui.prompter.calls().size(), 1u);
    EXPECT_EQ(ui.prompter.calls()[0].text, "blank.txt: there is nothing to print");
  }
  EXPECT_EQ(rows, std::vector<std::string>{"(no preview)"});
  EXPECT_EQ(frame->printing(), 0);
}

// Print and Print Preview change nothing of the document they show, of every kind the frame
// prints, new or read from a file: closing it afterwards asks only when it would have asked
// before (a field still showing what the user left there is no change), and a save writes
// the bytes it would have written without the print.
TEST_F(MainWindow, PrintingAndThePreviewChangeNothingOfTheDocument)
{
  start({"-Automation"});
  const std::string data = std::string(AGRO_TEST_DATA) + "/agrotope/editors/";
  const struct Kind {
    Document_kind kind;
    const char* name;            // in the work folder
    std::string text;            // of the file opened
    bool new_asks_name = false;  // File New asks for a name first (cancelled: none)
    bool new_is_blank = false;   // a new one has nothing to print, and says so
  } kinds[] = {
      {Document_kind::simulation, "field.SIM", Temp_tree::read_file(data + "my sims/field.SIM"), true},
      {Document_kind::rotation, "plan.rot", Temp_tree::read_file(data + "plan.rot"), true, true},
      {Document_kind::crop, "maize.crp", Temp_tree::read_file(data + "maize.crp")},
      {Document_kind::location, "hills.loc", Temp_tree::read_file(data + "hills.loc"), true},
      {Document_kind::crop_management, "crop.mgt", Temp_tree::read_file(data + "crop.mgt")},
      {Document_kind::specific_management, "spec.mgs", Temp_tree::read_file(data + "spec.mgs")},
      {Document_kind::soil, "ridge.sil", Temp_tree::read_file(data + "ridge.sil")},
      {Document_kind::report_format, "runs.fmt", Temp_tree::read_file(data + "runs.fmt")},
      {Document_kind::batch, "run.AGB", "------ field.SIM runs.fmt\r\n", false, true},
      {Document_kind::arcag, "basin.aag", Temp_tree::read_file(data + "gis/basin.aag")},
      {Document_kind::all_files, "notes.txt", "first line\nsecond line\n"},
  };
  std::filesystem::create_directories(tree.path("saved"));
  gui_test::Scripted_ui ui;
  // Opens the file of the kind (a new document when `named` is false) as the active child,
  // as File Open and File New do, with the keyboard in it as the user has it. A new text
  // view is typed a line into.
  const auto open = [&](const Kind& k, bool named) {
    const std::string path = named ? file("work/" + std::string(k.name), k.text) : std::string();
    if (!named && k.new_asks_name) ui.prompter.cancel_requester();
    if (!frame->documents().open(k.kind, path, agdesk::Document_host::factory_of(k.kind))) return false;
    if (!gui_test::show_and_activate(frame)) return false;
    if (k.kind != Document_kind::all_files || named) return true;
    wxTextCtrl* text = text_of(0);
    if (!gui_test::focus_on(text)) return false;
    wxUIActionSimulator().Text("typed");
    return gui_test::wait_for([text] { return text->GetValue() == "typed"; });
  };
  // Whether closing the document would ask once the user has been in each text field of its
  // form and left it as it showed: what a field shows goes into the record as it is left,
  // and what is being typed as the close question is asked.
  const auto would_ask = [&] {
    if (auto* document = dynamic_cast<JIV::VV_file_document*>(frame->documents().active());
        document && document->dialog()) {
      for (const auto& control : document->dialog()->form_window().controls()) {
        if (control.item->kind != platform::gui::Control_kind::edit) continue;
        EXPECT_TRUE(document->dialog()->leave_control(control.window, nullptr)) << control.item->id;
      }
    }
    EXPECT_TRUE(frame->documents().take_in_typing());
    return frame->documents().active()->is_modified();
  };
  // What a save writes now: the document saved under another name, then closed.
  const auto saved = [&](const std::string& name) {
    ui.prompter.choose(tree.path("saved/" + name));
    EXPECT_TRUE(frame->documents().active()->save_as());
    frame->documents().discard_all();
    return tree.read("saved/" + name);
  };
  for (const Kind& k : kinds) {
    for (const bool named : {false, true}) {
      SCOPED_TRACE(std::string(k.name) + (named ? ", opened" : ", new"));
      const bool blank = !named && k.new_is_blank;
      ASSERT_TRUE(open(k, named));
      const bool asks = would_ask();
      EXPECT_EQ(asks, !named && k.kind == Document_kind::all_files);
      const std::string unprinted = saved(std::string("unprinted_") + k.name);
      for (const int command : {cmd::print_preview, cmd::print}) {
        SCOPED_TRACE(command == cmd::print ? "print" : "preview");
        ASSERT_TRUE(open(k, named));
        std::optional<std::vector<std::string>> rows;
        if (command == cmd::print) {
          // What Print lays out on the printer's pages (the printer's own dialog, which a test
          // cannot answer, comes after).
          rows = frame->documents().active()->printable_lines();
        } else {
          gui_test::Playing_user user([&](wxDialog& dialog) {
            if (auto* preview = dynamic_cast<agdesk::Print_preview_window*>(&dialog))
              rows = preview->printout().rows();
            return static_cast<int>(wxID_CANCEL);
          });
          if (blank) ui.prompter.expect_messages(1);  // there is nothing to print
          frame->run_command(cmd::print_preview);
        }
        EXPECT_EQ(rows.value_or(std::vector<std::string>()).empty(), blank);
        EXPECT_EQ(would_ask(), asks);
        EXPECT_EQ(saved(std::string("printed_") + k.name), unprinted);
      }
    }
  }
}

TEST_F(MainWindow, OptionsTellALanguageChangeOnceAndStoreIt)
{
  start({"-Automation"});
  global_options.language = "en";
  std::string choice;
  gui_test::Playing_user user([&](wxDialog& dialog) {
    auto* list = dynamic_cast<wxChoice*>(
        dialog.FindWindow(platform::gui::wx_id_of(agdesk::options_id::language_list)));
    EXPECT_NE(list, nullptr);
    if (!list) return static_cast<int>(wxID_CANCEL);
    EXPECT_EQ(list->GetCount(), 5u);
    if (!choice.empty()) {
      list->SetStringSelection(choice);
      press(dialog, wxID_OK);
    }
    return static_cast<int>(wxID_CANCEL);
  });
  gui_test::Scripted_ui ui;
  ui.prompter.expect_messages(1);
  choice = "fr Francais";
  frame->run_command(cmd::options);
  EXPECT_EQ(global_options.language, "fr");
  ASSERT_EQ(ui.prompter.calls().size(), 1u);
  EXPECT_EQ(ui.prompter.calls()[0].caption, "Localization changed");

  // The same language again says nothing; OK closes with the cancel result.
  agdesk::OptionDialog again(global_options, frame);
  EXPECT_EQ(again.execute(), 2);
  EXPECT_EQ(global_options.language, "fr");
  EXPECT_EQ(ui.prompter.calls().size(), 1u);

  // Closed by its close box: the language stays, and a model chosen meanwhile stays chosen.
  choice.clear();
  global_options.language = "en";
  const std::string model = file("models/agrun", "#!/bin/sh\n");
  ui.prompter.choose(model);
  gui_test::Playing_user choosing_model([&](wxDialog& dialog) {
    press(dialog, platform::gui::wx_id_of(agdesk::options_id::model_button));
    return static_cast<int>(wxID_CANCEL);
  });
  frame->run_command(cmd::options);
  EXPECT_EQ(global_options.language, "en");
  EXPECT_EQ(std::string(global_options.preferred_simulation_model), model);
  ASSERT_EQ(ui.prompter.calls().size(), 2u);
  EXPECT_EQ(ui.prompter.calls()[1].kind, platform::ui::Prompt_call::Kind::file_request);
  // The model is chosen among programs that are there.
  EXPECT_EQ(ui.prompter.calls()[1].request.mode, platform::ui::File_mode::open_one);
  EXPECT_TRUE(ui.prompter.calls()[1].request.must_exist);
}

TEST_F(MainWindow, HelpAboutShowsTheProductReleaseAndVersion)
{
  start({"-Automation"});
  {
    gui_test::Playing_user user([this](wxDialog& dialog) { return record(dialog); });
    frame->run_command(cmd::about);
  }
  EXPECT_EQ(dialogs, std::vector<std::string>{"About agdesk"});
  EXPECT_EQ(about_lines, std::vector<std::string>{"agdesk Release 2026 1.0"});
}

// The About box has the keyboard on its OK button: Return and the keypad's Enter press it.
TEST_F(MainWindow, ReturnAndTheKeypadsEnterPressTheAboutBoxsOK)
{
  start({"-Automation"});
  gui_test::expect_enter_keys_press_ok([this] { frame->run_command(cmd::about); });
}

// The help folders of the suite's manuals are installed at the start, so an editor's Help
// finds its page there.
TEST_F(MainWindow, HelpFindsItsPageInTheSuitesManuals)
{
  start({"-Automation"});
  tree.write("suite/agrotope/manual/parameters/soil/general.htm", "<html></html>\n");
  frame->documents().open(Document_kind::soil, file("work/a.sil", "[soil]\ndescription=a\n"),
                          agdesk::Document_host::factory_of(Document_kind::soil));
  ASSERT_EQ(frame->documents().child_count(), 1u);
  wxWindow* help = frame->documents().child_view(0)->FindWindow(wxID_HELP);
  ASSERT_NE(help, nullptr);
  gui_test::Scripted_ui ui;
  wxCommandEvent click(wxEVT_BUTTON, wxID_HELP);
  click.SetEventObject(help);
  help->GetEventHandler()->ProcessEvent(click);
  ASSERT_EQ(ui.launcher.calls().size(), 1u);
  EXPECT_EQ(ui.launcher.calls()[0].path,
            tree.path("suite/agrotope/manual/parameters/soil/general.htm") + "#soil_param_editor");
}

// Under a window manager the frame's screen rectangle and its place differ by the title bar:
// each preview gives the frame back the place and size it had.
TEST_F(MainWindow, APrintPreviewGivesTheFrameBackItsPlaceAndSize)
{
  start({"-Automation"});
  frame->documents().open(Document_kind::all_files, file("p.txt", "text\n"), agdesk::open_text_view);
  ASSERT_TRUE(gui_test::show_and_activate(frame));
  const wxRect before = frame->GetRect();
  gui_test::Playing_user user([](wxDialog& preview) {
    preview.Show();
    gui_test::wait_for([&preview] { return preview.IsShownOnScreen(); });
    gui_test::settle();
    preview.Hide();
    return static_cast<int>(wxID_CANCEL);
  });
  for (int i = 0; i < 3; ++i) {
    frame->run_command(cmd::print_preview);
    gui_test::settle();
  }
  EXPECT_EQ(frame->GetRect(), before);
}

// The status bar shows the hints, then Caps Lock, Num Lock, Scroll Lock and Overtype: a lock
// key pressed on the keyboard shows in its field until it is pressed again; Insert turns
// Overtype over.
TEST_F(MainWindow, TheStatusBarShowsTheLockKeysAndOvertype)
{
  start({"-Automation"});
  wxStatusBar* bar = frame->GetStatusBar();
  ASSERT_NE(bar, nullptr);
  ASSERT_EQ(bar->GetFieldsCount(), 5);
  EXPECT_TRUE(gui_test::status_field_follows_lock(*frame, 1, WXK_CAPITAL, "CAPS"));
  EXPECT_TRUE(gui_test::status_field_follows_lock(*frame, 2, WXK_NUMLOCK, "NUM"));
  EXPECT_EQ(bar->GetStatusText(4), "");
  wxKeyEvent insert(wxEVT_CHAR_HOOK);
  insert.m_keyCode = WXK_INSERT;
  frame->ProcessWindowEvent(insert);
  EXPECT_EQ(bar->GetStatusText(4), "OVR");
  frame->ProcessWindowEvent(insert);
  EXPECT_EQ(bar->GetStatusText(4), "");
  EXPECT_EQ(platform::gui::key_indicator_texts({true, true, true, true}),
            (std::array<std::string, 4>{"CAPS", "NUM", "SCRL", "OVR"}));
}

// Undo takes back the text view's edits, the last first; a run of typing goes at once.
TEST_F(MainWindow, UndoTakesBackTheTextViewsEdits)
{
  start({"-Automation"});
  frame->documents().open(Document_kind::all_files, file("u.txt", "alpha\n"), agdesk::open_text_view);
  wxTextCtrl* text = text_of(0);
  EXPECT_FALSE(menu_enabled(cmd::undo));
  text->SetInsertionPointEnd();
  for (const char* typed : {"b", "e", "t", "a"}) text->WriteText(typed);
  text->Replace(0, 5, "omega");
  EXPECT_EQ(text->GetValue(), "omega\nbeta");
  EXPECT_TRUE(menu_enabled(cmd::undo));
  EXPECT_TRUE(tool_enabled(0, cmd::undo));
  frame->run_command(cmd::undo);
  EXPECT_EQ(text->GetValue(), "alpha\nbeta");
  frame->run_command(cmd::undo);
  EXPECT_EQ(text->GetValue(), "alpha\n");
  EXPECT_FALSE(menu_enabled(cmd::undo));
  // What is typed after an undo is taken back on its own.
  text->SetInsertionPoint(0);
  text->WriteText("x");
  frame->run_command(cmd::undo);
  EXPECT_EQ(text->GetValue(), "alpha\n");
  // A deleted selection and, elsewhere, a pasted text of two lines.
  text->SetSelection(1, 3);
  frame->run_command(cmd::delete_selection);
  text->SetInsertionPoint(2);
  text->WriteText("x\ny");
  EXPECT_EQ(text->GetValue(), "ahx\nya\n");
  frame->run_command(cmd::undo);
  EXPECT_EQ(text->GetValue(), "aha\n");
  frame->run_command(cmd::undo);
  EXPECT_EQ(text->GetValue(), "alpha\n");
}

// The window manager's close key (Alt+F4) grabs the keyboard before it asks the frame to
// close, so the field being typed in has lost the focus by then: what it holds is still
// taken in, and the close asks about it.
TEST_F(MainWindow, TheWindowManagersCloseKeyAsksAboutTheTextBeingTyped)
{
  start({"-Automation"});
  const std::string crop = file(
      "work/maize.crp", Temp_tree::read_file(std::string(AGRO_TEST_DATA) + "/agrotope/editors/maize.crp"));
  ASSERT_TRUE(frame->documents().open(Document_kind::crop, crop,
                                      agdesk::Document_host::factory_of(Document_kind::crop)));
  auto* document = dynamic_cast<JIV::VV_file_document*>(frame->documents().child(0));
  ASSERT_NE(document, nullptr);
  auto* description =
      dynamic_cast<wxTextCtrl*>(document->dialog()->form_window().control(crop_editor::description_edit));
  ASSERT_NE(description, nullptr);
  ASSERT_TRUE(gui_test::show_and_activate(frame));
  ASSERT_TRUE(gui_test::focus_on(description));
  description->SetInsertionPointEnd();
  const wxString typed = description->GetValue() + " typed";
  wxUIActionSimulator keys;
  keys.Text(" typed");
  ASSERT_TRUE(gui_test::wait_for([&] { return description->GetValue() == typed; }));
  ASSERT_FALSE(document->is_modified());

  gui_test::Scripted_ui ui;
  ui.prompter.answer(platform::ui::Answer::cancel);
  const wxWeakRef<Main_frame> still(frame);
  gui_test::Window_manager window_manager;
  ASSERT_TRUE(window_manager.close_focused_window_by_key());
  gui_test::wait_for([&] { return !still || !ui.prompter.calls().empty(); });
  window_manager.release_keyboard();
  gui_test::settle();
  if (!still) frame = nullptr;  // closed without a question
  ASSERT_NE(frame, nullptr);
  ASSERT_EQ(ui.prompter.calls().size(), 1u);
  EXPECT_EQ(ui.prompter.calls()[0].text, "Save changes to " + crop + "?");
  EXPECT_TRUE(document->is_modified());
  EXPECT_EQ(description->GetValue(), typed);
}

// With a soil file in the first tab and a location opened through File / Open in the
// second, the close key takes in what is being typed in every tab, whatever tab has the
// keyboard, and asks about each modified file in turn; Cancel leaves both tabs as they were,
// the unmodified soil file's too.
TEST_F(MainWindow, TheCloseKeyAsksAboutTheTextTypedInEveryTab)
{
  using platform::ui::Answer;
  const std::string soil = file(
      "work/ridge.sil", Temp_tree::read_file(std::string(AGRO_TEST_DATA) + "/agrotope/editors/ridge.sil"));
  const std::string location = file(
      "work/hills.loc", Temp_tree::read_file(std::string(AGRO_TEST_DATA) + "/agrotope/editors/hills.loc"));
  const std::string paths[] = {soil, location};
  start({soil});
  ASSERT_TRUE(gui_test::show_and_activate(frame));
  const struct {
    const char* label;
    std::vector<std::size_t> typed_in;  // each tab clicked, then typed in, in this order
    std::size_t keyboard_in;            // the tab clicked last, before the close key
    std::vector<Answer> answers;
    std::vector<std::size_t> asked_about;
  } cases[] = {
      {"typed in the second tab", {1}, 1, {Answer::cancel}, {1}},
      {"typed in both, No for the first", {0, 1}, 1, {Answer::no, Answer::cancel}, {0, 1}},
      {"typed in the second, the first clicked", {1}, 0, {Answer::cancel}, {1}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    frame->documents().discard_all();
    ASSERT_TRUE(templates.open(soil));
    gui_test::Scripted_ui ui;
    ui.prompter.choose(location);
    frame->run_command(cmd::file_open);
    ASSERT_EQ(frame->documents().child_count(), 2u);
    ASSERT_EQ(frame->documents().child_kind(1), Document_kind::location);
    gui_test::settle();

    wxString typed[2];
    for (std::size_t tab : c.typed_in) {
      ASSERT_TRUE(click_tab(tab));
      wxTextCtrl* description = description_of(tab);
      ASSERT_NE(description, nullptr);
      ASSERT_TRUE(gui_test::focus_on(description));
      description->SetInsertionPointEnd();
      typed[tab] = description->GetValue() + " typed";
      wxUIActionSimulator().Text(" typed");
      ASSERT_TRUE(gui_test::wait_for([&] { return description->GetValue() == typed[tab]; }));
    }
    ASSERT_TRUE(click_tab(c.keyboard_in));
    for (const Answer answer : c.answers) ui.prompter.answer(answer);

    const wxWeakRef<Main_frame> still(frame);
    gui_test::Window_manager window_manager;
    ASSERT_TRUE(window_manager.close_focused_window_by_key());
    gui_test::wait_for([&] { return !still || ui.prompter.calls().size() == 1 + c.asked_about.size(); });
    window_manager.release_keyboard();
    gui_test::settle();
    if (!still) frame = nullptr;  // closed without a question
    ASSERT_NE(frame, nullptr);

    std::vector<std::string> asked, expected;
    for (std::size_t i = 1; i < ui.prompter.calls().size(); ++i) asked.push_back(ui.prompter.calls()[i].text);
    for (std::size_t tab : c.asked_about) expected.push_back("Save changes to " + paths[tab] + "?");
    EXPECT_EQ(asked, expected);
    ASSERT_EQ(frame->documents().child_count(), 2u);
    for (std::size_t tab = 0; tab < 2; ++tab) {
      EXPECT_EQ(frame->documents().child(tab)->path(), paths[tab]);
      const bool was_typed = !typed[tab].empty();
      EXPECT_EQ(frame->documents().child(tab)->is_modified(), was_typed) << tab;
      if (was_typed) {
        EXPECT_EQ(description_of(tab)->GetValue(), typed[tab]) << tab;
      }
    }
  }
}

// Close All closes the children that agree and stops at Cancel; the exit asks every child
// before any goes, so its Cancel leaves every tab open, an unmodified one before the
// modified one and one saved on the way too.
TEST_F(MainWindow, CloseAllAndTheExitAskEachChildAndStopAtCancel)
{
  start({"-Automation"});
  for (const char* name : {"a.txt", "b.txt", "c.txt"})
    frame->documents().open(Document_kind::all_files, file(name, "text\n"), agdesk::open_text_view);
  for (std::size_t child : {0u, 2u}) {
    text_of(child)->AppendText("changed\n");
    text_of(child)->MarkDirty();  // as typing does
  }
  gui_test::Scripted_ui ui;
  ui.prompter.answer(platform::ui::Answer::yes).answer(platform::ui::Answer::cancel);
  frame->run_command(cmd::close_all);
  // a.txt saved and closed, b.txt closed without a question, c.txt kept by Cancel.
  EXPECT_EQ(tree.read("a.txt"), "text\nchanged\n");
  ASSERT_EQ(frame->documents().child_count(), 1u);
  EXPECT_EQ(frame->documents().child_title(0), "c.txt");
  EXPECT_EQ(ui.prompter.calls().size(), 2u);
  EXPECT_EQ(tree.read("c.txt"), "text\n");

  for (const char* name : {"d.txt", "e.txt"})
    frame->documents().open(Document_kind::all_files, file(name, "text\n"), agdesk::open_text_view);
  text_of(2)->AppendText("changed\n");
  text_of(2)->MarkDirty();
  ui.prompter.answer(platform::ui::Answer::yes).answer(platform::ui::Answer::cancel);
  frame->run_command(cmd::exit);
  gui_test::settle();
  EXPECT_EQ(ui.prompter.calls().size(), 4u);
  ASSERT_EQ(frame->documents().child_count(), 3u);
  for (std::size_t child = 0; child < 3; ++child)
    EXPECT_EQ(frame->documents().child_title(child), std::string(1, "cde"[child]) + ".txt");
  EXPECT_EQ(tree.read("c.txt"), "text\nchanged\n");
  EXPECT_FALSE(frame->documents().child(0)->is_modified());
  EXPECT_TRUE(frame->documents().child(2)->is_modified());
  EXPECT_EQ(tree.read("e.txt"), "text\n");
}

TEST_F(MainWindow, TheTextViewWritesBackTheFilesLineEndsAndCodePage)
{
  start({"-Automation"});
  const std::string old = file("old.txt", "caf\xE9\r\nna\xEFve\r\n");
  frame->documents().open(Document_kind::all_files, old, agdesk::open_text_view);
  EXPECT_EQ(text_of(0)->GetValue(), wxString::FromUTF8("caf\u00E9\nna\u00EFve\n"));
  text_of(0)->AppendText("end");
  text_of(0)->MarkDirty();
  EXPECT_TRUE(frame->documents().child(0)->is_modified());
  ASSERT_TRUE(frame->documents().child(0)->save());
  EXPECT_EQ(tree.read("old.txt"), "caf\xE9\r\nna\xEFve\r\nend");
  EXPECT_FALSE(frame->documents().child(0)->is_modified());
}

TEST_F(MainWindow, ANewTextIsSavedUnderTheNameTheUserGives)
{
  start({"-Automation"});
  gui_test::Playing_user user([](wxDialog& dialog) {
    auto* kinds = dynamic_cast<wxSingleChoiceDialog*>(&dialog);
    EXPECT_NE(kinds, nullptr);
    if (!kinds) return static_cast<int>(wxID_CANCEL);
    kinds->SetSelection(static_cast<int>(Document_kind::all_files));
    return static_cast<int>(wxID_OK);
  });
  frame->run_command(cmd::file_new);
  ASSERT_EQ(frame->documents().child_count(), 1u);
  EXPECT_EQ(frame->documents().child_title(0), "Untitled");
  text_of(0)->AppendText("new text\n");
  text_of(0)->MarkDirty();

  const std::string target = tree.path("saved/new.txt");
  std::filesystem::create_directories(tree.path("saved"));
  gui_test::Scripted_ui ui;
  ui.prompter.choose(target);
  frame->run_command(cmd::file_save);
  EXPECT_EQ(tree.read("saved/new.txt"), "new text\n");
  EXPECT_EQ(frame->documents().child_title(0), "new.txt");
  EXPECT_EQ(frame->documents().child(0)->path(), target);
  EXPECT_FALSE(frame->documents().child(0)->is_modified());
  ASSERT_EQ(frame->recent_files().GetCount(), 1u);
  EXPECT_EQ(frame->recent_files().GetHistoryFile(0), target);
}

TEST_F(MainWindow, OpenedFilesAreRememberedInTheRecentListForTheNextStart)
{
  start({"-Automation"});
  const std::string first = file("r/first.txt", "1\n");
  const std::string second = file("r/second.CRP", "[crop]\ndescription=second\n");
  gui_test::Scripted_ui ui;
  ui.prompter.choose(first).choose(second);
  frame->run_command(cmd::file_open);
  frame->run_command(cmd::file_open);
  ASSERT_EQ(frame->documents().child_count(), 2u);
  EXPECT_EQ(frame->documents().child_kind(1), Document_kind::crop);
  EXPECT_EQ(frame->recent_files().GetCount(), 2u);
  EXPECT_TRUE(frame->Close());
  gui_test::settle();
  frame = nullptr;

  frame = new Main_frame(templates, app, recent_ini());
  ASSERT_EQ(frame->recent_files().GetCount(), 2u);
  EXPECT_EQ(frame->recent_files().GetHistoryFile(0), second);
  frame->run_command(wxID_FILE2);
  ASSERT_EQ(frame->documents().child_count(), 1u);
  EXPECT_EQ(frame->documents().child_title(0), "first.txt");
}

}  // namespace
