#include "agrotope/windows/editors/batch_editor.h"

#include <wx/panel.h>

#include <utility>

#include "agrotope/cpp/arcag_coop.h"
#include "agrotope/cpp/options.h"
#include "agrotope/windows/document_templates.h"
#include "agrotope/windows/editors/simulation_editor.h"
#include "agrotope/windows/model_run.h"
#include "platform/gui/form_panel.h"
#include "platform/os/path_map.h"
#include "platform/ui/progress.h"
#include "platform/ui/prompter.h"
#include "platform/ui/ui.h"
#include "wren/jiv/button.h"
#include "wren/jiv/file_button.h"
#include "wren/jiv/list_box.h"
#include "wren/jiv/record_document.h"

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

std::string folder_of(const std::string& path)
{
  const std::size_t slash = path.rfind('/');
  if (slash == std::string::npos) return {};
  return slash == 0 ? "/" : path.substr(0, slash);
}

// The view's window: it owns the dialog, which goes (controls first) before its windows do.
class Batch_view : public wxPanel {
 public:
  explicit Batch_view(wxWindow* parent) : wxPanel(parent, wxID_ANY) {}
  ~Batch_view() override { form.reset(); }

  std::unique_ptr<BatchDialog> form;
};

}  // namespace

const platform::gui::Dialog_templates& batch_editor::templates()
{
  static const platform::gui::Dialog_templates module{&batch_template};
  return module;
}

SIM_AAG_filename::SIM_AAG_filename(const std::string& name_text)
    : WREN::File_name("NOSIM", "SIM", "Agrotope simulation file", "*.SIM")
{
  add_file_type("AAG", "ArcAG cooperator project", "*.AAG");
  if (!name_text.empty()) set(name_text);
}

BatchDialog::BatchDialog(const std::string& path, agApp& i_app, wxWindow* parent, JIV_hosting hosting)
    : JIV_file_dialog(AGB_filename(path.empty() ? std::string("noname.AGB") : path), parent, LO_BatchDialog,
                      B::templates(), hosting),
      simulation_filename("NOSIM.SIM"),
      format_filename("NOREPORT.FMT"),
      app(i_app)
{
  if (path.empty() || WREN::File_name(path).get_ext().empty()) filename.set_ext("AGB");
  simulation_filename.set("-");
  format_filename.set("-");
  new JIV_label(this, label(B::model_label, 831));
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

BatchDialog::~BatchDialog()
{
  *alive = false;
}

std::string BatchDialog::batch_folder() const
{
  return folder_of(absolute_run_path(static_cast<const std::string&>(filename)));
}

void BatchDialog::SetupWindow()
{
  if (is_set_up()) return;
  JIV_file_dialog::SetupWindow();
  load();
  show_hide_controls();
}

bool BatchDialog::load()
{
  const Batch_file_read read = read_batch_file(filename);
  if (!read.opened) return false;
  batch_lines = read.lines;
  refill_list();
  if (!read.problems.empty()) {
    std::string text = "These lines of the batch file were skipped:";
    for (const std::string& problem : read.problems) text += "\n" + problem;
    platform::ui::prompter().warn("Batch file", text);
  }
  return true;
}

bool BatchDialog::save()
{
  std::string problem;
  if (write_batch_file(filename, batch_lines, &problem)) return true;
  save_error = problem;
  return false;
}

void BatchDialog::refill_list()
{
  listbox->clear_list();
  for (const Batch_line& line : batch_lines) listbox->add_string(line.text());
}

void BatchDialog::show_hide_controls()
{
  platform::gui::Form_panel& panel = form_window();
  for (int id : {B::simulation_label, B::simulation_button, B::format_label, B::format_button,
                 B::insert_button, B::delete_button})
    if (wxWindow* w = panel.control(id)) w->Show(!running_simulation);
  if (wxWindow* w = panel.control(B::gauge)) w->Show(running_simulation);
  if (wxWindow* w = panel.control(B::simulate_button)) w->Enable(!running_simulation);
  JIV_file_dialog::show_hide_controls();
}

bool BatchDialog::CanClose()
{
  if (running_simulation) {
    platform::ui::prompter().warn(B::ended_caption, B::still_running);
    return false;
  }
  return JIV_file_dialog::CanClose();
}

void BatchDialog::list_selection_changed(int control_id)
{
  if (control_id == B::list) listbox_setfocus();
}

void BatchDialog::listbox_setfocus()
{
  const int index = listbox->get_sel_index();
  if (index < 0 || static_cast<std::size_t>(index) >= batch_lines.size()) return;
  const Batch_line& line = batch_lines[static_cast<std::size_t>(index)];
  options = line.options;
  simulation_filename.set(line.file);
  format_filename.set(line.format);
  simulation_button->update();
  format_button->update();
}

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

void BatchDialog::insert_button_clicked()
{
  Batch_line line;
  std::string problem;
  if (!make_batch_line(line_name(simulation_filename), line_name(format_filename), line, &problem)) {
    platform::ui::prompter().warn(B::insert_refused_caption, problem);
    return;
  }
  options = line.options;
  batch_lines.push_back(line);
  listbox->add_string(line.text());
  set_modified(true);
}

void BatchDialog::delete_button_clicked()
{
  const int index = listbox->get_sel_index();
  if (index >= 0 && static_cast<std::size_t>(index) < batch_lines.size()) {
    batch_lines.erase(batch_lines.begin() + index);
    listbox->delete_string(index);
  }
  set_modified(true);
}

void BatchDialog::simulate_button_clicked()
{
  if (running_simulation) return;
  running_simulation = true;
  show_hide_controls();
  // The run goes on whether or not an unnamed batch got a name.
  file_save();
  // The list in the order the batch runs, as reading the file again shows it.
  sort_batch_lines(batch_lines);
  refill_list();

  Batch_run_hooks hooks;
  const std::shared_ptr<bool> still_here = alive;
  hooks.line_started = [this, still_here](std::size_t index, const Batch_line& line) {
    if (!*still_here) return;
    listbox->set_sel_index(static_cast<int>(index));
    if (!line.is_project()) {
      options = line.options;
      simulation_filename.set(line.file);
      format_filename.set(line.format);
    }
    // A run blocks the window until it ends: let it show now which line runs.
    platform::ui::event_pump().pump();
  };
  hooks.polygon_done = [this, still_here](const Gis_polygon_outcome& outcome) {
    if (*still_here && outcome.polygon_ID >= 0)
      completed_gauge->set(static_cast<std::uint16_t>(outcome.polygon_ID),
                           static_cast<std::uint8_t>(outcome.status));
  };
  Batch_run_result result = run_batch(app, filename, batch_lines, hooks);
  if (!*still_here) return;
  last_result = std::move(result);
  running_simulation = false;
  simulation_button->update();
  format_button->update();
  show_hide_controls();
  const std::string summary = last_result.summary();
  if (!summary.empty()) platform::ui::prompter().warn(B::ended_caption, B::ended_with_failures + summary);
}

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
    case JIV::save_as_button:
      if (judge_focused()) file_save_as();
      return;
    default:
      JIV_file_dialog::button_clicked(event);
  }
}

