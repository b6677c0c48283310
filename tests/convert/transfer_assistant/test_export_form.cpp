// The export assistant's window as a user meets it: the form built from its template, the
// values it starts with, and the Export buttons pressed, which start the build's real
// "wxexport" or a stand-in converter as child processes and report what became of them.
#include <gtest/gtest.h>
#include <wx/notebook.h>
#include <wx/radiobut.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>
#include <wx/uiaction.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "agrotope/cpp/suite_paths.h"
#include "convert/transfer_assistant/export_form.h"
#include "convert/transfer_assistant/export_run.h"
#include "platform/gui/form_panel.h"
#include "platform/gui/text.h"
#include "platform/gui/window_ui.h"
#include "qwd/database.h"
#include "qwd/indexed_database.h"
#include "qwd/record_kinds.h"
#include "qwd/standard_codes.h"
#include "tests/support/files.h"
#include "tests/support/gui_test.h"
#include "tests/support/screen_picture.h"
#include "tests/support/temp_tree.h"
#include "wren/datetime/date.h"

namespace {

namespace fs = std::filesystem;
namespace f = transfer_form;
using platform::gui::Dialog_template;
using platform::gui::Template_item;

const std::string expected_folder = std::string(AGRO_TEST_DATA) + "/transfer_assistant";
const std::string standin = std::string(AGRO_TEST_BIN) + "/converter_standin";

int32_t date_num(int year, int month, int day)
{
  WREN::Date date;
  date.set(year, static_cast<unsigned>(month), static_cast<unsigned>(day));
  return date.date_num;
}

// Two years of daily weather, 1990 and 1991, with a location and two storms; without the
// location or the wind speed when asked.
void build_weather(const fs::path& path, bool with_location = true, bool with_wind = true)
{
  QWD_indexed_database db(QWD_filename(path.string(), "Database"), false);
  db.initialize();
  if (with_location) {
    auto* location = new QWD_location_record();
    location->available_data = 0x01 | 0x04 | 0x10;
    location->latitude = 40.5f;
    location->longitude = -96.25f;
    location->elevation = 350.0f;
    location->state_name = "NE";
    location->description = "MEAD EXPERIMENT FARM";
    db.append_record(location, true);
  }
  auto daily = [&db](uint32_t variable, uint32_t units, int32_t date, float value) {
    const QWD_data_record_creation_layout layout(QWD_data_set_year_var_units, variable, units, QWD_step_day,
                                                 0, 366);
    QWD_time_query query(QWD_date_time(date), QWD_time_query::at);
    uint32_t u = units;
    uint8_t attribute = 0;
    bool created = false;
    db.set(value, query, u, attribute, layout, created, false);
  };
  WREN::Date date;
  date.set(1990, 1u, 1u);
  for (int day = 1; day <= 730; ++day, date.inc()) {
    const float d = static_cast<float>(day);
    daily(QWD_STD_VC_max_temperature, QWD_STD_UC_celsius, date.date_num,
          12.0f + static_cast<float>(day % 17));
    daily(QWD_STD_VC_min_temperature, QWD_STD_UC_celsius, date.date_num,
          -4.0f + static_cast<float>(day % 9) * 0.5f);
    daily(QWD_STD_VC_solar_radiation, QWD_STD_UC_MJ_per_square_meter, date.date_num, 8.0f + d * 0.01f);
    if (with_wind)
      daily(QWD_STD_VC_wind_speed, QWD_STD_UC_km_per_day, date.date_num,
            150.0f + static_cast<float>(day % 6));
    daily(QWD_STD_VC_max_relative_humidity, QWD_STD_UC_percent, date.date_num, 90);
    daily(QWD_STD_VC_min_relative_humidity, QWD_STD_UC_percent, date.date_num,
          40.0f + static_cast<float>(day % 4));
  }
  auto storm = [&db](int32_t day, uint32_t seconds, uint32_t step, const std::vector<float>& depths_mm) {
    const QWD_data_record_creation_layout layout(QWD_data_set_date_time_var_units, QWD_STD_VC_precipitation,
                                                 QWD_STD_UC_millimeters, step, 0,
                                                 static_cast<uint16_t>(depths_mm.size()));
    auto* record = new QWD_data_record(layout, QWD_date_time(day, seconds));
    for (std::size_t i = 0; i < depths_mm.size(); ++i) {
      uint8_t attribute = 0;
      record->set_at(static_cast<uint16_t>(i), depths_mm[i], attribute, true);
    }
    db.append_record(record, false);
  };
  storm(date_num(1990, 6, 12), 14 * 3600, QWD_step_n_minutes + 15, {2, 6, 1.5f});
  storm(date_num(1991, 8, 3), 5 * 3600 + 30 * 60, QWD_step_n_minutes + 30, {10, 0.5f});
}

// Starts every converter through the window layer's launcher (a real child process) and
// notes what it was asked to start and how the form looked meanwhile.
class Watching_launcher : public platform::gui::Window_launcher {
 public:
  platform::Process_result run(const platform::ui::Program& program) override
  {
    argvs.push_back(program.argv);
    if (during) during();
    return Window_launcher::run(program);
  }
  std::vector<std::vector<std::string>> argvs;
  std::function<void()> during;
};

// The strict prompter and the watching launcher, installed for one test.
struct Export_ui {
  Export_ui() : before(platform::ui::install_ui({&prompter, &launcher, &pump, &progress})) {}
  ~Export_ui() { platform::ui::install_ui(before); }
  gui_test::Strict_prompter prompter;
  Watching_launcher launcher;
  platform::ui::Fake_event_pump pump;
  platform::ui::Fake_progress progress;
  platform::ui::Ui_set before;
};

// A form on a database in a scratch folder. The converters are those of the build's suite
// tree, or, after use_standins(), the stand-in under the converters' names in a suite of
// the test's own.
class ExportForm : public ::testing::Test {
 protected:
  void SetUp() override
  {
    paths =
        std::make_unique<AG_suite_paths>(WREN::Directory_name(std::string(AGRO_SUITE_DIR) + "/QWD"), false);
  }
  void TearDown() override
  {
    if (form) form->Destroy();
    gui_test::settle();
  }

