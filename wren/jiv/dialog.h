#pragma once
// The library's dialogs. JIV_dialog is a dialog built from its dialog template (the
// template whose id is the layout's control id), titled by its layout, with the Help
// button (id 9) bound to its help page. JIV_form_dialog adds what every editor is built
// on: pages in one template, a page selector strip, a page list that shows and hides the
// controls of the chosen page, a hook in which the editor shows and hides controls by the
// state of its record, a modified flag, Enter acting as Tab, and leave-validation. In a
// plain dialog Return and the keypad's Enter press the focused push button, else OK.
//
// A form is hosted in one of two ways: as a dialog window (modal with execute(), modeless
// with create()), or as a panel inside a document window (the editors). Either way its
// controls live on one Form_panel (platform/gui/form_panel.h).
//
// Set-up runs once, when the form is first shown (or by an explicit SetupWindow()): the
// controls' set-ups in the order they were made, then the dialog's own (centring), then a
// form shows page 1.
//
// Closing: OK closes with 1, Cancel and the window's close box with 2, each through
// CloseWindow(), which first judges the controls (what is typed into an edit reaches its
// variable; not when closing with 2, so Cancel leaves a field the user did not leave
// unjudged) and then asks CanClose(); a form that may not close stays open. Destroy()
// then ends a modal run with that result, hides a modeless dialog, and tells on_closed
// (the document window of a panel closes itself there).
//
// Hooks of the dialog's own rules, each told the template id of the control: a list box's
// selection changed by the user or an item double-clicked (list_selection_changed,
// list_double_clicked), an edit left (JIV_form_dialog::edit_focus_lost). Colours of one
// control are pushed to it from the dialog (set_control_colors).
//
// Child dialogs (the operation dialogs of an editor) run modally for their owner with
// execute_for(owner): while the child runs the owner refuses to close, and an owner that
// goes meanwhile ends the child's run first.
#include <cstdint>
#include <functional>
#include <initializer_list>
#include <string>
#include <vector>

#include <wx/colour.h>
#include <wx/weakref.h>

#include "platform/gui/dialog_template.h"
#include "wren/jiv/window.h"

class wxDialog;
class wxCloseEvent;
class wxCommandEvent;
namespace platform::gui {
class Form_panel;
class Page_tabs;
}  // namespace platform::gui

enum class JIV_hosting { dialog, panel };

class JIV_dialog : public JIV_window {
 public:
  // `module` holds the program's dialog templates; a layout id without a template gives
  // an empty form and a line in template_problems(). As a dialog the window belongs to
  // `parent` (may be null); as a panel it is a child of `parent`, at its top left corner
  // and of the template's size. A layout caption that is not empty titles the dialog;
  // otherwise the template's title stays.
  JIV_dialog(wxWindow* parent, const JIV_layout& layout, const platform::gui::Dialog_templates& module,
             JIV_hosting hosting = JIV_hosting::dialog);
  ~JIV_dialog() override;
  JIV_dialog(const JIV_dialog&) = delete;
  JIV_dialog& operator=(const JIV_dialog&) = delete;

  using JIV_caption::set_caption;
  // Sets the title (the caption string is left as it is) and remembers the text.
  void set_caption(const char* title) override;
  // Keeps the dialog's size and centres it on the screen; nothing for a panel.
  virtual void center();
  // Shows the form modeless (set up first); false when it has no window.
  virtual bool create();
  // Runs the dialog modally (set up first) through the window layer's modal runner and
  // answers how it was closed: 1 OK, 2 Cancel, or the value given to CloseWindow. A panel
  // cannot run modally: 2.
  virtual int execute();
  virtual void SetupWindow();
  virtual bool CanClose() { return true; }
  // Asks every enabled control, in the order they were made, whether the form may close
  // (JIV_control_enhancements::judge_closing) and stops at the first that refuses.
  virtual bool judge_controls();
  // Closes with retVal when the controls' judgements (unless retVal is 2) and CanClose()
  // agree; true when it closed.
  virtual bool CloseWindow(int retVal);
  virtual void Destroy(int retVal);

  // Runs this dialog modally for `owner` (execute()); make its window with the owner's
  // host window as parent. While it runs, the owner's CloseWindow refuses and its close
  // box does nothing. When the owner is deleted during the run, the run ends first with 2
  // and the owner's windows are only hidden: they go with this dialog, once the run has
  // unwound, so that no window is destroyed under a running modal loop. Answers as
  // execute(); 2 when this dialog already runs for an owner.
  int execute_for(JIV_dialog& owner);
  // True while a child dialog runs for this one.
  bool has_running_child() const { return !children.empty(); }

  // The user chose another item of the template list box `control_id` (not when the
  // program selects one), or double-clicked one; the base does nothing.
  virtual void list_selection_changed(int control_id) {}
  virtual void list_double_clicked(int control_id) {}

  // Gives one template control its own text and background colours (an invalid colour,
  // wxNullColour: the toolkit's own again) and repaints it. The colours are set on the
  // control, which keeps them until they change: the toolkit asks nothing when it paints.
  // False when the form has no control of that id.
  bool set_control_colors(int control_id, const wxColour& text, const wxColour& background);

  // Centre at set-up; the dialogs that want it say so before they are shown.
  bool centered = false;
  // The text last given to set_caption(const char*), not owned.
  const char* prefered_caption_str = nullptr;

