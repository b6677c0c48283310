#pragma once
// The file bar: the control the editors show for every file a parameter file refers to
// (soil, location, rotation, management, report format, weather files). It is one
// owner-drawn bar, bound to a WREN::File_name, that shows from left to right:
//
//   [ label panel | file name | clear | toggle path | report | open | help ]
//
// - the label panel: the kind of file (the name's filter label, or the layout's caption)
//   on a panel coloured by the file's validation status, a variable the bar shows but
//   never computes (the editor sets it when it validates);
// - the file name; clicking it opens the file requester (JIV_select_file) on the name;
// - small buttons: clear the name, switch between a path relative to the working folder
//   and a full one, open the file's validation report, open the file itself (in the
//   program's editor of its kind, otherwise with the desktop's viewer), and the help page.
//
// The enabled state of the buttons follows the files on disk: the report button works
// when the report exists, the toggle-path and open buttons when the bound file exists; a
// greyed button shows no glyph and takes no clicks. Every part is placed once, at the
// bar's first drawing.
//
// A click acts on the part under the point where the mouse button went down, when the
// button comes up over the bar; then the click goes on to the dialog as the command of the
// bar's id, so the dialog's own handler finds the name already written. Choosing a file,
// clearing the name and toggling its path each mark the form modified when the stored
// text changed; a cancelled requester changes nothing. The bar takes the focus: the name
// then shows a focus rectangle, and Space does what a click on the name does.
//
// Style bits of the layout the bar reads:
//   0x1         none for the bar itself (the editors' file bars carry it; a bar the user
//               reaches with Tab shows the focus all the same); it goes to the requester
//   0x10        help button (when the help label is not empty)
//   0x100       no report button
//   0x1000      no clear button, unless 0x8000 is set too
//   0x10000     after every update the form re-applies its show and hide rules
//   0x20000000  a chosen file keeps its full path even in the working folder
//   0x40000000  toggle-path button
// The whole style word, with OFN_NOCHANGEDIR or-ed in, is also the requester's flags
// (file_dialog.h): 0x1000 there asks for a file that exists.
//
// Glyphs are characters of DejaVu Sans, which Debian always has: ✗ clear, … toggle path,
// ✓ report, ✍ open, ? help.
#include <cstdint>
#include <functional>
#include <string>

#include <wx/gdicmn.h>

#include "wren/file_sys/file_name.h"
#include "wren/jiv/button.h"
#include "wren/valid_values.h"

namespace JIV {

// The layout style bits of the file bar and the file buttons (file_button.h).
namespace file_style {
inline constexpr std::uint32_t help_button = 0x10;
inline constexpr std::uint32_t no_validate_button = 0x100;  // view file button: always current
inline constexpr std::uint32_t no_clear_button = 0x1000;
inline constexpr std::uint32_t keep_clear_button = 0x8000;
inline constexpr std::uint32_t show_hide_after_update = 0x10000;
inline constexpr std::uint32_t keep_full_path = 0x20000000;
inline constexpr std::uint32_t toggle_path_button = 0x40000000;
}  // namespace file_style

// The text a cleared file bar stores in its name.
inline constexpr const char* not_selected_text = "(Currently not selected)";

// What the file controls ask of the program they run in. The main program fills these in
// at start-up; a program that leaves them empty has no editors of its own and no output
// folder to show.
struct File_services {
  // Opens the file in the program's editor of its kind and answers true; false when the
  // program has no editor for that kind (the file then opens with the desktop's viewer).
  std::function<bool(const WREN::File_name& file)> open_in_editor;
  // Shows the output folder of the current simulation in the file manager (the directory
  // button of file_button.h).
  std::function<void()> explore_output_folder;
};
// The program's services; tests set and clear them.
extern File_services file_services;

// Opens a folder in the desktop's file manager through the program's launcher
// (platform::ui::launcher(), which tests fake); the name is found as Windows would find
// it. False when the file manager could not be started; nothing is reported.
bool explore(const std::string& folder);

// The panel colour index of each validation status 0 to 13: the label panel of a file bar
// shows picture 1250 + this index (1250 unavailable and disabled, 1251 missing, 1252 the
// errors, 1253 potential errors, 1254 warnings, 1255 ready, 1256 good).
extern const std::uint8_t JIV_colored_resource_index[14];

class File_bar : public JIV_button {
 public:
  // One part of the bar: a rectangle in the bar's pixels, spanning its full height.
  struct Bar_control {
    wxRect rect;
    bool shown = true;
    // Shown and holding the point.
    bool hit(const wxPoint& point) const { return shown && rect.Contains(point); }
  };
  enum class Glyph { cross, ellipsis, check_mark, writing_hand, question_mark };
  // A small button of the bar: a flat face with its glyph; greyed when not enabled.
  struct Button : Bar_control {
    Glyph glyph = Glyph::question_mark;
    bool enabled = true;
    bool takes_click(const wxPoint& point) const { return enabled && hit(point); }
  };

