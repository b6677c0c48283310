/*
 * Shows a batch-run list in a form, changes it and runs it, and loads and stores it as a document.
 * The dialog works directly on the document's record, so Insert, Delete and the sort before a run
 * change what the next save writes. List rows and record lines share one index and must be changed
 * together. A run is one blocking call made from the Simulate handler: it reports through hooks,
 * which pump window events, so other handlers can be entered before it returns. The running flag
 * holds them back, and a shared flag tells the hooks whether the dialog still exists.
 */
#include "agrotope/windows/editors/batch_editor.h"

#include <algorithm>
#include <utility>

#include "agrotope/cpp/arcag_coop.h"
#include "agrotope/cpp/options.h"
#include "agrotope/windows/document_templates.h"
#include "agrotope/windows/editors/editor_document.h"
#include "agrotope/windows/editors/simulation_editor.h"
#include "agrotope/windows/model_run.h"
#include "platform/gui/form_panel.h"
#include "platform/os/path_map.h"
#include "platform/ui/progress.h"
#include "platform/ui/prompter.h"
#include "platform/ui/ui.h"
#include "wren/jiv/button.h"
#include "wren/jiv/file_button.h"
#include "wren/jiv/file_dialog.h"
#include "wren/jiv/list_box.h"

using platform::gui::Control_kind;
using platform::gui::Dialog_template;
using platform::gui::Template_item;
namespace B = batch_editor;

namespace {

constexpr Control_kind button = Control_kind::push_button;
constexpr Control_kind drawn = Control_kind::owner_drawn;

// The model at the top, the list below it, the gauge of a run under the list, the choice
// of the next line's files with Insert and Delete, and the buttons along the bottom.
constexpr Template_item batch_items[] = {
    {B::model_label, drawn, 0, "", 4, 4, 322, 12},
    {B::model_button, button, 0, "", 4, 18, 322, 14},
    {B::list, Control_kind::list_box, 0, "", 4, 38, 322, 70},
    {B::gauge, drawn, 0, "", 4, 112, 322, 10},
    {B::simulation_label, drawn, 0, "", 4, 126, 322, 12},
    {B::simulation_button, button, 0, "", 4, 140, 322, 14},
    {B::format_label, drawn, 0, "", 4, 158, 322, 12},
    {B::format_button, button, 0, "", 4, 172, 322, 14},
    {B::insert_button, button, 0, "", 4, 192, 60, 14},
    {B::delete_button, button, 0, "", 68, 192, 60, 14},
    {B::simulate_button, button, 0, "Simulate", 4, 214, 60, 14},
    {1, button, 0, "OK", 68, 214, 60, 14},
    {2, button, 0, "Cancel", 132, 214, 60, 14},
    {JIV::save_as_button, button, 0, "Save as", 196, 214, 60, 14},
    {9, button, 0, "Help", 266, 214, 60, 14},
};

constexpr Dialog_template batch_template{B::dialog, "Batch file generation", 330, 232, batch_items};

const char* const batch_help = "parameters\\batch\\batch.htm";
const JIV_dialog_layout LO_BatchDialog = {B::dialog, 0, 0, 0, 0, "", batch_help, 0};

constexpr std::uint32_t file_button_style = 0x40000019;
constexpr std::uint32_t format_button_style = 8;
constexpr std::uint32_t format_button_key = 0x40000019;

JIV_layout label(int id, int phrase)
{
  return JIV_layout(static_cast<std::int16_t>(id), 0, 0, 0, 0, 0, phrase, batch_help, 0, 0);
}
JIV_layout file_button(int id, int phrase, std::uint32_t styles, std::uint32_t activate_key = 0)
{
  return JIV_layout(static_cast<std::int16_t>(id), 0, 0, 0, 0, 0, phrase, batch_help, styles, activate_key);
}

// Expects '/' separators. "/work/a.AGB" gives "/work", "/a.AGB" gives "/" rather than an empty
// string, and a name without a slash gives an empty string, which line_name takes as no folder to
// shorten against.
std::string folder_of(const std::string& path)
{
  const std::size_t slash = path.rfind('/');
  if (slash == std::string::npos) return {};
  return slash == 0 ? "/" : path.substr(0, slash);
}

const char* const noname = "noname.AGB";

}  // namespace

// The module is built on the first call and shared by later ones; it points at batch_template,
// which lives as long as the program.
const platform::gui::Dialog_templates& batch_editor::templates()
{
  static const platform::gui::Dialog_templates module{&batch_template};
  return module;
}

// An empty name keeps the NOSIM default of the base class. The project type is added before the
// name is set, so both types are known by then.
SIM_AAG_filename::SIM_AAG_filename(const std::string& name_text)
    : WREN::File_name("NOSIM", "SIM", "Agrotope simulation file", "*.SIM")
{
  add_file_type("AAG", "ArcAG cooperator project", "*.AAG");
  if (!name_text.empty()) set(name_text);
}

