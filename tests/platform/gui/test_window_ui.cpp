// The window prompter: what its message boxes, questions, file requesters and colour
// chooser are given and what their answers become, with the modal runner playing the user.
#include <gtest/gtest.h>
#include <wx/app.h>
#include <wx/button.h>
#include <wx/colordlg.h>
#include <wx/dcscreen.h>
#include <wx/filedlg.h>
#include <wx/frame.h>
#include <wx/msgdlg.h>
#include <wx/settings.h>
#include <wx/sizer.h>
#include <wx/statbmp.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>
#include <wx/toplevel.h>

#include <algorithm>
#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

#include "../../support/gui_test.h"
#include "platform/gui/text.h"
#include "platform/gui/window_ui.h"
#include "platform/ui/help_page.h"

namespace {

using namespace platform::ui;
using platform::gui::Window_prompter;

TEST(WindowPrompter, FileRequesterStylesFollowTheRequest)
{
  struct Case {
    File_mode mode;
    bool must_exist, confirm_overwrite;
    long style;
  };
  const Case cases[] = {
      {File_mode::open_one, false, false, wxFD_OPEN},
      {File_mode::open_one, true, false, wxFD_OPEN | wxFD_FILE_MUST_EXIST},
      {File_mode::open_several, true, false, wxFD_OPEN | wxFD_MULTIPLE | wxFD_FILE_MUST_EXIST},
      {File_mode::save_as, false, false, wxFD_SAVE},
      {File_mode::save_as, false, true, wxFD_SAVE | wxFD_OVERWRITE_PROMPT},
  };
  for (const Case& c : cases) {
    File_request r(c.mode, "t");
    r.must_exist = c.must_exist;
    r.confirm_overwrite = c.confirm_overwrite;
    EXPECT_EQ(platform::gui::file_dialog_style(r), c.style);
    EXPECT_FALSE(platform::gui::file_dialog_style(r) & wxFD_CHANGE_DIR);
  }
}

TEST(WindowPrompter, FiltersOfferEveryLetterCase)
{
  struct Case {
    const char* filters;
    const char* wildcard;
  };
  const Case cases[] = {
      {"Location(*.loc)|*.loc|", "Location(*.loc)|*.loc;*.LOC"},
      {"Simulation control(*.SIM)|*.SIM|", "Simulation control(*.SIM)|*.SIM;*.sim"},
      {"Weather|*.Dat;*.gen", "Weather|*.Dat;*.dat;*.DAT;*.gen;*.GEN"},
      {"All files|*|", "All files|*"},
      {"", "*"},
  };
  for (const Case& c : cases) EXPECT_EQ(platform::gui::wildcard_of(c.filters), c.wildcard) << c.filters;
}

TEST(WindowPrompter, QuestionsShowTheirTextAndAnswerTheButtonPressed)
{
  wxTheApp->SetAppDisplayName("Agrotope Server");
  std::string message, caption;
  long style = 0;
  int press = wxID_YES;
  gui_test::Playing_user user([&](wxDialog& d) {
    auto& box = dynamic_cast<wxMessageDialogBase&>(d);
    message = platform::gui::from_wx(box.GetMessage());
    caption = platform::gui::from_wx(box.GetTitle());
    style = box.GetMessageDialogStyle();
    return press;
  });
  Window_prompter prompter;
  EXPECT_TRUE(prompter.ask_yes_no("File modified", "Save file", Answer::yes));
  EXPECT_EQ(message, "Save file");
  EXPECT_EQ(caption, "File modified");
  EXPECT_TRUE(style & wxYES_NO);
  EXPECT_TRUE(style & wxICON_QUESTION);
  EXPECT_FALSE(style & wxNO_DEFAULT);

  press = wxID_NO;
  EXPECT_EQ(prompter.ask(Question("", "Go on?\r\nReally?", Buttons::yes_no_cancel)), Answer::no);
  EXPECT_EQ(caption, "Agrotope Server");
  EXPECT_EQ(message, "Go on?\nReally?");
  EXPECT_TRUE(style & wxCANCEL);
  EXPECT_TRUE(style & wxNO_DEFAULT);

  press = wxID_CANCEL;  // the close box
  EXPECT_EQ(prompter.ask(Question("c", "t", Buttons::yes_no)), Answer::no);
  EXPECT_EQ(prompter.ask(Question("c", "t", Buttons::ok_cancel)), Answer::cancel);

  press = wxID_OK;
  prompter.report_error("", "Disk full");
  EXPECT_EQ(caption, "Agrotope Server");
  EXPECT_TRUE(style & wxICON_ERROR);
}

// A message or question without an icon shows its text and buttons beside no picture, and
// the toolkit is never asked for an icon it has none of (its assertion, which a user may
// answer with Stop, would show first); one with an icon shows it.
TEST(WindowPrompter, AMessageWithoutAnIconShowsNoPictureAndNoAssertion)
{
  struct Shown {
    int pictures = 0;
    bool ok = false;
    bool yes = false;
    bool text = false;
  } shown;
  gui_test::Playing_user user([&](wxDialog& d) {
    shown = Shown{};
    for (wxWindow* child : d.GetChildren()) {
      if (dynamic_cast<wxStaticBitmap*>(child)) ++shown.pictures;
      if (auto* line = dynamic_cast<wxStaticText*>(child))
        shown.text = shown.text || line->GetLabelText().Contains("holds no year");
    }
    shown.ok = d.FindWindow(wxID_OK) != nullptr;
    shown.yes = d.FindWindow(wxID_YES) != nullptr;
    return static_cast<int>(wxID_OK);
  });
  Window_prompter prompter;
  const std::string text = "The database holds no year to show.";
  prompter.show_message(Icon::none, "Graph viewer", text);
  EXPECT_EQ(shown.pictures, 0);
  EXPECT_TRUE(shown.text);
  EXPECT_TRUE(shown.ok);
  prompter.ask(Question("Graph viewer", text, Buttons::yes_no, Icon::none));
  EXPECT_EQ(shown.pictures, 0);
  EXPECT_TRUE(shown.yes);
  prompter.show_message(Icon::warning, "Graph viewer", text);
  EXPECT_EQ(shown.pictures, 1);
}

// A message at the start, while the main window is shown but not on the screen yet, stands
// in the middle of that window (of the screen when there is none), in a box wide enough for
// its title and the title bar's buttons beside it.
TEST(WindowPrompter, AMessageStandsOverItsWindowInABoxThatShowsItsTitle)
{
  wxRect box;
  gui_test::Playing_user user([&](wxDialog& d) {
    box = d.GetRect();
    return static_cast<int>(wxID_OK);
  });
  // The title as a title bar shows it, in bold.
  wxScreenDC screen;
  screen.SetFont(wxSystemSettings::GetFont(wxSYS_DEFAULT_GUI_FONT));
  const int line_height = screen.GetCharHeight();
  screen.SetFont(wxSystemSettings::GetFont(wxSYS_DEFAULT_GUI_FONT).Bold());
  const int title_width = screen.GetTextExtent("File not opened").x;
  Window_prompter prompter;
  const auto middle = [](const wxRect& r) { return wxPoint(r.x + r.width / 2, r.y + r.height / 2); };
  const auto near = [](const wxPoint& a, const wxPoint& b) {
    return std::abs(a.x - b.x) <= 1 && std::abs(a.y - b.y) <= 1;
  };

  prompter.report_error("File not opened", "/a.crp: not a crop file");
  EXPECT_TRUE(near(middle(box), middle(wxGetClientDisplayRect()))) << box.x << "," << box.y;
  EXPECT_GE(box.width, title_width + 4 * line_height);

  auto* frame = new wxFrame(nullptr, wxID_ANY, "main", wxPoint(200, 100), wxSize(640, 480));
  frame->Show();
  prompter.report_error("File not opened", "/a.crp: not a crop file");
  EXPECT_TRUE(near(middle(box), middle(frame->GetRect()))) << box.x << "," << box.y;
  EXPECT_GE(box.width, title_width + 4 * line_height);
  EXPECT_TRUE(wxGetClientDisplayRect().Contains(box));
  frame->Destroy();
}

// The files a help page was looked for: each line of the box stays within the box and
// within half the screen's width, long lines wrapping between folders, and every file's
// name stays whole on one line. A suite folder of 269 characters and the many folders help
// is looked for in make a text taller than the screen: it scrolls in a field as high as
// the box may be, which holds it whole, and the box with its button stays on the screen.
TEST(WindowPrompter, LongLinesWrapBetweenFoldersAndKeepTheFileNameWhole)
{
  const std::string suite =
      "/home/agronomist/projects/field_trials_2024/northern_plains_research_station/shared_crop_models/"
      "agrotope_suite";
  ASSERT_EQ(suite.size(), 110u);
  const std::string long_suite =
      "/srv/research_cooperative/northern_plains_field_trials_2019_to_2024/shared_crop_and_soil_models/"
      "calibrated_against_station_records/irrigated_and_dryland_rotations/"
      "working_copies_of_the_suite_for_each_cooperator/county_extension_offices_2024_installations/"
      "agrotope_suite";
  ASSERT_EQ(long_suite.size(), 269u);
  const std::string pages[] = {suite + "/agrotope/manual/parameters/simulation/general.htm",
                               suite + "/common/manual/whatnow/get_organized/text.htm"};
  std::vector<std::string> many_pages;
  for (int folder = 0; folder < 24; ++folder)
    many_pages.push_back(long_suite + "/manual/folder_" + std::to_string(folder) + "/general.htm");
  struct Shown {
    wxRect box, screen;
    std::vector<std::pair<wxRect, std::string>> lines;  // each line's place in the box, and its text
    std::vector<wxRect> buttons;                        // in the box
    int widest_line = 0;
    bool scrolls = false;      // the text lies in a field that scrolls
    bool room_for_all = true;  // the box is as high as its layout needs
  } shown;
  gui_test::Playing_user user([&](wxDialog& d) {
    shown = {d.GetRect(),
             wxGetClientDisplayRect(),
             {},
             {},
             0,
             false,
             d.GetSizer() && d.GetSizer()->GetMinSize().y <= d.GetClientSize().y};
    std::vector<wxWindow*> windows(d.GetChildren().begin(), d.GetChildren().end());
    for (size_t i = 0; i < windows.size(); ++i) {
      for (wxWindow* child : windows[i]->GetChildren()) windows.push_back(child);
      // The box is not on the screen: its place in the box, from the places in its parents.
      wxPoint at;
      for (wxWindow* w = windows[i]; w != &d; w = w->GetParent()) at += w->GetPosition();
      const wxRect place(at, windows[i]->GetSize());
      if (auto* text = dynamic_cast<wxStaticText*>(windows[i])) {
        // A line squeezed below its height is cut.
        shown.lines.emplace_back(place.height < text->GetBestSize().y ? wxRect() : place,
                                 platform::gui::from_wx(text->GetLabelText()));
        for (const wxString& line : wxSplit(text->GetLabelText(), '\n', '\0'))
          shown.widest_line = std::max(shown.widest_line, text->GetTextExtent(line).x);
      } else if (auto* field = dynamic_cast<wxTextCtrl*>(windows[i])) {
        shown.scrolls = field->IsMultiLine() && !field->IsEditable();
        for (int l = 0; l < field->GetNumberOfLines(); ++l) {
          shown.lines.emplace_back(place, platform::gui::from_wx(field->GetLineText(l)));
          shown.widest_line = std::max(shown.widest_line, field->GetTextExtent(field->GetLineText(l)).x);
        }
      } else if (dynamic_cast<wxButton*>(windows[i])) {
        shown.buttons.push_back(place);
      }
    }
    return static_cast<int>(wxID_OK);
  });
  wxScreenDC screen;
  screen.SetFont(wxSystemSettings::GetFont(wxSYS_DEFAULT_GUI_FONT));
  const int line_height = screen.GetCharHeight();
  Window_prompter prompter;
  const std::vector<std::string> messages[] = {{pages[0]}, {pages[0], pages[1]}, many_pages};
  for (const std::vector<std::string>& looked_for : messages) {
    SCOPED_TRACE(looked_for.size());
    const std::string text = missing_help_page_text(looked_for);
    prompter.report_error(help_caption, text);
    // On the screen, with room above for the title bar.
    EXPECT_TRUE(shown.screen.Contains(shown.box)) << shown.box.width << " x " << shown.box.height;
    EXPECT_GE(shown.box.y - shown.screen.y, line_height);
    EXPECT_TRUE(shown.room_for_all);
    const wxRect inside(wxPoint(0, 0), shown.box.GetSize());
    ASSERT_EQ(shown.buttons.size(), 1u);
    EXPECT_TRUE(inside.Contains(shown.buttons[0]));
    EXPECT_LE(shown.widest_line, shown.screen.width / 2);
    EXPECT_EQ(shown.scrolls, looked_for.size() == many_pages.size());
    std::string all;
    for (const auto& [place, label] : shown.lines) {
      EXPECT_TRUE(!place.IsEmpty() && inside.Contains(place)) << label;
      all += label;
    }
    const auto without_blanks = [](std::string s) {
      s.erase(std::remove_if(s.begin(), s.end(), [](char c) { return c == ' ' || c == '\n'; }), s.end());
      return s;
    };
    EXPECT_EQ(without_blanks(all), without_blanks(text));
    for (const std::string& page : looked_for) {
      const std::string name = page.substr(page.rfind('/') + 1);
      EXPECT_TRUE(std::any_of(shown.lines.begin(), shown.lines.end(),
                              [&](const auto& line) { return line.second.find(name) != std::string::npos; }))
          << name << " is cut:\n"
          << all;
    }
  }
}

// Return answers a question with the button it preselects, also when the question comes
// as its main window is shown (at the start), and when its text is so long that it scrolls;
// Escape with the one that changes nothing.
TEST(WindowPrompter, ReturnTakesThePreselectedAnswerAndEscapeTheOneThatChangesNothing)
{
  struct Case {
    int key;
    Buttons buttons;
    Answer preselected, answer;
    bool scrolls = false;  // a text taller than the screen
  };
  const Case cases[] = {
      {WXK_RETURN, Buttons::yes_no_cancel, Answer::yes, Answer::yes},
      {WXK_RETURN, Buttons::yes_no_cancel, Answer::no, Answer::no},
      {WXK_NUMPAD_ENTER, Buttons::yes_no_cancel, Answer::cancel, Answer::cancel},
      {WXK_RETURN, Buttons::ok_cancel, Answer::ok, Answer::ok},
      {WXK_ESCAPE, Buttons::yes_no_cancel, Answer::yes, Answer::cancel},
      {WXK_ESCAPE, Buttons::yes_no, Answer::yes, Answer::no},
      {WXK_ESCAPE, Buttons::ok_cancel, Answer::ok, Answer::cancel},
      {WXK_RETURN, Buttons::yes_no_cancel, Answer::no, Answer::no, true},
      {WXK_ESCAPE, Buttons::yes_no, Answer::yes, Answer::no, true},
  };
  std::string long_text = "Save changes to these files?";
  for (int file = 0; file < 100; ++file)
    long_text += "\n/home/agronomist/sims/field_" + std::to_string(file) + ".sim";
  Window_prompter prompter;
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.key) + " " + answer_name(c.preselected) + (c.scrolls ? " long text" : ""));
    gui_test::Playing_user user([&c](wxDialog& d) { return gui_test::run_pressing(d, c.key); });
    auto* frame = new wxFrame(nullptr, wxID_ANY, "main");
    new wxTextCtrl(frame, wxID_ANY);
    frame->Show();
    EXPECT_EQ(prompter.ask(Question("File modified", c.scrolls ? long_text : "Save changes?", c.buttons,
                                    Icon::question, c.preselected)),
              c.answer);
    frame->Destroy();
    gui_test::settle();
  }
}

