/*
 * Runs the file requester on a name and carries a form through saving, renaming and closing its
 * file. The requester functions work on a copy of the name and write it back only after a choice,
 * so a cancel leaves the caller's name alone. In the dialog, commands pass through the field check
 * to file_save or file_save_as, both of which write through save_and_report and clear the modified
 * mark only on success. check_save joins this path to closing: its false answer keeps the form
 * open.
 */
#include "wren/jiv/file_dialog.h"

#include "platform/gui/form_panel.h"
#include "platform/os/path_map.h"
#include "platform/ui/prompter.h"
#include "platform/ui/ui.h"

namespace {

// The folder a requester starts in: the name's folder as this system finds it; empty (the
// working folder) for a bare name.
std::string start_folder(const WREN::File_name& name)
{
  const std::string dir = name.get_path(true);
  if (dir.empty()) return {};
  return platform::resolve_path(platform::to_native_path(dir));
}

// The dot must come after the last separator and not directly behind it. "out/run.txt" has one (7
// > 4); "a.b/run" has none, its dot being in the folder, nor has "out/.cfg" (4 > 4 fails). A
// trailing dot counts, so "out/run." gets nothing appended. Without a separator, a dot anywhere
// counts.
bool has_extension(const std::string& path)
{
  const size_t slash = path.find_last_of("/\\");
  const size_t dot = path.rfind('.');
  return dot != std::string::npos && (slash == std::string::npos || dot > slash + 1);
}

}  // namespace

bool JIV_select_file(WREN::File_name& file_name, unsigned long option_flags, const char* optional_prompt,
                     wxWindow* /*parent*/, bool remove_path)
{
  using platform::ui::File_mode;
  platform::ui::File_request request;
  // One flag decides both the kind of requester and must_exist, so an open requester is always one
  // that insists on an existing file.
  request.mode = (option_flags & JIV::OFN_FILEMUSTEXIST) ? File_mode::open_one : File_mode::save_as;
  request.must_exist = (option_flags & JIV::OFN_FILEMUSTEXIST) != 0;
  request.confirm_overwrite = (option_flags & JIV::OFN_OVERWRITEPROMPT) != 0;
  request.title = optional_prompt ? optional_prompt : "";
  request.start_folder = start_folder(file_name);
  request.default_name = file_name;
  request.filters = file_name.get_file_type_pattern_for_Windows();

  const platform::ui::File_choice choice = platform::ui::prompter().choose_files(request);
  if (!choice.chosen()) return false;
  std::string path = choice.path();
  const std::string extension = file_name.get_preferred_extension();
  if (!has_extension(path) && !extension.empty() && extension != "*") path += "." + extension;

  // From here on a copy is changed; file_name gets its new text in one step at the end.
  WREN::File_name chosen(file_name);
  chosen.set(path);
  // The folder change must precede remove_path, which compares with the working folder of that
  // moment. Choosing /data/a.txt without OFN_NOCHANGEDIR makes /data the working folder, and the
  // name then shrinks to a.txt.
  if (!(option_flags & JIV::OFN_NOCHANGEDIR)) chosen.get_path(true).set_as_current_working_directory();
  if (remove_path) chosen.remove_current_path();
  file_name.set(static_cast<const std::string&>(chosen));
  return true;
}

bool JIV_select_file_in(const std::string& names_folder, WREN::File_name& file_name,
                        unsigned long option_flags, const char* optional_prompt, wxWindow* parent,
                        bool remove_path)
{
  if (names_folder.empty())
    return JIV_select_file(file_name, option_flags, optional_prompt, parent, remove_path);
  WREN::File_name chosen(file_name);
  // An empty name stays empty, as qualifying it would turn it into a folder; the requester then
  // starts in the working folder.
  if (!chosen.empty()) chosen.qualify_in(names_folder);
  // The inner call must not shorten the path: it would compare with the working folder, and a bare
  // name from there would later be looked up in names_folder.
  if (!JIV_select_file(chosen, option_flags, optional_prompt, parent, false)) return false;
  if (remove_path) {
    WREN::Directory_name base(names_folder);
    // The base is made a full path so that it can match the full path from the requester. With
    // /data/crops as the folder, /data/crops/wheat.txt becomes wheat.txt.
    base.qualify();
    chosen.remove_path(WREN::Directory_name(static_cast<const std::string&>(base) + "/"));
  }
  file_name.set(static_cast<const std::string&>(chosen));
  return true;
}

