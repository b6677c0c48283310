/*
 * Looks templates and controls up by id, translates template ids to toolkit ids and back, converts
 * dialog units to pixels, and checks a template for mistakes before a form is built from it. The
 * id translation and the lint share one constant, so the range that receives moved ids is also the
 * range the lint reports. The lint works on the table alone, without windows, and collects every
 * problem it meets instead of stopping at the first.
 */
#include "platform/gui/dialog_template.h"

#include <wx/defs.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <set>

namespace platform::gui {

namespace {

// Template ids inside the toolkit's reserved range go here; the toolkit takes no id above
// 32766, and the lint keeps templates out of this range.
constexpr int moved_id_base = 30000 - wxID_LOWEST;

// Names a control in lint messages: by number, as in edit 12, or by its quoted text when it
// carries no_id, since that id may belong to many controls.
std::string id_text(const Template_item& item)
{
  if (item.id == no_id) return std::string(kind_name(item.kind)) + " \"" + item.text + "\"";
  return std::string(kind_name(item.kind)) + " " + std::to_string(item.id);
}

bool overlap(const Template_item& a, const Template_item& b)
{
  // The comparisons are strict, so controls that only touch do not overlap: with x 0 and width 50,
  // a neighbour at x 50 fails 50 < 50.
  return a.x < b.x + b.width && b.x < a.x + a.width && a.y < b.y + b.height && b.y < a.y + a.height;
}

bool holds(const Template_item& frame, const Template_item& inner)
{
  // Edges may coincide: a control as large as its frame still counts as held.
  return inner.x >= frame.x && inner.y >= frame.y && inner.x + inner.width <= frame.x + frame.width &&
         inner.y + inner.height <= frame.y + frame.height;
}

// The pages on which two selectors both show, among pages 1 .. last; 0 when none.
int shared_page(int a, int b, int last)
{
  // Pages count from 1, which leaves 0 free to mean no shared page; the lowest shared page is the
  // one returned.
  for (int page = 1; page <= last; ++page)
    if (visible_on_page(a, page) && visible_on_page(b, page)) return page;
  return 0;
}

}  // namespace

const char* kind_name(Control_kind kind)
{
  switch (kind) {
    case Control_kind::push_button:
      return "push button";
    case Control_kind::check_box:
      return "check box";
    case Control_kind::radio_button:
      return "radio button";
    case Control_kind::group_box:
      return "group box";
    case Control_kind::static_text:
      return "static text";
    case Control_kind::edit:
      return "edit";
    case Control_kind::list_box:
      return "list box";
    case Control_kind::combo_box:
      return "combo box";
    case Control_kind::page_tabs:
      return "page tabs";
    case Control_kind::owner_drawn:
      return "owner-drawn control";
  }
  // Reached only by a value outside the enumeration. The switch has no default, so that a compiler
  // can warn when a new kind is not named here.
  return "control";
}

const Template_item* Dialog_template::find(int control_id) const
{
  // Many rows may carry no_id, so looking it up would give an arbitrary one. For a repeated id the
  // first row wins; the result points into the table.
  if (control_id == no_id) return nullptr;
  for (const Template_item& item : items)
    if (item.id == control_id) return &item;
  return nullptr;
}

const Dialog_template* Dialog_templates::find(int dialog_id) const
{
  // The list holds pointers, so each template must outlive it. When two share an id, the one added
  // first is found.
  for (const Dialog_template* t : templates_)
    if (t->id == dialog_id) return t;
  return nullptr;
}

int wx_id_of(int template_id)
{
  switch (template_id) {
    case 1:
      return wxID_OK;
    case 2:
      return wxID_CANCEL;
    case 9:
      return wxID_HELP;
    case no_id:
      return wxID_ANY;
  }
  // Both ends of the range move: 4999 becomes 25001 + 4999 = 30000 and 5999 becomes 31000.
  if (template_id >= wxID_LOWEST && template_id <= wxID_HIGHEST) return moved_id_base + template_id;
  return template_id;
}

int template_id_of(int wx_id)
{
  switch (wx_id) {
    case wxID_OK:
      return 1;
    case wxID_CANCEL:
      return 2;
    case wxID_HELP:
      return 9;
  }
  if (wx_id >= moved_id_base + wxID_LOWEST && wx_id <= moved_id_base + wxID_HIGHEST)
    return wx_id - moved_id_base;
  return wx_id;
}

bool visible_on_page(int selector, int page)
{
  // Selector -2 shows on page 1, because 2 differs from 1, but not on page 2.
  return selector == 0 || selector == page || (selector < 0 && -selector != page);
}

int Dialog_units::x(int units) const
{
  // Rounding down keeps neighbours apart: at 1.75 pixels a unit, place 10 and width 11 give 17 +
  // 19 = 36, and a control at unit 21 also starts at 36. Rounding up or to nearest could make them
  // overlap.
  return static_cast<int>(std::floor(units * across));
}

int Dialog_units::y(int units) const
{
  return static_cast<int>(std::floor(units * down));
}

std::vector<std::string> lint_template(const Dialog_template& t,
                                       const std::vector<Expected_control>& expected)
{
  std::vector<std::string> problems;
  const std::string where = "dialog " + std::to_string(t.id) + ": ";

  // Counts each id's rows; no_id is left out because it may repeat.
  std::map<int, int> uses;
  int last_page = 1;
  for (const Template_item& item : t.items) {
    if (item.id != no_id) ++uses[item.id];
    // The absolute value makes a selector such as -3 count as naming page 3.
    last_page = std::max(last_page, std::abs(item.page));
  }
  for (const auto& [id, count] : uses) {
    // An id must survive the way to the toolkit and back. 30000 does not: it goes out unchanged
    // and returns as 4999.
    if (id != template_id_of(wx_id_of(id)) ||
        (id >= moved_id_base + wxID_LOWEST && id <= moved_id_base + wxID_HIGHEST))
      problems.push_back(where + "id " + std::to_string(id) +
                         " lies in the range kept for the toolkit's own ids");
    if (count > 1)
      problems.push_back(where + "id " + std::to_string(id) + " is used " + std::to_string(count) + " times");
  }

  for (const Template_item& item : t.items) {
    // Form_panel::build opens no toolkit group and adds no hidden button for group 0.
    if (item.kind == Control_kind::radio_button && item.group == 0)
      problems.push_back(where + id_text(item) + " belongs to no radio group");
    // wx_id_of turns these three ids into the toolkit's OK, Cancel and Help.
    if ((item.id == 1 || item.id == 2 || item.id == 9) && item.kind != Control_kind::push_button)
      problems.push_back(where + id_text(item) + " must be a push button");
    if (item.width <= 0 || item.height <= 0)
      problems.push_back(where + id_text(item) + " has no size");
    else if (item.x < 0 || item.y < 0 || item.x + item.width > t.width || item.y + item.height > t.height)
      problems.push_back(where + id_text(item) + " lies outside the dialog");
  }

  for (size_t i = 0; i < t.items.size(); ++i) {
    const Template_item& a = t.items[i];
    // Starting at i + 1 compares each pair once and no control with itself.
    for (size_t j = i + 1; j < t.items.size(); ++j) {
      const Template_item& b = t.items[j];
      if (!overlap(a, b)) continue;
      // A frame may hold a control or cross another frame, but a control that sticks out of a
      // frame is reported. The next line is the same test with the roles exchanged.
      if (a.kind == Control_kind::group_box && (holds(a, b) || b.kind == Control_kind::group_box)) continue;
      if (b.kind == Control_kind::group_box && (holds(b, a) || a.kind == Control_kind::group_box)) continue;
      if (int page = shared_page(a.page, b.page, last_page))
        problems.push_back(where + id_text(a) + " and " + id_text(b) + " overlap on page " +
                           std::to_string(page));
    }
  }

  // A group closes as soon as another group or another kind of control follows. In the order 1, 1,
  // 2, 1 the last button finds group 1 closed and is reported; Form_panel::build would start a
  // second toolkit group there.
  std::set<int> closed_groups;
  int open_group = 0;
  for (const Template_item& item : t.items) {
    const int group = item.kind == Control_kind::radio_button ? item.group : 0;
    if (group != open_group && open_group != 0) closed_groups.insert(open_group);
    if (group != 0 && group != open_group && closed_groups.count(group))
      problems.push_back(where + "the buttons of radio group " + std::to_string(group) +
                         " do not follow one another (" + id_text(item) + ")");
    open_group = group;
  }

  for (const Expected_control& e : expected) {
    const Template_item* item = t.find(e.id);
    if (!item) {
      problems.push_back(where + "control " + std::to_string(e.id) + " is missing");
      continue;
    }
    // An empty list of kinds accepts whatever the template has.
    if (!e.kinds.empty() && std::find(e.kinds.begin(), e.kinds.end(), item->kind) == e.kinds.end())
      problems.push_back(where + "control " + std::to_string(e.id) + " is of kind " + kind_name(item->kind) +
                         ", which its control cannot take");
    // The selectors themselves must be equal: 0 and 1 differ although both show on page 1.
    if (item->page != e.page)
      problems.push_back(where + "control " + std::to_string(e.id) + " is on page " +
                         std::to_string(item->page) + " of the template but on page " +
                         std::to_string(e.page) + " of its layout");
  }
  return problems;
}

}  // namespace platform::gui