  // The suite's convert folder holds the stand-in under each of these names.
  void use_standins(const std::vector<std::string>& names)
  {
    fs::create_directories(tmp.root / "suite/QWD/convert");
    for (const std::string& name : names) fs::create_symlink(standin, tmp.root / "suite/QWD/convert" / name);
    paths = std::make_unique<AG_suite_paths>(WREN::Directory_name((tmp.root / "suite/QWD").string()), false);
  }
  std::string converter(const std::string& name) const
  {
    return std::string(paths->get_QWD_convert_dir()) + "/" + name;
  }

  void open(const std::vector<std::string>& args)
  {
    form = new TXexport_form(export_start(args, ui.prompter), *paths);
  }
  std::string text(int id) const
  {
    return platform::gui::from_wx(static_cast<wxTextCtrl*>(form->control(id))->GetValue());
  }
  std::string label(int id) const
  {
    return platform::gui::from_wx(static_cast<wxStaticText*>(form->control(id))->GetLabel());
  }
  void type(int id, const std::string& value)
  {
    static_cast<wxTextCtrl*>(form->control(id))->ChangeValue(platform::gui::to_wx(value));
  }
  // Presses a button without the mouse (the page it is on need not show).
  void press(int id)
  {
    wxWindow* b = form->control(id);
    wxCommandEvent click(wxEVT_BUTTON, b->GetId());
    click.SetEventObject(b);
    b->GetEventHandler()->ProcessEvent(click);
  }
  // The one message the run ended with.
  platform::ui::Prompt_call only_message() const
  {
    EXPECT_EQ(ui.prompter.calls().size(), 1u);
    return ui.prompter.calls().empty() ? platform::ui::Prompt_call() : ui.prompter.calls().back();
  }

