// The graph viewer on a small database written here: its start-up (the database named, asked
// for, missing, damaged or without its soil profile, and nothing on disk changed by it), and
// its window driven as a user would: the year scroll bar, clicks on a graph, the check boxes,
// the soil pages and their colour ramp buttons.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <wx/button.h>
#include <wx/frame.h>
#include <wx/scrolbar.h>
#include <wx/uiaction.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "platform/gui/owner_drawn.h"
#include "plotview/plotview_form.h"
#include "plotview/sample_database.h"
#include "tests/support/files.h"
#include "tests/support/gui_test.h"
#include "tests/support/screen_picture.h"
#include "tests/support/temp_tree.h"
#include "tests/wren/jiv/control_form.h"
#include "wren/image/standard_colors.h"
#include "wren/jiv/graph_plotter.h"
#include "wren/jiv/paint.h"

namespace {

namespace color = WREN::standard_color;
using control_form::draw;
using control_form::pixel;

wxColour wx(TColor c)
{
  return JIV::wx_colour(c);
}

int count(const wxImage& image, const wxColour& c)
{
  int n = 0;
  for (int y = 0; y < image.GetHeight(); ++y)
    for (int x = 0; x < image.GetWidth(); ++x) n += pixel(image, x, y) == c;
  return n;
}

// What a file looks like on disk: its bytes and its time of last change.
struct File_state {
  std::string bytes;
  struct timespec changed {};
  bool operator==(const File_state& o) const
  {
    return bytes == o.bytes && changed.tv_sec == o.changed.tv_sec && changed.tv_nsec == o.changed.tv_nsec;
  }
};

File_state state_of(const std::string& path)
{
  File_state s;
  s.bytes = file_text(path);
  struct stat st {};
  if (::stat(path.c_str(), &st) == 0) s.changed = st.st_mtim;
  return s;
}

// One sample database for the whole suite: writing it takes a moment.
class Sample {
 public:
  static const std::string& path()
  {
    static Sample sample;
    return sample.name;
  }

 private:
  Sample() : name(tree.path("recorded.QWD")) { ok = plotview::write_sample_database(name); }
  Temp_tree tree;
  std::string name;
  bool ok = false;
};

// ---------------------------------------------------------------- start-up

class PlotviewStart : public ::testing::Test {
 protected:
  Plotview_start start(const std::vector<std::string>& args) { return plotview_start(args, ui.prompter); }
  std::vector<std::string> messages() const
  {
    std::vector<std::string> out;
    for (const auto& c : ui.prompter.calls())
      if (c.kind == platform::ui::Prompt_call::Kind::message) out.push_back(c.text);
    return out;
  }

