/*
 * Fills list boxes and drop-down lists from a container of items and carries the user's choice
 * back to the dialog. When the dialog supplies the container, a refill clears the control and
 * appends one row per item in container order, so a row number doubles as a position in the
 * container. Without one, the rows belong to the control itself, refills leave them alone, and the
 * string methods maintain them. Methods check for a missing window, so a control that couldn't be
 * made acts as an empty list.
 */
#include "wren/jiv/list_box.h"

#include <wx/choice.h>
#include <wx/listbox.h>

#include <algorithm>
#include <cctype>

#include "platform/gui/dialog_template.h"
#include "platform/gui/form_panel.h"
#include "platform/gui/text.h"
#include "platform/os/text_encoding.h"
#include "wren/jiv/dialog.h"
#include "wren/struct/list.h"

using platform::gui::Control_kind;
using platform::gui::from_wx;
using platform::gui::to_wx;

namespace {

constexpr std::uint32_t LBS_SORT = 0x0002;
constexpr std::uint32_t LBS_MULTIPLESEL = 0x0008;
constexpr std::uint32_t LBS_EXTENDEDSEL = 0x0800;

// At most this many selected items are deleted or looked at.
constexpr size_t max_selected = 100;

// The template's list box, or a box that allows several selections in its place when the
// layout asks for one (a list box cannot change that once made).
wxWindow* list_window(JIV_form_dialog* form, const JIV_layout& layout)
{
  if (!form) return nullptr;
  wxWindow* window = form->take_control(layout, {Control_kind::list_box});
  // The extended style is tested first, so it wins when both bits are set.
  const long several = (layout.styles & LBS_EXTENDEDSEL)   ? wxLB_EXTENDED
                       : (layout.styles & LBS_MULTIPLESEL) ? wxLB_MULTIPLE
                                                           : 0;
  if (!window || several == 0) return window;
  auto* replacement = new wxListBox(&form->form_window(), window->GetId(), window->GetPosition(),
                                    window->GetSize(), 0, nullptr, several);
  // If the form refuses the exchange, the new box is destroyed and the template's box stays in use
  // with its own selection mode.
  if (!form->replace_control(window, replacement)) {
    replacement->Destroy();
    return window;
  }
  return replacement;
}

wxWindow* combo_window(JIV_form_dialog* form, const JIV_layout& layout)
{
  return form ? form->take_control(layout, {Control_kind::combo_box}) : nullptr;
}

std::string label_of(const WREN::Container_item& item)
{
  std::string label;
  item.label(label);
  return label;
}

std::string lower(std::string text)
{
  // The cast to unsigned char is needed because tolower is undefined for negative values, which
  // bytes above 0x7F have where char is signed. Conversion is byte by byte, so a multi-byte
  // character isn't folded as a unit.
  for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return text;
}

// The first `limit` bytes of a UTF-8 text, not cutting a character in two.
std::string cut_to(std::string text, size_t limit)
{
  if (text.size() <= limit) return text;
  text.resize(platform::utf8_character_start(text, limit));
  return text;
}

}  // namespace

// ---------------------------------------------------------------- JIV_box_list

JIV_box_list::JIV_box_list(WREN::Container* dialogs_list)
{
  // The flag records who owns the container: a list passed in is never deleted here, while the one
  // created below is deleted by the destructor or by set_list.
  if (dialogs_list) {
    data_list = dialogs_list;
    owner_maintained_list = true;
  } else {
    data_list = new WREN::Bidirectional_list;
  }
}

JIV_box_list::~JIV_box_list()
{
  if (!owner_maintained_list) delete data_list;
}

// Ownership passes to the caller from here on. A list made by the constructor is emptied and
// deleted first; a previous list of the dialog's is just let go. The control shows the new items
// only after a refill.
void JIV_box_list::set_list(WREN::Container* list)
{
  if (!owner_maintained_list && data_list) {
    data_list->delete_all();
    delete data_list;
  }
  data_list = list;
  owner_maintained_list = true;
}

// Drops the pointer but keeps the flag, so the next refill empties the control instead of reading
// a list the dialog may have destroyed. A list of the object's own is left in place.
void JIV_box_list::unlink_list()
{
  if (owner_maintained_list) data_list = nullptr;
}

// ---------------------------------------------------------------- JIV_list_box

JIV_list_box::JIV_list_box(JIV_form_dialog* parent_form, const JIV_layout& layout)
    : JIV_list_box(nullptr, parent_form, layout)
{
}

JIV_list_box::JIV_list_box(WREN::Container* data_list, JIV_form_dialog* parent_form, const JIV_layout& layout)
    : JIV_box_list(data_list), JIV_control_enhancements(parent_form, layout, list_window(parent_form, layout))
{
  // Null when there is no window or it is of another class; the methods below test for that.
  box = dynamic_cast<wxListBox*>(control_window);
}

JIV_list_box::~JIV_list_box() = default;

void JIV_list_box::SetupWindow()
{
  refill_list();
}

