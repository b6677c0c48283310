/*
 * Builds the application's main window and routes its commands. Menu picks, tool buttons,
 * accelerators and run_command reach on_command as the same kind of event; it offers the command
 * to the active document's window, then to the frame's own handlers, then to those registered with
 * set_command. command_enabled asks in that same order, and refresh_commands carries its answers
 * to the menu and tool bars. Documents are tabs run by the host, which reports their paths to the
 * recent files. Printing and preview both draw on lines_to_print and share the paper settings.
 */
#include "agrotope/windows/frame/main_frame.h"

#include <wx/aui/auibook.h>
#include <wx/choicdlg.h>
#include <wx/menu.h>
#include <wx/panel.h>
#include <wx/printdlg.h>
#include <wx/settings.h>
#include <wx/sizer.h>
#include <wx/toolbar.h>

#include <algorithm>
#include <utility>

#include "agrotope/cpp/options.h"
#include "agrotope/cpp/suite_paths.h"
#include "agrotope/windows/frame/commands.h"
#include "agrotope/windows/frame/options_about.h"
#include "agrotope/windows/frame/pictures.h"
#include "agrotope/windows/frame/print_view.h"
#include "agrotope/windows/wizard/watershed_wizard.h"
#include "platform/gui/modal.h"
#include "platform/gui/text.h"
#include "platform/ui/prompter.h"
#include "platform/ui/ui.h"
#include "wren/jiv/window.h"

namespace agdesk {

namespace {

// Keeps the printing count raised for one print job or preview, whatever way it ends.
class Printing_now {
 public:
  explicit Printing_now(int& count) : count(count) { ++count; }
  ~Printing_now() { --count; }
  // A copy would lower the count a second time for a single raise.
  Printing_now(const Printing_now&) = delete;
  Printing_now& operator=(const Printing_now&) = delete;