  // The panel that holds the controls.
  platform::gui::Form_panel& form_window() const { return *form; }
  // The dialog window, or null when hosted as a panel.
  wxDialog* dialog_window() const { return dialog.get(); }
  // The dialog window or the panel.
  wxWindow* host_window() const;
  JIV_hosting hosting() const { return hosted_as; }
  std::string get_title() const { return title; }
  // Told the title when the form is a panel (its document window shows it).
  std::function<void(const std::string& title)> on_title;
  // Told when the form closed, with its result.
  std::function<void(int retVal)> on_closed;

  // The template's control of the layout's id when it is one of `kinds`; otherwise null,
  // and a line in template_problems(). What was asked is kept for the template lint.
  wxWindow* take_control(const JIV_layout& layout, std::initializer_list<platform::gui::Control_kind> kinds);
  const std::vector<std::string>& template_problems() const { return problems; }
  const std::vector<platform::gui::Expected_control>& expected_controls() const { return expected; }
  const platform::gui::Dialog_template& dialog_template() const;

  // The form takes over a control made with it as parent form (window.h).
  void adopt(JIV_control_enhancements* control);
  void release(JIV_control_enhancements* control);

 protected:
  virtual void button_clicked(wxCommandEvent& event);
  bool is_set_up() const { return set_up; }
  // The controls the form took over, in the order they were made.
  const std::vector<JIV_control_enhancements*>& bound_controls() const { return controls; }

 private:
  void close_box(wxCloseEvent& event);
  void show_title();
  void list_event(wxCommandEvent& event);
  // The owner went while this dialog ran for it: end the run and keep the owner's window.
  void owner_gone(wxWindow* owners_window);

  JIV_hosting hosted_as;
  wxWeakRef<wxDialog> dialog;
  wxWeakRef<platform::gui::Form_panel> form;
  std::string title;
  bool set_up = false;
  int closed_with = 0;
  std::vector<JIV_control_enhancements*> controls;  // owned, in the order they were made
  std::vector<std::string> problems;
  std::vector<platform::gui::Expected_control> expected;
  JIV_dialog* owner = nullptr;          // the dialog this one runs for, while it runs
  std::vector<JIV_dialog*> children;    // the dialogs running for this one, innermost last
  wxWeakRef<wxWindow> owners_leftover;  // the window of an owner that went during the run
};

struct JIV_paged_control {
  std::int8_t page_selector;  // 0 every page, n only page n, -n every page but n
  wxWindow* control;          // not owned
};

class JIV_form_dialog : public JIV_dialog {
 public:
  // Puts every template control whose template page is not 0 on the page list, in table
  // order, before any control of the library adds its own (a control's layout page then
  // decides, as it comes later in the list).
  JIV_form_dialog(wxWindow* parent, const JIV_layout& layout, const platform::gui::Dialog_templates& module,
                  JIV_hosting hosting = JIV_hosting::dialog);
  ~JIV_form_dialog() override;

  // The template's page selector strip of that id becomes the form's tabs; the user's
  // choice of tab k shows page k + 1.
  void set_tabs_resource(int tab_resource_ID);
  // Appends a tab; nothing when the form has no tabs.
  virtual void add_page(const char* tab_label);
  void add_to_page_list(std::int8_t page_selector, wxWindow* control);

  // Shows the controls of the page (selectors 0, the page, and -n for every other n),
  // hides the rest, selects the page's tab, then calls show_hide_controls(); returns the
  // page.
  virtual std::int8_t show_page(std::int8_t page);
  // The editor's rules for showing and hiding controls by its record, run after every page
  // change and after every toggle; the base repaints the controls of the page list.
  virtual void show_hide_controls();
  virtual void tab_select_change(int selected_tab);
  // The base keeps no flag: set_modified does nothing and get_modified answers true.
  virtual void set_modified(bool modified) {}
  virtual bool get_modified() const { return true; }
  void SetupWindow() override;

  // Leave-validation: called when the focus leaves `left` for `entered` (null: before a
  // save, see judge_focused), except towards OK and Cancel. Answer false to keep the
  // focus in `left`; the call comes while the toolkit moves the focus, so messages go
  // through CallAfter. The base asks the library's controls on `left` to judge it
  // (JIV_control_enhancements::judge_leaving); an override calls it too.
  virtual bool leave_control(wxWindow* left, wxWindow* entered);
  // The dialog's own judgement of a template edit the focus leaves (called by
  // leave_control once the library's controls let it go, so with the same exceptions: not
  // towards OK or Cancel, nor to another window, and with a null `entered` before a Save).
  // Answer false to keep the focus in the edit: it comes back once, without a second
  // judgement of the edit or of the control it had reached, so a refusal never loops.
  // Runs while the toolkit moves the focus: put messages in CallAfter. The base answers
  // true.
  virtual bool edit_focus_lost(int control_id) { return true; }
  // Judges the control that has the focus, so that a value still being typed reaches its
  // variable; every Save and Save As from a menu or tool bar calls it first and does not
  // save when it answers false (the control then reports an error and keeps the focus).
  bool judge_focused();
  // judge_focused, then every control is asked whether the file can take what it holds
  // (JIV_control_enhancements::judge_saving): what a Save of a document calls first; false
  // saves nothing (a control has said why and has the focus). Closing without saving is
  // never held up by it.
  bool judge_for_save();
  // Puts a new window in the place of a template control (Form_panel::replace_control)
  // and on the page list in its stead; false when `old_window` is no template control.
  bool replace_control(wxWindow* old_window, wxWindow* new_window);

  std::int8_t current_page = 0;
  std::vector<JIV_paged_control> page_list;
  platform::gui::Page_tabs* tabs = nullptr;
};
