#pragma once
// The export assistant's window, "QWD export utility": the database and the years to
// export, a notebook with the pages "Instructions", "Agrotope/Nimbrel", "RZWQM98" and
// "NOAA MET", and a Close button. Each Export button starts its converter from the suite's
// convert folder, waits for it and says whether the export worked.
//
// The form is one dialog template. Controls on page 0 sit on the window itself; those of
// pages 1 to 4 sit on the pages of a notebook (with its tabs on top), each page built from
// the template's rows of that page, placed relative to the notebook's page area.
#include <wx/frame.h>

#include <array>
#include <string>
#include <vector>

#include "convert/transfer_assistant/export_run.h"
#include "platform/gui/dialog_template.h"

class AG_suite_paths;
class wxNotebook;

namespace platform::gui {
class Form_panel;
}

namespace transfer_form {

// Template ids of the controls the program looks up.
inline constexpr int dialog = 7104;
inline constexpr int database_filename_output = 101;
inline constexpr int start_year_edit = 102;
inline constexpr int end_year_edit = 103;
inline constexpr int include_years_note = 104;
inline constexpr int export_pages = 105;
inline constexpr int close_button = 106;
inline constexpr int format_item_1 = 201;  // the four items of format_radio_group follow
inline constexpr int agrotope_prefix_label = 205;
inline constexpr int agrotope_prefix_edit = 206;
inline constexpr int agrotope_export_button = 207;
inline constexpr int rzwqm_export_button = 301;
inline constexpr int NOAA_export_button = 401;

// The pages, by their number in the template.
inline constexpr int instruction_page = 1;
inline constexpr int agrotope_page = 2;
inline constexpr int rzwqm_page = 3;
inline constexpr int NOAA_page = 4;
inline constexpr int page_count = 4;

// The whole form, in dialog units: 442 x 262.
const platform::gui::Dialog_template& export_form_template();
// The area of the notebook that its pages fill, in the form's dialog units: the notebook's
// place less its tabs and border. Every control of pages 1 to 4 lies inside it.
struct Page_area {
  int x, y, width, height;
};
Page_area page_area();
// The part of the template that one window holds: page 0 without the notebook (the form's
// own window), or one page with its controls placed from the page area's origin.
const platform::gui::Dialog_template& window_part();
const platform::gui::Dialog_template& page_part(int page);

}  // namespace transfer_form

class TXexport_form : public wxFrame {
 public:
  // The converters are those of `paths`, which must outlive the form.
  TXexport_form(const Export_start& start, const AG_suite_paths& paths);
  ~TXexport_form() override;

  // The control of a template id, whether on the window or on a page; null when none.
  wxWindow* control(int template_id) const;
  wxNotebook& notebook() const { return *export_pages_; }
  // The window's panel and the panels of pages 1 to 4.
  platform::gui::Form_panel& window_panel() const { return *window_panel_; }
  platform::gui::Form_panel& page_panel(int page) const { return *page_panels_.at(page - 1); }
  const std::string& database() const { return database_; }

  // What the form does when its buttons are pressed.
  void rzwqm_export_button_click();
  void NOAA_export_button_onclick();
  void agrotope_export_click();
  void close_button_click();

 private:
  void export_single_database(const std::string& converter);
  void run_converter(const std::vector<std::string>& argv);
  std::string text_of(int template_id) const;
  int selected_format() const;
  void show_database_name();

  const AG_suite_paths& paths_;
  std::string database_;
  platform::gui::Form_panel* window_panel_ = nullptr;
  wxNotebook* export_pages_ = nullptr;
  std::array<platform::gui::Form_panel*, transfer_form::page_count> page_panels_{};
};
