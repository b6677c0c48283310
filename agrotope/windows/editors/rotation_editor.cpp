/*
 * Edits a crop rotation through a dialog whose list shows the record's plantings; insert, double
 * click, delete and build change that record in place and mark the document modified.
 * Rotation_document loads, saves and prints the record and hands the same object to
 * Rotation_dialog, so no copying back is needed. File names are looked up from a folder that the
 * document supplies as a function in view_created, once the dialog exists. The crop and management
 * files for new plantings live in global_options, not in the rotation.
 */
#include "agrotope/windows/editors/rotation_editor.h"

#include <wx/listbox.h>

#include <algorithm>
#include <fstream>
#include <vector>

#include "agrotope/cpp/options.h"
#include "agrotope/windows/editors/editor_document.h"
#include "platform/gui/form_panel.h"
#include "platform/os/path_map.h"
#include "platform/os/working_folder.h"
#include "platform/ui/prompter.h"
#include "platform/ui/ui.h"
#include "wren/jiv/button.h"
#include "wren/jiv/date_requestor.h"
#include "wren/jiv/edit_bar.h"
#include "wren/jiv/file_bar.h"
#include "wren/jiv/file_dialog.h"
#include "wren/jiv/list_box.h"
#include "wren/translator.h"

using platform::gui::Control_kind;
using platform::gui::Dialog_template;
using platform::gui::Template_item;
namespace R = rotation_editor;

namespace {

constexpr Control_kind button = Control_kind::push_button;
constexpr Control_kind drawn = Control_kind::owner_drawn;

// The two file bars across the top; the plantings on the left; the planting date, insert,
// delete and the rotation period on the right; the buttons along the bottom.
constexpr Template_item rotation_items[] = {
    {R::crop_file_bar, drawn, 0, "", 4, 4, 292, 16},
    {R::management_file_bar, drawn, 0, "", 4, 22, 292, 16},
    {R::entries_list, Control_kind::list_box, 0, "", 4, 42, 150, 142},
    {R::planting_label, drawn, 0, "Planting", 160, 42, 136, 10},
    {R::planting_button, button, 0, "1990/01/01", 160, 54, 136, 14},
    {R::insert_button, button, 0, "Insert", 160, 72, 64, 14},
    {R::delete_button, button, 0, "Delete", 232, 72, 64, 14},
    {R::period_label, drawn, 0, "Rotation period", 160, 96, 136, 10},
    {R::end_label, drawn, 0, "End year", 160, 110, 40, 10},
    {R::end_edit, drawn, 0, "", 204, 108, 92, 14},
    {R::years_in_rot_label, drawn, 0, "years", 160, 128, 40, 10},
    {R::years_in_rot_edit, drawn, 0, "", 204, 126, 92, 14},
    {R::build_button, button, 0, "Build", 160, 146, 136, 14},
    {1, button, 0, "OK", 4, 190, 60, 14},
    {2, button, 0, "Cancel", 68, 190, 60, 14},
    {JIV::save_as_button, button, 0, "Save as", 132, 190, 60, 14},
    {9, button, 0, "Help", 236, 190, 60, 14},
};

constexpr Dialog_template rotation_template{R::dialog, "Rotation", 300, 208, rotation_items};

const JIV_dialog_layout_translating LO_Rotation_dialog = {
    R::dialog, 0, 0, 0, 0, 327, "simulation\\rotation.htm#rotation_page", 0};

// The fields between the id and the phrase are left at zero, as the rectangles stand in
// rotation_items; an id used here needs its row there. The cast to 16 bits is harmless for the ids
// in use, 4300 to 4320.
JIV_layout layout(int id, std::int32_t phrase, const char* help, std::uint32_t styles = 0)
{
  return JIV_layout(static_cast<std::int16_t>(id), 0, 0, 0, 0, 0, phrase, help, styles, 0);
}

const char* const page_help = "simulation\\rotation.htm#rotation_page";
const char* const insert_help = "simulation\\rotation.htm#insert";

// The most plantings a rotation's list can hold.
constexpr int list_capacity = 60000;

}  // namespace

const platform::gui::Dialog_templates& rotation_editor::templates()
{
  static const platform::gui::Dialog_templates module{&rotation_template};
  return module;
}