 private:
  // The caller's own counter, which must outlive this object.
  int& count;
};

// The part before the last '/', without the slash: "a/b/c.txt" gives "a/b", and a bare "c.txt"
// gives an empty string.
std::string folder_of(const std::string& path)
{
  const auto slash = path.find_last_of('/');
  return slash == std::string::npos ? std::string() : path.substr(0, slash);
}

}  // namespace

// Centres the first window in the work area and cuts it down to that area where the screen is
// smaller. If first_frame_size were 1000 by 700, a 1920 by 1040 area starting at 0,0 would place
// it at 460,170.
wxRect first_frame_rect()
{
  const wxRect work = wxGetClientDisplayRect();
  const wxSize size(std::min(work.width, first_frame_size.x), std::min(work.height, first_frame_size.y));
  return wxRect(work.x + (work.width - size.x) / 2, work.y + (work.height - size.y) / 2, size.x, size.y);
}

Main_frame::Main_frame(Document_templates& templates, agApp& app, std::string recent_ini)
    : wxFrame(nullptr, wxID_ANY, application_name, first_frame_rect().GetPosition(),
              first_frame_rect().GetSize()),
      templates(templates),
      app(app),
      recent(4, "agdesk", std::move(recent_ini))
{
  SetIcon(frame_icon());
  auto* root = new wxPanel(this);
  auto* column = new wxBoxSizer(wxVERTICAL);
  build_tool_bars(root, column);
  tabs = new wxAuiNotebook(root, wxID_ANY, wxDefaultPosition, wxDefaultSize,
                           wxAUI_NB_TOP | wxAUI_NB_TAB_MOVE | wxAUI_NB_SCROLL_BUTTONS |
                               wxAUI_NB_CLOSE_ON_ACTIVE_TAB | wxAUI_NB_WINDOWLIST_BUTTON);
  tabs->SetBackgroundColour(wxSystemSettings::GetColour(wxSYS_COLOUR_APPWORKSPACE));
  column->Add(tabs, 1, wxEXPAND);
  root->SetSizer(column);
  platform::gui::create_status_bar_with_indicators(*this);

  // The host binds to the notebook's events as it is constructed, so the notebook must exist by
  // now.
  host = std::make_unique<Document_host>(*tabs);
  host->plug_into(templates);
  // The host calls this for a file opened and for a new name taken by Save As, with non-empty
  // paths only, so an untitled document enters the recent files once it has a name.
  host->file_opened = [this](const std::string& path) { recent.add(path); };

  const auto has_child = [this] { return host->child_count() > 0; };
  // Each entry pairs the action with a test for being enabled. An empty test means the command is
  // enabled unless the active view says otherwise; has_child is asked afresh at each query.
  own[cmd::file_new] = {[this] { new_file(); }, {}};
  own[cmd::file_open] = {[this] { open_file(); }, {}};
  own[cmd::file_close] = {[this] {
                            // With no tab open the index is -1, which the cast would turn into a
                            // huge position.
                            if (host->active_index() >= 0)
                              host->close_child(static_cast<std::size_t>(host->active_index()));
                          },
                          has_child};
  own[cmd::file_save] = {[this] {
                           if (auto* d = host->active()) d->save();
                         },
                         has_child};
  own[cmd::file_save_as] = {[this] {
                              if (auto* d = host->active()) d->save_as();
                            },
                            has_child};
  own[cmd::print] = {[this] { print_active(); }, has_child};
  own[cmd::print_preview] = {[this] { preview_active(); }, has_child};
  own[cmd::print_setup] = {[this] { print_setup(); }, has_child};
  // Close() raises the close event, so Exit goes through on_close and its questions just as the
  // title bar's button does.
  own[cmd::exit] = {[this] { Close(); }, {}};
  own[cmd::close_all] = {[this] { close_all(); }, has_child};
  own[cmd::options] = {[this] { show_options(); }, {}};
  own[cmd::about] = {[this] { show_about(); }, {}};
  connect_app_commands();

  build_menu();
  std::vector<wxAcceleratorEntry> keys;
  for (const Accelerator& a : main_accelerators()) keys.emplace_back(a.flags, a.key, a.id);
  SetAcceleratorTable(wxAcceleratorTable(static_cast<int>(keys.size()), keys.data()));

  recent.load();

  // The constructor's parameter hides the member of the same name and is not captured, hence
  // this->app.
  auto take = [this](const std::vector<std::string>& files) { this->app.AddFiles(files); };
  dropped = new platform::gui::File_drop(take);
  root->SetDropTarget(dropped);
  // A window owns the drop target it is given and deletes it, so the panel and the notebook cannot
  // share one object.
  tabs->SetDropTarget(new platform::gui::File_drop(take));

  // Bound without an id, so it receives menu items, tool buttons and accelerators alike, the
  // recent files' entries included.
  Bind(wxEVT_MENU, &Main_frame::on_command, this);
  Bind(wxEVT_CLOSE_WINDOW, &Main_frame::on_close, this);
  platform::gui::keep_commands_refreshed(*this, [this] { refresh_commands(); });

  // The first size goes to the inside of the window (menu, tool bars, tabs and status bar),
  // and the window manager adds its title bar around it, keeping it on the screen. Given as
  // the whole window's size, the toolkit would first show the window 2 pixels wide and 1 high
  // while it waits to learn the window manager's title bar and borders, and then at its
  // smallest, before its size: the menu bar, the tool bars and their buttons laid out in
  // those are given less room than their minimum.
  SetClientSize(GetClientSize());
}

Main_frame::~Main_frame()
{
  // The host's destructor still closes its children through the notebook, so it has to run before
  // the base class destroys the frame's child windows.
  host.reset();
}

void Main_frame::connect_app_commands()
{
  // The Run, Parameter files and Help menus' commands are the application's; they are
  // handlers from outside like any other, so that a caller may still replace them.
  const std::pair<int, void (*)(agApp&)> commands[] = {
      {cmd::run_simulation, [](agApp& a) { a.CmRunSimulation(); }},
      {cmd::rerun_simulation, [](agApp& a) { a.CmRerunSimulation(); }},
      {cmd::open_output_folder, [](agApp& a) { a.CmOutputFolder(); }},
      {cmd::define_report_format, [](agApp& a) { a.CmOpenReportFormat(); }},
      {cmd::nimbrel, [](agApp& a) { a.CmWeatherGenerator(); }},
      {cmd::arcag_cooperator, [](agApp& a) { a.CmOpenArcAG(); }},
      {cmd::open_simulation, [](agApp& a) { a.CmOpenSimulation(); }},
      {cmd::open_rotation, [](agApp& a) { a.CmOpenRotation(); }},
      {cmd::open_fixed_management, [](agApp& a) { a.CmOpenSpecificManagement(); }},
      {cmd::open_relative_management, [](agApp& a) { a.CmOpenCropManagement(); }},
      {cmd::open_soil, [](agApp& a) { a.CmOpenSoil(); }},
      {cmd::open_crop, [](agApp& a) { a.CmOpenCrop(); }},
      {cmd::open_location, [](agApp& a) { a.CmOpenLocation(); }},
      {cmd::open_batch, [](agApp& a) { a.CmOpenBatch(); }},
      {cmd::sample_tutorial, [](agApp& a) { a.CmSampleTutorial(); }},
      {cmd::agrotope_manual, [](agApp& a) { a.Cm_agrotope_manual(); }},
      {cmd::nimbrel_manual, [](agApp& a) { a.Cm_nimbrel_manual(); }},
      {cmd::arcag_manual, [](agApp& a) { a.Cm_arcag_manual(); }},
      {cmd::watershed_manual, [](agApp& a) { a.Cm_watershed_manual(); }},
  };
  // The function pointer is copied into the handler because the table is local to this function.
  // These commands land in the outside handlers, where a later set_command for the same id
  // replaces them.
  for (const auto& [id, run] : commands) set_command(id, [this, run = run] { run(app); });
  set_command(cmd::watershed_wizard, [this] { start_watershed_wizard(this, app); });
}

// The table is flat: an item with a popup title closes the menu being filled and starts the next.
// The first item must therefore have a title, or there is no menu to append to.
void Main_frame::build_menu()
{
  auto* bar = new wxMenuBar;
  wxMenu* menu = nullptr;
  wxString title;
  // Works on menu and title by reference, so it must run before either is overwritten. With popups
  // A and B, reaching B appends A, and the call after the loop appends B.
  auto finish = [&] {
    if (menu) bar->Append(menu, title);
  };
  for (const Menu_item& item : main_menu()) {
    if (item.popup) {
      finish();
      menu = new wxMenu;
      title = wxString::FromUTF8(item.popup);
    }
    if (item.id == 0) {
      menu->AppendSeparator();
      continue;
    }
    // recent_menu comes into being only here, which is why recent.attach waits until the loop has
    // passed the Exit item.
    if (item.id == cmd::exit) {
      // The recent files stand in their own popup, above Exit.
      recent_menu = new wxMenu;
      menu->AppendSubMenu(recent_menu, "Recent &Files");
      menu->AppendSeparator();
    }
    menu->Append(toolkit_id(item.id), wxString::FromUTF8(item.text), wxString::FromUTF8(item.hint));
  }
  finish();
  SetMenuBar(bar);
  recent.attach(recent_menu);
}

void Main_frame::build_tool_bars(wxWindow* parent, wxSizer* column)
{
  const std::span<const int> lists[2] = {first_tool_bar(), second_tool_bar()};
  for (int b = 0; b < 2; ++b) {
    bars[b] = new wxToolBar(parent, wxID_ANY, wxDefaultPosition, wxDefaultSize,
                            wxTB_HORIZONTAL | wxTB_FLAT | wxTB_NODIVIDER);
    bars[b]->SetToolBitmapSize(wxSize(24, 24));
    for (int id : lists[b]) {
      if (id == 0) {
        bars[b]->AddSeparator();
        continue;
      }
      const char* hint = command_hint(id);
      wxString text;
      // The button borrows the menu item's text, without the shortcut after the tab and without
      // the mnemonic mark: "&Open\tCtrl+O" becomes "Open".
      for (const Menu_item& item : main_menu())
        if (item.id == id) text = wxString::FromUTF8(item.text).BeforeFirst('\t');
      text.Replace("&", "");
      // Covers buttons whose command has no menu text. Anything but find is labelled "Find next",
      // so another such button would need its own case here.
      if (text.empty()) text = id == cmd::find ? "Find" : "Find next";
      bars[b]->AddTool(id, text, command_picture(id, 24), text, wxITEM_NORMAL);
      bars[b]->SetToolLongHelp(id, wxString::FromUTF8(hint));
    }
    // The toolkit lays out the buttons only at Realize, so it follows the last AddTool.
    bars[b]->Realize();
    column->Add(bars[b], 0, wxEXPAND);
  }
}

// Registers or replaces a handler for any id; an empty one removes it. It does not override an id
// the frame has in its own table, since on_command looks there first.
void Main_frame::set_command(int id, std::function<void()> handler)
{
  if (handler)
    outside[id] = std::move(handler);
  else
    outside.erase(id);
}

// The first source with an opinion decides: the active view, then the frame's own test, then
// whether an outside handler is registered. A command nobody claims is disabled.
bool Main_frame::command_enabled(int id)
{
  if (id >= wxID_FILE1 && id <= wxID_FILE9) return true;
  if (wxWindow* view = host->active_view()) {
    wxUpdateUIEvent asked(id);
    asked.SetEventObject(this);
    // The view's answer counts only if its handler actually called Enable on the event; otherwise
    // the question passes on. Processing it locally keeps it from climbing to the parent windows.
    if (view->GetEventHandler()->ProcessEventLocally(asked) && asked.GetSetEnabled())
      return asked.GetEnabled();
  }
  if (auto it = own.find(id); it != own.end()) return !it->second.enabled || it->second.enabled();
  return outside.count(id) > 0;
}

void Main_frame::refresh_commands()
{
  wxMenuBar* bar = GetMenuBar();
  for (const Menu_item& item : main_menu()) {
    if (item.id == 0) continue;
    const bool enabled = command_enabled(item.id);
    // Menu items are found by their toolkit id, whereas the tools below carry the plain command
    // id.
    const int menu_id = toolkit_id(item.id);
    if (bar && bar->FindItem(menu_id) && bar->IsEnabled(menu_id) != enabled) bar->Enable(menu_id, enabled);
  }
  for (wxToolBar* tools : bars) {
    if (!tools) continue;
    for (std::size_t i = 0; i < tools->GetToolsCount(); ++i) {
      const wxToolBarToolBase* tool = tools->GetToolByPos(static_cast<int>(i));
      if (!tool || tool->IsSeparator()) continue;
      const bool enabled = command_enabled(tool->GetId());
      if (tool->IsEnabled() != enabled) tools->EnableTool(tool->GetId(), enabled);
    }
  }
}

// Sends the command as a menu event, so a call from code meets the same enabled test and the same
// order of handlers as a user's pick. It returns after the handler has run.
void Main_frame::run_command(int id)
{
  wxCommandEvent pick(wxEVT_MENU, toolkit_id(id));
  pick.SetEventObject(this);
  ProcessWindowEvent(pick);
}

void Main_frame::on_command(wxCommandEvent& event)
{
  const int id = command_of(event.GetId());
  if (id >= wxID_FILE1 && id <= wxID_FILE9) {
    const std::size_t index = static_cast<std::size_t>(id - wxID_FILE1);
    // wxID_FILE1 stands for entry 0. A position past the end of the list is dropped.
    if (index < recent.count()) app.CmFileSelected(recent.entry(index));
    return;
  }
  // Events of other windows' own menus go their way.
  if (!is_frame_command(id) && !outside.count(id)) {
    event.Skip();
    return;
  }
  // An accelerator of a command shown disabled does nothing.
  if (!command_enabled(id)) return;
  if (wxWindow* view = host->active_view()) {
    // The view gets a copy carrying the command id, because the original may still hold the
    // toolkit id. If the view handles it, the frame's own handlers do not run.
    wxCommandEvent handed(event);
    handed.SetId(id);
    if (view->GetEventHandler()->ProcessEventLocally(handed)) return;
  }
  if (auto it = own.find(id); it != own.end()) {
    it->second.run();
    return;
  }
  if (auto it = outside.find(id); it != outside.end()) {
    const std::function<void()> handler = it->second;  // the handler may replace itself
    handler();
    return;
  }
  // Reached when the active view reported the command enabled but did not handle it, and no other
  // handler exists.
  event.Skip();
}

void Main_frame::on_close(wxCloseEvent& event)
{
  // Every child is asked before any goes: a Cancel leaves the frame as it was.
  if (!host->all_may_close() && event.CanVeto()) {
    event.Veto();
    return;
  }
  // The questions have been asked, so the children go without a second round. When the close
  // cannot be vetoed, this point is reached even after a refusal.
  host->discard_all();
  recent.save();
  // Destroy deletes the frame later, once pending events are done, so this handler can still
  // return normally.
  Destroy();
}

// Unlike on_close, this closes children as they agree: those closed before a refusal stay closed.
bool Main_frame::close_all()
{
  return host->close_all();
}

void Main_frame::show_about()
{
  agAboutDlg about(this);
  const platform::gui::Above_owner above(*this, *about.dialog_window());
  about.execute();
}

void Main_frame::show_options()
{
  OptionDialog options(global_options, this);
  options.execute();
}

void Main_frame::open_file()
{
  platform::ui::File_request request(platform::ui::File_mode::open_one, "Open",
                                     templates.folder(Document_kind::all_files), "",
                                     Document_templates::requester_filters());
  request.must_exist = true;
  const platform::ui::File_choice choice = platform::ui::prompter().choose_files(request);
  if (!choice.chosen()) return;
  const std::string path = choice.path();
  // The folder is remembered for the kind the path matches, although the request started in the
  // all-files folder. Without a match no folder changes, and the file is still opened.
  if (const std::optional<Document_kind> kind = templates.match(path))
    templates.set_folder(*kind, folder_of(path));
  templates.open(path);
}

void Main_frame::new_file()
{
  wxArrayString kinds;
  // The choices stand in table order with no row left out, because the selected position is used
  // below as the row's index.
  for (const Document_template& row : document_template_table()) kinds.Add(row.description);
  wxSingleChoiceDialog choose(this, "Kind of the new document", "New", kinds);
  if (platform::gui::run_modal(choose) != wxID_OK) return;
  const int chosen = choose.GetSelection();
  if (chosen < 0 || static_cast<std::size_t>(chosen) >= document_template_count) return;
  const Document_kind kind = document_template_table()[static_cast<std::size_t>(chosen)].kind;
  // An empty path makes a new document, titled Untitled by the host and not reported to the recent
  // files.
  host->open(kind, "", Document_host::factory_of(kind));
}

// Never empty, as it heads messages and print jobs: "Document" stands in when there is no tab or
// no title. The result is cut to 260 bytes.
std::string Main_frame::active_title() const
{
  const int index = host->active_index();
  std::string title = index < 0 ? std::string() : host->child_title(static_cast<std::size_t>(index));
  if (title.empty()) title = "Document";
  return title.substr(0, 260);
}

// Gives the active document's lines, or nothing when there is no document, when it declines, or
// when each line holds only spaces and tabs. An empty list counts as blank too, since all_of is
// true for it.
std::optional<std::vector<std::string>> Main_frame::lines_to_print()
{
  platform::gui::Hosted_document* document = host->active();
  if (!document) return std::nullopt;
  std::optional<std::vector<std::string>> lines = document->printable_lines();
  if (!lines) return std::nullopt;  // the document said why
  // No page is left blank without a word.
  const bool blank = std::all_of(lines->begin(), lines->end(), [](const std::string& line) {
    return line.find_first_not_of(" \t") == std::string::npos;
  });
  if (blank) {
    platform::ui::prompter().inform("Print", active_title() + ": there is nothing to print");
    return std::nullopt;
  }
  return lines;
}

void Main_frame::print_active()
{
  std::optional<std::vector<std::string>> lines = lines_to_print();
  if (!lines) return;
  // Raised only once there is something to print, and lowered on leaving the function, whether the
  // job succeeds, fails or is cancelled.
  const Printing_now now(print_jobs);
  Lines_printout printout(std::move(*lines), platform::gui::to_wx(active_title()));
  wxPrintDialogData dialog_data(paper);
  wxPrinter printer(&dialog_data);
  // Print also returns false when the user cancels its dialog, so the last error is consulted and
  // only a real failure is reported. The paper settings are kept for the next job only after
  // success.
  if (printer.Print(this, &printout, true))
    paper = printer.GetPrintDialogData().GetPrintData();
  else if (wxPrinter::GetLastError() == wxPRINTER_ERROR)
    platform::ui::prompter().report_error("Print", active_title() + ": the document could not be printed");
}

void Main_frame::print_setup()
{
  wxPageSetupDialogData data(paper);
  wxPageSetupDialog setup(this, &data);
  if (setup.ShowModal() == wxID_OK) paper = setup.GetPageSetupDialogData().GetPrintData();
}

void Main_frame::preview_active()
{
  std::optional<std::vector<std::string>> lines = lines_to_print();
  if (!lines) return;
  const Printing_now now(print_jobs);
  // Printing from the preview calls print_active, which fetches the document's lines anew and
  // raises the count again: from 0 to 1 for the preview, 2 during the job, then back to 1.
  Print_preview_window preview(this, GetTitle() + " (Preview)", std::move(*lines), paper,
                               [this] { print_active(); });
  preview.SetIcon(frame_icon());
  // The preview takes the main window's place while it runs; then the main window shows
  // again as it was. A window shown for the first time takes the size it is given for its
  // inside and adds its title bar: the preview is given the frame's inside (less menu and
  // status bar), and no size is taken back from it, or the frame would grow by the title
  // bar with each preview.
  const wxRect place = GetRect();
  // Leaves just the title bar and borders. A frame of 1008 by 758 with an inside of 1000 by 680
  // differs by 8 by 78; less a 26 high menu and a 22 high status bar that is 8 by 30, so the
  // preview's inside becomes 1000 by 728.
  wxSize title_and_borders = GetSize() - GetClientSize();
  if (GetMenuBar()) title_and_borders.y -= GetMenuBar()->GetSize().y;
  if (GetStatusBar()) title_and_borders.y -= GetStatusBar()->GetSize().y;
  preview.Move(place.GetPosition());
  preview.SetClientSize(place.GetSize() - title_and_borders);
  // A frame that was already hidden must not appear when the preview ends.
  const bool shown = IsShown();
  if (shown) Hide();
  platform::gui::run_modal(preview);
  if (shown) Show();
}

void install_help_folders()
{
  // Emptied first so that a repeated call does not list the folders twice. Without suite paths the
  // list stays empty.
  JIV_help_paths.reset();
  if (!ag_suite_paths) return;
  for (const std::string& folder : agdesk_help_folders(*ag_suite_paths))
    JIV_help_paths.append(folder, JIV_help_htm);
}

// The command line is processed last, when the frame has plugged its host into the templates and
// files can open as tabs. The frame destroys itself in on_close, so the caller must not delete the
// returned pointer.
Main_frame* open_main_window(Document_templates& templates, agApp& app,
                             const Agdesk_command_line& command_line, const std::string& recent_ini)
{
  install_help_folders();
  auto* frame = new Main_frame(templates, app, recent_ini);
  frame->Show();
  if (initial_splash_screen) frame->show_about();
  app.ProcessCmdLine(command_line);
  return frame;
}

}  // namespace agdesk
