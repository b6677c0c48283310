#include "wren/jiv/record_document.h"

#include <wx/panel.h>

#include <filesystem>
#include <sstream>

#include "platform/gui/form_panel.h"
#include "platform/os/path_map.h"
#include "platform/os/regular_file.h"
#include "platform/os/unfinished_save.h"
#include "platform/ui/prompter.h"
#include "platform/ui/ui.h"
#include "platform/ui/unfinished_saves.h"
#include "wren/format/vv_file.h"
#include "wren/jiv/file_dialog.h"

namespace {

// The view's window: it owns the editor form, which goes (controls first) before the
// form's windows do.
class Record_view : public wxPanel {
 public:
  explicit Record_view(wxWindow* parent) : wxPanel(parent, wxID_ANY) {}
  ~Record_view() override { form.reset(); }

  std::unique_ptr<JIV::Data_record_dialog> form;
};

std::string shown_name(const std::string& path)
{
  return path.empty() ? std::string("(no name)") : path;
}

}  // namespace

namespace JIV {

Data_record_dialog::Data_record_dialog(WREN::Data_record& record, wxWindow* parent, const JIV_layout& layout,
                                       const platform::gui::Dialog_templates& module, JIV_hosting hosting)
    : JIV_form_dialog(parent, layout, module, hosting), data_record(record)
{
}

void Data_record_dialog::save_as_clicked()
{
  if (on_save_as) on_save_as();
}

void Data_record_dialog::button_clicked(wxCommandEvent& event)
{
  if (platform::gui::template_id_of(event.GetId()) == save_as_button) {
    save_as_clicked();
    return;
  }
  JIV_form_dialog::button_clicked(event);
}

VV_file_document::VV_file_document() = default;

VV_file_document::~VV_file_document()
{
  close_view();
}

void VV_file_document::close_view()
{
  if (view) delete view.get();
}

Data_record_dialog* VV_file_document::dialog() const
{
  return view ? static_cast<Record_view*>(view.get())->form.get() : nullptr;
}

WREN::File_name VV_file_document::file_name_for(const std::string& path) const
{
  return WREN::File_name(path);
}

bool VV_file_document::open(const std::string& path)
{
  // The file is named in full: the views move the working folder, and a relative name
  // would then name another file.
  WREN::File_name full(path);
  if (!full.empty()) full.qualify();
  file_path = full;
  without_file = false;
  file_text.clear();
  WREN::Data_record& record = get_data_record();
  record.set_modified(false);
  if (path.empty()) {
    without_file = true;
    return true;
  }
  // A name that is nothing at all opens a new file of that name; anything else that is
  // there must be a file the record can be read from.
  const std::string native = platform::resolve_path(platform::to_native_path(path));
  const std::string problem = platform::regular_file_problem(native);
  if (!problem.empty()) {
    std::error_code ec;
    if (!std::filesystem::exists(std::filesystem::path(native), ec) && !ec) {
      without_file = true;
      return true;
    }
    platform::ui::prompter().report_error("File not opened", path + ": " + problem);
    return false;
  }
  // Whatever reads the kind's file, a file that a save that did not finish may still have
  // cut short is not opened: the record's defaults would stand for what it lost.
  if (const std::string cut = platform::ui::settle_and_tell(native); !cut.empty()) {
    platform::ui::prompter().report_error("File not opened", cut);
    return false;
  }
  std::string read_problem;
  const bool read = read_record(path, read_problem);
  record.set_modified(false);
  if (!read) {
    const std::string reason = read_problem.empty() ? path + ": cannot be read" : read_problem;
    platform::ui::prompter().report_error("File not opened", reason);
    return false;
  }
  const std::vector<std::string> problems = read_problems();
  if (!problems.empty()) {
    std::string text;
    for (const std::string& line : problems) text += path + ": " + line + "\n";
    platform::ui::prompter().warn("File opened", text);
  }
  return true;
}

bool VV_file_document::read_record(const std::string& path, std::string& problem)
{
  WREN::VV_file file(path);
  file.set_quiet_settling(true);  // open() told
  file.keep_file_text(&file_text);
  const bool read = file.get(get_data_record());
  problem = file.error();
  return read;
}

bool VV_file_document::write_record(const std::string& path, std::string& problem)
{
  WREN::VV_file file(path);
  file.set_quiet_settling(true);  // commit() told
  file.set_merge_source(kept_entries_source);
  file.keep_file_text(&file_text);
  const bool written = file.set(get_data_record());
  problem = file.error();
  // Saved, but with characters the file's encoding cannot hold replaced, or with a backup
  // left: the user is told.
  if (written) platform::ui::tell_save_notice(file.notice());
  return written;
}

bool VV_file_document::commit(bool report_failure)
{
  if (file_path.empty()) return false;
  // A save of the file that did not finish (its process ended while it wrote the file in
  // place) may have cut it short: it is settled before the file is saved, whatever writes the
  // document's kind, and the user hears what was found and done, or that it may still be cut
  // short (a writer that keeps the file's unknown entries then refuses to save over it).
  std::string told;
  const std::string cut =
      platform::settle_for_reading(platform::resolve_path(platform::to_native_path(file_path)), told);
  platform::ui::tell_unfinished_save(cut.empty() ? told : cut);
  std::string problem;
  const bool written = write_record(file_path, problem);
  if (!written) {
    if (!report_failure) return false;
    std::string text = "The file could not be saved:\n" + file_path;
    if (!problem.empty()) text += "\n" + problem;
    platform::ui::prompter().report_error("File not saved", text);
    return false;
  }
  get_data_record().set_modified(false);
  without_file = false;
  write_report();
  return true;
}

bool VV_file_document::save()
{
  if (Data_record_dialog* form = dialog(); form && !form->judge_for_save()) return false;
  if (file_path.empty()) return save_as();
  return commit();
}

bool VV_file_document::save_as()
{
  if (Data_record_dialog* form = dialog(); form && !form->judge_for_save()) return false;
  WREN::File_name name = file_name_for(file_path);
  if (!JIV_select_file(name, save_as_flags)) return false;
  const std::string before = file_path;
  file_path = static_cast<const std::string&>(name);
  // The new file keeps what the old one held beyond the record, as a Save would.
  kept_entries_source = without_file ? std::string() : before;
  const bool written = commit();
  kept_entries_source.clear();
  if (!written) {
    file_path = before;
    return false;
  }
  if (path_changed) path_changed();
  return true;
}

bool VV_file_document::take_in_typing()
{
  Data_record_dialog* form = dialog();
  return !form || form->judge_focused();
}

bool VV_file_document::can_close()
{
  // What is still being typed in a field counts as a change before the question is asked;
  // a value the field refuses keeps the window open with its message.
  if (!take_in_typing()) return false;
  if (!is_dirty()) return true;
  platform::ui::Question question("File modified", "Save changes to " + shown_name(file_path) + "?",
                                  platform::ui::Buttons::yes_no_cancel, platform::ui::Icon::question,
                                  platform::ui::Answer::yes);
  switch (platform::ui::prompter().ask(question)) {
    case platform::ui::Answer::yes:
      return save();
    case platform::ui::Answer::no:
      return true;
    default:
      return false;
  }
}

bool VV_file_document::record_text(std::string& text, std::string& problem)
{
  WREN::VV_file file(file_path);
  const bool composed = file.compose(get_data_record(), file_text, text);
  problem = file.error();
  return composed;
}

std::optional<std::vector<std::string>> VV_file_document::printable_lines()
{
  // As a save would: a value still being typed goes into the record first, and a value the
  // file cannot take stops the print (its control has said why and has the focus).
  if (Data_record_dialog* form = dialog(); form && !form->judge_for_save()) return std::nullopt;
  std::string text, problem;
  if (!record_text(text, problem)) {
    platform::ui::prompter().report_error(
        "File not printed", problem.empty() ? shown_name(file_path) + ": cannot be printed" : problem);
    return std::nullopt;
  }
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    lines.push_back(std::move(line));
  }
  return lines;
}

wxWindow* VV_file_document::create_view(wxWindow* parent)
{
  if (view) return view.get();
  auto* window = new Record_view(parent);
  view = window;
  window->form.reset(make_dialog(window));
  Data_record_dialog& form = *window->form;
  form.on_save_as = [this] { save_as(); };
  form.on_closed = [this](int) {
    if (close_requested) close_requested();
  };
  view_created();
  form.SetupWindow();
  window->SetClientSize(form.form_window().GetSize());
  window->SetMinClientSize(form.form_window().GetSize());
  return window;
}

}  // namespace JIV