void JIV_list_box::update()
{
  refill_list();
}

// Tells whether the box permits several selections, not whether several rows are selected now.
bool JIV_list_box::has_several_selections() const
{
  return box && box->HasMultipleSelection();
}

void JIV_list_box::refill_list()
{
  if (!owner_maintained_list || !box) return;
  std::int16_t extent = horizontal_extent;
  box->Clear();
  if (data_list) {
    for (WREN::Container_item* item = data_list->move_to_first(); item; item = data_list->move_to_next()) {
      const std::string label = label_of(*item);
      // Allows 8 units per character, so a 12-character label needs 96. The extent starts from its
      // previous value and therefore only grows from refill to refill.
      const auto width = static_cast<std::int16_t>(8 * JIV_caption_length(label));
      extent = std::max(extent, width);
      box->Append(to_wx(label));
    }
  }
  horizontal_extent = extent;
}

WREN::Container_item* JIV_list_box::get_sel_data() const
{
  WREN::Container* list = dialogs_list();
  if (!list || !box) return nullptr;
  const int index = get_sel_index();
  if (index != -1) return list->get_at(static_cast<std::uint16_t>(index));
  // Index -1 means either no selection or a box that permits several, so the selections are asked
  // for directly. With several selected, the first one reported stands for them all.
  wxArrayInt selected;
  box->GetSelections(selected);
  if (selected.empty()) return nullptr;
  return list->get_at(static_cast<std::uint16_t>(selected[0]));
}

void JIV_list_box::delete_selected()
{
  // With a dialog's list only the item is removed here, and its row goes when update refills the
  // box. Otherwise the row itself is deleted, since a refill wouldn't touch it.
  auto delete_at = [this](int index) {
    if (WREN::Container* list = dialogs_list()) {
      list->delete_at(static_cast<std::uint16_t>(index));
    } else if (box && index >= 0 && index < static_cast<int>(box->GetCount())) {
      box->Delete(static_cast<unsigned>(index));
    }
  };
  const int index = get_sel_index();
  if (index == -1) {
    wxArrayInt selected;
    if (box) box->GetSelections(selected);
    const size_t count = std::min(selected.size(), max_selected);
    // Deletes from the last selection back, so that the remaining indexes stay valid: for rows 1,
    // 4 and 6 the order is 6, 4, 1. Going forwards, deleting row 1 would move row 4 to 3.
    for (size_t k = count; k > 0; --k) delete_at(selected[k - 1]);
  } else {
    delete_at(index);
  }
  set_modified(true);
  update();
}

std::string JIV_list_box::get_sel_string() const
{
  return get_string(get_sel_index());
}

// Removes the row alone and returns how many remain, or -1 for an index out of range. The
// container keeps its item, so a refill from it brings the row back.
int JIV_list_box::delete_string(int index)
{
  if (!box || index < 0 || index >= static_cast<int>(box->GetCount())) return -1;
  box->Delete(static_cast<unsigned>(index));
  return static_cast<int>(box->GetCount());
}

int JIV_list_box::get_count() const
{
  return box ? static_cast<int>(box->GetCount()) : 0;
}

std::string JIV_list_box::get_string(int index) const
{
  if (!box || index < 0 || index >= static_cast<int>(box->GetCount())) return {};
  return from_wx(box->GetString(static_cast<unsigned>(index)));
}

// An index out of range clears the selection and returns -1.
int JIV_list_box::set_sel_index(int index)
{
  if (!box) return -1;
  if (index < 0 || index >= static_cast<int>(box->GetCount())) {
    box->SetSelection(wxNOT_FOUND);
    return -1;
  }
  box->SetSelection(index);
  return index;
}

void JIV_list_box::clear_list()
{
  if (box) box->Clear();
}

// Boxes that permit several selections answer -1 even when just one row is selected; callers that
// need those rows use GetSelections.
int JIV_list_box::get_sel_index() const
{
  if (!box || has_several_selections()) return -1;
  return box->GetSelection();
}

int JIV_list_box::get_top_index() const
{
  return box ? box->GetTopItem() : 0;
}

int JIV_list_box::add_string(const std::string& text)
{
  if (!box) return -1;
  if (!(styles & LBS_SORT)) return box->Append(to_wx(text));
  // In order, letter case aside; after the items that equal it.
  const std::string key = lower(text);
  // Relies on the rows already being in this order. Adding "Corn" to apple, corn, wheat passes the
  // first two and inserts at position 2.
  unsigned position = 0;
  while (position < box->GetCount() && lower(from_wx(box->GetString(position))) <= key) ++position;
  return box->Insert(to_wx(text), position);
}