BatchDocument::BatchDocument(std::string path) : file_path(std::move(path)) {}

BatchDocument::~BatchDocument()
{
  if (view) delete view.get();
}

BatchDialog* BatchDocument::dialog() const
{
  return view ? static_cast<Batch_view*>(view.get())->form.get() : nullptr;
}

wxWindow* BatchDocument::create_view(wxWindow* parent)
{
  if (view) return view.get();
  auto* window = new Batch_view(parent);
  view = window;
  window->form = std::make_unique<BatchDialog>(file_path, simulation_editor::application(), window);
  BatchDialog& form = *window->form;
  form.on_closed = [this](int) {
    close_agreed = true;
    if (close_requested) close_requested();
  };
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
  if (!file_path.empty()) global_options.Xlast_batch.set(file_path);
  form.SetupWindow();
  window->SetClientSize(form.form_window().GetSize());
  window->SetMinClientSize(form.form_window().GetSize());
  return window;
}

bool BatchDocument::is_modified() const
{
  const BatchDialog* form = dialog();
  return form && form->get_modified();
}

void BatchDocument::follow_dialogs_name()
{
  const BatchDialog* form = dialog();
  if (!form) return;
  const std::string& name = form->filename;
  if (!platform::path_exists(absolute_run_path(name)) || name == file_path) return;
  file_path = name;
  if (path_changed) path_changed();
}

bool BatchDocument::save()
{
  BatchDialog* form = dialog();
  if (!form || !form->judge_focused()) return false;
  const bool saved = form->file_save();
  follow_dialogs_name();
  return saved;
}

bool BatchDocument::save_as()
{
  BatchDialog* form = dialog();
  if (!form || !form->judge_focused()) return false;
  const bool saved = form->file_save_as();
  follow_dialogs_name();
  return saved;
}

bool BatchDocument::can_close()
{
  BatchDialog* form = dialog();
  if (!form) return true;
  if (form->running()) return form->CanClose();
  if (close_agreed) return true;
  const bool agreed = form->CanClose();
  follow_dialogs_name();
  return agreed;
}

int BatchDocument::icon() const
{
  return document_template_table()[static_cast<std::size_t>(Document_kind::batch)].child_icon;
}

std::vector<std::string> BatchDocument::printable_lines() const
{
  std::vector<std::string> lines;
  if (const BatchDialog* form = dialog())
    for (const Batch_line& line : form->lines()) lines.push_back(line.text());
  return lines;
}

std::unique_ptr<platform::gui::Hosted_document> open_batch_editor(const std::string& path)
{
  return std::make_unique<BatchDocument>(path);
}