TEST(WindowPrompter, FileRequesterGetsItsFolderNameTypesAndFlags)
{
  std::string folder, name, wildcard;
  long style = 0;
  gui_test::Playing_user user([&](wxDialog& d) {
    auto& requester = dynamic_cast<wxFileDialog&>(d);
    folder = platform::gui::from_wx(requester.GetDirectory());
    name = platform::gui::from_wx(requester.GetFilename());
    wildcard = platform::gui::from_wx(requester.GetWildcard());
    style = requester.GetWindowStyle();
    return static_cast<int>(wxID_CANCEL);
  });
  Window_prompter prompter;
  File_request r(File_mode::save_as, "Save as", "", "/tmp/a.loc", "Location(*.loc)|*.loc|");
  r.confirm_overwrite = true;
  EXPECT_FALSE(prompter.choose_files(r).chosen());
  EXPECT_EQ(folder, "/tmp");
  EXPECT_EQ(name, "a.loc");
  EXPECT_EQ(wildcard, "Location(*.loc)|*.loc;*.LOC");
  EXPECT_TRUE(style & wxFD_SAVE);
  EXPECT_TRUE(style & wxFD_OVERWRITE_PROMPT);
}

// A requester asked for without a title is titled as the system's own is: by what it does.
TEST(WindowPrompter, ARequesterWithoutATitleSaysWhatItDoes)
{
  std::string title;
  gui_test::Playing_user user([&](wxDialog& d) {
    title = platform::gui::from_wx(dynamic_cast<wxFileDialog&>(d).GetMessage());
    return static_cast<int>(wxID_CANCEL);
  });
  Window_prompter prompter;
  const struct {
    File_mode mode;
    const char* asked;
    const char* shown;
  } cases[] = {{File_mode::save_as, "", "Save As"},
               {File_mode::open_one, "", "Open"},
               {File_mode::open_several, "", "Open"},
               {File_mode::save_as, "Choose a file name", "Choose a file name"}};
  for (const auto& c : cases) {
    EXPECT_FALSE(prompter.choose_files(File_request(c.mode, c.asked, "", "/tmp/a.sil")).chosen());
    EXPECT_EQ(title, c.shown) << c.asked;
  }
}

