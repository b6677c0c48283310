/*
 * Turns clicks and double-clicks into changes to the six operation lists of one record. A control
 * id is looked up in the id table, which yields a kind and an action; the kind then selects the
 * record's list and its list box. Adding goes through date prompt, creation and dialog in that
 * order, and op_date_phen_sync carries the date from one prompt to the next. A list box has to be
 * updated after its list or an operation changes. Separately, leaving a watched number bar
 * validates it and may hold the focus.
 */
#include "agrotope/windows/editors/management_event_list.h"

#include <wx/window.h>

#include <sstream>

#include "agrotope/windows/editors/management_dialog_calls.h"
#include "platform/gui/dialog_template.h"
#include "wren/jiv/button.h"
#include "wren/jiv/date_requestor.h"
#include "wren/jiv/edit.h"
#include "wren/jiv/list_box.h"

namespace M = management_editor;
using M::Operation_kind;

namespace {

// Several lines of an event list may be selected with Shift and Ctrl.
constexpr std::uint32_t extended_selection = 0x800;

// Both ends of the band count as errors; a status outside it lets the user leave the bar.
bool is_error(Validation_status status)
{
  return status >= error_low_status && status <= error_high_status;
}

}  // namespace

// The caller owns the result until it is appended to a list: add_operation deletes it when the
// dialog is refused. A kind outside the enumerators gives nullptr.
Base_operation* management_editor::new_operation(Operation_kind kind,
                                                 const date_phenologic_syncronization& date)
{
  switch (kind) {
    case Operation_kind::tillage:
      return new Tillage_operation(date, new_tillage_code, false);
    case Operation_kind::residue:
      return new Residue_operation(date, new_residue_code, false);
    case Operation_kind::clipping: {
      auto* clipping = new Clipping_operation(date, new_clipping_code, CLIPPING_TO_HARVEST);
      clipping->apply_only_to_growing_season = false;
      clipping->trim_biomass_removedX = 0;
      clipping->trim_removed_to_surface = 0;
      return clipping;
    }
    case Operation_kind::irrigation:
      return new Irrigation_operation(date, false, new_irrigation_code, 0, 0, 0, "salt");
    case Operation_kind::inorganic_nitrogen:
      return new Inorganic_nitrogen_operation(date, new_nitrogen_code, 0, 0, UREA, SURFACE_BROADCAST, true,
                                              0);
    case Operation_kind::organic_nitrogen:
      return new Organic_nitrogen_operation(date, new_nitrogen_code, 0, 0, SWINE,
                                            SURFACE_BROADCAST_NO_INCORPORATION, true, 0, true, 0);
  }
  return nullptr;
}

// The record and the id table are kept by reference, so both must outlive the dialog. No list box
// exists yet when this ends; the derived constructor makes them with make_event_list.
Management_events_dialog::Management_events_dialog(Valid_management_parameters& record, wxWindow* parent,
                                                   const JIV_layout& layout,
                                                   const platform::gui::Dialog_templates& module,
                                                   const M::Event_list_table& ids,
                                                   std::uint8_t permitted_syncronizations,
                                                   JIV_hosting hosting)
    : Data_record_dialog(record, parent, layout, module, hosting),
      record(record),
      permitted_syncronizations(permitted_syncronizations),
      op_date_phen_sync(0, 0, 1, AFTER_PLANTING),
      ids(ids)
{
  op_date_phen_sync.date_num = 0;
}

Operation_event_list& Management_events_dialog::operations(Operation_kind kind)
{
  switch (kind) {
    case Operation_kind::tillage:
      return record.tillage_operations;
    case Operation_kind::residue:
      return record.residue_operations;
    case Operation_kind::clipping:
      return record.clipping_operations;
    case Operation_kind::irrigation:
      return record.irrigation_operations;
    case Operation_kind::inorganic_nitrogen:
      return record.inorganic_nitrogen_operations;
    // Leaves the switch for the final return, which gives the function a result on every path.
    case Operation_kind::organic_nitrogen:
      break;
  }
  return record.organic_nitrogen_operations;
}

// Call it once per kind: a second call would overwrite the stored box, and update() would no
// longer refill the first one. The buttons are not stored, as kind_of finds them by id.
void Management_events_dialog::make_event_list(Operation_kind kind)
{
  const M::Event_list_ids& row = ids[static_cast<int>(kind)];
  const JIV_static_one_row_layout_translating add = {
      static_cast<std::int16_t>(row.add_button), row.page, 0, 0, 0, row.add_caption_phrase, row.help, 0, 0};
  new JIV_button(this, add);
  const JIV_static_one_row_layout_translating remove = {
      static_cast<std::int16_t>(row.delete_button), row.page, 0, 0, 0, 790, row.help, 0, 0};
  new JIV_button(this, remove);
  const JIV_static_no_caption_layout list = {
      static_cast<std::int16_t>(row.list_box), row.page, 0, 0, 0, 0, row.help, extended_selection, 0};
  event_lists[static_cast<int>(kind)] = new JIV_list_box(&operations(kind), this, list);
}

void Management_events_dialog::update()
{
  for (JIV_list_box* box : event_lists)
    if (box) box->update();
}