Rotation_dialog::Rotation_dialog(Rotation_file& record, wxWindow* parent, JIV_hosting hosting)
    : Data_record_dialog(record, parent, LO_Rotation_dialog, R::templates(), hosting),
      record(record),
      v_end_year(end_year, "", 2010, 0, 9999, 0, 9999, 893, 0, 835),
      v_years_in_rotation(years_in_rotation, "years_in_rotation", 1, 0, 9999, 0, 9999, 835, 0, 332)
{
  // 1990001 is year 1990, day 1, the same date as the planting button's template text
  // "1990/01/01". Each insert uses the date edit_date holds at that moment.
  edit_date.date_num = 1990001;
  edit_date.ordering = WREN::D_YMD;
  edit_date.styles = 0x90;
  edit_date.separator = '/';
  // Statuses and report names are filled before the bars that take them are built. No rotation
  // folder is known yet, so found() works with an empty one here; view_created repeats the check
  // when the document has given its folder.
  check_files();
  rot_crop_file_bar =
      new JIV::File_bar(global_options.last_crop, rot_crop_file_status, v_rot_crop_filename_htm, this,
                        layout(R::crop_file_bar, 5, insert_help, 0x19));
  rot_management_file_bar = new JIV::File_bar(global_options.last_crop_management, rot_management_file_status,
                                              v_rot_management_filename_htm, this,
                                              layout(R::management_file_bar, 172, insert_help, 0x19));
  rot_list_box = new JIV_list_box(&record, this, layout(R::entries_list, 0, page_help, 0x8));
  new JIV_button(this, layout(R::insert_button, 792, insert_help));
  new JIV_button(this, layout(R::delete_button, 790, "simulation\\rotation.htm#delete"));
  new JIV_button(this, layout(R::build_button, 832, "simulation\\rotation.htm#build"));
  new JIV_date_button(edit_date, this,
                      layout(R::planting_button, 833, "simulation\\rotation.htm#planting_date"));
  new JIV_label(this, layout(R::planting_label, 833, page_help));
  new JIV_label(this, layout(R::period_label, 835, page_help));
  new JIV_label(this, layout(R::end_label, 893, page_help));
  // Both bars take typed years: the end year and the period are the user's to choose.
  new JIV::Int_bar(v_end_year, bars_enabled, this, layout(R::end_edit, 0, page_help, 0x10));
  new JIV_label(this, layout(R::years_in_rot_label, 332, page_help));
  new JIV::Int_bar(v_years_in_rotation, bars_enabled, this, layout(R::years_in_rot_edit, 0, page_help, 0x10));
}

// Call it after construction, as it writes through both bar pointers. The function is stored
// rather than its result, so the folder is asked for at each look-up and follows the document's
// path when that changes.
void Rotation_dialog::set_rotation_folder(std::function<std::string()> folder)
{
  folder_of_rotation = folder;
  rot_crop_file_bar->names_folder = folder;
  rot_management_file_bar->names_folder = std::move(folder);
}

WREN::File_name Rotation_dialog::found(const WREN::File_name& name) const
{
  return name.found_in(folder_of_rotation ? folder_of_rotation() : std::string());
}

// Derives everything from the two names in global_options and redraws nothing, so a caller with
// the bars already on screen must call update() on them. set() comes before set_ext() because it
// replaces the whole name: "wheat.crp" becomes "wheat.htm".
void Rotation_dialog::check_files()
{
  rot_crop_file_status = found(global_options.last_crop).exists() ? ready_status : missing_status;
  rot_management_file_status =
      found(global_options.last_crop_management).exists() ? ready_status : missing_status;
  v_rot_crop_filename_htm.set(static_cast<const std::string&>(global_options.last_crop));
  v_rot_crop_filename_htm.set_ext("htm");
  v_rot_management_filename_htm.set(static_cast<const std::string&>(global_options.last_crop_management));
  v_rot_management_filename_htm.set_ext("htm");
}

void Rotation_dialog::button_clicked(wxCommandEvent& event)
{
  // Window ids are turned back into template ids before the comparison. Buttons without a case
  // here, such as OK, Cancel and Save as, are left to the base class.
  switch (platform::gui::template_id_of(event.GetId())) {
    case R::insert_button:
      insert_button_clicked();
      return;
    case R::delete_button:
      delete_button_clicked();
      return;
    case R::build_button:
      build_button_clicked();
      return;
    case R::crop_file_bar:
    case R::management_file_bar:
      // The statuses follow the file the bar now names.
      check_files();
      rot_crop_file_bar->update();
      rot_management_file_bar->update();
      return;
    default:
      Data_record_dialog::button_clicked(event);
  }
}