BatchDialog::BatchDialog(Batch_record& i_batch, JIV::VV_file_document* i_doc, agApp& i_app, wxWindow* parent,
                         JIV_hosting hosting)
    : Data_record_dialog(i_batch, parent, LO_BatchDialog, B::templates(), hosting),
      simulation_filename("NOSIM.SIM"),
      format_filename("NOREPORT.FMT"),
      batch(i_batch),
      doc(i_doc),
      app(i_app)
{
  // "-" stands for no file chosen: line_name hands it through unchanged instead of turning it into
  // a path. It is set before the two file buttons are created on these names.
  simulation_filename.set("-");
  format_filename.set("-");
  new JIV_label(this, label(B::model_label, 831));
  // This button works on the global options, not on the batch: the model chosen here is no part of
  // the lines that write_record stores.
  new JIV_file_button(global_options.preferred_simulation_model, this,
                      file_button(B::model_button, 831, file_button_style));
  listbox = new JIV_list_box(this, label(B::list, 0));
  new JIV_label(this, label(B::simulation_label, 304));
  simulation_button = new JIV_file_button(simulation_filename, this,
                                          file_button(B::simulation_button, 304, file_button_style));
  new JIV_label(this, label(B::format_label, 155));
  format_button = new JIV_file_button(
      format_filename, this, file_button(B::format_button, 155, format_button_style, format_button_key));
  new JIV_button(this, label(B::insert_button, 792));
  new JIV_button(this, label(B::delete_button, 790));
  completed_gauge = new JIV::Completed_gauge(this, JIV_layout(B::gauge, 0, 0, 0, 0, 0, 0, nullptr, 0, 0));
}

// A run may still be on the stack when the dialog goes. Its hooks hold their own shared_ptr to
// this flag, so the flag outlives the dialog and can be read after the members are gone.
BatchDialog::~BatchDialog()
{
  *alive = false;
}

std::string BatchDialog::batch_path() const
{
  return doc && !doc->path().empty() ? doc->path() : std::string(noname);
}

// The path is made absolute first, so a batch opened by a relative name, and the unnamed one, also
// give a folder that line_name can compare with absolute file names.
std::string BatchDialog::batch_folder() const
{
  return folder_of(absolute_run_path(batch_path()));
}

void BatchDialog::SetupWindow()
{
  if (is_set_up()) return;
  JIV_form_dialog::SetupWindow();
  refill_list();
  show_file_name();
  show_hide_controls();
}

void BatchDialog::show_file_name()
{
  set_caption(JIV_file_title(AGB_filename(batch_path()), batch_path()).c_str());
  // The text is a temporary; the dialog keeps its own copy of the title.
  prefered_caption_str = nullptr;
}

// Row i shows batch.lines[i]. The selection, Delete and the line_started hook use a row number as
// an index into the lines, so this must follow every reordering of them.
void BatchDialog::refill_list()
{
  listbox->clear_list();
  for (const Batch_line& line : batch.lines) listbox->add_string(line.text());
}

// Works from running_simulation alone, so the flag has to be changed before the call; a run calls
// this once at its start and once at its end. A control the panel does not have is passed over.
void BatchDialog::show_hide_controls()
{
  platform::gui::Form_panel& panel = form_window();
  for (int id : {B::simulation_label, B::simulation_button, B::format_label, B::format_button,
                 B::insert_button, B::delete_button})
    if (wxWindow* w = panel.control(id)) w->Show(!running_simulation);
  if (wxWindow* w = panel.control(B::gauge)) w->Show(running_simulation);
  if (wxWindow* w = panel.control(B::simulate_button)) w->Enable(!running_simulation);
  JIV_form_dialog::show_hide_controls();
}

// A close request can arrive in the middle of a run, because the line_started hook pumps events.
// Refusing here keeps the dialog alive under the run_batch call that is still using its lines.
bool BatchDialog::CanClose()
{
  if (running_simulation) {
    platform::ui::prompter().warn(B::ended_caption, B::still_running);
    return false;
  }
  return Data_record_dialog::CanClose();
}

void BatchDialog::list_selection_changed(int control_id)
{
  if (control_id == B::list) listbox_setfocus();
}

// With no row selected, or a row past the lines, the buttons keep their names. Only the buttons
// and the options word are set, the line itself is not changed; Insert pressed afterwards
// therefore starts from the names of the selected line.
void BatchDialog::listbox_setfocus()
{
  const int index = listbox->get_sel_index();
  if (index < 0 || static_cast<std::size_t>(index) >= batch.lines.size()) return;
  const Batch_line& line = batch.lines[static_cast<std::size_t>(index)];
  options = line.options;
  simulation_filename.set(line.file);
  format_filename.set(line.format);
  simulation_button->update();
  format_button->update();
}