TEST(WindowPrompter, ColourChooserStartsOnTheColourAndTheUsersOwn)
{
  wxColour start, first_custom;
  gui_test::Playing_user user([&](wxDialog& d) {
    auto& chooser = dynamic_cast<wxColourDialog&>(d);
    start = chooser.GetColourData().GetColour();
    first_custom = chooser.GetColourData().GetCustomColour(0);
    return static_cast<int>(wxID_CANCEL);
  });
  Window_prompter prompter;
  Colour_request r;
  r.start = {255, 128, 0};
  r.custom = {{1, 2, 3}};
  EXPECT_FALSE(prompter.choose_colour(r).has_value());
  EXPECT_EQ(start, wxColour(255, 128, 0));
  EXPECT_EQ(first_custom, wxColour(1, 2, 3));
}

// The progress dialog stands from the first step until the work has finished.
TEST(WindowProgress, ShowsFromTheFirstStepUntilFinished)
{
  wxTheApp->SetAppDisplayName("Agrotope Server");
  auto progress_windows = [] {
    int n = 0;
    for (wxWindow* w : wxTopLevelWindows) n += w->IsShown() && w->GetLabel() == "Agrotope Server";
    return n;
  };
  platform::gui::Window_progress progress;
  EXPECT_EQ(progress_windows(), 0);
  progress.step("Reading the weather");
  EXPECT_EQ(progress_windows(), 1);
  progress.count_done(5, 10);
  progress.count_done(5, 0);  // no total: nothing to show
  progress.fraction_done(1.5);
  progress.step("Writing the report");
  EXPECT_EQ(progress_windows(), 1);
  progress.finished();
  EXPECT_EQ(progress_windows(), 0);
}

