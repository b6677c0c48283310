#include "convert/transfer_assistant/export_form.h"

#include <wx/app.h>
#include <wx/artprov.h>
#include <wx/button.h>
#include <wx/dcscreen.h>
#include <wx/notebook.h>
#include <wx/radiobut.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>
#include <wx/utils.h>

#include "agrotope/cpp/suite_paths.h"
#include "platform/gui/form_panel.h"
#include "platform/gui/text.h"
#include "platform/ui/launcher.h"
#include "platform/ui/ui.h"

using platform::gui::Control_kind;
using platform::gui::Dialog_template;
using platform::gui::no_id;
using platform::gui::Template_item;
using platform::gui::wx_id_of;
namespace f = transfer_form;

namespace transfer_form {

namespace {

constexpr Control_kind button = Control_kind::push_button;
constexpr Control_kind radio = Control_kind::radio_button;
constexpr Control_kind frame = Control_kind::group_box;
constexpr Control_kind label = Control_kind::static_text;
constexpr Control_kind edit = Control_kind::edit;
constexpr Control_kind notebook_kind = Control_kind::page_tabs;

// The notebook's text names its pages, in order, separated by "|".
constexpr const char* page_names = "Instructions|Agrotope/Nimbrel|RZWQM98|NOAA MET";

// The database and the years along the top, the notebook below them, Close at the bottom
// right. The pages' controls are placed in the form's units inside the page area (8, 60,
// 426 x 178): the notebook less 20 units of tabs above and 2 units of border around.
//
// The form is lower than the Windows form's 313 units: here a unit down is as large as a
// fourteenth of a push button, and at 313 units the window with its title bar would not fit
// a screen 768 pixels high. Labels of one line get rows of one line.
constexpr Template_item form_items[] = {
    {no_id, label, 0, "QWD database", 6, 7, 60, 8, 0},
    {database_filename_output, label, 0, "", 70, 5, 366, 11, 0},
    {no_id, label, 0, "Include years", 6, 24, 60, 8, 0},
    {start_year_edit, edit, 0, "0", 70, 20, 40, 14, 0},
    {end_year_edit, edit, 0, "9999", 114, 20, 40, 14, 0},
    {include_years_note, label, 0, "Enter 0 to 9999 to include all the years in the database.", 160, 24, 276,
     8, 0},
    {export_pages, notebook_kind, 0, page_names, 6, 40, 430, 200, 0},

    {no_id, label, instruction_page,
     "Specify the years of data to include in the database.  Only years for which there are data will be "
     "exported.",
     14, 66, 414, 10, 0},
    {no_id, label, instruction_page, "Select the page for the application format you want to export to.", 14,
     80, 414, 10, 0},
    {no_id, label, instruction_page, "Specify any options specific for the format.", 14, 94, 414, 10, 0},
    {no_id, label, instruction_page, "Click the [Export] button. ", 14, 108, 414, 10, 0},
    {no_id, label, instruction_page,
     "Export files will be output to the same directory as the database.  (any existing files will be "
     "overridden without warning).",
     14, 122, 414, 18, 0},

    {no_id, label, agrotope_page,
     "Agrotope and Nimbrel have several text file formats.  (Currently only metric units)", 14, 66, 414, 10,
     0},
    {no_id, frame, agrotope_page, "Available formats", 14, 80, 414, 62, 0},
    {format_item_1, radio, agrotope_page, "DOY Precip MaxTemp MinTemp", 22, 92, 398, 11, 1},
    {format_item_1 + 1, radio, agrotope_page, "DOY Precip MaxTemp MinTemp SolarRad", 22, 103, 398, 11, 1},
    {format_item_1 + 2, radio, agrotope_page,
     "DOY Precip MaxTemp MinTemp SolarRad MaxDewPt MinDewPt WindSpeed", 22, 114, 398, 11, 1},
    {format_item_1 + 3, radio, agrotope_page,
     "DOY Precip MaxTemp MinTemp SolarRad MaxRelHumid MinRelHumid WindSpeed", 22, 125, 398, 11, 1},
    {agrotope_prefix_label, label, agrotope_page, "Prefix ", 14, 149, 30, 8, 0},
    {agrotope_prefix_edit, edit, agrotope_page, "", 46, 146, 40, 14, 0},
    {no_id, label, agrotope_page,
     "The prefix is used to compose the text filenames since there will be a separate file for each year.",
     92, 146, 336, 16, 0},
    {agrotope_export_button, button, agrotope_page, "Export", 14, 168, 56, 14, 0},
    {no_id, label, agrotope_page,
     "Export files are given a .GEN extension (To avoid overwriting .DAT files which may contain real "
     "data.)  Agrotope can read .GEN files directly.",
     76, 168, 352, 18, 0},
    {no_id, label, agrotope_page,
     "Note that Agrotope version 3 and Nimbrel can use QWD files directly, exporting is not required.", 14,
     192, 414, 10, 0},

    {rzwqm_export_button, button, rzwqm_page, "Export", 14, 110, 56, 14, 0},
    {no_id, label, rzwqm_page, "Two files having the same name as the database will be created:  ", 14, 66,
     414, 10, 0},
    {no_id, label, rzwqm_page, "The .MET file is the daily data. ", 26, 80, 402, 10, 0},
    {no_id, label, rzwqm_page, "The .BRK file is the storm precipitation break point data.", 26, 92, 402, 10,
     0},

    {NOAA_export_button, button, NOAA_page, "Export", 14, 122, 56, 14, 0},
    {no_id, label, NOAA_page, "One file having the same name as the database will be created:  ", 14, 66, 414,
     10, 0},
    {no_id, label, NOAA_page, "The .MET file is the daily data. ", 26, 80, 402, 10, 0},
    {no_id, label, NOAA_page, "This format is used by the PRZM model", 14, 98, 414, 10, 0},

    {close_button, button, 0, "&Close", 376, 244, 60, 14, 0},
};

constexpr Dialog_template form_template{dialog, "QWD export utility", 442, 262, form_items};

constexpr Page_area pages_area{8, 60, 426, 178};

// A part of the form's template with rows of its own (page controls moved to the page
// area's origin); it is never copied, so its template always points at its own rows.
class Part_template {
 public:
  explicit Part_template(int page)
  {
    for (const Template_item& item : form_template.items) {
      if (item.page != page || item.kind == notebook_kind) continue;
      Template_item row = item;
      if (page != 0) {
        row.page = 0;
        row.x -= pages_area.x;
        row.y -= pages_area.y;
      }
      items_.push_back(row);
    }
    part_ = form_template;
    part_.items = items_;
    if (page != 0) {
      part_.width = pages_area.width;
      part_.height = pages_area.height;
    }
  }
  Part_template(const Part_template&) = delete;
  Part_template& operator=(const Part_template&) = delete;
  const Dialog_template& get() const { return part_; }

