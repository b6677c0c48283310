#pragma once
// The roots of the window control library: the mix-ins that every dialog and control
// carries beside its window (a caption, a help page, style bits, the help display), the tie
// of a control to the paged form that shows it, and the program-wide list of help folders.
//
// Controls of the library take a control the form built from its dialog template (found
// by id, see JIV_form_dialog::take_control) or, like JIV_API_control, create their own. A
// control made with a parent form belongs to that form: make it with new; the form deletes
// it, before its windows, when it goes. A control without a parent form belongs to whoever
// made it.
//
// Every JIV object is also an event handler, so that a control binds the events of its
// window to its own member functions; the toolkit forgets those bindings when the object
// goes.
#include <wx/control.h>
#include <wx/event.h>

#include <cstdint>
#include <string>
#include <vector>

#include "wren/jiv/layout.h"

class JIV_form_dialog;

class JIV_caption {
 public:
  virtual ~JIV_caption() = default;
  virtual void set_caption(const std::string& new_caption) { caption = new_caption; }
  virtual void set_caption(const char* new_caption) { caption = new_caption ? new_caption : ""; }

  std::string caption;
};

// Keys, commands and clicks offered to a window before it handles them itself; each
// answers 0 for "not handled".
class JIV_events_processor {
 public:
  virtual ~JIV_events_processor() = default;
  virtual int process_keystroke(unsigned long key) { return 0; }
  virtual int process_command(unsigned int command) { return 0; }
  // The mouse button (1 left, 2 right, 3 middle), whether it went down, and the place in
  // the window's pixels.
  virtual int process_mouse_click(int button, bool down, int x, int y) { return 0; }
};

class JIV_window : public JIV_caption, public JIV_events_processor, public wxEvtHandler {
 public:
  // Copies the layout's caption, help label (empty when none) and styles.
  explicit JIV_window(const JIV_layout& layout);

  virtual std::uint32_t get_styles() const { return styles; }
  int process_keystroke(unsigned long key) override { return 0; }
  int process_command(unsigned int command) override { return 0; }
  // Shows the current value of the variable the window is bound to; the base has none.
  virtual void update() {}

  // Opens the window's help page: the first folder of JIV_help_paths, in list order, that
  // holds the page (anchors after "#" left out of the test) gives the path, which is
  // handed, anchor and all, to the program's launcher. A page no folder holds, or a viewer
  // that does not start, is told through the program's prompter (the files looked for, or
  // the viewer's failure); a window without a page (has_help_page) shows nothing.
  void display_help() const;
  // False when the help label is empty or "No Help", as layouts mark a window that has no
  // help page.
  bool has_help_page() const;

  // A help page relative to a help folder, with its extension and optionally an anchor:
  // "crop\general.htm", "crop\classification.htm#description".
  std::string help_label;
  std::uint32_t styles;
};

class JIV_control_enhancements : public JIV_window {
 public:
  // Ties the control to its form (none: a free control, on no page, never modified) and to
  // its window (may be null). With a form and a control window, a layout page other than 0
  // puts the window on the form's page list. The form takes the object over (see above).
  JIV_control_enhancements(JIV_form_dialog* parent_form, const JIV_layout& layout, wxWindow* control);
  ~JIV_control_enhancements() override;

  virtual JIV_form_dialog* get_parent_form() const { return parent_form; }
  // The form's modified flag: false without a form.
  virtual bool get_modified() const;
  // Sets the form's modified flag; nothing without a form.
  virtual void set_modified(bool modified);
  // Runs when the form is set up, in the order the controls were made, before the form
  // shows its first page.
  virtual void SetupWindow() {}

  // The window the control shows itself in (null when it has none).
  wxWindow* get_window() const { return control_window; }

  // Judgements of what the user typed (the edits' validators): the form asks the control
  // whose window the focus leaves for another control of the form (not OK or Cancel), and
  // before a Save from a menu or tool bar; true lets the focus go. False keeps the focus in
  // the control, which then says why itself, once the toolkit has moved the focus back.
  virtual bool judge_leaving() { return true; }
  // The same when the form is asked whether it may close (every enabled control, in the
  // order they were made, until one refuses): false keeps the form open, after the control
  // has said why and taken the focus.
  virtual bool judge_closing() { return true; }
  // Before a Save, once the control that has the focus let it go: false when the control
  // holds what the file cannot take (a number field left holding a typed text that is not
  // a number), after the control has said why and taken the focus.
  virtual bool judge_saving() { return true; }

 protected:
  JIV_form_dialog* parent_form;
  wxWindow* control_window = nullptr;  // not owned: the form's panel holds it
};

// A plain control of its own, made as a child of the form at the layout's place (x = col,
// y = row, width = cols, height = rows, in the form's pixels as they are), with the
// layout's id and caption. It draws nothing; controls that draw themselves build on it.
class JIV_API_control : public JIV_control_enhancements {
 public:
  JIV_API_control(JIV_form_dialog* parent_form, const JIV_layout& layout);
  ~JIV_API_control() override;
  int process_keystroke(unsigned long key) override { return 0; }
  // Repaints the control without erasing it first.
  void update() override;

  wxControl* window() const { return control; }

 protected:
  wxControl* control = nullptr;
};

enum JIV_help_types { JIV_help_hlp = 0, JIV_help_htm = 1, JIV_help_html = 2, JIV_help_chm = 3 };

class JIV_help_path {
 public:
  // The folder is kept without trailing separators ("\" or "/").
  JIV_help_path(const std::string& folder, JIV_help_types type);
  // The folder, "/" and the page: "/suite/help/" + "crop\general.htm".
  std::string& label(std::string& buffer) const;
  std::string& get_key(std::string& key) const;

  std::string document_path;
  JIV_help_types help_type;
};

// The help folders, searched in order. It starts with four entries for the running
// program's own folder (help types hlp, htm, html, chm); the start-up appends the suite's
// help folders behind them. The help type takes no part in the search: the page's
// extension decides which viewer opens it.
class JIV_help_path_list {
 public:
  JIV_help_path_list();
  void append(const std::string& folder, JIV_help_types type) { entries.emplace_back(folder, type); }
  // Back to the four entries of the program's own folder (for tests).
  void reset();

  std::vector<JIV_help_path> entries;
};

extern JIV_help_path_list JIV_help_paths;
