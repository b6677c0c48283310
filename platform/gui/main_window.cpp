/*
 * Gives main windows their shared behaviour largely by binding extra handlers to frame and dialog
 * events, each of which skips the event so that other handlers still see it. Idle events drive
 * both the indicator fields and the command refresh, so work done there has to be cheap. The
 * recent-file list lives in a wxFileHistory and touches its INI file only in load and save.
 * Above_owner watches two windows and turns each of its triggers into the same deferred raise.
 */
#include "platform/gui/main_window.h"

#include <wx/dialog.h>
#include <wx/fileconf.h>
#include <wx/frame.h>
#include <wx/menu.h>
#include <wx/statusbr.h>
#include <wx/utils.h>
#include <wx/weakref.h>

#include <filesystem>
#include <system_error>
#include <utility>

#include "platform/gui/text.h"
#include "platform/ui/prompter.h"
#include "platform/ui/ui.h"

namespace platform::gui {

namespace {

// The Windows limit on a path the recent-file list hands over.
constexpr std::size_t longest_recent_entry = 260;

// The status bar of a main window: the hints, then the four indicators.
class Indicator_status_bar : public wxStatusBar {
 public:
  explicit Indicator_status_bar(wxFrame& frame) : wxStatusBar(&frame, wxID_ANY)
  {
    // The width of -1 gives the hints whatever space the fixed indicator fields leave.
    int widths[1 + key_indicator_count] = {-1};
    for (std::size_t i = 0; i < key_indicator_count; ++i)
      widths[1 + i] = GetTextExtent("CAPS").x + GetTextExtent("M").x * 2;
    SetFieldsCount(static_cast<int>(1 + key_indicator_count), widths);
    frame.Bind(wxEVT_IDLE, [this](wxIdleEvent& e) {
      show_keys();
      e.Skip();
    });
    // The hook sees Insert before the focused control does, and skipping the event lets that
    // control switch its own mode too. Shift+Insert and Ctrl+Insert do not count, since they
    // commonly paste and copy.
    frame.Bind(wxEVT_CHAR_HOOK, [this](wxKeyEvent& e) {
      if (e.GetKeyCode() == WXK_INSERT && e.GetModifiers() == wxMOD_NONE) {
        shown.overtype = !shown.overtype;
        show_keys();
      }
      e.Skip();
    });
    show_keys(true);
  }

  void show_keys(bool always = false)
  {
    // The copy carries overtype over, as only the lock states are read from the keyboard. After
    // the first Insert, shown.overtype is true and written.overtype still false, so the early
    // return is not taken and OVR goes into field 1 + 3 = 4.
    Key_indicators now = shown;
    now.caps_lock = wxGetKeyState(WXK_CAPITAL);
    now.num_lock = wxGetKeyState(WXK_NUMLOCK);
    now.scroll_lock = wxGetKeyState(WXK_SCROLL);
    if (!always && now.caps_lock == written.caps_lock && now.num_lock == written.num_lock &&
        now.scroll_lock == written.scroll_lock && now.overtype == written.overtype)
      return;
    const auto texts = key_indicator_texts(now);
    for (std::size_t i = 0; i < key_indicator_count; ++i)
      SetStatusText(to_wx(texts[i]), static_cast<int>(1 + i));
    shown = written = now;
  }

