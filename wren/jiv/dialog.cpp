/*
 * Puts a template's controls into a dialog window of its own or a panel inside a parent, and
 * carries it through set-up, running, closing and teardown. Control objects are entered with
 * adopt; set-up and judging walk that list, and the destructor deletes what is on it. Buttons and
 * the close box end in CloseWindow, which asks the controls and CanClose and then calls Destroy;
 * that records the result in closed_with, where execute picks it up. Owner and children links let
 * a dialog that is destroyed end those running for it. The form variant adds pages and judges a
 * control when the focus leaves it.
 */
#include "wren/jiv/dialog.h"

#include <wx/dialog.h>
#include <wx/display.h>

#include <algorithm>

#include "platform/gui/form_panel.h"
#include "platform/gui/modal.h"
#include "platform/gui/page_tabs.h"
#include "platform/gui/text.h"
#include "platform/ui/help_page.h"

using platform::gui::Control_kind;
using platform::gui::Dialog_template;

namespace {

// The form of a layout id that has no template: empty, so that nothing crashes and the
// lint names the missing template.
const Dialog_template& missing_template()
{
  static const Dialog_template empty{0, "", 100, 50, {}};
  return empty;
}

}  // namespace

JIV_dialog::JIV_dialog(wxWindow* parent, const JIV_layout& layout,
                       const platform::gui::Dialog_templates& module, JIV_hosting hosting)
    : JIV_window(layout), hosted_as(hosting)
{
  const Dialog_template* t = module.find(layout.control_ID);
  if (!t) {
    problems.push_back("dialog " + std::to_string(layout.control_ID) + " has no template");
    t = &missing_template();
  }
  title = t->title ? t->title : "";
  if (hosting == JIV_hosting::dialog) {
    dialog = new wxDialog(parent, wxID_ANY, platform::gui::to_wx(title));
    form = new platform::gui::Form_panel(dialog.get(), *t);
    // The window takes its size from the form, which is why the form is made first.
    dialog->SetClientSize(form->form_size());
    dialog->Bind(wxEVT_CLOSE_WINDOW, &JIV_dialog::close_box, this);
  } else {
    form = new platform::gui::Form_panel(parent, *t);
    form->Move(0, 0);
  }
  // Return presses a plain dialog's OK; a form moves on with it, as with Tab.
  form->set_enter_key(platform::gui::Form_panel::Enter_key::presses_button);
  // button_clicked is virtual, so a click reaches the override of a derived dialog although the
  // base method is bound here.
  form->Bind(wxEVT_BUTTON, &JIV_dialog::button_clicked, this);
  form->Bind(wxEVT_LISTBOX, &JIV_dialog::list_event, this);
  form->Bind(wxEVT_LISTBOX_DCLICK, &JIV_dialog::list_event, this);
  if (!layout.caption.empty()) {
    title = layout.caption;
    show_title();
  }
}

JIV_dialog::~JIV_dialog()
{
  // A dialog running for this one ends first; this one's windows then stay, hidden, until
  // its run has unwound (the child destroys them).
  wxWindow* kept_for_child = nullptr;
  if (!children.empty()) {
    kept_for_child = host_window();
    std::vector<JIV_dialog*> running;
    // The list is emptied before the children are ended, so nothing they do can change it during
    // the walk. With A started first and B after it, B is ended first and gets null, and A gets
    // the window.
    running.swap(children);
    // Innermost first; the outermost run unwinds last and takes the windows.
    for (size_t i = running.size(); i-- > 0;) running[i]->owner_gone(i == 0 ? kept_for_child : nullptr);
  }
  // A dialog that is itself running for an owner leaves the owner's list, or the owner would later
  // call owner_gone on a deleted object.
  if (owner) {
    auto& siblings = owner->children;
    siblings.erase(std::remove(siblings.begin(), siblings.end(), this), siblings.end());
    owner = nullptr;
  }
  // The controls go first, while their windows still stand; then the windows.
  std::vector<JIV_control_enhancements*> owned;
  // With the list already empty, a release during the deletions finds nothing and cannot upset the
  // loop.
  owned.swap(controls);
  for (auto it = owned.rbegin(); it != owned.rend(); ++it) delete *it;
  if (kept_for_child) {
    if (dialog && dialog->IsModal()) dialog->EndModal(wxID_CANCEL);
    kept_for_child->Hide();
  } else if (dialog) {
    if (dialog->IsModal()) dialog->EndModal(wxID_CANCEL);
    dialog->Hide();
    // Beside an owner's leftover window, which goes at once below, this one goes at once
    // too, so that nothing waits for deletion with a parent already gone.
    if (owners_leftover) {
      delete dialog.get();
    } else {
      // Destroy on a wxDialog puts off the deletion until pending events are handled, so it may be
      // called from within one of the window's own events.
      dialog->Destroy();
    }
  } else if (form) {
    form->Hide();
    form->Destroy();
  }
  // The window of an owner that went while this dialog ran goes after this one's.
  if (owners_leftover) owners_leftover->Destroy();
}