// Sets which to 0 for add, 1 for delete and 2 for the list box; an irrigation delete button gives
// irrigation and 1. The first match wins, so ids must differ across the table. Without a match
// both outputs keep the caller's values.
bool Management_events_dialog::kind_of(int control_id, Operation_kind& kind, int& which) const
{
  for (Operation_kind k : M::all_operation_kinds) {
    const M::Event_list_ids& row = ids[static_cast<int>(k)];
    const int found = control_id == row.add_button      ? 0
                      : control_id == row.delete_button ? 1
                      : control_id == row.list_box      ? 2
                                                        : -1;
    if (found >= 0) {
      kind = k;
      which = found;
      return true;
    }
  }
  return false;
}

void Management_events_dialog::button_clicked(wxCommandEvent& event)
{
  Operation_kind kind{};
  int which = -1;
  // The table holds template ids, so the window id is translated first. Anything but an add or
  // delete button goes on to the base class.
  if (kind_of(platform::gui::template_id_of(event.GetId()), kind, which) && which < 2) {
    if (which == 0)
      add_operation(kind);
    else
      delete_selected_operations(kind);
    return;
  }
  Data_record_dialog::button_clicked(event);
}

void Management_events_dialog::list_double_clicked(int control_id)
{
  Operation_kind kind{};
  int which = -1;
  // The id is compared as it arrives, so unlike in button_clicked it must already be a template
  // id.
  if (kind_of(control_id, kind, which) && which == 2) edit_selected_operation(kind);
}

bool Management_events_dialog::prompt_sync_date()
{
  // A permitted byte of 6 gives 6 & 6 = 6 and opens the synchronisation dialog; a byte of 1 gives
  // 1 & 6 = 0 and falls through to the plain date.
  if (permitted_syncronizations & (2 | 4)) return run_syncronization_dialog(op_date_phen_sync, *this);
  // A year below 100 is treated as no calendar date yet and replaced by today's. Once the date has
  // a year such as 2005, the branch is skipped and the previous date is offered again.
  if (op_date_phen_sync.get_year() < 100) {
    op_date_phen_sync.computers_date();
    op_date_phen_sync.sync = ACTUAL_DATE;
  }
  JIV_date_requestor requestor(op_date_phen_sync, "Actual date", 0, this);
  return requestor.execute_for(*this) == 1;
}

bool Management_events_dialog::edit_operation(Operation_kind kind, Base_operation& operation, bool is_new)
{
  // The dialog marks the record modified when the user changes something in it.
  return run_operation_dialog(kind, operation, is_new, *this);
}

bool Management_events_dialog::add_operation(Operation_kind kind)
{
  // Cancelling here returns before anything is allocated or marked.
  if (!prompt_sync_date()) return false;
  Base_operation* operation = M::new_operation(kind, op_date_phen_sync);
  Operation_event_list& list = operations(kind);
  JIV_list_box* box = list_box(kind);
  // Irrigation and fertilization are in their list while their dialog is open, and stay.
  const bool kept_whatever = kind == Operation_kind::irrigation ||
                             kind == Operation_kind::inorganic_nitrogen ||
                             kind == Operation_kind::organic_nitrogen;
  // The record is marked before the dialog because the operation stays even after Cancel. The
  // first refill shows the new line behind the dialog, the second shows the edited values.
  if (kept_whatever) {
    list.append(operation);
    set_modified(true);
    if (box) box->update();
    edit_operation(kind, *operation, true);
    if (box) box->update();
    return true;
  }
  // The operation is in no list yet, so deleting it leaves no pointer behind.
  if (!edit_operation(kind, *operation, true)) {
    delete operation;
    return false;
  }
  list.append(operation);
  set_modified(true);
  if (box) box->update();
  return true;
}

void Management_events_dialog::edit_selected_operation(Operation_kind kind)
{
  JIV_list_box* box = list_box(kind);
  if (!box) return;
  // The cast gives null both for no selection and for data of another type, so one test covers
  // both.
  auto* operation = dynamic_cast<Base_operation*>(box->get_sel_data());
  if (!operation) return;
  edit_operation(kind, *operation, false);
  box->update();
}

void Management_events_dialog::delete_selected_operations(Operation_kind kind)
{
  // With no line selected there is nothing to delete, and the file stays as it was.
  JIV_list_box* box = list_box(kind);
  if (box && box->get_sel_data()) box->delete_selected();
}

// Only pointers are stored, so the window and the number must stay alive as long as the dialog may
// check them. A null window is ignored.
void Management_events_dialog::report_bar_errors(wxWindow* bar_window, WREN_valid_number& number)
{
  if (bar_window) watched_bars.push_back({bar_window, &number, false, std::string()});
}

bool Management_events_dialog::leave_control(wxWindow* left, wxWindow* entered)
{
  if (!Data_record_dialog::leave_control(left, entered)) return false;
  for (Watched_bar& bar : watched_bars) {
    if (bar.window != left) continue;
    std::ostringstream row;
    if (!is_error(bar.number->validate(row))) {
      // A good value clears the mark, so the same bad value entered later is reported again.
      bar.reported = false;
      return true;
    }
    // One report per value: the row of the report names the value.
    if (bar.reported && row.str() == bar.reported_row) return true;
    // Leaving with a bad value reports it and returns false; leaving again with the same row
    // returns true. Another bad value gives a different row and is reported afresh.
    bar.reported = true;
    bar.reported_row = row.str();
    WREN_valid_number* number = bar.number;
    // Deferred until this focus change has been refused, so the message does not appear in the
    // middle of it. The lambda copies the number's pointer and does not refer to the vector
    // element.
    left->CallAfter([number] { JIV_show_validation_message(*number); });
    return false;
  }
  return true;
}