// With the batch in "/work/farm" (10 characters), "/work/farm/a.SIM" has '/' at index 10 and
// becomes "a.SIM". "/work/farm2/a.SIM" starts with the same 10 characters but has '2' there, so it
// stays a full path. For the root folder "/" the slash is already part of the prefix and only one
// character is cut.
std::string BatchDialog::line_name(const std::string& chosen) const
{
  if (chosen.empty() || chosen == "-") return chosen;
  const std::string full = absolute_run_path(chosen);
  const std::string folder = batch_folder();
  if (!folder.empty() && full.size() > folder.size() + 1 && full.compare(0, folder.size(), folder) == 0 &&
      (folder == "/" || full[folder.size()] == '/'))
    return full.substr(folder == "/" ? 1 : folder.size() + 1);
  return full;
}

// make_batch_line either fills the line or gives the reason for refusing it, and a refusal leaves
// record, list and modified flag alone. An accepted line goes to the end of both the record and
// the list, which keeps their indexes equal; the batch order is restored only by the sort in
// simulate_button_clicked.
void BatchDialog::insert_button_clicked()
{
  Batch_line line;
  std::string problem;
  if (!make_batch_line(line_name(simulation_filename), line_name(format_filename), line, &problem)) {
    platform::ui::prompter().warn(B::insert_refused_caption, problem);
    return;
  }
  options = line.options;
  batch.lines.push_back(line);
  listbox->add_string(line.text());
  set_modified(true);
}

void BatchDialog::delete_button_clicked()
{
  const int index = listbox->get_sel_index();
  if (index >= 0 && static_cast<std::size_t>(index) < batch.lines.size()) {
    // The record line and the list row are removed at the same index, so the rows below still
    // match their lines.
    batch.lines.erase(batch.lines.begin() + index);
    listbox->delete_string(index);
  }
  set_modified(true);
}

void BatchDialog::simulate_button_clicked()
{
  // The button and the main menu's command both lead here, and events are handled during a run, so
  // a second start has to be turned away. The flag goes up before the save, whose name dialog
  // could also let a command through.
  if (running_simulation) return;
  running_simulation = true;
  show_hide_controls();
  // The run goes on whether or not an unnamed batch got a name.
  if (doc) {
    (void)doc->save();
    show_file_name();
  }
  // The list in the order the batch runs, as reading the file again shows it.
  sort_batch_lines(batch.lines);
  refill_list();

  Batch_run_hooks hooks;
  const std::shared_ptr<bool> still_here = alive;
  // Each hook captures the dialog and its own copy of the alive flag, and tests the flag before it
  // touches a member. The index counts lines in the sorted order, which is the row order since the
  // refill above.
  hooks.line_started = [this, still_here](std::size_t index, const Batch_line& line) {
    if (!*still_here) return;
    listbox->set_sel_index(static_cast<int>(index));
    // A project line is no simulation with a report format, so the buttons and the options word
    // keep what the last simulation line put there.
    if (!line.is_project()) {
      options = line.options;
      simulation_filename.set(line.file);
      format_filename.set(line.format);
    }
    // A run blocks the window until it ends: let it show now which line runs.
    platform::ui::event_pump().pump();
  };
  // The gauge takes a 16-bit count, so the number is clamped before the cast: 70000 becomes 65535
  // and a negative count becomes 0, where a bare cast would wrap to an unrelated number.
  hooks.polygon_count_known = [this, still_here](std::int32_t records) {
    if (*still_here)
      completed_gauge->set(static_cast<std::uint16_t>(std::clamp<std::int32_t>(records, 0, 0xFFFF)), 0);
  };
  hooks.polygon_done = [this, still_here](const Gis_polygon_outcome& outcome) {
    // A negative ID is dropped because the cast to 16 bits would turn -1 into cell 65535.
    if (*still_here && outcome.polygon_ID >= 0)
      completed_gauge->set(static_cast<std::uint16_t>(outcome.polygon_ID),
                           static_cast<std::uint8_t>(outcome.status));
  };
  // The result is kept in a local because the dialog may be gone when the call returns; no member
  // may be touched before the flag is tested. The buttons are then redrawn, since the hook changed
  // their names without updating them.
  Batch_run_result result = run_batch(app, batch_path(), batch.lines, hooks);
  if (!*still_here) return;
  last_result = std::move(result);
  running_simulation = false;
  simulation_button->update();
  format_button->update();
  show_hide_controls();
  const std::string summary = last_result.summary();
  if (!summary.empty()) platform::ui::prompter().warn(B::ended_caption, B::ended_with_failures + summary);
}

