/*
 * Puts files and folders on a dialog as buttons that either choose a name or show the state of
 * what is on disk and open it. The choosing button holds a reference to its owner's name, so an
 * accepted choice reaches the owner at once and is then mirrored in the caption. The view buttons
 * keep no status: each drawing asks the disk again and turns the answer into a picture number, and
 * each click tests existence for itself. Names become paths of this system only when handed to the
 * launcher.
 */
#include "wren/jiv/file_button.h"

#include <wx/dc.h>
#include <wx/settings.h>
#include <wx/window.h>

#include "platform/gui/text.h"
#include "platform/os/path_map.h"
#include "platform/ui/launcher.h"
#include "platform/ui/ui.h"
#include "wren/jiv/file_bar_pictures.h"
#include "wren/jiv/file_dialog.h"
#include "wren/jiv/paint.h"

using platform::gui::Control_kind;

namespace {

// File names are kept in the program's own notation; a path given to another program has to be
// converted first and then resolved, in this order.
std::string native(const std::string& name)
{
  return platform::resolve_path(platform::to_native_path(name));
}

// The caption of a view button: from 30 % of the widened width to its right edge.
void draw_view_caption(wxDC& dc, const wxWindow* window, const wxRect& rect)
{
  if (!window) return;
  // The width passed on below is what remains up to the right edge. For a rectangle at 0 that is
  // 104 wide, x is 31, GetRight() is 103, and the caption gets 73 pixels.
  const int x = rect.x + rect.width * 30 / 100;
  dc.SetFont(JIV::caption_font());
  JIV::draw_one_line(dc, window->GetLabel(), wxRect(x, rect.y, rect.GetRight() - x + 1, rect.height),
                     wxALIGN_LEFT);
}

}  // namespace

// ---------------------------------------------------------------- JIV_file_button

JIV_file_button::JIV_file_button(WREN::File_name& filename, JIV_form_dialog* parent_form,
                                 const JIV_layout& layout)
    : JIV_button(parent_form, layout, {Control_kind::push_button}), filename(filename)
{
}

// The base set-up runs first because it applies its own caption rule; update() then puts the file
// name over that result.
void JIV_file_button::SetupWindow()
{
  JIV_button::SetupWindow();
  update();
}

void JIV_file_button::update()
{
  if (control_window) control_window->SetLabel(platform::gui::to_wx(filename));
}

void JIV_file_button::clicked()
{
  // A layout style that already has the OFN_NOCHANGEDIR bit keeps it: 0x8 or-ed with 0x8 stays
  // 0x8, where a sum would give 0x10, a different flag.
  const unsigned long flags = styles | JIV::OFN_NOCHANGEDIR;  // or-ed, never added
  const char* prompt = JIV_caption_replaces_text(caption) ? caption.c_str() : nullptr;
  const bool remove_path = !(styles & JIV::file_style::keep_full_path);
  // Calling an unset std::function throws, so the hook is tested first; the empty folder then
  // means the working folder.
  const std::string folder = names_folder ? names_folder() : std::string();
  // The requester writes straight into the bound name. On a cancel the return comes before
  // set_modified, so merely looking does not mark the form as changed.
  if (!JIV_select_file_in(folder, filename, flags, prompt, get_window(), remove_path)) return;
  set_modified(true);
  update();
}

// ---------------------------------------------------------------- JIV_directory_button

JIV_directory_button::JIV_directory_button(std::string& directory_name, JIV_form_dialog* parent_form,
                                           const JIV_layout& layout)
    : JIV_button(parent_form, layout, {Control_kind::push_button}), directory_name(directory_name)
{
}

void JIV_directory_button::clicked()
{
  // The service is a hook that the program may leave unset, hence the test before the call.
  if (JIV::file_services.explore_output_folder) JIV::file_services.explore_output_folder();
}

