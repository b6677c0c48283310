// jiv_gallery: one window with one of each control of the window control library, bound to
// values the gallery holds itself, so that a person can look at how they draw: the
// owner-drawn label, a push button, check box and radio buttons, status buttons, the
// progress gauge, text and number edits, a list and a combo box, colour buttons, number
// edit bars (with a value in a warning and one in an error range, a greyed bar and a
// read-only one), and the date button, whose click opens the calendar dialog.
//
//   jiv_gallery [--date-requestor] [--screenshot FILE.png]
//
// --date-requestor opens the calendar dialog of the date button at once. With --screenshot
// the window is drawn and saved as a PNG picture; then the program ends. Exit status 1
// when the picture could not be written, 2 on a wrong command line.
#include <wx/dcmemory.h>
#include <wx/dcscreen.h>
#include <wx/dialog.h>
#include <wx/image.h>
#include <wx/timer.h>

#include <cstdio>
#include <cstring>
#include <memory>
#include <string>

#include "platform/gui/app.h"
#include "platform/gui/dialog_template.h"
#include "wren/jiv/button.h"
#include "wren/jiv/color_button.h"
#include "wren/jiv/date_requestor.h"
#include "wren/jiv/edit.h"
#include "wren/jiv/edit_bar.h"
#include "wren/jiv/file_bar.h"
#include "wren/jiv/file_button.h"
#include "wren/jiv/list_box.h"
#include "wren/struct/list.h"

namespace {

using platform::gui::Control_kind;
using platform::gui::Dialog_template;
using platform::gui::no_id;
using platform::gui::Template_item;

constexpr Control_kind button = Control_kind::push_button;
constexpr Control_kind caption = Control_kind::static_text;
constexpr Control_kind drawn = Control_kind::owner_drawn;
constexpr Control_kind edit = Control_kind::edit;

enum Ids {
  gallery = 9800,
  label_id = 9801,
  push_id,
  check_id,
  radio_a,
  radio_b,
  radio_c,
  large_status,
  small_status,
  gauge_id,
  text_id,
  float_edit_id,
  int_edit_id,
  list_id,
  combo_id,
  colour_id,
  ramp_id,
  float_bar_id,
  warning_bar_id,
  error_bar_id,
  greyed_bar_id,
  read_only_bar_id,
  date_id,
  file_bar_id,
  file_button_id,
  view_file_id,
  view_dir_id,
};

// Two columns: the simple controls at the left, each after its caption; the edit bars, the
// date button and the file bar at the right. OK, Cancel and Help along the bottom right.
constexpr int left_caption_x = 6, left_x = 66, right_x = 236, right_width = 220;
constexpr Template_item gallery_items[] = {
    {no_id, caption, 0, "Label", left_caption_x, 8, 56, 9},
    {label_id, drawn, 0, "An owner-drawn label", left_x, 6, 160, 14},
    {no_id, caption, 0, "Button", left_caption_x, 26, 56, 9},
    {push_id, button, 0, "Push", left_x, 24, 60, 14},
    {no_id, caption, 0, "Toggles", left_caption_x, 43, 56, 9},
    {check_id, Control_kind::check_box, 0, "Irrigated", left_x, 42, 160, 10},
    {radio_a, Control_kind::radio_button, 0, "Row crop", left_x, 56, 52, 10, 1},
    {radio_b, Control_kind::radio_button, 0, "Grain", left_x + 54, 56, 46, 10, 1},
    {radio_c, Control_kind::radio_button, 0, "Pasture", left_x + 102, 56, 58, 10, 1},
    {no_id, caption, 0, "Status", left_caption_x, 74, 56, 9},
    {large_status, drawn, 0, "Checked", left_x, 70, 76, 16},
    {small_status, drawn, 0, "Crop file", left_x + 82, 72, 78, 12},
    {no_id, caption, 0, "Progress", left_caption_x, 91, 56, 9},
    {gauge_id, drawn, 0, "", left_x, 91, 160, 10},
    {no_id, caption, 0, "Text", left_caption_x, 108, 56, 9},
    {text_id, edit, 0, "", left_x, 106, 160, 12},
    {no_id, caption, 0, "Numbers", left_caption_x, 124, 56, 9},
    {float_edit_id, edit, 0, "", left_x, 122, 76, 12},
    {int_edit_id, edit, 0, "", left_x + 84, 122, 76, 12},
    {no_id, caption, 0, "Lists", left_caption_x, 140, 56, 9},
    {list_id, Control_kind::list_box, 0, "", left_x, 138, 76, 36},
    {combo_id, Control_kind::combo_box, 0, "", left_x + 84, 138, 76, 14},
    {no_id, caption, 0, "Colours", left_caption_x, 182, 56, 9},
    {colour_id, drawn, 0, "", left_x, 180, 76, 14},
    {ramp_id, drawn, 0, "", left_x + 84, 180, 76, 14},

    {float_bar_id, drawn, 0, "", right_x, 6, right_width, 12},
    {warning_bar_id, drawn, 0, "", right_x, 22, right_width, 12},
    {error_bar_id, drawn, 0, "", right_x, 38, right_width, 12},
    {greyed_bar_id, drawn, 0, "", right_x, 54, right_width, 12},
    {read_only_bar_id, drawn, 0, "", right_x, 70, right_width, 12},
    {no_id, caption, 0, "Date", right_x, 91, 56, 9},
    {date_id, button, 0, "", right_x + 60, 88, 80, 14},
    {file_bar_id, drawn, 0, "Soil file", right_x, 106, right_width, 12},
    {no_id, caption, 0, "File", right_x, 125, 56, 9},
    {file_button_id, button, 0, "Soil file", right_x + 60, 122, 80, 14},
    {view_file_id, drawn, 0, "Report", right_x, 140, 106, 14},
    {view_dir_id, drawn, 0, "Output", right_x + 114, 140, 106, 14},

    {1, button, 0, "OK", 320, 180, 44, 14},
    {2, button, 0, "Cancel", 366, 180, 44, 14},
    {9, button, 0, "Help", 412, 180, 44, 14},
};
constexpr Dialog_template gallery_template{gallery, "Control gallery", 462, 200, gallery_items};

const platform::gui::Dialog_templates& gallery_templates()
{
  static const platform::gui::Dialog_templates module{&gallery_template};
  return module;
}

JIV_layout control(int id, const char* text = "", std::uint32_t styles = 0, const char* help = nullptr)
{
  return JIV_layout(static_cast<std::int16_t>(id), 0, 0, 0, 0, 0, text, help, styles, 0);
}

class Entry : public WREN::Container_item {
 public:
  explicit Entry(const char* text) : text(text) {}
  std::string& label(std::string& buffer) const override { return buffer = text; }