// Window IDs are turned back into template numbers before they are compared. Buttons not handled
// here, such as OK, Cancel and Save as, go to the base class.
void BatchDialog::button_clicked(wxCommandEvent& event)
{
  switch (platform::gui::template_id_of(event.GetId())) {
    case B::insert_button:
      insert_button_clicked();
      return;
    case B::delete_button:
      delete_button_clicked();
      return;
    case B::simulate_button:
      simulate_button_clicked();
      return;
    default:
      Data_record_dialog::button_clicked(event);
  }
}

// ---- the document ------------------------------------------------------------------------

BatchDialog* BatchDocument::dialog() const
{
  // make_dialog creates nothing but a BatchDialog, which makes the cast valid; a null pointer
  // stays null.
  return static_cast<BatchDialog*>(VV_file_document::dialog());
}

// The dialog receives a reference to the document's own record, so edits need no copying back
// before a save.
JIV::Data_record_dialog* BatchDocument::make_dialog(wxWindow* parent)
{
  return new BatchDialog(record, this, simulation_editor::application(), parent);
}

// No path gives "noname.AGB", and a name typed without extension gets one: "farm" becomes
// "farm.AGB".
WREN::File_name BatchDocument::file_name_for(const std::string& path) const
{
  AGB_filename name(path.empty() ? std::string(noname) : path);
  if (name.get_ext().empty()) name.set_ext("AGB");
  return name;
}

// A file that cannot be opened as a batch leaves the record as it was and returns the reason. The
// problems of an earlier read are cleared in either case, so they are not shown for the wrong
// file.
bool BatchDocument::read_record(const std::string& path, std::string& problem)
{
  Batch_file_read read = read_batch_file(path);
  unread_problems.clear();
  if (!read.opened) {
    problem = read.error;
    return false;
  }
  record.lines = std::move(read.lines);
  record.unread = std::move(read.unread);
  // "<file>, line <n>: <why>": the file's name is put before each when they are shown.
  const std::string prefix = path + ", ";
  for (std::string& line : read.problems) {
    if (line.compare(0, prefix.size(), prefix) == 0) line.erase(0, prefix.size());
    unread_problems.push_back(line + "; it is not run, and saving the file keeps it as it is");
  }
  return true;
}

bool BatchDocument::write_record(const std::string& path, std::string& problem)
{
  return write_batch_file(path, record.lines, record.unread, &problem);
}

std::vector<std::string> BatchDocument::read_problems() const
{
  return unread_problems;
}

// An unnamed batch leaves the remembered one in place.
void BatchDocument::view_created()
{
  if (!path().empty()) global_options.Xlast_batch.set(path());
}

wxWindow* BatchDocument::create_view(wxWindow* parent)
{
  // Tested before the base call, which creates the dialog: the menu handlers are then bound once
  // for each new view and not again when an existing one is returned. They ask for dialog() at
  // every event instead of keeping a pointer, as it can have become null.
  const bool made = dialog() == nullptr;
  wxWindow* window = Record_document::create_view(parent);
  if (!made) return window;
  // The main menu's Batch run runs the list, as Simulate does, when it is not running.
  window->Bind(
      wxEVT_UPDATE_UI, [this](wxUpdateUIEvent& event) { event.Enable(dialog() && !dialog()->running()); },
      B::batch_run_command);
  window->Bind(
      wxEVT_MENU,
      [this](wxCommandEvent&) {
        if (BatchDialog* form = dialog()) form->simulate_button_clicked();
      },
      B::batch_run_command);
  return window;
}

bool BatchDocument::save()
{
  // A document can carry a path whose file does not exist. Such a name goes through save_as, so
  // the user confirms it before a file is created there.
  if (!path().empty() && !platform::path_exists(absolute_run_path(path()))) return save_as();
  return Record_document::save();
}

bool BatchDocument::save_as()
{
  const bool saved = Record_document::save_as();
  // The title is refreshed whatever the outcome; after a cancelled save it simply shows the same
  // name again.
  if (BatchDialog* form = dialog()) form->show_file_name();
  return saved;
}

bool BatchDocument::can_close()
{
  // During a run the dialog's own CanClose gives the message and the refusal, and the question
  // about unsaved changes is not reached.
  if (BatchDialog* form = dialog(); form && form->running()) return form->CanClose();
  return Record_document::can_close();
}

std::optional<std::vector<std::string>> BatchDocument::printable_lines()
{
  return batch_file_lines(record.lines, record.unread);
}

std::unique_ptr<platform::gui::Hosted_document> open_batch_editor(const std::string& path)
{
  return open_editor_document<BatchDocument>(Document_kind::batch, path);
}