  Temp_tree tmp;
  Export_ui ui;
  std::unique_ptr<AG_suite_paths> paths;
  TXexport_form* form = nullptr;
};

wxPoint centre_of(wxWindow* window)
{
  const wxRect r = window->GetScreenRect();
  return wxPoint(r.x + r.width / 2, r.y + r.height / 2);
}

void click_at(const wxPoint& where)
{
  wxUIActionSimulator mouse;
  mouse.MouseMove(where);
  gui_test::settle();
  mouse.MouseClick();
}

// The screen point of a notebook tab, found as the toolkit reports it.
wxPoint tab_point(wxNotebook& notebook, int page)
{
  const wxSize size = notebook.GetSize();
  for (int y = 2; y < size.y; y += 3)
    for (int x = 2; x < size.x; x += 3)
      if (notebook.HitTest(wxPoint(x, y)) == page) return notebook.ClientToScreen(wxPoint(x + 4, y + 4));
  return wxPoint(-1, -1);
}

// Every control of the template lies on the window or inside the notebook's page area;
// each part is lint-free, and at the toolkit's real sizes nothing is cut.
TEST_F(ExportForm, TemplateFitsTheFormAndEveryPage)
{
  const Dialog_template& whole = f::export_form_template();
  EXPECT_EQ(whole.width, 442);
  const Template_item& notebook = *whole.find(f::export_pages);
  const f::Page_area area = f::page_area();
  EXPECT_TRUE(area.x >= notebook.x && area.y >= notebook.y &&
              area.x + area.width <= notebook.x + notebook.width &&
              area.y + area.height <= notebook.y + notebook.height);
  for (const Template_item& item : whole.items) {
    if (item.page == 0) continue;
    EXPECT_TRUE(item.x >= area.x && item.y >= area.y && item.x + item.width <= area.x + area.width &&
                item.y + item.height <= area.y + area.height)
        << item.text;
  }
  EXPECT_EQ(platform::gui::lint_template(f::window_part()), std::vector<std::string>{});
  for (int page = 1; page <= f::page_count; ++page)
    EXPECT_EQ(platform::gui::lint_template(f::page_part(page)), std::vector<std::string>{})
        << "page " << page;

  // The natural sizes are measured before the window shows, as for every form of the suite.
  open({tmp.path("weather.QWD")});
  EXPECT_EQ(form->window_panel().lint_sizes(), std::vector<std::string>{});
  for (int page = 1; page <= f::page_count; ++page)
    EXPECT_EQ(form->page_panel(page).lint_sizes(), std::vector<std::string>{}) << "page " << page;
  ASSERT_TRUE(gui_test::show_and_activate(form));
  EXPECT_EQ(form->GetTitle(), "QWD export utility");
  EXPECT_EQ(form->GetClientSize(), form->window_panel().form_size());
  wxNotebook& pages = form->notebook();
  ASSERT_EQ(pages.GetPageCount(), 4u);
  const char* names[] = {"Instructions", "Agrotope/Nimbrel", "RZWQM98", "NOAA MET"};
  for (int page = 1; page <= f::page_count; ++page) {
    SCOPED_TRACE(names[page - 1]);
    EXPECT_EQ(pages.GetPageText(page - 1), names[page - 1]);
    pages.SetSelection(page - 1);
    // The toolkit sizes and places the page it shows when it next lays out the window.
    ASSERT_TRUE(gui_test::drawn(*form));
    platform::gui::Form_panel& panel = form->page_panel(page);
    // The page the notebook gives is at least as large as the page's part of the template.
    EXPECT_GE(panel.GetClientSize().x, panel.form_size().x);
    EXPECT_GE(panel.GetClientSize().y, panel.form_size().y);
    const wxRect window = form->GetClientRect();
    for (const auto& c : panel.controls()) {
      const wxRect r(form->ScreenToClient(c.window->GetScreenPosition()), c.window->GetSize());
      EXPECT_TRUE(window.Contains(r)) << c.item->text;
      EXPECT_TRUE(c.window->IsShownOnScreen()) << c.item->text;
    }
  }
}

// The examples of the start-up: a name with another extension and two years; a name alone;
// no name, so the requester asks; and a cancelled requester.
TEST_F(ExportForm, StartsWithTheDatabaseAndYearsItIsGiven)
{
  open({tmp.path("site.txt"), "1990", "2000"});
  EXPECT_EQ(form->database(), tmp.path("site.QWD"));
  EXPECT_EQ(label(f::database_filename_output), tmp.path("site.QWD"));
  EXPECT_EQ(text(f::agrotope_prefix_edit), "site");
  EXPECT_EQ(text(f::start_year_edit), "1990");
  EXPECT_EQ(text(f::end_year_edit), "2000");
  EXPECT_EQ(form->notebook().GetSelection(), 0);
  EXPECT_TRUE(static_cast<wxRadioButton*>(form->control(f::format_item_1 + 1))->GetValue());
  form->Destroy();

  // The years not given keep the form's own texts.
  open({tmp.path("weather")});
  EXPECT_EQ(form->database(), tmp.path("weather.QWD"));
  EXPECT_EQ(text(f::agrotope_prefix_edit), "weat");
  EXPECT_EQ(text(f::start_year_edit), "0");
  EXPECT_EQ(text(f::end_year_edit), "9999");
  form->Destroy();

  ui.prompter.choose(tmp.path("Picked.qwd"));
  open({});
  ASSERT_EQ(ui.prompter.calls().size(), 1u);
  EXPECT_EQ(ui.prompter.calls()[0].kind, platform::ui::Prompt_call::Kind::file_request);
  EXPECT_EQ(ui.prompter.calls()[0].request.mode, platform::ui::File_mode::open_one);
  EXPECT_EQ(ui.prompter.calls()[0].request.filters, "QWD database|*.QWD");
  EXPECT_EQ(form->database(), tmp.path("Picked.QWD"));
  EXPECT_EQ(text(f::agrotope_prefix_edit), "Pick");
  EXPECT_EQ(text(f::start_year_edit), "0");
  EXPECT_EQ(text(f::end_year_edit), "9999");
  form->Destroy();

  // Cancelled: no name, and an export then reports the converter's failure.
  ui.prompter.cancel_requester();
  ui.prompter.expect_messages(1);
  open({});
  EXPECT_EQ(form->database(), "");
  EXPECT_EQ(label(f::database_filename_output), "");
  EXPECT_EQ(text(f::agrotope_prefix_edit), "");
  press(f::rzwqm_export_button);
  ASSERT_EQ(ui.launcher.argvs.size(), 1u);
  EXPECT_EQ(ui.launcher.argvs[0],
            (std::vector<std::string>{converter("wxexport"), "export", "", "0", "9999"}));
  const platform::ui::Prompt_call& message = ui.prompter.calls().back();
  EXPECT_EQ(message.caption, "Export failed");
  // wxexport refuses an empty database name as a usage error.
  EXPECT_NE(message.text.find(converter("wxexport") + " ended with status 2"), std::string::npos)
      << message.text;
}

// The RZWQM98 page's Export, clicked with the mouse: the real wxexport runs on the
// database, writes the two files beside it, and the form says the export is complete. While
// it runs the form is disabled with a busy cursor, and a click made meanwhile starts nothing.
TEST_F(ExportForm, RzwqmExportRunsWxexportAndWritesBothFiles)
{
  const fs::path database = tmp.root / "weather.QWD";
  build_weather(database);
  const Bytes before = file_bytes(database);
  open({database.string(), "1990", "1991"});
  ASSERT_TRUE(gui_test::show_and_activate(form));

  const wxPoint tab = tab_point(form->notebook(), f::rzwqm_page - 1);
  ASSERT_NE(tab, wxPoint(-1, -1));
  click_at(tab);
  wxWindow* export_button = form->control(f::rzwqm_export_button);
  ASSERT_TRUE(gui_test::wait_for([&] { return export_button->IsShownOnScreen(); }));
  // The button is clicked where the toolkit has placed and drawn it.
  ASSERT_TRUE(gui_test::drawn(*form));

  bool enabled_during = true, busy_during = false;
  ui.launcher.during = [&] {
    enabled_during = form->IsEnabled();
    busy_during = wxIsBusy();
    // The user presses Export again while it runs.
    if (ui.launcher.argvs.size() == 1) click_at(centre_of(export_button));
  };
  ui.prompter.expect_messages(1);
  click_at(centre_of(export_button));
  ASSERT_TRUE(gui_test::wait_for([&] { return !ui.prompter.calls().empty(); }));
  // The click made during the run has reached the program and been handled, whatever it did.
  ASSERT_TRUE(gui_test::drawn(*form));

  ASSERT_EQ(ui.launcher.argvs.size(), 1u);
  EXPECT_EQ(ui.launcher.argvs[0],
            (std::vector<std::string>{std::string(AGRO_SUITE_DIR) + "/QWD/convert/wxexport", "export",
                                      database.string(), "1990", "1991"}));
  EXPECT_FALSE(enabled_during);
  EXPECT_TRUE(busy_during);
  EXPECT_TRUE(form->IsEnabled());
  EXPECT_FALSE(wxIsBusy());
  const platform::ui::Prompt_call message = only_message();
  EXPECT_EQ(message.caption, "Export complete");
  EXPECT_EQ(message.text, "Export complete. Press the [Close] button to exit the export utility");
  EXPECT_EQ(file_text(tmp.root / "weather.met"), file_text(expected_folder + "/weather.met"));
  EXPECT_EQ(file_text(tmp.root / "weather.brk"), file_text(expected_folder + "/weather.brk"));
  EXPECT_EQ(file_bytes(database), before);
}

// The argument vectors every page's Export gives its converter, with a database name that
// holds blanks, quotes and ";", and the product converter's per-year file of the last year.
TEST_F(ExportForm, EveryPageStartsItsConverterWithOneArgumentPerValue)
{
  use_standins({"agrotope", "wxexport", "przmwx_export"});
  const std::string record = tmp.path("arguments");
  Scoped_env record_to("CONVERTER_STANDIN_RECORD", record.c_str());
  const std::string database = tmp.path("my \"wet\" site; 2.QWD");
  open({database, "1995", "2000"});
  type(f::agrotope_prefix_edit, "ab");
  static_cast<wxRadioButton*>(form->control(f::format_item_1 + 3))->SetValue(true);

  struct Case {
    int button;
    std::vector<std::string> argv;
  };
  const Case cases[] = {
      {f::agrotope_export_button,
       {converter("agrotope"), "export", database, tmp.path("ab2000.GEN"), "1995", "2000", "DPTRHW"}},
      {f::rzwqm_export_button, {converter("wxexport"), "export", database, "1995", "2000"}},
      {f::NOAA_export_button, {converter("przmwx_export"), "export", database, "1995", "2000"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.argv[0]);
    fs::remove(record);
    ui.prompter.expect_messages(1);
    press(c.button);
    std::vector<std::string> received;
    const std::string bytes = file_text(record);
    for (std::size_t from = 0; from < bytes.size();) {
      const std::size_t nul = bytes.find('\0', from);
      received.push_back(bytes.substr(from, nul - from));
      from = nul + 1;
    }
    EXPECT_EQ(received, c.argv);
    EXPECT_EQ(ui.prompter.calls().back().caption, "Export complete");
  }

  // The first format item, and years typed over the start values.
  fs::remove(record);
  static_cast<wxRadioButton*>(form->control(f::format_item_1))->SetValue(true);
  type(f::start_year_edit, "1990");
  type(f::end_year_edit, "1991");
  ui.prompter.expect_messages(1);
  press(f::agrotope_export_button);
  EXPECT_EQ(ui.launcher.argvs.back(),
            (std::vector<std::string>{converter("agrotope"), "export", database, tmp.path("ab1991.GEN"),
                                      "1990", "1991", "DPT"}));
}

// A converter that is missing, one that fails and one that is killed, and wxexport on a
// damaged database: each is reported as a failure naming the program, never as complete,
// and the database stays as it was.
TEST_F(ExportForm, FailedConvertersAreReportedAndTheDatabaseIsKept)
{
  const fs::path database = tmp.root / "weather.QWD";
  build_weather(database);
  fs::resize_file(database, fs::file_size(database) - 3);
  const Bytes before = file_bytes(database);

  // The build's own wxexport refuses the damaged database.
  open({database.string(), "1990", "1991"});
  ui.prompter.expect_messages(1);
  press(f::rzwqm_export_button);
  const std::string wxexport = std::string(AGRO_SUITE_DIR) + "/QWD/convert/wxexport";
  EXPECT_EQ(ui.prompter.calls().back().caption, "Export failed");
  EXPECT_EQ(ui.prompter.calls().back().icon, platform::ui::Icon::error);
  // The converter's own reason follows.
  EXPECT_EQ(ui.prompter.calls().back().text.rfind(
                "The converter " + wxexport +
                    " ended with status 1: the export did not complete.\n\nwxexport: " + database.string(),
                0),
            0u)
      << ui.prompter.calls().back().text;
  EXPECT_FALSE(fs::exists(tmp.root / "weather.met"));
  EXPECT_FALSE(fs::exists(tmp.root / "weather.brk"));
  form->Destroy();
  form = nullptr;

  use_standins({"agrotope"});
  open({database.string(), "1990", "1991"});
  struct Case {
    const char* end;
    int button;
    std::string text;
  };
  const Case cases[] = {
      {"0", f::NOAA_export_button,
       "The converter " + converter("przmwx_export") +
           " could not be started: No such file or directory.\nNothing was exported."},
      {"1", f::agrotope_export_button,
       "The converter " + converter("agrotope") + " ended with status 1: the export did not complete."},
      {"signal", f::agrotope_export_button,
       "The converter " + converter("agrotope") +
           " was ended by signal 9 (Killed): the export did not complete."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.end);
    Scoped_env end("CONVERTER_STANDIN_END", c.end);
    ui.prompter.expect_messages(1);
    press(c.button);
    EXPECT_EQ(ui.prompter.calls().back().caption, "Export failed");
    EXPECT_EQ(ui.prompter.calls().back().text, c.text);
  }
  for (const auto& call : ui.prompter.calls()) EXPECT_NE(call.caption, "Export complete");
  EXPECT_EQ(file_bytes(database), before);
}

// The real wxexport's reasons reach the message box: a database without a location record,
// one that does not exist and years that are not whole numbers fail with the converter's
// words; a database without wind speeds exports with the converter's warning shown.
TEST_F(ExportForm, TheConvertersReasonIsShownInTheMessage)
{
  build_weather(tmp.root / "nowhere.QWD", false);
  build_weather(tmp.root / "calm.QWD", true, false);
  struct Case {
    std::string database;
    const char* first_year;
    const char* caption;
    platform::ui::Icon icon;
    std::string said;
  };
  const Case cases[] = {
      {tmp.path("nowhere.QWD"), "1990", "Export failed", platform::ui::Icon::error,
       "wxexport: " + tmp.path("nowhere.QWD") + ": no location record; nothing exported"},
      {tmp.path("absent.QWD"), "1990", "Export failed", platform::ui::Icon::error,
       "wxexport: " + tmp.path("absent.QWD") + ": no such database"},
      {tmp.path("calm.QWD"), "19x0", "Export failed", platform::ui::Icon::error,
       "the years must be whole numbers from 0 to 9999"},
      {tmp.path("calm.QWD"), "1990", "Export complete", platform::ui::Icon::warning,
       "wind run: 730 of 730 days missing, written as 0"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.said);
    open({c.database, c.first_year, "1991"});
    ui.prompter.expect_messages(1);
    press(f::rzwqm_export_button);
    const platform::ui::Prompt_call& message = ui.prompter.calls().back();
    EXPECT_EQ(message.caption, c.caption);
    EXPECT_EQ(message.icon, c.icon);
    EXPECT_NE(message.text.find(c.said), std::string::npos) << message.text;
    form->Destroy();
    form = nullptr;
  }
}

// The window and its title bar fit a screen of 1024 x 768 pixels, and nothing of the form is
// cut off at that size.
TEST_F(ExportForm, TheWindowFitsASmallScreen)
{
  open({tmp.path("weather.QWD")});
  ASSERT_TRUE(gui_test::show_and_activate(form));
  // A title bar and frame as window managers draw them (Xvfb has none of its own).
  const int title_bar = 40, frame = 4;
  const wxSize outer = form->GetSize();
  const wxSize client = form->GetClientSize();
  EXPECT_LE(std::max(outer.x, client.x + 2 * frame), 1024);
  EXPECT_LE(std::max(outer.y, client.y + title_bar + frame), 768);
  wxWindow* close = form->control(f::close_button);
  const wxRect close_rect(form->ScreenToClient(close->GetScreenPosition()), close->GetSize());
  EXPECT_TRUE(form->GetClientRect().Contains(close_rect));
}

TEST_F(ExportForm, CloseEndsTheForm)
{
  open({tmp.path("weather.QWD")});
  ASSERT_TRUE(gui_test::show_and_activate(form));
  bool closed = false;
  form->Bind(wxEVT_CLOSE_WINDOW, [&](wxCloseEvent& e) {
    closed = true;
    e.Skip();
  });
  press(f::close_button);
  EXPECT_TRUE(closed);
  gui_test::settle();
  form = nullptr;  // the toolkit has destroyed it
}

}  // namespace