wxWindow* JIV_dialog::host_window() const
{
  if (dialog) return dialog.get();
  return form.get();
}

const Dialog_template& JIV_dialog::dialog_template() const
{
  return form->dialog_template();
}

// An embedded form has no title bar of its own, so its title goes to whoever has set on_title.
void JIV_dialog::show_title()
{
  if (dialog) {
    dialog->SetTitle(platform::gui::to_wx(title));
  } else if (on_title) {
    on_title(title);
  }
}

void JIV_dialog::set_caption(const char* new_title)
{
  prefered_caption_str = new_title;
  title = new_title ? new_title : "";
  show_title();
}

void JIV_dialog::center()
{
  if (!dialog) return;
  const wxSize screen = wxGetDisplaySize();
  const wxSize size = dialog->GetSize();
  // Half of the space left over goes on each side: a 400 by 300 dialog on a 1920 by 1080 screen
  // goes to 760, 390.
  dialog->Move((screen.x - size.x) / 2, (screen.y - size.y) / 2);
}

void JIV_dialog::SetupWindow()
{
  if (set_up) return;
  // Set before the controls run, so a call that comes back here during their set-up returns at
  // once.
  set_up = true;
  // The loop walks a copy, because a control's set-up may adopt or release controls and so
  // invalidate iterators into the list. Controls adopted during the loop are not set up by it.
  const std::vector<JIV_control_enhancements*> made = controls;
  for (JIV_control_enhancements* c : made) c->SetupWindow();
  if (centered) center();
}

bool JIV_dialog::create()
{
  wxWindow* host = host_window();
  if (!host) return false;
  SetupWindow();
  // Clears the result of an earlier showing, so a dialog can be shown again after it was closed.
  closed_with = 0;
  host->Show();
  return true;
}

int JIV_dialog::execute()
{
  // An embedded form cannot run modally and answers 2, the same as Cancel.
  if (!dialog) return 2;
  SetupWindow();
  closed_with = 0;
  const int result = platform::gui::run_modal(*dialog);
  // A result recorded by Destroy or owner_gone wins. 0 means that the modal loop ended some other
  // way, and then its own result is translated: OK to 1, Cancel to 2, others to their template id.
  if (closed_with != 0) return closed_with;
  return result == wxID_OK ? 1 : result == wxID_CANCEL ? 2 : platform::gui::template_id_of(result);
}

int JIV_dialog::execute_for(JIV_dialog& owner_dialog)
{
  // A dialog can run for one owner at a time and never for itself.
  if (owner || &owner_dialog == this) return 2;
  owner = &owner_dialog;
  owner_dialog.children.push_back(this);
  const int result = execute();
  // An owner that went during the run has cleared this pointer through owner_gone. Its children
  // list is then gone too, so it must not be touched, and the run counts as cancelled.
  if (owner) {
    auto& siblings = owner->children;
    siblings.erase(std::remove(siblings.begin(), siblings.end(), this), siblings.end());
    owner = nullptr;
    return result;
  }
  return 2;
}

void JIV_dialog::owner_gone(wxWindow* owners_window)
{
  owner = nullptr;
  if (owners_window) owners_leftover = owners_window;
  // Recorded before the modal loop is ended, so that execute returns 2.
  closed_with = 2;
  if (dialog) {
    if (dialog->IsModal()) dialog->EndModal(wxID_CANCEL);
    dialog->Hide();
  }
}