int JIV_list_box::set_sel_string(const std::string& prefix, int search_index)
{
  const int count = get_count();
  if (count == 0 || has_several_selections()) return -1;
  const std::string wanted = lower(prefix);
  const int start = search_index < 0 || search_index >= count ? -1 : search_index;
  // Starts after the given row and wraps round, testing that row last: with 5 rows and
  // search_index 3 the order is 4, 0, 1, 2, 3. A start of -1 gives row 0 first. If nothing
  // matches, the selection stays as it was.
  for (int k = 1; k <= count; ++k) {
    const int index = (start + k) % count;
    if (lower(get_string(index)).compare(0, wanted.size(), wanted) == 0) return set_sel_index(index);
  }
  return -1;
}

// ---------------------------------------------------------------- JIV_combo_box

JIV_combo_box::JIV_combo_box(std::string& selection_value, JIV_form_dialog* parent_form,
                             const JIV_layout& layout)
    : JIV_combo_box(selection_value, nullptr, parent_form, layout)
{
}

JIV_combo_box::JIV_combo_box(std::string& selection_value, WREN::Container* data_list,
                             JIV_form_dialog* parent_form, const JIV_layout& layout)
    : JIV_box_list(data_list),
      JIV_control_enhancements(parent_form, layout, combo_window(parent_form, layout)),
      selection_value(selection_value)
{
  choice = dynamic_cast<wxChoice*>(control_window);
  if (choice) choice->Bind(wxEVT_CHOICE, &JIV_combo_box::on_choice, this);
  show_selection_value();
}

JIV_combo_box::~JIV_combo_box() = default;

void JIV_combo_box::on_choice(wxCommandEvent& event)
{
  // Skip lets other handlers of the event run as well.
  event.Skip();
  load_selected_value();
}

void JIV_combo_box::SetupWindow()
{
  refill_list();
}

void JIV_combo_box::update()
{
  refill_list();
}

void JIV_combo_box::show_selection_value()
{
  if (!choice) return;
  const wxString text = to_wx(selection_value);
  // The exact match comes first so that labels differing only in case are told apart: "corn" among
  // Corn, corn selects row 1, where ignoring case would stop at row 0. If both searches fail,
  // wxNOT_FOUND clears the selection.
  int index = choice->FindString(text, true);
  if (index == wxNOT_FOUND) index = choice->FindString(text, false);
  choice->SetSelection(index);
}

void JIV_combo_box::refill_list()
{
  if (!owner_maintained_list || !choice) return;
  choice->Clear();
  if (!data_list) return;
  // Filling the rows moves the container's current position, so it is remembered here and restored
  // at the end. If there was none, or the item can't be found again, the first item becomes
  // current.
  WREN::Container_item* remembered = data_list->current();
  for (WREN::Container_item* item = data_list->move_to_first(); item; item = data_list->move_to_next())
    choice->Append(to_wx(label_of(*item)));
  show_selection_value();
  if (!remembered || !data_list->move_to(remembered)) data_list->move_to_first();
}

WREN::Container_item* JIV_combo_box::get_sel_data() const
{
  WREN::Container* list = dialogs_list();
  const int index = get_sel_index();
  if (!list || index < 0) return nullptr;
  return list->get_at(static_cast<std::uint16_t>(index));
}

std::string JIV_combo_box::get_sel_string() const
{
  return get_string(get_sel_index());
}

std::string JIV_combo_box::get_string(int index) const
{
  if (!choice || index < 0 || index >= static_cast<int>(choice->GetCount())) return {};
  return from_wx(choice->GetString(static_cast<unsigned>(index)));
}

int JIV_combo_box::get_count() const
{
  return choice ? static_cast<int>(choice->GetCount()) : 0;
}

int JIV_combo_box::get_sel_index() const
{
  return choice ? choice->GetSelection() : -1;
}

int JIV_combo_box::add_string(const std::string& text)
{
  return choice ? choice->Append(to_wx(text)) : -1;
}

int JIV_combo_box::delete_string(int index)
{
  if (!choice || index < 0 || index >= static_cast<int>(choice->GetCount())) return -1;
  choice->Delete(static_cast<unsigned>(index));
  return static_cast<int>(choice->GetCount());
}

// Selecting from code raises no choice event in wxWidgets, so selection_value stays unchanged
// until load_selected_value is called.
int JIV_combo_box::set_sel_index(int index)
{
  if (!choice) return -1;
  if (index < 0 || index >= static_cast<int>(choice->GetCount())) {
    choice->SetSelection(wxNOT_FOUND);
    return -1;
  }
  choice->SetSelection(index);
  return index;
}

void JIV_combo_box::clear_list()
{
  if (choice) choice->Clear();
}

// With no row selected, neither the value nor the modified flag changes. The text comes from the
// container's item if there is one, otherwise from the row, and is held to 511 bytes.
void JIV_combo_box::load_selected_value()
{
  const int index = get_sel_index();
  if (index < 0) return;
  std::string text;
  WREN::Container* list = dialogs_list();
  WREN::Container_item* item =
      list && index < get_count() ? list->get_at(static_cast<std::uint16_t>(index)) : nullptr;
  text = item ? label_of(*item) : get_string(index);
  selection_value = cut_to(std::move(text), 511);
  set_modified(true);
}
