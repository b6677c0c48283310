#pragma once
// The rotation editor: a crop rotation file's (".rot") plantings, each a planting date with
// the crop file and the management file used from that date on. The user inserts plantings
// (by date, with the crop and management files chosen in the two file bars, which are the
// program's last-used crop and management files), edits one with a double click (date,
// crop file, management file), deletes the selected ones, and builds a rotation period:
// the selected plantings (all when none is) repeated every N years up to an end year,
// appended at the end. Saving writes the file alone; a rotation has no report.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "agrotope/cpp/rotation.h"
#include "platform/gui/hosted_document.h"
#include "wren/jiv/record_document.h"

class JIV_list_box;
namespace JIV {
class File_bar;
}

namespace rotation_editor {
// The dialog template's ids.
inline constexpr int dialog = 4300;
inline constexpr int entries_list = 4301;
inline constexpr int insert_button = 4305;
inline constexpr int delete_button = 4306;
inline constexpr int build_button = 4307;
inline constexpr int planting_button = 4308;
inline constexpr int crop_file_bar = 4309;
inline constexpr int management_file_bar = 4310;
inline constexpr int planting_label = 4311;
inline constexpr int period_label = 4314;
inline constexpr int end_label = 4317;
inline constexpr int end_edit = 4318;
inline constexpr int years_in_rot_label = 4319;
inline constexpr int years_in_rot_edit = 4320;

const platform::gui::Dialog_templates& templates();

// The most entries one Build appends.
inline constexpr int max_built_entries = 10000;
}  // namespace rotation_editor

class Rotation_dialog : public JIV::Data_record_dialog {
 public:
  Rotation_dialog(Rotation_file& record, wxWindow* parent, JIV_hosting hosting = JIV_hosting::panel);

  // A planting of edit_date with the two bars' files, placed by its date.
  void insert_button_clicked();
  // The selected plantings go.
  void delete_button_clicked();
  // Repeats the pattern (the selected plantings, or all) every years_in_rotation years up
  // to end_year, appended at the end. A period of 0 or less is refused with a message;
  // one Build appends at most rotation_editor::max_built_entries plantings.
  void build_button_clicked();
  // Edits each selected planting: its date, then its crop file, then its management file.
  void refocus_list_box();
  // The bars' statuses: ready when their file exists, missing otherwise.
  void check_files();
  // The rotation file's folder, which the names of its plantings and of the bars are read
  // from; the document gives it. Unset: the working folder.
  void set_rotation_folder(std::function<std::string()> folder);
  // `name` as the rotation finds it (File_name::found_in): a relative name taken from the
  // rotation's folder, then from the working folder.
  WREN::File_name found(const WREN::File_name& name) const;

  void list_double_clicked(int control_id) override;

  Rotation_file& record;
  WREN::Date edit_date;
  std::int16_t end_year = 2010;
  std::int16_t years_in_rotation = 1;
  WREN_valid_int16_translating v_end_year;
  WREN_valid_int16_translating v_years_in_rotation;
  Validation_status rot_crop_file_status = missing_status;
  Validation_status rot_management_file_status = missing_status;
  WREN::File_name v_rot_crop_filename_htm;
  WREN::File_name v_rot_management_filename_htm;
  bool bars_enabled = true;
  JIV_list_box* rot_list_box = nullptr;
  JIV::File_bar* rot_crop_file_bar = nullptr;
  JIV::File_bar* rot_management_file_bar = nullptr;

 protected:
  void button_clicked(wxCommandEvent& event) override;

 private:
  // The requester on a planting's file; a file chosen in the rotation's folder keeps only
  // its name.
  void choose_entry_file(WREN::File_name& name);

  std::function<std::string()> folder_of_rotation;
};

class Rotation_document : public JIV::Record_document<Rotation_file> {
 protected:
  JIV::Data_record_dialog* make_dialog(wxWindow* parent) override;
  WREN::File_name file_name_for(const std::string& path) const override;
  // Every line that is not blank must be a planting; a damaged line refuses the file with
  // its number.
  bool read_record(const std::string& path, std::string& problem) override;
  bool write_record(const std::string& path, std::string& problem) override;
  bool record_text(std::string& text, std::string& problem) override;
  // The file becomes the last rotation used, and its folder the working folder; the file
  // names in it are read from that folder, whatever the working folder is later.
  void view_created() override;
};

// The rotation editor's factory. A new rotation first asks for a name (starting on
// "noname.rot"); a cancelled requester opens a document without a name.
std::unique_ptr<platform::gui::Hosted_document> open_rotation_editor(const std::string& path);