void JIV_dialog::list_event(wxCommandEvent& event)
{
  // Skipping first lets other handlers of the same event still see it.
  event.Skip();
  const int id = platform::gui::template_id_of(event.GetId());
  if (event.GetEventType() == wxEVT_LISTBOX_DCLICK) {
    list_double_clicked(id);
  } else {
    list_selection_changed(id);
  }
}

bool JIV_dialog::set_control_colors(int control_id, const wxColour& text, const wxColour& background)
{
  wxWindow* window = form ? form->control(control_id) : nullptr;
  if (!window) return false;
  window->SetForegroundColour(text);
  window->SetBackgroundColour(background);
  window->Refresh();
  return true;
}

// Stops at the first control that refuses. A disabled control is passed over, since the user could
// not correct it, but a control without a window is still asked.
bool JIV_dialog::judge_controls()
{
  const std::vector<JIV_control_enhancements*> made = controls;
  for (JIV_control_enhancements* c : made) {
    wxWindow* window = c->get_window();
    if (window && !window->IsEnabled()) continue;
    if (!c->judge_closing()) return false;
  }
  return true;
}

// The order matters: a running child blocks closing altogether, Cancel (2) skips the judging but
// not CanClose, and the window data is transferred while the windows still stand. False means that
// the dialog stays open.
bool JIV_dialog::CloseWindow(int retVal)
{
  if (has_running_child()) return false;
  if (retVal != 2 && !judge_controls()) return false;
  if (!CanClose()) return false;
  if (wxWindow* host = host_window()) host->TransferDataFromWindow();
  Destroy(retVal);
  return true;
}

// Deletes nothing: it ends the modal run or hides the dialog, and the object stays with its owner.
// An embedded form is not even hidden, so its host has to act on on_closed.
void JIV_dialog::Destroy(int retVal)
{
  closed_with = retVal;
  if (dialog) {
    if (dialog->IsModal()) {
      dialog->EndModal(platform::gui::wx_id_of(retVal));
    } else {
      dialog->Hide();
    }
  }
  if (on_closed) on_closed(retVal);
}

// An override must pass on the ids it does not handle, or OK, Cancel and Help stop working.
void JIV_dialog::button_clicked(wxCommandEvent& event)
{
  switch (event.GetId()) {
    case wxID_HELP:
      // A Help button always answers: a form without a page says that it has none.
      if (has_help_page())
        display_help();
      else
        platform::ui::report_no_help_page();
      return;
    case wxID_OK:
      CloseWindow(1);
      return;
    case wxID_CANCEL:
      CloseWindow(2);
      return;
  }
  event.Skip();
}

void JIV_dialog::close_box(wxCloseEvent& event)
{
  // A close that cannot be refused is left to the default handling. Otherwise wxWidgets' own
  // closing is vetoed and CloseWindow decides, as for Cancel.
  if (!event.CanVeto()) {
    event.Skip();
    return;
  }
  event.Veto();
  CloseWindow(2);
}

wxWindow* JIV_dialog::take_control(const JIV_layout& layout, std::initializer_list<Control_kind> kinds)
{
  platform::gui::Expected_control e;
  e.id = layout.control_ID;
  e.kinds.assign(kinds.begin(), kinds.end());
  e.page = layout.dimensions.page;
  // Recorded before the search, so expected also lists the controls that turn out to be missing.
  expected.push_back(e);
  const std::string where = "dialog " + std::to_string(form->dialog_template().id) + ": ";
  wxWindow* window = form->control(layout.control_ID);
  const platform::gui::Template_item* item = form->item_of(window);
  if (!window || !item) {
    problems.push_back(where + "control " + std::to_string(layout.control_ID) + " is missing");
    return nullptr;
  }
  // The id alone is not enough: a date button accepts only a push button, so an edit field under
  // its id is reported and the control gets no window.
  if (std::find(kinds.begin(), kinds.end(), item->kind) == kinds.end()) {
    problems.push_back(where + "control " + std::to_string(layout.control_ID) + " is of kind " +
                       platform::gui::kind_name(item->kind) + ", which its control cannot take");
    return nullptr;
  }
  return window;
}

// From here on the dialog owns the control and its destructor deletes it, so a control deleted
// elsewhere must be released first.
void JIV_dialog::adopt(JIV_control_enhancements* control)
{
  controls.push_back(control);
}

void JIV_dialog::release(JIV_control_enhancements* control)
{
  controls.erase(std::remove(controls.begin(), controls.end(), control), controls.end());
}