 private:
  std::string text;
};

class Gallery : public JIV_form_dialog {
 public:
  Gallery()
      : JIV_form_dialog(nullptr, JIV_dialog_layout{gallery, 0, 0, 0, 0, "Control gallery", nullptr, 0},
                        gallery_templates())
  {
    for (const char* stage : {"Emergence", "Flowering", "Grain filling", "Maturity"})
      stages.append(new Entry(stage));
    for (const char* kind : {"Annual", "Perennial", "Fruit tree"}) crop_kinds.append(new Entry(kind));

    new JIV_label(this, control(label_id));
    new JIV_button(this, control(push_id));
    new JIV_check_box(irrigated, this, control(check_id));
    new JIV_radio_button(land_use, 0, this, control(radio_a));
    new JIV_radio_button(land_use, 1, this, control(radio_b));
    new JIV_radio_button(land_use, 2, this, control(radio_c));
    new JIV_status_report_button(checked_status, this, control(large_status, "", 1));
    new JIV_status_report_button(file_status, this, control(small_status, "", 3));
    auto* gauge = new JIV::Completed_gauge(this, control(gauge_id));
    const std::uint8_t cells[] = {12, 12, 11, 12, 9, 12, 12, 5, 12, 11, 2, 12, 1, 12, 0, 12};
    for (std::uint16_t i = 0; i < std::size(cells); ++i) gauge->set(i, cells[i]);
    new JIV_text_edit(name, this, control(text_id));
    new JIV_valid_float_edit(valid_base, this, control(float_edit_id));
    new JIV_valid_int_edit(valid_season, this, control(int_edit_id));
    new JIV_list_box(&stages, this, control(list_id));
    new JIV_combo_box(crop_kind, &crop_kinds, this, control(combo_id));
    new JIV_color_button(plain_colour, this, control(colour_id));
    new JIV_color_button(low_colour, med_colour, high_colour, this, control(ramp_id));

    // The numbers' constructors put their defaults in: one in its warning range and one in
    // its error range, as a file could hold them.
    depletion = 0.9f;
    delay = 400;
    // Labels and units, clear button, light and help button.
    new JIV::Float_bar(valid_amount, JIV::common_enabled, this,
                       control(float_bar_id, "", 0x2010, "gallery.htm"));
    new JIV::Float_bar(valid_depletion, JIV::common_enabled, this, control(warning_bar_id, "", 0x2000));
    new JIV::Int_bar(valid_delay, JIV::common_enabled, this, control(error_bar_id, "", 0x2000));
    new JIV::Float_bar(valid_greyed, greyed_enabled, this, control(greyed_bar_id, "", 0x2000));
    new JIV::Int_bar(valid_end_year, JIV::common_enabled, this, control(read_only_bar_id, "", 0x3001));
    new JIV_date_button(sowing, this, control(date_id, "", 8));
    // A file bar with every button, over a file that is not there (red panel, greyed open
    // and report buttons); a file button; a view button on the missing report and one on
    // the working folder.
    new JIV::File_bar(soil, soil_status, soil_report, this,
                      control(file_bar_id, "Soil file",
                              JIV::file_style::help_button | JIV::file_style::toggle_path_button, "gallery.htm"));
    new JIV_file_button(soil, this, control(file_button_id, "Soil file"));
    new JIV::View_file_button(soil_report, report_date, this, control(view_file_id, "Report"));
    new JIV::View_dir_button(output_folder, this, control(view_dir_id, "Output"));
    centered = true;
  }

