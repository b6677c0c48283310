/*
 * Holds what the library's dialogs and controls have in common: the search for a help page and the
 * tie between a control and its form. A control registers with its form when it is made and leaves
 * it when it is destroyed; in between it passes the modified flag through to the form and keeps no
 * copy. A help request joins the window's help label to one folder of the global list after
 * another until a page is found.
 */
#include "wren/jiv/window.h"

#include <algorithm>

#include "platform/gui/dialog_template.h"
#include "platform/gui/form_panel.h"
#include "platform/gui/text.h"
#include "platform/os/path_map.h"
#include "platform/os/program_path.h"
#include "platform/os/text_compare.h"
#include "platform/ui/help_page.h"
#include "wren/file_sys/file_name.h"
#include "wren/jiv/dialog.h"

// Built during static initialisation, so the program's folder is looked up before main runs.
JIV_help_path_list JIV_help_paths;

JIV_window::JIV_window(const JIV_layout& layout)
    : help_label(layout.help_label ? layout.help_label : ""), styles(layout.styles)
{
  // The caption belongs to a base class, so it cannot stand in the initialiser list.
  caption = layout.caption;
}

bool JIV_window::has_help_page() const
{
  return !help_label.empty() && !platform::equal_ignoring_case(help_label, "No Help");
}

void JIV_window::display_help() const
{
  if (!has_help_page()) return;
  std::vector<std::string> looked_for;
  for (const JIV_help_path& entry : JIV_help_paths.entries) {
    // A fresh copy for each folder, because label puts the folder in front of what the string
    // already holds.
    std::string composed = help_label;
    entry.label(composed);
    const std::string native = platform::to_native_path(composed);
    if (WREN::File_name(composed).exists()) {
      platform::ui::show_help_page(native);
      return;
    }
    const std::string file = native.substr(0, native.find('#'));
    // The program's own folder is listed four times, so without this test a missing page would be
    // reported four times.
    if (std::find(looked_for.begin(), looked_for.end(), file) == looked_for.end()) looked_for.push_back(file);
  }
  // Empty only when there are no folders at all; the bare label, cut before its anchor, is then
  // reported.
  if (looked_for.empty())
    looked_for.push_back(platform::to_native_path(help_label.substr(0, help_label.find('#'))));
  platform::ui::report_missing_help_page(looked_for);
}

JIV_control_enhancements::JIV_control_enhancements(JIV_form_dialog* parent_form, const JIV_layout& layout,
                                                   wxWindow* control)
    : JIV_window(layout), parent_form(parent_form), control_window(control)
{
  if (!parent_form) return;
  parent_form->adopt(this);
  if (control && layout.dimensions.page != 0) parent_form->add_to_page_list(layout.dimensions.page, control);
}

JIV_control_enhancements::~JIV_control_enhancements()
{
  // Runs also when the form itself deletes the control, so release must cope with that. The form
  // has to outlive its controls.
  if (parent_form) parent_form->release(this);
}

bool JIV_control_enhancements::get_modified() const
{
  return parent_form ? parent_form->get_modified() : false;
}

void JIV_control_enhancements::set_modified(bool modified)
{
  // The flag is shared: a control that passes false clears it for the whole form.
  if (parent_form) parent_form->set_modified(modified);
}

namespace {

// The plain control of JIV_API_control.
class Plain_control : public wxControl {
 public:
  Plain_control(wxWindow* parent, int id, const wxString& text, const wxPoint& place, const wxSize& size)
      : wxControl(parent, id, place, size, wxBORDER_NONE)
  {
    SetLabel(text);
  }
};

}  // namespace

JIV_API_control::JIV_API_control(JIV_form_dialog* parent_form, const JIV_layout& layout)
    : JIV_control_enhancements(parent_form, layout, nullptr)
{
  if (!parent_form) return;
  const JIV_dimensions& d = layout.dimensions;
  control =
      new Plain_control(&parent_form->form_window(), platform::gui::wx_id_of(layout.control_ID),
                        platform::gui::to_wx(layout.caption), wxPoint(d.col, d.row), wxSize(d.cols, d.rows));
  // The base was given no window, as none existed yet, so it skipped the page list; that step is
  // made up for here.
  control_window = control;
  if (d.page != 0) parent_form->add_to_page_list(d.page, control);
}

JIV_API_control::~JIV_API_control() = default;

void JIV_API_control::update()
{
  if (control) control->Refresh(false);
}

JIV_help_path::JIV_help_path(const std::string& folder, JIV_help_types type)
    : document_path(folder), help_type(type)
{
  // Stops at one character, so the root "/" is not stripped to nothing; "/suite/help//" becomes
  // "/suite/help".
  while (document_path.size() > 1 && (document_path.back() == '\\' || document_path.back() == '/'))
    document_path.pop_back();
}

std::string& JIV_help_path::label(std::string& buffer) const
{
  buffer = document_path + "/" + buffer;
  return buffer;
}

std::string& JIV_help_path::get_key(std::string& key) const
{
  key = document_path;
  return key;
}

JIV_help_path_list::JIV_help_path_list()
{
  reset();
}

void JIV_help_path_list::reset()
{
  // Folders appended since the start are lost as well and must be added again by the caller.
  entries.clear();
  const std::string own = platform::program_folder();
  for (JIV_help_types type : {JIV_help_hlp, JIV_help_htm, JIV_help_html, JIV_help_chm}) append(own, type);
}