// ---------------------------------------------------------------- JIV_form_dialog

JIV_form_dialog::JIV_form_dialog(wxWindow* parent, const JIV_layout& layout,
                                 const platform::gui::Dialog_templates& module, JIV_hosting hosting)
    : JIV_dialog(parent, layout, module, hosting)
{
  form_window().set_enter_key(platform::gui::Form_panel::Enter_key::next_control);
  // Page 0 items are left out of the list, so changing the page never shows or hides them.
  for (const auto& c : form_window().controls())
    if (c.item->page != 0) add_to_page_list(static_cast<std::int8_t>(c.item->page), c.window);
  // The hook holds a pointer to this form, which is why the destructor takes it out again.
  form_window().set_leave_hook(
      [this](wxWindow* left, wxWindow* entered) { return leave_control(left, entered); });
}

JIV_form_dialog::~JIV_form_dialog()
{
  // Nothing may reach the form's own hooks while the rest of it goes.
  form_window().set_leave_hook({});
  if (tabs) tabs->on_chosen = nullptr;
}

void JIV_form_dialog::set_tabs_resource(int tab_resource_ID)
{
  tabs = form_window().page_tabs(tab_resource_ID);
  if (!tabs) return;
  tabs->on_chosen = [this](int index) { tab_select_change(index); };
}

void JIV_form_dialog::add_page(const char* tab_label)
{
  if (tabs) tabs->add_page(platform::gui::to_wx(tab_label ? tab_label : ""));
}

void JIV_form_dialog::add_to_page_list(std::int8_t page_selector, wxWindow* control)
{
  page_list.push_back({page_selector, control});
}

std::int8_t JIV_form_dialog::show_page(std::int8_t page)
{
  current_page = page;
  // Pages count from 1 and tabs from 0, so page 3 selects tab 2.
  if (tabs) tabs->select(page - 1);
  for (const JIV_paged_control& entry : page_list)
    entry.control->Show(platform::gui::visible_on_page(entry.page_selector, page));
  // Comes after the loop, so an override can hide controls that the page has just shown.
  show_hide_controls();
  return page;
}

void JIV_form_dialog::show_hide_controls()
{
  for (const JIV_paged_control& entry : page_list) entry.control->Refresh(true);
}

void JIV_form_dialog::tab_select_change(int selected_tab)
{
  show_page(static_cast<std::int8_t>(selected_tab + 1));
}

void JIV_form_dialog::SetupWindow()
{
  // The base class makes the same test, but without this one a second call would still go on to
  // show_page(1) and throw the user back to the first page.
  if (is_set_up()) return;
  JIV_dialog::SetupWindow();
  show_page(1);
}

// The controls bound to the window that is left are asked first; only if none refuses does
// edit_focus_lost decide, and only for an edit field with an id of its own.
bool JIV_form_dialog::leave_control(wxWindow* left, wxWindow* entered)
{
  const std::vector<JIV_control_enhancements*> made = bound_controls();
  for (JIV_control_enhancements* c : made)
    if (c->get_window() == left && !c->judge_leaving()) return false;
  const platform::gui::Template_item* item = form_window().item_of(left);
  if (item && item->kind == Control_kind::edit && item->id != platform::gui::no_id)
    return edit_focus_lost(item->id);
  return true;
}

bool JIV_form_dialog::judge_focused()
{
  return form_window().judge_focused();
}

bool JIV_form_dialog::judge_for_save()
{
  // The focused control goes first because it has not been left yet, so leave_control has not
  // judged what was typed in it. Unlike judge_controls, the loop below also asks disabled
  // controls.
  if (!judge_focused()) return false;
  const std::vector<JIV_control_enhancements*> made = bound_controls();
  for (JIV_control_enhancements* c : made)
    if (!c->judge_saving()) return false;
  return true;
}

bool JIV_form_dialog::replace_control(wxWindow* old_window, wxWindow* new_window)
{
  if (!form_window().replace_control(old_window, new_window)) return false;
  // The page list holds plain window pointers, so it must follow the exchange, or the next
  // show_page would use the old window. If the form refuses, nothing changes.
  for (JIV_paged_control& entry : page_list)
    if (entry.control == old_window) entry.control = new_window;
  return true;
}