  // Binds the bar to `filename`, to the status its label panel shows and to the name of
  // the file's validation report. Takes an owner-drawn template control.
  File_bar(WREN::File_name& filename, Validation_status& valid_status, WREN::File_name& validation_filename,
           JIV_form_dialog* parent_form, const JIV_layout& layout);

  // Repaints the whole bar; with style 0x10000 the form then re-applies its show and hide
  // rules.
  void update() override;
  // A click of the bar: click_at the point of the press when the mouse button came up over
  // the bar after going down there; Space (a click without a press) chooses a file as a
  // click on the name does. Then the click goes on to the dialog.
  void clicked() override;

  // What a click at `point` (in the bar's pixels) does, in this order: the clear button
  // clears the name; the help button opens the help page; the open button opens the file;
  // the report button opens the report; the toggle-path button toggles the path; the file
  // name opens the requester. Then the bar is updated. Parts that are hidden or greyed
  // take no clicks.
  virtual void click_at(const wxPoint& point);
  // The name becomes "(Currently not selected)" (the file then counts as missing) and the
  // bar is updated; the form is marked modified when the name was something else.
  virtual void clear_clicked();
  // Opens the bar's help page (JIV_window::display_help).
  virtual void help_clicked();
  // When the file exists: opens it in the program's editor of its kind
  // (file_services.open_in_editor), otherwise with the desktop's viewer. A missing file:
  // nothing.
  virtual void edit_file_clicked();
  // Opens the validation report with the desktop's viewer when it exists.
  virtual void validate_clicked();
  // A full path becomes relative to the names' folder; a relative one becomes full against
  // it. Marks the form modified when the text changed.
  virtual void toggle_path_clicked();
  // The file requester on the name, with the style word (OFN_NOCHANGEDIR or-ed in) as its
  // flags and the layout's caption as its title. A chosen file lying directly in the
  // names' folder keeps only its name, unless style 0x20000000; the form is marked
  // modified. Cancelled: nothing changes. True when a file was chosen.
  virtual bool choose_file();

  // The folder the bar's relative names are read from: the folder of the document that
  // names them, so that two documents of different folders each find their own files.
  // Unset, or answering an empty text: the working folder.
  std::function<std::string()> names_folder;
  // `name` as the bar looks for it (File_name::found_in): a relative name taken from the
  // names' folder, then from the working folder.
  WREN::File_name found(const WREN::File_name& name) const;

  // Places the parts in `rect` (the control's rectangle widened by 4 pixels to the right,
  // as it is drawn): with n shown buttons, the left end 15 pixels, the label panel 15 % of
  // the width (or as wide as its text needs, up to half the width), a separator of 10, the
  // file name w - L - 25 n - 40, then a separator of 10
  // and a button of 15 for each shown button (clear, toggle path, report, open, help), and
  // the right end 15, which ends at the right edge.
  virtual void position_and_size_controls(const wxRect& rect);
  // Enables the report button when the report exists, the toggle-path and open buttons
  // when the file exists (both looked for from the names' folder).
  virtual void refresh_enabled();
  // Draws into the rectangle widened by 4 pixels to the right: the enabled states follow
  // the files, the parts are placed the first time, then draw_controls.
  void ODADrawEntire(JIV_draw_item& item) override;
  // Background, label panel with the label centred, the file name centred (with a focus
  // rectangle when `focused`, whatever the style bits), the toggle-path, report and open
  // buttons, the separators,
  // the two ends, then the clear and help buttons.
  virtual void draw_controls(bool focused, wxDC& dc);

  // The label text: the name's filter label, or the layout's caption when that is given.
  const std::string& get_label_text() const { return label_text; }
  bool controls_are_positioned() const { return controls_positioned; }

  WREN::File_name& filename;
  WREN::File_name& validation_filename;
  Validation_status& valid_status;

  // The parts, left to right.
  Bar_control background;
  Bar_control left_end, label_status, filename_sep, filename_field;
  Bar_control clear_sep, qualify_sep, validate_sep, edit_sep, help_sep, right_end;
  Button clear_button, qualify_button, validate_button, edit_button, help_button;

 private:
  void on_press(wxMouseEvent& event);
  void on_leave(wxMouseEvent& event);

  std::string label_text;
  bool controls_positioned = false;
  bool pressed = false;
  wxPoint pressed_at;
};

}  // namespace JIV
