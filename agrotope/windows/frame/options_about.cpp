/*
 * Describes the Options dialog and the About box as constant item tables and gives them their
 * behaviour. A control's id ties its table row to the layout object or lookup that uses it, so
 * both places must carry the same id. Each constructor connects the controls, and SetupWindow puts
 * in the texts that are known only at run time, after the base class has done its own set-up. The
 * Options dialog works directly on the caller's Agrotope_option_data, which must therefore outlive
 * it.
 */
#include "agrotope/windows/frame/options_about.h"

#include <wx/choice.h>
#include <wx/dcclient.h>
#include <wx/stattext.h>

#include "agrotope/cpp/options.h"
#include "agrotope/windows/frame/pictures.h"
#include "agrotope/windows/options_dialog.h"
#include "platform/gui/form_panel.h"
#include "platform/gui/text.h"
#include "platform/ui/prompter.h"
#include "platform/ui/ui.h"
#include "wren/jiv/button.h"
#include "wren/jiv/file_button.h"
#include "wren/jiv/file_dialog.h"
#include "wren/jiv/layout.h"

using platform::gui::Control_kind;
using platform::gui::Dialog_template;
using platform::gui::no_id;
using platform::gui::Template_item;

namespace agdesk {

namespace {

// The four numbers after the text are x, y, width and height in the template's own units. The
// model button ends at 78 + 170 = 248 and Help at 198 + 50 = 248, both 8 short of the dialog's
// width of 256, so widening either means widening the template too.
constexpr Template_item option_items[] = {
    {options_id::model_label, Control_kind::owner_drawn, 0, "Simulation model", 8, 9, 66, 10, 0},
    {options_id::model_button, Control_kind::push_button, 0, "", 78, 6, 170, 15, 0},
    {options_id::language_label, Control_kind::owner_drawn, 0, "Language", 8, 31, 66, 10, 0},
    {options_id::language_list, Control_kind::combo_box, 0, "", 78, 28, 100, 15, 0},
    {1, Control_kind::push_button, 0, "OK", 140, 54, 50, 15, 0},
    {9, Control_kind::push_button, 0, "Help", 198, 54, 50, 15, 0},
};
constexpr Dialog_template option_template{options_id::dialog, "Options", 256, 76, option_items};

constexpr Template_item about_items[] = {
    {about_id::picture, Control_kind::owner_drawn, 0, "", 8, 8, 24, 24, 0,
     platform::gui::item_style::picture},
    {no_id, Control_kind::static_text, 0, "Agrotope for Windows", 40, 8, 160, 10, 0},
    {about_id::release_line, Control_kind::static_text, 0, release_line_text, 40, 22, 160, 10, 0},
    {no_id, Control_kind::static_text, 0,
     "The crop simulation suite: parameter editors, model runs and their outputs.", 40, 38, 160, 18, 0},
    {no_id, Control_kind::static_text, 0, "Made by the Agrotope developers.", 40, 60, 160, 10, 0},
    {1, Control_kind::push_button, 0, "OK", 150, 76, 50, 15, 0},
};
constexpr Dialog_template about_template{about_id::dialog, "About agdesk", 208, 98, about_items};

const JIV_dialog_layout LO_option_dialog = {options_id::dialog, 0, 0, 0, 0, "", "simmenu.htm#options", 0};
const JIV_static_layout_translating LO_simulation_model_label = {options_id::model_label, 0, 0, 0, 0, 0, 831,
                                                                 "simmenu.htm#options",   0, 0};
const JIV_static_layout_translating LO_language_label = {options_id::language_label, 0, 0, 0, 0, 0, 828,
                                                         "simmenu.htm#options",      0, 0};
// The model is a program that is there: the button asks with an open requester of an
// existing file.
constexpr unsigned long model_button_style = 0x20000008 | JIV::OFN_FILEMUSTEXIST;
const JIV_static_layout_translating LO_simulation_model_button = {
    options_id::model_button, 0, 0, 0, 0, 0, 831, "simmenu.htm#options", model_button_style, 0};
// The About box names no help topic: nullptr stands where the Options layouts give a place in
// simmenu.htm.
const JIV_dialog_layout LO_about_dialog = {about_id::dialog, 0, 0, 0, 0, "", nullptr, 0};

}  // namespace

const platform::gui::Dialog_templates& agdesk_dialog_templates()
{
  // Built once, on the first call. It holds pointers to the two constants above, so the reference
  // handed out stays good for as long as the program runs.
  static const platform::gui::Dialog_templates module{&option_template, &about_template};
  return module;
}

OptionDialog::OptionDialog(Agrotope_option_data& options, wxWindow* parent)
    : JIV_form_dialog(parent, LO_option_dialog, agdesk_dialog_templates()), options(options)
{
  new JIV_label(this, LO_simulation_model_label);
  new JIV_label(this, LO_language_label);
  new JIV_file_button(options.preferred_simulation_model, this, LO_simulation_model_button);
  // The cast gives null when the control is no wxChoice, which is why SetupWindow and GetOptions
  // test the pointer first.
  languages = dynamic_cast<wxChoice*>(take_control(
      JIV_layout(options_id::language_list, 0, 0, 0, 0, 0, "", nullptr, 0, 0), {Control_kind::combo_box}));
  centered = true;
}

void OptionDialog::SetupWindow()
{
  JIV_form_dialog::SetupWindow();
  if (!languages) return;
  // Emptying the list first keeps a repeated set-up from showing each language twice.
  languages->Clear();
  for (const char* entry : language_entries()) languages->Append(platform::gui::to_wx(entry));
  // The selection is an index into the entries just appended, so it has to follow the loop.
  languages->SetSelection(language_entry_for(options.language));
}

void OptionDialog::GetOptions()
{
  // Without a list, choose_language gets an empty text; the message depends on its result alone.
  const std::string text =
      languages ? platform::gui::from_wx(languages->GetStringSelection()) : std::string();
  if (choose_language(options, text))
    platform::ui::prompter().inform(language_restart_caption, language_restart_text);
}

void OptionDialog::set_modified(bool modified)
{
  // The dialog keeps no modified flag of its own; the mark is set on the options themselves.
  options.set_modified(modified);
}

bool OptionDialog::get_modified() const
{
  return options.get_modified();
}

void OptionDialog::button_clicked(wxCommandEvent& event)
{
  // OK is dealt with completely here and does not reach the base handler. The language is read
  // from the list control, so that comes before the window closes.
  if (event.GetId() == wxID_OK) {
    GetOptions();
    CloseWindow(2);
    return;
  }
  JIV_form_dialog::button_clicked(event);
}

agAboutDlg::agAboutDlg(wxWindow* parent) : JIV_dialog(parent, LO_about_dialog, agdesk_dialog_templates())
{
  centered = true;
  if (wxWindow* picture = form_window().control(about_id::picture))
    picture->Bind(wxEVT_PAINT, [picture](wxPaintEvent&) {
      wxPaintDC dc(picture);
      const wxSize size = picture->GetClientSize();
      // The shorter side sets the size, so the square picture fits: a control of 40 by 36 pixels
      // gets one of 36.
      dc.DrawBitmap(document_picture(23007, std::min(size.x, size.y)), 0, 0, true);
    });
}

void agAboutDlg::SetupWindow()
{
  // Asked before the base call, so that it tells the state before this set-up. about_line extends
  // the text already in the label, and a second pass would extend it again.
  const bool first = !is_set_up();
  JIV_dialog::SetupWindow();
  if (!first) return;
  if (auto* line = dynamic_cast<wxStaticText*>(form_window().control(about_id::release_line)))
    line->SetLabel(platform::gui::to_wx(about_line(platform::gui::from_wx(line->GetLabel()))));
}

std::string agAboutDlg::release_line() const
{
  wxWindow* line = form_window().control(about_id::release_line);
  return line ? platform::gui::from_wx(line->GetLabel()) : std::string();
}

}  // namespace agdesk
