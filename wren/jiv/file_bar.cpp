/*
 * Runs the bar that shows one referenced file and lets the user choose, clear, toggle, validate or
 * open it. A mouse press only records its point; clicked() later passes that point to click_at,
 * which re-reads the files on disk and runs the action of the part that was hit. Actions change
 * the bound name in place and mark the form modified, and a repaint follows. Painting refreshes
 * the enabled states first, lays the parts out once, then draws them, so hit tests and drawing
 * share the same rectangles.
 */
#include "wren/jiv/file_bar.h"

#include <wx/dc.h>
#include <wx/window.h>

#include <algorithm>

#include "platform/gui/text.h"
#include "platform/os/path_map.h"
#include "platform/ui/launcher.h"
#include "platform/ui/ui.h"
#include "wren/jiv/dialog.h"
#include "wren/jiv/file_bar_pictures.h"
#include "wren/jiv/file_dialog.h"
#include "wren/jiv/paint.h"

namespace JIV {

File_services file_services;

// Indexed by the validation status; draw_controls adds the entry to 1250. Status 9, for example,
// gives 4 and so picture 1254. The length must agree with the literal 14 in the range check there.
const std::uint8_t JIV_colored_resource_index[14] = {0, 1, 2, 2, 2, 3, 3, 3, 4, 4, 4, 5, 6, 0};

namespace {

// position_and_size_controls repeats these widths as sums: 25 is a separator plus a button, and 40
// is both ends plus the separator before the file name. A change here needs the same change there,
// or the right end no longer meets the edge of the bar.
constexpr int end_width = 15;
constexpr int separator_width = 10;
constexpr int button_width = 15;

// A name as this system finds it on disk.
std::string native(const std::string& name)
{
  return platform::resolve_path(platform::to_native_path(name));
}

const char* glyph_text(File_bar::Glyph glyph)
{
  switch (glyph) {
    case File_bar::Glyph::cross:
      return "\u2717";
    case File_bar::Glyph::ellipsis:
      return "\u2026";
    case File_bar::Glyph::check_mark:
      return "\u2713";
    case File_bar::Glyph::writing_hand:
      return "\u270D";
    case File_bar::Glyph::question_mark:
      break;
  }
  return "?";
}

// A hidden button is skipped by the layout as well, so its rectangle holds no place in the bar. A
// greyed one returns before the glyph is drawn.
void draw_button(wxDC& dc, const File_bar::Button& button)
{
  if (!button.shown) return;
  if (!button.enabled) {
    draw_file_picture(dc, 1246, button.rect);
    return;
  }
  draw_file_picture(dc, 1245, button.rect);
  dc.SetFont(glyph_font());
  draw_one_line(dc, wxString::FromUTF8(glyph_text(button.glyph)), button.rect, wxALIGN_CENTER_HORIZONTAL);
}

void draw_part(wxDC& dc, const File_bar::Bar_control& part, int picture)
{
  if (part.shown) draw_file_picture(dc, picture, part.rect);
}

}  // namespace

bool explore(const std::string& folder)
{
  return platform::ui::launcher().open_with_viewer(native(folder)).started;
}

// The three names and status are kept as references, so the caller's objects must outlive the bar.
File_bar::File_bar(WREN::File_name& filename, Validation_status& valid_status,
                   WREN::File_name& validation_filename, JIV_form_dialog* parent_form,
                   const JIV_layout& layout)
    : JIV_button(parent_form, layout, {platform::gui::Control_kind::owner_drawn}),
      filename(filename),
      validation_filename(validation_filename),
      valid_status(valid_status),
      label_text(JIV_caption_replaces_text(layout.caption) ? layout.caption : filename.get_filter_label())
{
  clear_button.glyph = Glyph::cross;
  // The keep bit wins over the no-clear bit: 0x1000 alone hides the button, while 0x9000 shows it.
  clear_button.shown = !(styles & file_style::no_clear_button) || (styles & file_style::keep_clear_button);
  qualify_button.glyph = Glyph::ellipsis;
  qualify_button.shown = (styles & file_style::toggle_path_button) != 0;
  validate_button.glyph = Glyph::check_mark;
  validate_button.shown = !(styles & file_style::no_validate_button);
  edit_button.glyph = Glyph::writing_hand;
  help_button.glyph = Glyph::question_mark;
  help_button.shown = !help_label.empty() && (styles & file_style::help_button);
  // Each separator follows its button, so a hidden button leaves no stray line. The open button
  // and its separator are not touched here and stay shown by default.
  clear_sep.shown = clear_button.shown;
  qualify_sep.shown = qualify_button.shown;
  validate_sep.shown = validate_button.shown;
  help_sep.shown = help_button.shown;

  if (control_window) {
    control_window->Bind(wxEVT_LEFT_DOWN, &File_bar::on_press, this);
    // The second press of a quick pair can arrive as a double click. Unbound, it would leave
    // `pressed` false, and clicked() would take it for Space and open the requester.
    control_window->Bind(wxEVT_LEFT_DCLICK, &File_bar::on_press, this);
    control_window->Bind(wxEVT_LEAVE_WINDOW, &File_bar::on_leave, this);
  }
}

void File_bar::update()
{
  if (control_window) control_window->Refresh(true);
  if ((styles & file_style::show_hide_after_update) && parent_form) parent_form->show_hide_controls();
}

void File_bar::on_press(wxMouseEvent& event)
{
  pressed = true;
  pressed_at = event.GetPosition();
  // Skipping lets the control handle the press itself; without it the button would not go on to
  // produce its click.
  event.Skip();
}

void File_bar::on_leave(wxMouseEvent& event)
{
  // The window clicks only when the button comes up over it; a press that left does not
  // count.
  pressed = false;
  event.Skip();
}

void File_bar::clicked()
{
  if (pressed) {
    // The flag is dropped before the action, which may open a dialog, so that a later click
    // without a press is not given this old point.
    pressed = false;
    click_at(pressed_at);
    return;
  }
  // Space on the focused bar: what a click on the file name does.
  choose_file();
  update();
}

void File_bar::click_at(const wxPoint& point)
{
  // Files may have come or gone since the last paint, so the states are read again before the hit
  // tests rely on them.
  refresh_enabled();
  if (clear_button.takes_click(point)) {
    clear_clicked();
    // clear_clicked has already updated the bar; returning here avoids a second update. The other
    // actions leave that to the end of this method.
    return;
  }
  if (help_button.takes_click(point))
    help_clicked();
  else if (edit_button.takes_click(point))
    edit_file_clicked();
  else if (validate_button.takes_click(point))
    validate_clicked();
  else if (qualify_button.takes_click(point))
    toggle_path_clicked();
  else if (filename_field.hit(point))
    choose_file();
  update();
}

void File_bar::clear_clicked()
{
  // Compared before set() overwrites the text, so clearing an already cleared bar does not mark
  // the form.
  const bool changed = static_cast<const std::string&>(filename) != not_selected_text;
  filename.set(not_selected_text);
  // Removing a file reference is a change to the record like any other: without the mark
  // it would be lost on closing without a question.
  if (changed) set_modified(true);
  update();
}

void File_bar::help_clicked()
{
  display_help();
}

// The enabled states and the open actions both go through here, so a button is lit for the same
// file that its click opens. The bound name itself is not changed.
WREN::File_name File_bar::found(const WREN::File_name& name) const
{
  // Without a names' folder the name stays as it is, found from the working folder.
  const std::string folder = names_folder ? names_folder() : std::string();
  return folder.empty() ? name : name.found_in(folder);
}

void File_bar::edit_file_clicked()
{
  const WREN::File_name file = found(filename);
  if (!file.exists()) return;
  // The service is tested first because calling an empty std::function throws. Both an unset
  // service and an answer of false lead to the desktop's viewer.
  if (file_services.open_in_editor && file_services.open_in_editor(file)) return;
  platform::ui::launcher().open_with_viewer(native(file));
}

void File_bar::validate_clicked()
{
  const WREN::File_name report = found(validation_filename);
  if (!report.exists()) return;
  platform::ui::launcher().open_with_viewer(native(report));
}

void File_bar::toggle_path_clicked()
{
  // A copy, since the name is changed in place below and the old text is needed for the
  // comparison.
  const std::string before = filename;
  const std::string folder = names_folder ? names_folder() : std::string();
  if (filename.is_qualified()) {
    WREN::Directory_name target(folder);
    target.qualify();
    filename.make_relative_to(target);
  } else {
    filename.qualify_in(folder);
  }
  // The stored reference changed: the record must be saved to keep it.
  if (static_cast<const std::string&>(filename) != before) set_modified(true);
}

bool File_bar::choose_file()
{
  // The style bits are or-ed, never added: a word that already holds the bit of
  // OFN_NOCHANGEDIR would otherwise carry into other flags.
  const unsigned long flags = styles | OFN_NOCHANGEDIR;
  const char* prompt = JIV_caption_replaces_text(caption) ? caption.c_str() : nullptr;
  const bool remove_path = !(styles & file_style::keep_full_path);
  const std::string folder = names_folder ? names_folder() : std::string();
  if (!JIV_select_file_in(folder, filename, flags, prompt, get_window(), remove_path)) return false;
  // An accepted choice is enough to mark the form; the old and new names are not compared here.
  // Repainting is left to the caller.
  set_modified(true);
  return true;
}

// The widths add up to the whole bar. With w = 400, three shown buttons and a short label, the
// label gets 60 and the file name 400 - 60 - 75 - 40 = 225; then 15 + 60 + 10 + 225 + 75 + 15 =
// 400.
void File_bar::position_and_size_controls(const wxRect& rect)
{
  const int w = rect.width;
  const int top = rect.y;
  const int h = rect.height;
  int n = 0;
  for (const Button* b : {&clear_button, &validate_button, &qualify_button, &edit_button, &help_button})
    if (b->shown) ++n;

  background.rect = rect;
  int x = rect.x;
  auto place = [&](Bar_control& part, int width) {
    part.rect = wxRect(x, top, width, h);
    x += width;
  };
  // A label that needs more room than 15 % of the bar takes it from the file name, up to
  // half the bar.
  int label_width = 15 * w / 100;
  if (control_window && label_status.shown) {
    // The text is drawn in a rectangle 2 pixels narrower on each side, which takes 4, and 4 more
    // are spare. In a bar of 300, a text of 100 asks for 108 and gets it in place of 45; a text of
    // 200 is held to 150.
    const int wanted = control_window->GetTextExtent(platform::gui::to_wx(label_text)).x + 2 * 2 + 4;
    label_width = std::max(label_width, std::min(wanted, w / 2));
  }
  place(left_end, end_width);
  place(label_status, label_width);
  place(filename_sep, separator_width);
  place(filename_field, w - label_width - 25 * n - 40);
  const std::pair<Bar_control*, Button*> pairs[] = {{&clear_sep, &clear_button},
                                                    {&qualify_sep, &qualify_button},
                                                    {&validate_sep, &validate_button},
                                                    {&edit_sep, &edit_button},
                                                    {&help_sep, &help_button}};
  for (const auto& [separator, button] : pairs) {
    if (!button->shown) continue;
    place(*separator, separator_width);
    place(*button, button_width);
  }
  place(right_end, end_width);
  controls_positioned = true;
}

void File_bar::refresh_enabled()
{
  validate_button.enabled = found(validation_filename).exists();
  const bool file_exists = found(filename).exists();
  qualify_button.enabled = file_exists;
  edit_button.enabled = file_exists;
}

void File_bar::ODADrawEntire(JIV_draw_item& item)
{
  wxRect rect = item.rect;
  rect.width += 4;
  refresh_enabled();
  // Later paints keep the first layout, so code that shows or hides a part afterwards must place
  // the parts again itself.
  if (!controls_positioned) position_and_size_controls(rect);
  draw_controls(item.focused, item.dc);
}

void File_bar::draw_controls(bool focused, wxDC& dc)
{
  // The background covers the whole bar and must come first, or it would paint over the other
  // parts.
  draw_part(dc, background, 1245);

  // A status outside 0 to 13 is shown as 0, which keeps the table lookup in bounds.
  const int status = valid_status >= 0 && valid_status < 14 ? valid_status : 0;
  draw_part(dc, label_status, 1250 + JIV_colored_resource_index[status]);
  // Both texts use the window's font, the one the label was measured with. They are drawn before
  // the buttons because draw_button leaves the glyph font selected.
  if (control_window) dc.SetFont(control_window->GetFont());
  if (label_status.shown)
    draw_one_line(dc, platform::gui::to_wx(label_text), wxRect(label_status.rect).Deflate(2, 0),
                  wxALIGN_CENTER_HORIZONTAL);
  if (filename_field.shown) {
    draw_one_line(dc, platform::gui::to_wx(filename), wxRect(filename_field.rect).Deflate(2, 0),
                  wxALIGN_CENTER_HORIZONTAL);
    if (focused) draw_focus_rect(dc, wxRect(filename_field.rect).Deflate(1, 2));
  }

  draw_button(dc, qualify_button);
  draw_button(dc, validate_button);
  draw_button(dc, edit_button);
  for (const Bar_control* separator :
       {&filename_sep, &clear_sep, &qualify_sep, &validate_sep, &edit_sep, &help_sep})
    draw_part(dc, *separator, 1243);
  draw_part(dc, left_end, 1241);
  draw_part(dc, right_end, 1242);
  draw_button(dc, clear_button);
  draw_button(dc, help_button);
}

}  // namespace JIV