JIV_file_dialog::JIV_file_dialog(const WREN::File_name& filename, wxWindow* parent, const JIV_layout& layout,
                                 const platform::gui::Dialog_templates& module, JIV_hosting hosting)
    : JIV_form_dialog(parent, layout, module, hosting), filename(filename)
{
  platform::gui::Form_panel& panel = form_window();
  for (int id : {JIV::cm_file_save, JIV::cm_file_save_as, JIV::cm_file_close}) {
    panel.Bind(wxEVT_BUTTON, &JIV_file_dialog::command, this, id);
    panel.Bind(wxEVT_MENU, &JIV_file_dialog::command, this, id);
    // The three commands stay enabled whether or not the form is modified.
    panel.Bind(
        wxEVT_UPDATE_UI, [](wxUpdateUIEvent& event) { event.Enable(true); }, id);
  }
}

// Save and Save As stop when the focused field's value is refused, so nothing is written with a
// bad entry.
void JIV_file_dialog::command(wxCommandEvent& event)
{
  switch (event.GetId()) {
    case JIV::cm_file_save:
      if (judge_focused()) file_save();
      return;
    case JIV::cm_file_save_as:
      if (judge_focused()) file_save_as();
      return;
    case JIV::cm_file_close:
      file_close();
      return;
  }
  event.Skip();
}

void JIV_file_dialog::SetupWindow()
{
  // A repeated call must not set the form up twice. The title is composed after the base set-up,
  // so that it is the one left standing.
  if (is_set_up()) return;
  JIV_form_dialog::SetupWindow();
  compose_title();
}

std::string JIV_file_title(const WREN::File_name& kind, const std::string& shown)
{
  const std::string label = kind.get_filter_label();
  return (label.empty() ? std::string("*") : label) + ":" + shown;
}

void JIV_file_dialog::compose_title()
{
  SetTitle(JIV_file_title(filename, filename).c_str());
}

void JIV_file_dialog::SetTitle(const char* new_title)
{
  set_caption(new_title);
  // The text lives in a local of the caller; the dialog keeps its own copy of the title.
  prefered_caption_str = nullptr;
}

bool JIV_file_dialog::save_and_report()
{
  // Cleared before each attempt; otherwise the reason of an earlier failure would be reported for
  // this one.
  save_error.clear();
  if (save()) return true;
  std::string text = "The file could not be saved:\n" + static_cast<const std::string&>(filename);
  if (!save_error.empty()) text += "\n" + save_error;
  platform::ui::prompter().report_error("File not saved", text);
  return false;
}

bool JIV_file_dialog::check_save()
{
  if (!get_modified()) return true;
  platform::ui::Question question("File modified", "Save file", platform::ui::Buttons::yes_no,
                                  platform::ui::Icon::question, platform::ui::Answer::yes);
  // Any answer but Yes lets the caller go on. The form is then still marked modified, though its
  // changes are about to be dropped.
  if (platform::ui::prompter().ask(question) != platform::ui::Answer::yes) return true;
  return filename.exists() ? file_save() : file_save_as();
}

bool JIV_file_dialog::CanClose()
{
  return check_save();
}

// Trailing blanks are cut before the disk is asked, so "run.txt  " finds run.txt, and a name of
// blanks only goes to Save As. The shortened name stays even when the save fails, which is why the
// title is composed in both cases.
bool JIV_file_dialog::file_save()
{
  std::string text = filename;
  while (!text.empty() && text.back() == ' ') text.pop_back();
  filename.set(text);
  if (text.empty() || !filename.exists()) return file_save_as();
  const bool saved = save_and_report();
  compose_title();
  if (saved) set_modified(false);
  return saved;
}

bool JIV_file_dialog::file_save_as()
{
  // save() writes to whatever filename holds, so the new name must be in place before the save and
  // the old one kept to return to.
  const std::string before = filename;
  if (!JIV_select_file(filename, JIV::save_as_flags, nullptr, nullptr, false)) return false;
  const bool saved = save_and_report();
  if (!saved) filename.set(before);
  compose_title();
  if (saved) set_modified(false);
  return saved;
}

void JIV_file_dialog::file_close()
{
  // A successful save has cleared the modified mark by now, so CloseWindow then finds nothing left
  // to ask about.
  if (!check_save()) return;
  CloseWindow(2);
}