void Rotation_dialog::insert_button_clicked()
{
  // At 60000 plantings the click does nothing, which also keeps indexes within the 16 bits used by
  // record.get_at.
  if (record.count() >= list_capacity) return;
  auto* entry = new Rotation_entry(edit_date, global_options.last_crop, global_options.last_crop_management);
  // A management file that is not there is "-": looked for from the rotation's folder.
  const WREN::File_name& management = global_options.last_crop_management;
  entry->management_filename.set(found(management).exists() ? static_cast<const std::string&>(management)
                                                            : std::string("-"));
  // The new planting goes to its place by date, unlike those of build_button_clicked, which go to
  // the end.
  record.add_sorted(entry, WREN::Container::ASCENDING);
  rot_list_box->update();
  set_modified(true);
}

void Rotation_dialog::delete_button_clicked()
{
  // With no planting selected there is nothing to delete, and the file stays as it was.
  if (!rot_list_box->get_sel_data()) return;
  rot_list_box->delete_selected();
  set_modified(true);
}

void Rotation_dialog::list_double_clicked(int control_id)
{
  if (control_id == R::entries_list) refocus_list_box();
}

void Rotation_dialog::refocus_list_box()
{
  wxArrayInt selections;
  if (wxListBox* box = rot_list_box->box_window()) box->GetSelections(selections);
  // The entries are gathered before the first requester opens, so the editing loop does not depend
  // on a selection that may change meanwhile. One call handles the first 100 selected plantings at
  // most.
  std::vector<Rotation_entry*> entries;
  for (size_t i = 0; i < selections.size() && i < 100; ++i)
    if (auto* entry = dynamic_cast<Rotation_entry*>(record.get_at(static_cast<std::uint16_t>(selections[i]))))
      entries.push_back(entry);
  for (Rotation_entry* entry : entries) {
    JIV_date_requestor requestor(entry->planting_date, common_translate(833), 0, this);
    requestor.execute_for(*this);
    choose_entry_file(entry->crop_filename);
    choose_entry_file(entry->management_filename);
    set_modified(true);
  }
  rot_list_box->update();
}

// Edits the name in place through the reference, so the planting itself changes. Without a folder
// function the requester is given an empty folder.
void Rotation_dialog::choose_entry_file(WREN::File_name& name)
{
  const std::string folder = folder_of_rotation ? folder_of_rotation() : std::string();
  JIV_select_file_in(folder, name, JIV::rotation_entry_flags, nullptr, host_window(), true);
}

void Rotation_dialog::build_button_clicked()
{
  if (record.count() == 0) return;
  // The period must be positive for the loop below to end: each cycle has to move new_year further
  // towards end_year, and a period of 0 would produce the same years again.
  if (years_in_rotation <= 0) {
    platform::ui::prompter().warn(common_translate(327),
                                  "The rotation period must be at least one year to build a rotation.");
    return;
  }
  wxListBox* box = rot_list_box->box_window();
  if (!box) return;
  wxArrayInt selections;
  box->GetSelections(selections);
  std::vector<Rotation_entry*> pattern;
  // With nothing selected, the whole list is selected in the box and the selection is read again,
  // so both cases share one path. The pattern is then cut to the first 100 plantings.
  if (selections.empty())
    for (unsigned i = 0; i < record.count(); ++i) box->SetSelection(static_cast<int>(i));
  box->GetSelections(selections);
  for (size_t i = 0; i < selections.size() && i < 100; ++i)
    if (auto* entry = dynamic_cast<Rotation_entry*>(record.get_at(static_cast<std::uint16_t>(selections[i]))))
      pattern.push_back(entry);
  if (pattern.empty()) return;

  // The list counts its plantings in 16 bits.
  const int room = std::min(R::max_built_entries, list_capacity - static_cast<int>(record.count()));
  // room is the smaller of the limit for one Build and the space left: with 55000 plantings in the
  // list it is 60000 - 55000 = 5000, not 10000.
  int appended = 0;
  int cycle = 1;
  size_t position = 0;
  int new_year = 0;
  // Walks the pattern again and again, adding one more period at each pass, until a planting falls
  // after end_year. Plantings of 1990 and 1991 with a period of 2 and end year 1995 give 1992 and
  // 1993, then 1994 and 1995; the next, 1996, ends the loop. Running out of room ends it too, and
  // what was appended stays.
  do {
    const Rotation_entry& entry = *pattern[position];
    new_year = entry.planting_date.get_year() + years_in_rotation * cycle;
    if (new_year <= end_year) {
      if (appended >= room) break;
      // The copy carries over the rest of the date, and just the year and the day of the year are
      // set. The day number is what repeats, so the calendar date can move by one in a leap year:
      // day 60 is March 1 in 1990 and February 29 in 1992.
      WREN::Date date = entry.planting_date;
      date.set(static_cast<std::int16_t>(new_year),
               static_cast<std::uint16_t>(entry.planting_date.get_DOY()));
      auto* built = new Rotation_entry(date, entry.crop_filename, entry.management_filename);
      // The pattern's own names, even of a management file that is not there.
      built->management_filename = entry.management_filename;
      record.append(built);
      ++appended;
    }
    if (++position == pattern.size()) {
      position = 0;
      ++cycle;
    }
  } while (new_year <= end_year);
  set_modified(true);
  rot_list_box->update();
}