 private:
  std::vector<Template_item> items_;
  Dialog_template part_;
};

}  // namespace

const Dialog_template& export_form_template()
{
  return form_template;
}

Page_area page_area()
{
  return pages_area;
}

const Dialog_template& window_part()
{
  static const Part_template part(0);
  return part.get();
}

const Dialog_template& page_part(int page)
{
  static const Part_template pages[page_count] = {Part_template(1), Part_template(2), Part_template(3),
                                                  Part_template(4)};
  return pages[page - 1].get();
}

}  // namespace transfer_form

TXexport_form::TXexport_form(const Export_start& start, const AG_suite_paths& paths)
    : wxFrame(nullptr, wxID_ANY, platform::gui::to_wx(f::export_form_template().title), wxDefaultPosition,
              wxDefaultSize, wxDEFAULT_FRAME_STYLE & ~(wxRESIZE_BORDER | wxMAXIMIZE_BOX)),
      paths_(paths),
      database_(start.database)
{
  window_panel_ = new platform::gui::Form_panel(this, f::window_part());
  SetClientSize(window_panel_->form_size());

  const Template_item& pages = *f::export_form_template().find(f::export_pages);
  const platform::gui::Dialog_units& units = window_panel_->units();
  export_pages_ =
      new wxNotebook(window_panel_, wx_id_of(f::export_pages), wxPoint(units.x(pages.x), units.y(pages.y)),
                     wxSize(units.x(pages.width), units.y(pages.height)));
  const std::string names = pages.text;
  std::size_t from = 0;
  for (int page = 1; page <= f::page_count; ++page) {
    const std::size_t bar = std::min(names.find('|', from), names.size());
    page_panels_[page - 1] = new platform::gui::Form_panel(export_pages_, f::page_part(page));
    export_pages_->AddPage(page_panels_[page - 1], platform::gui::to_wx(names.substr(from, bar - from)),
                           page == f::instruction_page);
    from = bar + 1;
  }
  // The notebook follows the year edits in the Tab order, before Close.
  export_pages_->MoveAfterInTabOrder(control(f::end_year_edit));

  auto* note = static_cast<wxStaticText*>(control(f::include_years_note));
  note->SetFont(note->GetFont().Bold());
  note->Wrap(note->GetSize().x);
  for (int id : {f::agrotope_prefix_label, f::agrotope_prefix_edit})
    control(id)->SetToolTip("(1 to 4 characters)");
  control(f::database_filename_output)->SetBackgroundColour(*wxWHITE);
  const wxBitmap close_glyph = wxArtProvider::GetBitmap(wxART_CLOSE, wxART_BUTTON);
  if (close_glyph.IsOk()) static_cast<wxButton*>(control(f::close_button))->SetBitmap(close_glyph);

  show_database_name();
  static_cast<wxTextCtrl*>(control(f::start_year_edit))->ChangeValue(platform::gui::to_wx(start.first_year));
  static_cast<wxTextCtrl*>(control(f::end_year_edit))->ChangeValue(platform::gui::to_wx(start.last_year));
  static_cast<wxTextCtrl*>(control(f::agrotope_prefix_edit))->ChangeValue(platform::gui::to_wx(start.prefix));
  static_cast<wxRadioButton*>(control(f::format_item_1 + 1))->SetValue(true);

  Bind(
      wxEVT_BUTTON, [this](wxCommandEvent&) { rzwqm_export_button_click(); },
      wx_id_of(f::rzwqm_export_button));
  Bind(
      wxEVT_BUTTON, [this](wxCommandEvent&) { NOAA_export_button_onclick(); },
      wx_id_of(f::NOAA_export_button));
  Bind(
      wxEVT_BUTTON, [this](wxCommandEvent&) { agrotope_export_click(); },
      wx_id_of(f::agrotope_export_button));
  Bind(
      wxEVT_BUTTON, [this](wxCommandEvent&) { close_button_click(); }, wx_id_of(f::close_button));
}