  Key_indicators shown;    // the overtype mode lives here
  Key_indicators written;  // what the fields say
};

}  // namespace

File_drop::File_drop(std::function<void(const std::vector<std::string>&)> take) : take(std::move(take)) {}

bool File_drop::OnDropFiles(wxCoord, wxCoord, const wxArrayString& names)
{
  std::vector<std::string> files;
  for (const wxString& name : names) files.push_back(from_wx(name));
  if (take) take(files);
  return true;
}

Recent_files::Recent_files(std::size_t count, std::string program, std::string ini)
    : program(std::move(program)), ini(std::move(ini)), history_(count)
{
}

void Recent_files::load()
{
  if (ini.empty()) return;
  wxFileConfig config(to_wx(program), "", to_wx(ini), "", wxCONFIG_USE_LOCAL_FILE);
  history_.Load(config);
}

void Recent_files::save()
{
  if (ini.empty()) return;
  // A folder that cannot be made shows as the list's own failure below.
  std::error_code unmade;
  std::filesystem::create_directories(std::filesystem::path(ini).parent_path(), unmade);
  wxFileConfig config(to_wx(program), "", to_wx(ini), "", wxCONFIG_USE_LOCAL_FILE);
  history_.Save(config);
  // Flushing here yields a result to report; the destructor would write the file too, but gives
  // nothing to test.
  if (!config.Flush())
    platform::ui::prompter().warn("Recent files", ini + ": the recent-file list could not be written");
}

void Recent_files::attach(wxMenu* menu)
{
  // UseMenu registers the menu for later changes; entries already in the list have to be put in by
  // the call after it.
  history_.UseMenu(menu);
  history_.AddFilesToMenu(menu);
}

void Recent_files::add(const std::string& path)
{
  if (!path.empty()) history_.AddFileToHistory(to_wx(path));
}

std::string Recent_files::entry(std::size_t index) const
{
  if (index >= history_.GetCount()) return {};
  std::string text = from_wx(history_.GetHistoryFile(index));
  if (text.size() > longest_recent_entry) text.resize(longest_recent_entry);
  return text;
}

Above_owner::Above_owner(wxTopLevelWindow& owner, wxDialog& dialog) : owner(owner), dialog(dialog)
{
  dialog.Bind(wxEVT_SHOW, &Above_owner::on_dialog_shown, this);
  owner.Bind(wxEVT_ACTIVATE, &Above_owner::on_owner_activated, this);
  owner.Bind(wxEVT_SHOW, &Above_owner::on_owner_shown, this);
}

// Both windows must outlive this object: unbinding needs them, and without it their later events
// would call a destroyed object.
Above_owner::~Above_owner()
{
  dialog.Unbind(wxEVT_SHOW, &Above_owner::on_dialog_shown, this);
  owner.Unbind(wxEVT_ACTIVATE, &Above_owner::on_owner_activated, this);
  owner.Unbind(wxEVT_SHOW, &Above_owner::on_owner_shown, this);
}

void Above_owner::on_dialog_shown(wxShowEvent& event)
{
  event.Skip();
  if (event.IsShown()) bring_forward();
}

void Above_owner::on_owner_activated(wxActivateEvent& event)
{
  event.Skip();
  if (event.GetActive()) bring_forward();
}

void Above_owner::on_owner_shown(wxShowEvent& event)
{
  event.Skip();
  if (event.IsShown()) bring_forward();
}

void Above_owner::bring_forward()
{
  // Once the toolkit has finished what it is doing; by then this object may be gone, and
  // the dialog too.
  dialog.CallAfter([shown = wxWeakRef<wxDialog>(&dialog)] {
    // Several triggers may queue several calls, so each one checks afresh that the dialog still
    // exists and is shown. The lambda captures the weak reference and not this.
    if (!shown || !shown->IsShown()) return;
    shown->Raise();
    // The keyboard stays where it is in the dialog; else it goes to the dialog's default
    // button (the answer a question preselects), else to its first control.
    wxWindow* focus = wxWindow::FindFocus();
    if (focus && wxGetTopLevelParent(focus) == shown.get()) return;
    wxWindow* preferred = shown->GetDefaultItem();
    if (preferred && preferred->IsShown() && preferred->IsEnabled()) {
      preferred->SetFocus();
    } else {
      shown->SetFocus();
    }
  });
}

std::array<std::string, key_indicator_count> key_indicator_texts(const Key_indicators& state)
{
  // The order here is the order on the bar, since show_keys writes text i to field 1 + i; an empty
  // text clears its field.
  return {state.caps_lock ? "CAPS" : "", state.num_lock ? "NUM" : "", state.scroll_lock ? "SCRL" : "",
          state.overtype ? "OVR" : ""};
}

void create_status_bar_with_indicators(wxFrame& frame)
{
  frame.SetStatusBar(new Indicator_status_bar(frame));
  frame.SetStatusBarPane(0);
}

// Each handler holds its own copy of refresh, which must not be empty and whose captured objects
// must last as long as the frame sends these events.
void keep_commands_refreshed(wxFrame& frame, std::function<void()> refresh)
{
  frame.Bind(wxEVT_MENU_OPEN, [refresh](wxMenuEvent& e) {
    refresh();
    e.Skip();
  });
  frame.Bind(wxEVT_IDLE, [refresh](wxIdleEvent& e) {
    refresh();
    e.Skip();
  });
  refresh();
}

}  // namespace platform::gui
