/*
 * Runs the editor's window around a single open project. Menu picks, dropped files, recent files
 * and the command line end in new_project or open_project, which swap the document through
 * close_project and show_project. show_project wires the new document's callbacks to the frame, so
 * a rename, an OK or Cancel and the start and end of a run are reported back here. The project
 * dialog's run state decides which commands work. Destroying a document at the request of its own
 * dialog is put off with CallAfter, until the dialog's handler has returned.
 */
#include "watershed/source/editor/main_frame.h"

#include <wx/menu.h>

#include <utility>

#include "platform/gui/form_panel.h"
#include "platform/gui/text.h"
#include "platform/os/path_map.h"
#include "platform/ui/prompter.h"
#include "platform/ui/ui.h"
#include "watershed/source/editor/about_box.h"
#include "watershed/source/watershed.h"
#include "wren/file_sys/file_name.h"
#include "wren/jiv/file_dialog.h"

namespace basin_designer {

namespace {

// Opening may ask the open project's close question: not inside the drop.
class Drop_files : public platform::gui::File_drop {
 public:
  explicit Drop_files(Main_frame& frame)
      : File_drop([&frame](const std::vector<std::string>& files) {
          // The list is captured by value, because the deferred call runs after the drop's own
          // vector may be gone.
          frame.CallAfter([&frame, files] { frame.drop_files(files); });
        })
  {
  }
};

struct Menu_item {
  int id;
  const char* text;
  const char* hint;
};

constexpr Menu_item file_items[] = {
    {cmd::file_new, "&New", "Creates a new document"},
    {cmd::file_open, "&Open...", "Opens an existing document"},
    {cmd::file_save, "&Save", "Saves the active document"},
    {cmd::file_save_as, "Save &As...", "Saves the active document with a new name"},
};
constexpr Menu_item edit_items[] = {
    {cmd::undo, "&Undo\tAlt+Back", "Reverses the last operation"},
    {0, nullptr, nullptr},
    {cmd::cut, "Cu&t\tShift+Del", "Cuts the selection and puts it on the Clipboard"},
    {cmd::copy, "&Copy\tCtrl+Ins", "Copies the selection and puts it on the Clipboard"},
    {cmd::paste, "&Paste\tShift+Ins", "Inserts the Clipboard contents at the insertion point"},
    {0, nullptr, nullptr},
    {cmd::clear_all, "Clear &All\tCtrl+Del", "Clears the active document"},
    {cmd::delete_selection, "&Delete\tDel", "Deletes the selection"},
};
constexpr Menu_item search_items[] = {
    {cmd::find, "&Find...", "Finds the specified text"},
    {cmd::replace, "&Replace...", "Finds the specified text and changes it"},
    {cmd::find_next, "&Next\tF3", "Finds the next match"},
};

// Commands nothing handles: the Edit and Search menus stay greyed.
bool is_unhandled(int id)
{
  for (const Menu_item& item : edit_items)
    if (item.id == id) return true;
  for (const Menu_item& item : search_items)
    if (item.id == id) return true;
  return false;
}

void append(wxMenu* menu, const Menu_item& item)
{
  if (!item.text)
    menu->AppendSeparator();
  else
    menu->Append(item.id, wxString::FromUTF8(item.text), wxString::FromUTF8(item.hint));
}

// Gives the folder part of a path and never an empty string: "options.ini" gives ".",
// "/options.ini" gives "/", and "/etc/ag/options.ini" gives "/etc/ag".
std::string folder_text(const std::string& path)
{
  const auto slash = path.find_last_of("/\\");
  return slash == std::string::npos ? std::string(".") : path.substr(0, slash == 0 ? 1 : slash);
}

}  // namespace

std::string recent_files_ini(const std::string& options_file)
{
  std::string folder = folder_text(options_file);
  // back() is valid because folder_text never returns an empty string. The root folder already
  // ends in a slash and gets no second one.
  if (folder.back() != '/') folder += '/';
  return folder + "basin_designer.ini";
}

Main_frame::Main_frame(std::string recent_ini, Watershed_run run)
    : wxFrame(nullptr, wxID_ANY, application_name),
      recent(recent_file_count, application_name, std::move(recent_ini)),
      run(std::move(run))
{
  platform::gui::create_status_bar_with_indicators(*this);
  // build_menu attaches the recent list to its submenu, so it comes before the list is loaded.
  build_menu();
  recent.load();
  // The window owns the drop target once it is set; `dropped` is a plain pointer for
  // drop_target().
  dropped = new Drop_files(*this);
  SetDropTarget(dropped);

  Bind(wxEVT_MENU, &Main_frame::on_menu, this);
  Bind(wxEVT_CLOSE_WINDOW, &Main_frame::on_close, this);
  platform::gui::keep_commands_refreshed(*this, [this] { refresh_commands(); });
}

Main_frame::~Main_frame()
{
  // The project goes here, while the frame and its members are still whole, because the document's
  // callbacks and its view refer to the frame.
  document.reset();
}

void Main_frame::build_menu()
{
  auto* bar = new wxMenuBar;
  auto* file = new wxMenu;
  for (const Menu_item& item : file_items) append(file, item);
  file->AppendSeparator();
  recent_menu = new wxMenu;
  file->AppendSubMenu(recent_menu, "Recent &Files");
  file->AppendSeparator();
  file->Append(cmd::exit, "E&xit\tAlt+F4", "Quits basin_designer and prompts to save the documents");
  bar->Append(file, "&File");
  auto* edit = new wxMenu;
  for (const Menu_item& item : edit_items) append(edit, item);
  bar->Append(edit, "&Edit");
  auto* search = new wxMenu;
  for (const Menu_item& item : search_items) append(search, item);
  bar->Append(search, "&Search");
  auto* help = new wxMenu;
  help->Append(cmd::about, "&About...", "About the basin_designer application");
  bar->Append(help, "&Help");
  SetMenuBar(bar);
  recent.attach(recent_menu);
}

bool Main_frame::command_enabled(int id) const
{
  basin_designer_DlgClient* dialog = project_dialog();
  // Without a project the dialog is null, which counts as not running: New and Open still work,
  // Save and Save As do not.
  const bool running = dialog && dialog->run_in_progress();
  if (is_unhandled(id)) return false;
  switch (id) {
    case cmd::file_new:
    case cmd::file_open:
    case cmd::exit:
      return !running;
    case cmd::file_save:
    case cmd::file_save_as:
      return dialog && !running;
    case cmd::about:
      return true;
  }
  // The recent files take four consecutive ids from wxID_FILE1, so wxID_FILE1 + 2 is the third
  // entry.
  if (id >= wxID_FILE1 && id < wxID_FILE1 + static_cast<int>(recent_file_count)) return !running;
  return false;
}

void Main_frame::refresh_commands()
{
  wxMenuBar* bar = GetMenuBar();
  if (!bar) return;
  for (const int id : {cmd::file_new, cmd::file_open, cmd::file_save, cmd::file_save_as, cmd::exit, cmd::undo,
                       cmd::cut, cmd::copy, cmd::paste, cmd::clear_all, cmd::delete_selection, cmd::find,
                       cmd::replace, cmd::find_next, cmd::about})
    if (bar->FindItem(id)) bar->Enable(id, command_enabled(id));
  for (std::size_t i = 0; i < recent.count(); ++i) {
    const int id = wxID_FILE1 + static_cast<int>(i);
    if (bar->FindItem(id)) bar->Enable(id, command_enabled(id));
  }
}

void Main_frame::on_menu(wxCommandEvent& event)
{
  run_command(event.GetId());
}

void Main_frame::run_command(int id)
{
  // Asked again here, since callers other than the menu can run a command, and the menu's greying
  // may lag behind the state.
  if (!command_enabled(id)) return;
  switch (id) {
    case cmd::file_new:
      new_project();
      return;
    case cmd::file_open:
      open_file();
      return;
    case cmd::file_save:
      if (document && document->save()) show_title();
      return;
    case cmd::file_save_as:
      // The title is not set here; it follows through the document's path_changed callback.
      if (document) document->save_as();
      return;
    case cmd::exit:
      Close();
      return;
    case cmd::about:
      show_about();
      return;
  }
  if (id >= wxID_FILE1 && id < wxID_FILE1 + static_cast<int>(recent_file_count))
    recent_file_selected(static_cast<std::size_t>(id - wxID_FILE1));
}

bool Main_frame::close_project(bool ask_first)
{
  if (!document) return true;
  basin_designer_DlgClient* dialog = project_dialog();
  // A run refuses the close even when `ask_first` is false, and it is checked before the question
  // is put. can_close may save the project, and a save that fails keeps it open.
  if ((dialog && dialog->run_in_progress()) || (ask_first && !document->can_close())) return false;
  document.reset();
  SetTitle(application_name);
  return true;
}

void Main_frame::new_project()
{
  if (!close_project()) return;
  auto opened = std::make_unique<Watershed_document>();
  (void)opened->open(std::string());
  show_project(std::move(opened));
}

bool Main_frame::open_project(const std::string& path, bool ask_first)
{
  // A file that is there but is no project, or cannot be read, is refused before the open
  // project goes, so that no later Save writes the defaults over it.
  auto opened = std::make_unique<Watershed_document>();
  if (!opened->open(path)) return false;
  if (!close_project(ask_first)) return false;
  show_project(std::move(opened));
  // The path is remembered once the project is on show, so a refused file does not enter the list.
  remember(path);
  return true;
}

void Main_frame::show_project(std::unique_ptr<Watershed_document> opened)
{
  // The former document is already gone: both callers run close_project first.
  document = std::move(opened);
  document->path_changed = [this] { show_title(); };
  // OK or Cancel asks the view to close: the project goes after its close check, the frame
  // stays.
  document->close_requested = [this] { CallAfter([this] { project_closed_by_dialog(); }); };
  wxWindow* view = document->create_view(this);
  // The dialog exists once create_view has made it, so its callbacks are set after that call,
  // while those of the document are set before it.
  basin_designer_DlgClient* dialog = document->project_dialog();
  // This is a copy, because the frame needs its run again for the next project.
  dialog->run_model = run;
  dialog->on_run_state = [this](bool) { refresh_commands(); };
  dialog->on_run_ended = [this](int status) { end_program(status); };
  dialog->host_window()->SetDropTarget(new Drop_files(*this));
  SetClientSize(view->GetSize());
  view->SetPosition(wxPoint(0, 0));
  view->Show();
  show_title();
  refresh_commands();
}

void Main_frame::show_title()
{
  if (!document) return;
  // The project file's type and its whole name, as every file dialog's title shows them.
  const WREN::File_name kind =
      AAG_filename(document->path().empty() ? std::string("noname.aag") : document->path());
  SetTitle(platform::gui::to_wx(JIV_file_title(kind, document->path())));
}

void Main_frame::project_closed_by_dialog()
{
  // The call was queued, so the project may have gone in the meantime. After a close no new
  // project is opened: the frame stays, empty, under the plain application name.
  if (!document) return;
  if (close_project(true)) refresh_commands();
}

void Main_frame::open_file()
{
  platform::ui::File_request request(platform::ui::File_mode::open_one, "Open", std::string(), std::string(),
                                     "ArcAG watershed files (*.aag)|*.aag");
  request.must_exist = true;
  const platform::ui::File_choice choice = platform::ui::prompter().choose_files(request);
  if (choice.chosen()) open_project(choice.path());
}

bool Main_frame::add_file(const std::string& name)
{
  if (!is_project_file_name(name)) return false;
  return open_project(name);
}

void Main_frame::process_command_line(const std::vector<Command_word>& words)
{
  for (const std::string& project : projects_to_open(words)) open_project(project, false);
}

void Main_frame::drop_files(const std::vector<std::string>& files)
{
  // A drop does not pass through run_command, so the run is checked here as well.
  if (project_dialog() && project_dialog()->run_in_progress()) return;
  if (!files.empty()) add_file(files.front());
}

bool Main_frame::recent_file_selected(std::size_t index)
{
  if (index >= recent.count()) return false;
  return add_file(recent.entry(index));
}

void Main_frame::show_about()
{
  Tbasin_designer_AboutDlg about(this);
  const platform::gui::Above_owner above(*this, *about.dialog_window());
  about.execute();
}

void Main_frame::remember(const std::string& path)
{
  if (path.empty()) return;
  recent.add(path);
  recent.save();
}

void Main_frame::on_close(wxCloseEvent& event)
{
  // After a run the program is already ending: the default handler closes the frame without a
  // question.
  if (end_status) {
    event.Skip();
    return;
  }
  if (project_dialog() && project_dialog()->run_in_progress() && event.CanVeto()) {
    event.Veto();
    return;
  }
  // A close that cannot be vetoed skips both the run check and the question and goes straight to
  // Destroy.
  if (event.CanVeto() && !close_project()) {
    event.Veto();
    return;
  }
  Destroy();
}

void Main_frame::end_program(int status)
{
  // Set first, so that a close event arriving before the deferred call finds the program ending
  // and asks nothing.
  end_status = status;
  if (on_program_end) on_program_end(status);
  // The dialog is still on the stack of its Simulate click: everything goes afterwards,
  // without the close question (the run saved the project before it started).
  CallAfter([this] {
    document.reset();
    Destroy();
  });
}

Main_frame* open_main_window(const std::vector<Command_word>& words, const std::string& recent_ini,
                             Watershed_run run)
{
  auto* frame = new Main_frame(recent_ini, std::move(run));
  // The empty project comes first; projects from the command line then replace it one by one, so
  // the last that opens stays.
  frame->new_project();
  frame->Show();
  frame->process_command_line(words);
  // The caller must not delete the frame: it destroys itself when it closes.
  return frame;
}

}  // namespace basin_designer
