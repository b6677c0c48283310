#pragma once
// The fixed-date management editor: a fixed-schedule management file (".mgs") whose
// operations fall on calendar dates, on seven pages: description, irrigation,
// fertilization, clipping, soil conservation, tillage and residue. Every date is an actual
// date chosen in the calendar; the first new operation is offered today's date (the
// project clock), each later one the date given to the one before. The sowing, automatic
// operation and harvest settings of the file are neither shown nor changed. Saving writes
// the file and its ".htm" validation report.
#include <memory>
#include <string>

#include "agrotope/windows/editors/management_event_list.h"
#include "platform/gui/hosted_document.h"

namespace management_fixed {
// The dialog template's ids.
inline constexpr int dialog = 7800;
inline constexpr int tabs = 7801;
inline constexpr int description_label = 7811;
inline constexpr int description_edit = 7812;
inline constexpr int irrigation_button = 7821;
inline constexpr int delete_irrigation_button = 7822;
inline constexpr int irrigation_list = 7823;
inline constexpr int inorganic_label = 7831;
inline constexpr int inorg_N_insert_button = 7832;
inline constexpr int inorg_N_delete_button = 7833;
inline constexpr int inorg_N_list = 7834;
inline constexpr int organic_label = 7835;
inline constexpr int org_N_insert_button = 7836;
inline constexpr int org_N_delete_button = 7837;
inline constexpr int org_N_list = 7838;
inline constexpr int clipping_button = 7841;
inline constexpr int delete_clipping_button = 7842;
inline constexpr int clipping_list = 7843;
inline constexpr int soil_conserve_factor_bar = 7851;
inline constexpr int parameters_for_runoff_label = 7852;
inline constexpr int land_treatment_label = 7853;
inline constexpr int straight_row_radio = 7855;
inline constexpr int contoured_radio = 7856;
inline constexpr int terraced_radio = 7857;
inline constexpr int parameters_effective_label = 7858;
inline constexpr int tillage_button = 7861;
inline constexpr int delete_tillage_button = 7862;
inline constexpr int tillage_list = 7863;
inline constexpr int residue_button = 7871;
inline constexpr int delete_residue_button = 7872;
inline constexpr int residue_list = 7873;

const platform::gui::Dialog_templates& templates();
}  // namespace management_fixed

class SpecManagementDialog : public Management_events_dialog {
 public:
  SpecManagementDialog(Valid_management_parameters& record, wxWindow* parent,
                       JIV_hosting hosting = JIV_hosting::panel);
  void SetupWindow() override;
};

class Specific_management_document : public JIV::Record_document<Valid_management_parameters> {
 public:
  Validation_status report_status = unavailable_status;

 protected:
  JIV::Data_record_dialog* make_dialog(wxWindow* parent) override;
  WREN::File_name file_name_for(const std::string& path) const override;
  void write_report() override;
  // The file becomes the last fixed-date management file used.
  void view_created() override;
};

// The fixed-date management editor's factory.
std::unique_ptr<platform::gui::Hosted_document> open_specific_management_editor(const std::string& path);