  void set_modified(bool m) override { modified = m; }
  bool get_modified() const override { return modified; }
  // The date of the date button.
  WREN::Date& date() { return sowing; }

 private:
  bool modified = false;
  bool irrigated = true;
  std::uint8_t land_use = 1;
  Validation_status checked_status = good_status;
  Validation_status file_status = warning_status;
  std::string name = "maize";
  float base = 8;
  WREN_valid_float_32 valid_base{base, "base", 1, 8, 0, 15, -10, 30, "Base temperature", nullptr, "\u00B0C"};
  std::int16_t season = 120;
  WREN_valid_int16 valid_season{season, "season", 120, 30, 300, 1, 366, "Season", nullptr, "days"};
  WREN::Bidirectional_list stages;
  std::string crop_kind = "Perennial";
  WREN::Bidirectional_list crop_kinds;
  TColor plain_colour = WREN::color_of(0, 128, 64);
  TColor low_colour = WREN::color_of(0, 0, 160);
  TColor med_colour = WREN::color_of(255, 255, 0);
  TColor high_colour = WREN::color_of(200, 0, 0);

  float amount = 12.5f;
  WREN_valid_float_32 valid_amount{amount,  "amount", 2, 12.5f, 0, 50, 0, 100, "Irrigation amount",
                                   nullptr, "mm"};
  float depletion = 0.9f;
  WREN_valid_float_32 valid_depletion{depletion, "depletion",           2,       0.5f,      0.2f, 0.8f, 0,
                                      1,         "Allowable depletion", nullptr, "fraction"};
  std::int16_t delay = 400;
  WREN_valid_int16 valid_delay{delay, "delay", 3, 0, 30, 0, 365, "Delay after rain", nullptr, "days"};
  bool greyed_enabled = false;
  float greyed = 5;
  WREN_valid_float_32 valid_greyed{greyed, "greyed", 1, 5, 0, 10, 0, 20, "Greyed bar", nullptr, "mm"};
  std::int16_t end_year = 2010;
  WREN_valid_int16 valid_end_year{end_year,         "end",   2010,  1900, 2100, 0, 9999,
                                  "Read-only year", nullptr, "year"};
  WREN::Date sowing{2000, 5u, 15u, WREN::D_YMD, WREN::D_default_styles, '/'};
  WREN::File_name soil{"soils/deep.sil", nullptr, "Soil", "*.sil"};
  Validation_status soil_status = missing_status;
  WREN::File_name soil_report{"soils/deep.htm"};
  WREN::Date_time report_date;
  WREN::Directory_name output_folder{"."};
};

bool open_date_requestor = false;
std::string screenshot;
int status = 0;  // the program's exit status once the toolkit has ended

bool parse(int argc, char** argv)
{
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], "--date-requestor") == 0) {
      open_date_requestor = true;
    } else if (std::strcmp(argv[i], "--screenshot") == 0 && i + 1 < argc) {
      screenshot = argv[++i];
    } else {
      return false;
    }
  }
  return true;
}

class Gallery_app : public platform::gui::Window_app {
 protected:
  bool start() override
  {
    SetAppDisplayName("Control gallery");
    gallery_ = std::make_unique<Gallery>();
    gallery_->on_closed = [this](int) { ExitMainLoop(); };
    gallery_->create();
    wxWindow* shown = gallery_->dialog_window();
    if (open_date_requestor) {
      requestor_ = std::make_unique<JIV_date_requestor>(gallery_->date(), "Enter date", 8, gallery_.get());
      requestor_->centered = true;
      requestor_->create();
      shown = requestor_->dialog_window();
    }
    if (!screenshot.empty()) {
      // Give the toolkit time to map and draw the window before it is copied.
      timer_.Bind(wxEVT_TIMER, [this, shown](wxTimerEvent&) { take_screenshot(shown); });
      timer_.StartOnce(700);
    }
    return true;
  }
  int OnExit() override
  {
    requestor_.reset();
    gallery_.reset();
    return Window_app::OnExit();
  }

 private:
  void take_screenshot(wxWindow* window)
  {
    const wxRect rect = window->GetScreenRect();
    wxBitmap picture(rect.width, rect.height);
    {
      wxScreenDC screen;
      wxMemoryDC memory(picture);
      memory.Blit(0, 0, rect.width, rect.height, &screen, rect.x, rect.y);
    }
    wxImage::AddHandler(new wxPNGHandler);
    if (!picture.SaveFile(screenshot, wxBITMAP_TYPE_PNG)) {
      std::fprintf(stderr, "jiv_gallery: cannot write %s\n", screenshot.c_str());
      status = 1;
    }
    ExitMainLoop();
  }

  std::unique_ptr<Gallery> gallery_;
  std::unique_ptr<JIV_date_requestor> requestor_;
  wxTimer timer_;
};

}  // namespace

wxIMPLEMENT_APP_NO_MAIN(Gallery_app);

int main(int argc, char** argv)
{
  if (!parse(argc, argv)) {
    std::fprintf(stderr, "usage: jiv_gallery [--date-requestor] [--screenshot FILE.png]\n");
    return 2;
  }
  const int result = wxEntry(argc, argv);
  return result != 0 ? result : status;
}