// The user's three ways out of a stoppable step: the dialog's Stop, its close box and
// Escape. Each asks the work to stop; the dialog of a plain step offers none.
TEST(WindowProgress, AStoppableStepIsStoppedByItsButtonItsCloseBoxOrEscape)
{
  struct Way {
    const char* name;
    std::function<void(wxDialog&)> take;
  };
  const Way ways[] = {
      {"Stop",
       [](wxDialog& dialog) {
         wxWindow* stop = dialog.FindWindow(wxID_CANCEL);
         wxCommandEvent click(wxEVT_BUTTON, wxID_CANCEL);
         click.SetEventObject(stop);
         stop->ProcessWindowEvent(click);
       }},
      {"close box", [](wxDialog& dialog) { dialog.Close(); }},
      {"Escape",
       [](wxDialog& dialog) {
         wxKeyEvent escape(wxEVT_CHAR_HOOK);
         escape.m_keyCode = WXK_ESCAPE;
         escape.SetEventObject(&dialog);
         dialog.ProcessWindowEvent(escape);
       }},
  };
  for (const Way& way : ways) {
    SCOPED_TRACE(way.name);
    platform::gui::Window_progress progress;
    progress.stoppable_step("Running the polygons");
    progress.count_done(1, 5);
    wxDialog* dialog = gui_test::shown_progress_dialog();
    ASSERT_NE(dialog, nullptr);
    wxWindow* stop = dialog->FindWindow(wxID_CANCEL);
    ASSERT_NE(stop, nullptr);
    EXPECT_EQ(stop->GetLabel(), platform::gui::Window_progress::stop_caption);
    EXPECT_FALSE(progress.stop_requested());
    way.take(*dialog);
    gui_test::settle();
    EXPECT_TRUE(progress.stop_requested());
    progress.count_done(2, 5);
    EXPECT_TRUE(progress.stop_requested());
    progress.finished();
    EXPECT_FALSE(progress.stop_requested());
  }
  platform::gui::Window_progress progress;
  progress.step("Reading the weather");
  ASSERT_NE(gui_test::shown_progress_dialog(), nullptr);
  EXPECT_EQ(gui_test::shown_progress_dialog()->FindWindow(wxID_CANCEL), nullptr);
  gui_test::shown_progress_dialog()->Close();
  gui_test::settle();
  EXPECT_FALSE(progress.stop_requested());
  EXPECT_NE(gui_test::shown_progress_dialog(), nullptr);
  progress.finished();
}

}  // namespace