TXexport_form::~TXexport_form() = default;

wxWindow* TXexport_form::control(int template_id) const
{
  if (wxWindow* w = window_panel_->control(template_id)) return w;
  for (platform::gui::Form_panel* page : page_panels_)
    if (wxWindow* w = page ? page->control(template_id) : nullptr) return w;
  return nullptr;
}

void TXexport_form::show_database_name()
{
  // A long name loses its middle rather than its end, which names the file; the whole name
  // shows as the tip.
  auto* output = static_cast<wxStaticText*>(control(f::database_filename_output));
  const wxString name = platform::gui::to_wx(database_);
  wxScreenDC dc;
  dc.SetFont(output->GetFont());
  output->SetLabelText(wxControl::Ellipsize(name, dc, wxELLIPSIZE_MIDDLE, output->GetSize().x));
  output->SetToolTip(name);
}

std::string TXexport_form::text_of(int template_id) const
{
  return platform::gui::from_wx(static_cast<wxTextCtrl*>(control(template_id))->GetValue());
}

int TXexport_form::selected_format() const
{
  for (int item = 0; item < 4; ++item)
    if (static_cast<wxRadioButton*>(control(f::format_item_1 + item))->GetValue()) return item;
  return -1;
}

void TXexport_form::rzwqm_export_button_click()
{
  export_single_database(paths_.get_QWD_convert_wxexport_exe());
}

void TXexport_form::NOAA_export_button_onclick()
{
  export_single_database(paths_.get_QWD_convert_przmwx_export_exe());
}

void TXexport_form::agrotope_export_click()
{
  run_converter(agrotope_argv(paths_.get_QWD_convert_agrotope_exe(), database_,
                              text_of(f::agrotope_prefix_edit), text_of(f::start_year_edit),
                              text_of(f::end_year_edit), selected_format()));
}

void TXexport_form::close_button_click()
{
  Close();
}

void TXexport_form::export_single_database(const std::string& converter)
{
  run_converter(
      single_database_argv(converter, database_, text_of(f::start_year_edit), text_of(f::end_year_edit)));
}

void TXexport_form::run_converter(const std::vector<std::string>& argv)
{
  platform::Process_result result;
  {
    // The program's windows show the busy pointer and take no clicks while the converter
    // runs, whichever launcher starts it. Clicks made meanwhile reach the toolkit only when
    // it runs again: they are let through while the windows are still disabled, so that
    // nothing pressed during the run starts another one.
    wxWindowDisabler no_clicks;
    wxBusyCursor busy;
    // The converter's reasons and warnings go to its standard error, which nobody sees
    // under a desktop: they are caught for the message below.
    platform::ui::Program program(argv, {}, platform::ui::Window_hint::minimised);
    program.catch_error_output = true;
    result = platform::ui::launcher().run(program);
    wxTheApp->Yield(true);
  }
  const Export_report report = judge_export(argv[0], result);
  platform::ui::prompter().show_message(report.icon, report.caption, report.text);
}