namespace JIV {

// ---------------------------------------------------------------- View_file_button

View_file_button::View_file_button(WREN::File_name& file_to_view, const WREN::Date_time& good_date,
                                   JIV_form_dialog* parent_form, const JIV_layout& layout)
    : JIV_button(parent_form, layout, {Control_kind::owner_drawn}),
      file_to_view(file_to_view),
      good_date(good_date)
{
}

// The date and the viewer's name are held by value, the viewed file by reference: the caller's
// file name must outlive the button, and a later change to it is seen at the next drawing or
// click.
View_file_button::View_file_button(const WREN::File_name& viewer_executable, WREN::File_name& file_to_view,
                                   const WREN::Date_time& good_date, JIV_form_dialog* parent_form,
                                   const JIV_layout& layout)
    : JIV_button(parent_form, layout, {Control_kind::owner_drawn}),
      file_to_view(file_to_view),
      good_date(good_date),
      viewer_executable(viewer_executable)
{
}

// The style is tested first, so a button without validation does not touch the disk here.
// Existence comes before the date, because a missing file has no time to compare. A file written
// exactly at good_date compares as 0 and is good.
View_file_button::File_status View_file_button::determine_file_status() const
{
  if (styles & file_style::no_validate_button) return good;
  if (!file_to_view.exists()) return doesnot_exist;
  WREN::Date_time written;
  file_to_view.get_date_time(written);
  return written.compare(good_date) < 0 ? out_of_date : good;
}

// The click does not go by the status shown. An out-of-date file still opens, and a button whose
// style always shows good does nothing when its file is missing.
void View_file_button::clicked()
{
  if (!file_to_view.exists()) return;
  if (viewer_executable.empty()) {
    platform::ui::launcher().open_with_viewer(native(file_to_view));
    return;
  }
  platform::ui::launcher().start(platform::ui::Program({native(viewer_executable), native(file_to_view)}));
}

void View_file_button::ODADrawEntire(JIV_draw_item& item)
{
  wxRect rect = item.rect;
  rect.width += 4;
  // Indexed by File_status, so the order of the pictures must follow the enum's values:
  // out_of_date is 1 and picks 1215.
  static const int pictures[3] = {1213, 1215, 1217};
  draw_file_picture(item.dc, pictures[determine_file_status()], rect);
  draw_view_caption(item.dc, control_window, rect);
  if (item.focused) draw_focus_rect(item.dc, rect);
}

// ---------------------------------------------------------------- View_dir_button

View_dir_button::View_dir_button(WREN::Directory_name& dir_to_view, JIV_form_dialog* parent_form,
                                 const JIV_layout& layout)
    : JIV_button(parent_form, layout, {Control_kind::owner_drawn}), dir_to_view(dir_to_view)
{
}

View_dir_button::Dir_status View_dir_button::determine_dir_status() const
{
  return dir_to_view.exists() ? good : doesnot_exist;
}

void View_dir_button::clicked()
{
  if (dir_to_view.exists()) explore(dir_to_view);
}

void View_dir_button::ODADrawEntire(JIV_draw_item& item)
{
  wxRect rect = item.rect;
  rect.width += 4;
  wxDC& dc = item.dc;
  // The folder picture covers only a square at the left, so the rest is painted in the button
  // colour first; otherwise an earlier caption or focus rectangle would show through.
  dc.SetPen(*wxTRANSPARENT_PEN);
  dc.SetBrush(wxBrush(wxSystemSettings::GetColour(wxSYS_COLOUR_BTNFACE)));
  dc.DrawRectangle(rect);
  static const int pictures[3] = {1283, 1285, 1287};
  // The caption has to be drawn after the picture, since the square can reach under it: on a
  // button 100 wide and 40 high the caption starts at pixel 31 and the square ends at 40.
  draw_file_picture(dc, pictures[determine_dir_status()], wxRect(rect.x, rect.y, rect.height, rect.height));
  draw_view_caption(dc, control_window, rect);
  if (item.focused) draw_focus_rect(dc, rect);
}

}  // namespace JIV
