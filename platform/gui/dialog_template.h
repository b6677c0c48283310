#pragma once
// Dialog templates: the "resources" of the window programs, kept as data in code.
//
// One table per dialog resource lists its controls: id, kind, page, template text, place
// and size in dialog units, and radio group. A form is built from the table (form_panel.h);
// the window control library then finds each control by its id. The ids 1, 2 and 9 are the
// OK, Cancel and Help buttons of every dialog.
//
// Dialog units scale with the form's font as on Windows (a quarter of the average
// character width across, an eighth of the character height down), except that a unit
// down is never less than a fourteenth of a push button's natural height, because GTK's
// controls are taller than Windows' and a 14-unit button row must hold a button. Places and
// sizes are converted separately and rounded down, so that controls that do not overlap in
// dialog units never overlap in pixels; the lint below therefore checks in dialog units.
#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace platform::gui {

enum class Control_kind : std::uint8_t {
  push_button,
  check_box,
  radio_button,  // buttons of one nonzero group form one radio group
  group_box,     // a frame with a title around other controls; may hold them
  static_text,   // a label; text that does not fit wraps
  edit,          // a one-line text field
  list_box,
  combo_box,    // a drop-down list to choose from
  page_tabs,    // the page selector strip of a paged form (page_tabs.h)
  owner_drawn,  // a plain window that the control library draws itself
};
const char* kind_name(Control_kind kind);

// The id of controls that nothing looks up (plain labels and frames); any number of
// controls may carry it.
inline constexpr int no_id = -1;

// Style bits of a template control.
namespace item_style {
// A push button as small as its caption allows (day numbers, arrows): without it a push
// button counts as needing at least the toolkit's default button width.
inline constexpr unsigned small_button = 0x1;
// An owner-drawn control that is only a picture (an About box's): the keyboard passes it by.
inline constexpr unsigned picture = 0x2;
}  // namespace item_style

struct Template_item {
  int id = no_id;
  Control_kind kind = Control_kind::static_text;
  // Page selector: 0 on every page, n > 0 only on page n, -n on every page but page n.
  int page = 0;
  const char* text = "";
  int x = 0, y = 0, width = 0, height = 0;  // dialog units
  // Radio group number (0 none). A group's buttons follow one another in the table.
  int group = 0;
  unsigned style = 0;  // item_style bits
};

struct Dialog_template {
  int id = 0;                 // the resource id: a dialog's layout names it
  const char* title = "";     // the window title when the dialog's layout gives none
  int width = 0, height = 0;  // dialog units
  std::span<const Template_item> items;
  const Template_item* find(int control_id) const;
};

// The dialog templates of a program or library (what a Windows module holds): dialogs look
// their template up here by their layout's id.
class Dialog_templates {
 public:
  Dialog_templates() = default;
  Dialog_templates(std::initializer_list<const Dialog_template*> templates) : templates_(templates) {}
  void add(const Dialog_template& t) { templates_.push_back(&t); }
  const Dialog_template* find(int dialog_id) const;
  const std::vector<const Dialog_template*>& all() const { return templates_; }

 private:
  std::vector<const Dialog_template*> templates_;
};

// The toolkit's id of a template id: OK, Cancel and Help become the toolkit's own (so that
// its dialogs treat them as such); template ids inside the toolkit's reserved range
// (4999 to 5999) are moved to 30000 to 31000, which templates leave free; the rest stay as
// they are.
int wx_id_of(int template_id);
// The template id of a toolkit id made by wx_id_of.
int template_id_of(int wx_id);

// True when a control with page selector `selector` shows on page `page`.
bool visible_on_page(int selector, int page);

// Pixels per dialog unit, across and down.
struct Dialog_units {
  double across = 2.0;
  double down = 2.0;
  // Rounded down; a place and a size are converted each on its own.
  int x(int units) const;
  int y(int units) const;
};

// What a form expects of a template control: the window control library says it when a
// control of its own takes the template's control of that id.
struct Expected_control {
  int id = no_id;
  std::vector<Control_kind> kinds;  // any of these fits
  int page = 0;                     // the page selector of the control's layout
};

// Everything that is wrong with a template, one line each (empty when nothing is):
// ids used twice or in the range kept for moved ids; OK, Cancel or Help that are not push buttons; controls
// outside the dialog or of no size; two controls that show on one page and overlap (frames may hold
// controls); radio groups whose buttons do not follow one another; and every expected
// control that is missing, of a kind that does not fit, or on another page.
std::vector<std::string> lint_template(const Dialog_template& t,
                                       const std::vector<Expected_control>& expected = {});

}  // namespace platform::gui
