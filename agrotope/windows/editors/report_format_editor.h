#pragma once
// The report format editor: which output variables a report format file (".FMT") puts in
// the harvest, annual and daily reports, in column order, with their balance reports, the
// daily time step, and the soil profile printouts (dates, growth stages, spreadsheets). It
// writes no validation report.
//
// A report's selection is the codes of its 100 slots that are not 0, in slot order (the
// column order); a slot holding 0 is a gap, which shows no line. Every line of the selected
// list knows its slot, so Delete and Insert always act on the code the user chose, gaps or
// not, and the count a file gave is never used to reach past the slots. A selection holds
// at most 100 codes: what does not fit is refused with a message.
#include <memory>
#include <string>
#include <vector>

#include "agrotope/cpp/report_format.h"
#include "platform/gui/hosted_document.h"
#include "wren/jiv/record_document.h"

class JIV_list_box;

namespace report_format_editor {
// The dialog template's ids.
inline constexpr int dialog = 2900;
inline constexpr int tabs = 2901;
inline constexpr int profile_date_list = 2903;
inline constexpr int add_date_button = 2904;
inline constexpr int delete_date_button = 2905;
inline constexpr int profile_timestep_label = 2906;
inline constexpr int profile_timestep_bar = 2907;
inline constexpr int profile_dates_label = 2910;
inline constexpr int at_planting_check = 2911;           // to 2915 at harvest
inline constexpr int hydraulic_properties_check = 2916;  // the spreadsheets, to 2928
inline constexpr int nitrification_check = 2925;
inline constexpr int denitrification_check = 2926;
inline constexpr int avail_var_label = 2931;
inline constexpr int sel_var_label = 2932;
inline constexpr int insert_button = 2933;
inline constexpr int append_button = 2934;
inline constexpr int delete_button = 2935;
inline constexpr int profile_reports_groupbox = 2938;
inline constexpr int phensync_groupbox = 2939;
inline constexpr int DLY_sel_var_list = 2941;
inline constexpr int DLY_avail_var_list = 2942;
inline constexpr int DLY_timestep_bar = 2946;
inline constexpr int DLY_timestep_label = 2947;
inline constexpr int DLY_water_check = 2948;  // nitrogen 2949, salinity 2950, pesticide 2951
inline constexpr int HRV_sel_var_list = 2961;
inline constexpr int HRV_avail_var_list = 2962;
inline constexpr int HRV_water_check = 2968;  // to 2971
inline constexpr int YLY_sel_var_list = 2981;
inline constexpr int YLY_avail_var_list = 2982;
inline constexpr int YLY_water_check = 2988;  // to 2991

const platform::gui::Dialog_templates& templates();
}  // namespace report_format_editor

class ReportFormatDialog : public JIV::Data_record_dialog {
 public:
  // The pair of lists of one report: the variables its table offers and those selected.
  class Variable_list_selection {
   public:
    // Works on `options` with the report's table of `count` rows (row 0 is the empty row);
    // the list boxes may be null (the lists are then only kept here).
    Variable_list_selection(Report_options& options, const report_var_layout_with_graph* table, int count,
                            JIV_list_box* avail_var_listbox, JIV_list_box* sel_var_listbox);

    // The lines of both lists from the slots: a selected code shows its description and
    // units, or "Obsolete variable place holder" when the table does not know it; the
    // available list marks the rows selected with "< ".
    void build_lists();
    // The available items (list indexes, at most 100) go after the last selected line, in
    // list order. Answers how many were refused because the selection was full.
    int append_selected(const std::vector<int>& available_items);
    // The available items go, one after the other, in front of the selected line `caret`
    // (so several end up in reverse list order); an empty selection appends. Answers how
    // many were refused.
    int insert_selected(const std::vector<int>& available_items, int caret);
    // Deletes the selected lines (at most 100), the codes after each moving down a slot.
    void delete_selected(const std::vector<int>& selected_lines);

    std::vector<std::string> available_lines;
    std::vector<std::string> selected_lines;
    // The slot (1 to 100) of each selected line.
    std::vector<int> line_slots;

    Report_options& XXX_options;
    JIV_list_box* XXX_avail_var_listbox;
    JIV_list_box* XXX_sel_var_listbox;
    const report_var_layout_with_graph* XXX_report_var_opts;
    int max_num_entries;

   private:
    // Puts the code in front of `slot` (101: after the last slot), moving codes up into the
    // next gap, or down into the gap before when none follows; false when all 100 slots
    // hold a code. last_put says where it went.
    bool put_code(int slot, std::uint32_t code);
    int last_put = 0;  // the slot put_code last filled
  };

  ReportFormatDialog(Report_formats_parameters& record, wxWindow* parent,
                     JIV_hosting hosting = JIV_hosting::panel);
  ~ReportFormatDialog() override;

  void SetupWindow() override;
  // The group boxes show on page 4 only; the water, salinity and pesticide balance check
  // boxes never show.
  void show_hide_controls() override;
  void refill_profile_date_listbox();
  // The date requestor on the date offered last (at first 2000/1/1); on OK the date is
  // added and the form modified. Cancel changes nothing.
  virtual void add_date_button_clicked();
  virtual void delete_date_button_clicked();
  virtual void insert_button_clicked();
  virtual void delete_button_clicked();
  virtual void append_button_clicked();

  void list_selection_changed(int control_id) override;
  void list_double_clicked(int control_id) override;

  // The selection of page 1 harvest, 2 annual, 3 daily; null for any other page.
  Variable_list_selection* selection_of_page(int page);
  // The selected line Insert puts its variables in front of: the line the user selected
  // last in the page's selected list.
  int caret_of(int sel_list_id) const;

  Report_formats_parameters& record;
  // The date the Add button offers, kept for the run of the program.
  static WREN::Date& offered_date();

 protected:
  void button_clicked(wxCommandEvent& event) override;

 private:
  // A full selection refused `refused` variables: the user is told.
  void tell_refused(int refused);
  std::unique_ptr<Variable_list_selection> variable_list_sel[4];
  JIV_list_box* profile_date_listbox = nullptr;
  struct Caret {
    int list_id;
    int line;
    std::vector<int> selected;
  };
  std::vector<Caret> carets;
};

class ReportFormatDocument : public JIV::Record_document<Report_formats_parameters> {
 protected:
  JIV::Data_record_dialog* make_dialog(wxWindow* parent) override;
  WREN::File_name file_name_for(const std::string& path) const override;
  // What the reader left out (more than 100 codes or dates).
  std::vector<std::string> read_problems() const override { return record.get_problems(); }
  // The file becomes the last report format used.
  void view_created() override;
};

std::unique_ptr<platform::gui::Hosted_document> open_report_format_editor(const std::string& path);