JIV::Data_record_dialog* Rotation_document::make_dialog(wxWindow* parent)
{
  return new Rotation_dialog(record, parent);
}

WREN::File_name Rotation_document::file_name_for(const std::string& path) const
{
  return ROT_filename(path.empty() ? std::string("noname.rot") : path);
}

bool Rotation_document::read_record(const std::string& path, std::string& problem)
{
  // A line the reader would skip is damage the user must hear of before a save drops it.
  constexpr size_t longest_line = 4096;
  // Binary mode leaves the carriage return of a CR LF line in place on every platform, and the
  // loop strips it before measuring or parsing the line.
  std::ifstream in(platform::resolve_path(platform::to_native_path(path)), std::ios::binary);
  if (!in) {
    problem = path + ": cannot be opened";
    return false;
  }
  std::string line;
  // Blank lines are skipped but still counted, so the number in a message is the line's place in
  // the file.
  for (int number = 1; std::getline(in, line); ++number) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (line.size() > longest_line) {
      problem = path + ", line " + std::to_string(number) + ": longer than " + std::to_string(longest_line) +
                " characters";
      return false;
    }
    if (line.find_first_not_of(" \t") == std::string::npos) continue;
    if (!Rotation_entry(line).has_date()) {
      problem = path + ", line " + std::to_string(number) + ": \"" + line +
                "\" does not begin with a planting date (year/month/day)";
      return false;
    }
  }
  // Reached after the whole file has passed; a refused file returns earlier and leaves the record
  // untouched.
  return record.load(ROT_filename(path), &problem);
}

bool Rotation_document::write_record(const std::string& path, std::string& problem)
{
  return record.save(ROT_filename(path), &problem);
}

bool Rotation_document::record_text(std::string& text, std::string& problem)
{
  std::string reason;
  if (record.file_text(text, reason)) return true;
  problem = "The rotation " + (path().empty() ? std::string("(no name)") : path()) +
            " cannot be printed: " + reason + ".";
  return false;
}

void Rotation_document::view_created()
{
  // The folder function must be in place before check_files, or the bars' files would be looked
  // for without the rotation's folder. It captures the document and reads path() at each call.
  if (auto* form = dynamic_cast<Rotation_dialog*>(dialog())) {
    form->set_rotation_folder([this] { return ROT_filename(path()).get_path(true); });
    form->check_files();
  }
  if (path().empty()) return;
  const ROT_filename name(path());
  global_options.last_rotation = name;
  const std::string folder = name.get_path(true);
  if (folder.empty()) return;
  // A folder that cannot be entered gives a warning and no more: the rotation stays open, and its
  // bars are still checked and redrawn below.
  const std::string problem =
      platform::change_working_folder(platform::resolve_path(platform::to_native_path(folder)));
  if (!problem.empty()) platform::ui::prompter().warn("Rotation", problem);
  // The bars' files are looked for from the rotation's folder now.
  if (auto* form = dynamic_cast<Rotation_dialog*>(dialog())) {
    form->check_files();
    form->rot_crop_file_bar->update();
    form->rot_management_file_bar->update();
  }
}

std::unique_ptr<platform::gui::Hosted_document> open_rotation_editor(const std::string& path)
{
  std::string chosen = path;
  // The requester appears only when no path was given and no "noname.rot" exists. If that file
  // exists, or the requester is cancelled, chosen stays empty and the document opens without a
  // name.
  if (chosen.empty()) {
    ROT_filename name(std::string("noname.rot"));
    if (!name.exists() &&
        JIV_select_file(name, JIV::new_view_flags, common_translate(JIV::phrase::choose_file_prompt)))
      chosen = name;
  }
  return open_editor_document<Rotation_document>(Document_kind::rotation, chosen);
}