  gui_test::Scripted_ui ui;
  Temp_tree tree;
};

TEST_F(PlotviewStart, AMissingDatabaseIsReportedAndNeverCreated)
{
  ui.prompter.expect_messages(2);
  for (const char* name : {"recorded.qwd", "noname"}) {
    const Plotview_start s = start({tree.path(name)});
    EXPECT_EQ(s.status, 1);
    EXPECT_FALSE(s.data);
  }
  EXPECT_EQ(messages(), std::vector<std::string>(2, plotview::unable_to_display_message));
  EXPECT_TRUE(tree.names("").empty());
}

TEST_F(PlotviewStart, APipeOrAFolderIsRefusedWithItsReasonAndNeverWaitedOn)
{
  ASSERT_EQ(::mkfifo(tree.path("pipe.QWD").c_str(), 0600), 0);
  ASSERT_TRUE(std::filesystem::create_directory(tree.path("folder.QWD")));
  const std::pair<const char*, const char*> cases[] = {{"pipe.QWD", "is not a regular file (a pipe)"},
                                                       {"folder.QWD", "is a folder"}};
  for (const auto& [name, reason] : cases) {
    ui.prompter.expect_messages(1);
    const Plotview_start s = start({tree.path(name)});
    EXPECT_EQ(s.status, 1) << name;
    ASSERT_FALSE(messages().empty());
    EXPECT_NE(messages().back().find(name), std::string::npos) << messages().back();
    EXPECT_NE(messages().back().find(reason), std::string::npos) << messages().back();
  }
}

TEST_F(PlotviewStart, ADatabaseWithoutItsSoilProfileIsReportedAndLeftAsItWas)
{
  const std::string name = tree.path("recorded.QWD");
  ASSERT_TRUE(plotview::write_sample_database(name, false));
  const File_state before = state_of(name);
  ui.prompter.expect_messages(1);
  const Plotview_start s = start({tree.path("recorded.qwd")});  // found whatever the case of its letters
  EXPECT_EQ(s.status, 1);
  EXPECT_EQ(messages(), std::vector<std::string>{plotview::unable_to_display_message});
  EXPECT_TRUE(state_of(name) == before);
  EXPECT_EQ(tree.names(""), std::vector<std::string>{"recorded.QWD"});
}

TEST_F(PlotviewStart, ADamagedDatabaseIsReportedByNameWithoutACrash)
{
  std::string bytes = file_text(Sample::path());
  struct Case {
    const char* name;
    std::string content;
  };
  const std::vector<Case> cases = {
      {"cut.QWD", bytes.substr(0, bytes.size() / 2 + 3)},
      {"noise.QWD", std::string("\x40\x00\xff\xff\xff\x7f garbage", 15)},
      {"empty.QWD", ""},
  };
  for (const Case& c : cases) {
    tree.write(c.name, c.content);
    const File_state before = state_of(tree.path(c.name));
    ui.prompter.expect_messages(1);
    const Plotview_start s = start({tree.path(c.name)});
    EXPECT_EQ(s.status, 1) << c.name;
    ASSERT_FALSE(messages().empty());
    if (c.content.size() > 10) {
      EXPECT_NE(messages().back().find(c.name), std::string::npos) << messages().back();
    }
    EXPECT_TRUE(state_of(tree.path(c.name)) == before) << c.name;
  }
  EXPECT_EQ(tree.names("").size(), cases.size());
}

TEST_F(PlotviewStart, WithoutAnArgumentTheRequesterAsksAndACancelEndsQuietly)
{
  ui.prompter.choose_several({});
  Plotview_start s = start({});
  EXPECT_EQ(s.status, 0);
  EXPECT_FALSE(s.data);
  ASSERT_EQ(ui.prompter.calls().size(), 1u);
  EXPECT_NE(ui.prompter.calls()[0].request.filters.find("*.QWD"), std::string::npos);

  ui.prompter.choose(Sample::path());
  s = start({});
  EXPECT_EQ(s.status, 0);
  ASSERT_TRUE(s.data);
  EXPECT_EQ(s.data->layer_count, 11);
  EXPECT_FLOAT_EQ(s.data->layer_thickness.get_no_resize(10), plotview::sample_thickness[10]);
}

TEST_F(PlotviewStart, MoreThanOneArgumentIsAWrongCommandLine)
{
  ui.prompter.expect_messages(1);
  EXPECT_EQ(start({"a.QWD", "b.QWD"}).status, 2);
}

// ---------------------------------------------------------------- the window

class PlotviewForm : public ::testing::Test {
 protected:
  void SetUp() override
  {
    before = state_of(Sample::path());
    folder = std::filesystem::path(Sample::path()).parent_path().string();
    names_before = names();
    std::string problem;
    ASSERT_EQ(open_plotview_database(Sample::path(), data, problem), Plotview_open_status::ok);
    form = std::make_unique<TPlotviewDlgClient>(nullptr, data, JIV_hosting::dialog);
    form->SetupWindow();
  }
  void TearDown() override
  {
    form.reset();
    data.database.reset();
    // Reading never changed or added a file.
    EXPECT_TRUE(state_of(Sample::path()) == before);
    EXPECT_EQ(names(), names_before);
  }
  std::vector<std::string> names() const
  {
    std::vector<std::string> out;
    for (const auto& e : std::filesystem::directory_iterator(folder))
      out.push_back(e.path().filename().string());
    return out;
  }
  wxWindow* control(int id) const { return form->form_window().control(id); }
  void click_graph(int id, int x, int y)
  {
    wxMouseEvent event(wxEVT_LEFT_DOWN);
    event.m_x = x;
    event.m_y = y;
    event.SetEventObject(control(id));
    control(id)->ProcessWindowEvent(event);
  }
  wxImage weather_picture() { return draw(form->weather_graph(), 370, 150); }

