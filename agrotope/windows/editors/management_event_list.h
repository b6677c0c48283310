#pragma once
// What the relative-date and the fixed-date management editors share: the six lists of
// dated operations (tillage, residue, clipping, irrigation, inorganic and organic
// nitrogen), each with its add and delete buttons and a list box whose double-click edits
// the operation, and the date the next new operation is offered.
//
// Each editor names its controls in one id table; the base builds the buttons and list
// boxes from it and answers their clicks. Adding an operation asks for its date first
// (prompt_sync_date), makes the operation with a copy of that date and the kind's
// defaults and opens its dialog: a tillage, residue or clipping operation is added only
// when its dialog ends with OK; an irrigation or fertilization operation is appended
// before its dialog opens and stays whatever the answer. Every operation dialog runs
// modally for the editor, so no dialog outlives its operation or its editor. Operations
// are listed in the order they were added. Deleting removes every selected operation and
// asks nothing.
//
// Number bars of the editors report a value in an error range once when the user leaves
// them, and keep the focus there that once (report_bar_errors).
#include <array>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "agrotope/cpp/management_report.h"
#include "wren/jiv/record_document.h"

class JIV_list_box;
class Base_operation;

namespace management_editor {

enum class Operation_kind : std::uint8_t {
  tillage,
  residue,
  clipping,
  irrigation,
  inorganic_nitrogen,
  organic_nitrogen
};
inline constexpr int operation_kind_count = 6;
inline constexpr Operation_kind all_operation_kinds[operation_kind_count] = {
    Operation_kind::tillage,
    Operation_kind::residue,
    Operation_kind::clipping,
    Operation_kind::irrigation,
    Operation_kind::inorganic_nitrogen,
    Operation_kind::organic_nitrogen};

// The controls of one kind's list in an editor's template, and how they are made.
struct Event_list_ids {
  int add_button;
  int delete_button;
  int list_box;
  std::int8_t page;
  std::int32_t add_caption_phrase;  // 0: the template's text stays
  const char* help;
};
// Indexed by Operation_kind.
using Event_list_table = std::array<Event_list_ids, operation_kind_count>;

// The permitted synchronisations of the two editors: relative dates and growth stages, or
// actual dates only.
inline constexpr std::uint8_t relative_syncronizations = 6;
inline constexpr std::uint8_t actual_syncronizations = 1;

// The SCS practice codes a new operation starts with.
inline constexpr std::int16_t new_tillage_code = 80;
inline constexpr std::int16_t new_residue_code = 80;
inline constexpr std::int16_t new_clipping_code = 80;
inline constexpr std::int16_t clipping_code = 89;  // every clipping once its dialog opened
inline constexpr std::int16_t new_irrigation_code = 112;
inline constexpr std::int16_t new_nitrogen_code = 42;

// A new operation of the kind on a copy of `date`, with the kind's defaults.
Base_operation* new_operation(Operation_kind kind, const date_phenologic_syncronization& date);

}  // namespace management_editor

class Management_events_dialog : public JIV::Data_record_dialog {
 public:
  using Operation_kind = management_editor::Operation_kind;

  Management_events_dialog(Valid_management_parameters& record, wxWindow* parent, const JIV_layout& layout,
                           const platform::gui::Dialog_templates& module,
                           const management_editor::Event_list_table& ids,
                           std::uint8_t permitted_syncronizations, JIV_hosting hosting);

  // The record's list of the kind.
  Operation_event_list& operations(Operation_kind kind);
  // The list box of the kind (null before make_event_list).
  JIV_list_box* list_box(Operation_kind kind) const { return event_lists[static_cast<int>(kind)]; }

  // Refills every event list box from its list.
  virtual void update();
  // Asks for the date of a new operation, editing op_date_phen_sync in place: the
  // synchronisation dialog when the permitted byte has bit 2 or 4, otherwise the date
  // requestor on an actual date (today's, through the project clock, the first time).
  // True when the user pressed OK.
  virtual bool prompt_sync_date();
  // The operation's dialog, run modally for this editor; the record is marked modified
  // when the dialog changed the operation. For tillage, residue and clipping the answer is
  // whether it ended with OK; for the others always true. `is_new` only matters to residue:
  // a new one opens on code 80, an existing one on its own code.
  virtual bool edit_operation(Operation_kind kind, Base_operation& operation, bool is_new);

  // What the buttons and double-clicks do.
  // Date prompt, new operation, its dialog; answers whether an operation was added (the
  // record is then marked modified).
  bool add_operation(Operation_kind kind);
  // The operation of the selected line (the first of several) through its dialog; the
  // list is refilled. Nothing without a selected line; a dialog closed without a change
  // (Cancel included) leaves the record as it was, modified or not.
  void edit_selected_operation(Operation_kind kind);
  // Removes the selected operations from the list, marks the record modified, refills;
  // with none selected, does nothing.
  void delete_selected_operations(Operation_kind kind);

  bool leave_control(wxWindow* left, wxWindow* entered) override;

  Valid_management_parameters& record;
  std::uint8_t permitted_syncronizations;
  // The date offered to the next new operation: 1 day after planting at first, then the
  // date given to the previous one.
  date_phenologic_syncronization op_date_phen_sync;

 protected:
  // The add and delete buttons and the list box of the kind, from the id table.
  void make_event_list(Operation_kind kind);
  // The number bar's window is watched by leave_control: a value in its error range is
  // reported once (per value) and keeps the focus once.
  void report_bar_errors(wxWindow* bar_window, WREN_valid_number& number);

  void button_clicked(wxCommandEvent& event) override;
  void list_double_clicked(int control_id) override;

  const management_editor::Event_list_table& ids;

 private:
  // The kind whose add button, delete button or list box has this id.
  bool kind_of(int control_id, Operation_kind& kind, int& which) const;

  JIV_list_box* event_lists[management_editor::operation_kind_count] = {};
  struct Watched_bar {
    wxWindow* window;
    WREN_valid_number* number;
    bool reported = false;
    std::string reported_row;  // the report row of the value reported last
  };
  std::vector<Watched_bar> watched_bars;
};