  File_state before;
  std::string folder;
  std::vector<std::string> names_before;
  Plotview_database data;
  std::unique_ptr<TPlotviewDlgClient> form;
};

TEST_F(PlotviewForm, StartsOnTheFirstYearWithTheScrollBarOverEveryYear)
{
  EXPECT_EQ(form->get_earliest_date().get_year(), 1990);
  EXPECT_EQ(form->get_latest_date().get_year(), 1995);
  EXPECT_EQ(form->get_current_year(), 1990);
  EXPECT_EQ(form->get_current_date().get_DOY(), 1);
  ASSERT_TRUE(form->get_scroll_bar());
  EXPECT_EQ(form->get_scroll_bar()->GetRange(), 6);
  EXPECT_EQ(form->get_scroll_bar()->GetThumbPosition(), 0);
  EXPECT_EQ(form->current_page, 1);
  EXPECT_TRUE(platform::gui::lint_template(plotview::plotview_template(), form->expected_controls()).empty());
}

TEST_F(PlotviewForm, OnlyDefinedVariablesArePlottedAndTheCropRangesComeFromTheirDefinitions)
{
  std::vector<std::uint32_t> weather, crop;
  for (const auto& p : form->weather_graph().get_plots()) weather.push_back(p->variable_code);
  for (const auto& p : form->crop_graph().get_plots()) crop.push_back(p->variable_code);
  EXPECT_EQ(weather, (std::vector<std::uint32_t>{0x85000001, 0x80000004, 0x00000003}));
  EXPECT_EQ(crop, (std::vector<std::uint32_t>{0x80210007, 0x80210004}));
  EXPECT_EQ(form->legend(159).shown_text(), "Biomass      0 -  10000 kg/ha");
  EXPECT_EQ(form->legend(160).shown_text(), "Leaf Area Index  0 -  4");
  EXPECT_EQ(form->legend(161).shown_text(), "Green Area Index        0 - 4");  // no definition
  EXPECT_EQ(form->legend(158).shown_text(), "Temperature             0 -  35 \u00BAC");
  EXPECT_EQ(form->soil_graph(1).get_plots().size(), 1u);  // the root depth
  EXPECT_FLOAT_EQ(form->weather_graph().get_plots()[0]->values.get_no_resize(0),
                  plotview::sample_precipitation(1990, 1));
}

TEST_F(PlotviewForm, AClickOnAGraphMakesThatDayCurrentAndTheScrollBarKeepsIt)
{
  click_graph(plotview::id::weather_graph, 200, 40);
  EXPECT_EQ(form->get_current_date().get_year(), 1990);
  EXPECT_EQ(form->get_current_date().get_month(), 7);
  EXPECT_EQ(form->get_current_date().get_DOM(), 19);
  EXPECT_EQ(static_cast<wxButton*>(control(plotview::id::date_button))->GetLabel(), "1990/7/19");
  EXPECT_EQ(pixel(weather_picture(), 200, 60), wx(color::LtYellow));

  form->EvHScroll(1993);
  EXPECT_EQ(form->get_current_year(), 1993);
  EXPECT_EQ(form->get_current_date().get_year(), 1993);
  EXPECT_EQ(form->get_current_date().get_DOY(), 200);
  EXPECT_EQ(form->get_scroll_bar()->GetThumbPosition(), 3);
  const auto& precipitation = *form->weather_graph().get_plots()[0];
  for (int d : {1, 150, 365})
    EXPECT_FLOAT_EQ(precipitation.values.get_no_resize(static_cast<std::uint32_t>(d - 1)),
                    plotview::sample_precipitation(1993, d));
  EXPECT_EQ(form->loaded_year(1), 1993);
}

TEST_F(PlotviewForm, AYearOf365DaysKeepsNothingOfTheLeapYearsLastDay)
{
  form->EvHScroll(1992);
  EXPECT_EQ(form->weather_graph().get_plots()[0]->values.get_count(), 366u);
  form->EvHScroll(1993);
  EXPECT_EQ(form->weather_graph().get_plots()[0]->values.get_count(), 365u);
  EXPECT_EQ(form->soil_graph(1).get_plots()[0]->values.get_count(), 365u);
}

TEST_F(PlotviewForm, UncheckingPrecipitationRemovesItsLineAtOnceAndLeavesTheOthers)
{
  wxImage image = weather_picture();
  EXPECT_GT(count(image, wx(color::LtBlue)), 50);
  const int red = count(image, wx(color::LtRed));
  const int yellow = count(image, wx(color::LtYellow));
  EXPECT_GT(red, 1000);
  EXPECT_GT(yellow, 100);

  control_form::click_check_box(control(173));
  EXPECT_FALSE(form->enabled(173));
  image = weather_picture();
  EXPECT_EQ(count(image, wx(color::LtBlue)), 0);
  EXPECT_GE(count(image, wx(color::LtRed)), red);
  EXPECT_GE(count(image, wx(color::LtYellow)), yellow - 5);

  control_form::click_check_box(control(173));
  EXPECT_GT(count(weather_picture(), wx(color::LtBlue)), 50);
}

TEST_F(PlotviewForm, TheSoilPageShowsTheDayWithoutARecordInGrey)
{
  const wxImage image = draw(form->soil_graph(1), 370, 170);
  // Layer 3 lies 0.15 to 0.25 m deep in 2 m over 154 rows: rows 11 to 19.
  EXPECT_EQ(pixel(image, 99, 15), wx(color::Gray));
  EXPECT_NE(pixel(image, 98, 15), wx(color::Gray));
  EXPECT_NE(pixel(image, 99, 25), wx(color::Gray));
  EXPECT_EQ(pixel(image, 98, 15),
            wx(form->soil_graph(1).get_ramp().get_RGB_color_of(plotview::sample_paw(3, 1990, 99))));
}

TEST_F(PlotviewForm, ASoilPageShownAfterAYearChangeIsLoadedForThatYear)
{
  form->EvHScroll(1991);
  EXPECT_EQ(form->loaded_year(1), 1991);
  EXPECT_EQ(form->loaded_year(2), 1990);
  form->tab_select_change(1);
  EXPECT_EQ(form->current_page, 2);
  EXPECT_EQ(form->loaded_year(2), 1991);
  EXPECT_EQ(form->loaded_year(3), 1990);
  EXPECT_EQ(form->get_current_date().get_year(), 1991);
}

TEST_F(PlotviewForm, AColourChosenWithARampButtonRecoloursItsPage)
{
  gui_test::Scripted_ui ui;
  ui.prompter.choose_colour_reply(platform::ui::Rgb{0, 0, 0})
      .choose_colour_reply(platform::ui::Rgb{0, 255, 0})
      .choose_colour_reply(platform::ui::Rgb{255, 255, 255});
  const wxColour before_colour = pixel(draw(form->soil_graph(1), 370, 170), 150, 100);
  static_cast<platform::gui::Owner_drawn*>(control(121))->click();
  // Each of the three choosers says which colour of the ramp it chooses.
  std::vector<std::string> titles;
  for (const auto& call : ui.prompter.calls()) titles.push_back(call.colour.title);
  EXPECT_EQ(titles, (std::vector<std::string>{"Low colour of the ramp", "Middle colour of the ramp",
                                              "High colour of the ramp"}));
  const TColor* chosen = form->page_colors(1);
  EXPECT_EQ(chosen[1], WREN::color_of(0, 255, 0));
  EXPECT_EQ(form->soil_graph(1).get_ramp().get_med_color(), WREN::color_of(0, 255, 0));
  const wxColour after = pixel(draw(form->soil_graph(1), 370, 170), 150, 100);
  EXPECT_NE(after, before_colour);
  EXPECT_EQ(form->soil_graph(2).get_ramp().get_med_color(), WREN::color_of(192, 0, 192));
}

// ---------------------------------------------------------------- the top window

// The viewer's own window on the sample database, shown as a user sees it.
class PlotviewWindow : public ::testing::Test {
 protected:
  void SetUp() override
  {
    std::string problem;
    ASSERT_EQ(open_plotview_database(Sample::path(), data, problem), Plotview_open_status::ok);
    frame = open_plotview_window(data, dialog);
    ASSERT_TRUE(gui_test::show_and_activate(frame));
  }
  void TearDown() override
  {
    if (frame) frame->Close(true);
    gui_test::settle();
    data.database.reset();
  }
  wxWindow* control(int id) const { return dialog->form_window().control(id); }
  // Whether the whole control shows inside the window's client area.
  bool inside(int id) const
  {
    const wxRect r(frame->ScreenToClient(control(id)->GetScreenPosition()), control(id)->GetSize());
    return frame->GetClientRect().Contains(r);
  }

  Plotview_database data;
  std::unique_ptr<TPlotviewDlgClient> dialog;
  wxFrame* frame = nullptr;
};

// The window is a dialog of fixed size: made larger or smaller, it keeps the form's size,
// so the graphs never sit in a corner of empty space and Close and the date button are
// never cut off.
TEST_F(PlotviewWindow, KeepsTheFormsSizeWhenResized)
{
  const wxSize form(plotview::form_width(), plotview::form_height());
  EXPECT_EQ(frame->GetClientSize(), form);
  EXPECT_FALSE(frame->HasFlag(wxRESIZE_BORDER));
  for (const wxSize asked : {wxSize(1000, 740), wxSize(400, 300)}) {
    SCOPED_TRACE(asked.x);
    frame->SetSize(asked);
    gui_test::settle();
    EXPECT_EQ(frame->GetClientSize(), form);
    EXPECT_TRUE(inside(plotview::id::close_button));
    EXPECT_TRUE(inside(plotview::id::date_button));
  }
  EXPECT_LE(frame->GetSize().x, 1024);
  EXPECT_LE(frame->GetSize().y + 40, 768);  // with a title bar
}

// Where the screen shows the scroll bar's thumb along the middle of its track: the longest
// run of pixels in another colour than the track's own (the colour most of the row has), as
// screen columns; empty when there is none.
std::optional<std::pair<int, int>> thumb_on_screen(const wxRect& track)
{
  const std::vector<std::uint8_t> row =
      gui_test::screen_pixels(track.x, track.y + track.height / 2, track.width, 1);
  if (row.size() != static_cast<size_t>(track.width) * 3) return std::nullopt;
  auto colour = [&](int x) { return (row[x * 3] << 16) | (row[x * 3 + 1] << 8) | row[x * 3 + 2]; };
  std::map<int, int> counts;
  for (int x = 0; x < track.width; ++x) ++counts[colour(x)];
  const int trough = std::max_element(counts.begin(), counts.end(), [](auto& a, auto& b) {
                       return a.second < b.second;
                     })->first;
  std::optional<std::pair<int, int>> longest;
  for (int x = 0; x < track.width;) {
    int end = x;
    while (end < track.width && colour(end) != trough) ++end;
    if (end > x && (!longest || end - x > longest->second - longest->first + 1))
      longest = std::make_pair(track.x + x, track.x + end - 1);
    x = end + 1;
  }
  return longest;
}

// A click on the scroll bar's track beside the thumb moves one year towards the click, as a
// page of the scroll bar; it never jumps to the first or the last year.
TEST_F(PlotviewWindow, AClickOnTheYearScrollBarsTrackMovesOneYear)
{
  wxScrollBar* bar = dialog->get_scroll_bar();
  ASSERT_TRUE(bar);
  const wxRect track = bar->GetScreenRect();
  const int places = bar->GetRange() - bar->GetThumbSize();
  ASSERT_GT(places, 0);
  // Whether the screen shows the thumb at the place of the year the viewer shows, and no
  // press on the bar is followed any more: only then does the toolkit take a press where the
  // thumb is seen for one on the thumb, and the viewer the next press for a new one.
  const auto at_rest = [&] {
    if (dialog->follows_scroll_bar_press()) return false;
    const auto thumb = thumb_on_screen(track);
    if (!thumb) return false;
    const int free_track = track.width - (thumb->second - thumb->first + 1);
    const double place = static_cast<double>(thumb->first - track.x) * places / std::max(free_track, 1);
    return std::lround(place) == dialog->get_current_year() - dialog->get_earliest_date().get_year();
  };
  const wxPoint near_end(track.GetRight() - 6, track.y + track.height / 2);
  const wxPoint near_start(track.x + 6, track.y + track.height / 2);
  wxUIActionSimulator mouse;
  // Clicks at `where` and answers the year shown once the click has moved it and the bar is
  // at rest again.
  auto click = [&](const wxPoint& where) {
    const int before = dialog->get_current_year();
    EXPECT_TRUE(gui_test::wait_for(at_rest));
    mouse.MouseMove(where);
    mouse.MouseClick();
    gui_test::wait_for([&] { return dialog->get_current_year() != before; });
    EXPECT_TRUE(gui_test::wait_for(at_rest)) << dialog->get_current_year();
    return dialog->get_current_year();
  };
  EXPECT_EQ(click(near_end), 1991);
  EXPECT_EQ(bar->GetThumbPosition(), 1);
  EXPECT_EQ(click(near_end), 1992);
  EXPECT_EQ(click(near_start), 1991);
  EXPECT_EQ(bar->GetThumbPosition(), 1);

  // The thumb itself (at the second of six places) is still dragged: pressed where the
  // screen shows it, near its left end, and moved by most of a year's step while the pointer
  // is still on it; the viewer takes that first report of the drag for a press on the thumb.
  // The rest of the way to the end of the track then goes at any pace.
  const auto thumb = thumb_on_screen(track);
  ASSERT_TRUE(thumb);
  const int y = track.y + track.height / 2;
  const int year_step = (track.width - (thumb->second - thumb->first + 1)) / places;
  mouse.MouseMove(wxPoint(thumb->first + 3, y));
  mouse.MouseDown();
  mouse.MouseMove(wxPoint(thumb->first + 3 + year_step * 3 / 4, y));
  ASSERT_TRUE(gui_test::wait_for([&] { return dialog->follows_scroll_bar_press(); }));
  EXPECT_EQ(dialog->get_current_year(), 1992);
  for (int x = thumb->first + 3 + year_step * 7 / 4; x < track.GetRight(); x += year_step)
    mouse.MouseMove(wxPoint(x, y));
  mouse.MouseMove(wxPoint(track.GetRight(), y));
  mouse.MouseUp();
  EXPECT_TRUE(gui_test::wait_for([&] { return dialog->get_current_year() == 1995; }))
      << dialog->get_current_year();
}

}  // namespace
