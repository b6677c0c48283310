/*
 * Runs a modal dialog on a date or operation that the caller owns and turns the outcome into a yes
 * or no. The kind picks both the dialog and the cast, so it must match the operation's real class.
 * Tillage, residue and clipping answer whether the dialog gave 1; irrigation and the two nitrogen
 * kinds answer true whatever the user chose, which suits add_operation, where they are listed
 * beforehand.
 */
#include "agrotope/windows/editors/management_dialog_calls.h"

#include "agrotope/windows/editors/management_operation_dialogs.h"
#include "agrotope/windows/editors/management_sync_dialog.h"
#include "wren/translator.h"

namespace M = management_editor;
using M::Operation_kind;

bool run_syncronization_dialog(date_phenologic_syncronization& date, Management_events_dialog& editor)
{
  bool changed = false;  // the date of a new operation is not in the file
  SyncronizationDialog dialog(date, false, changed, editor.host_window());
  const bool accepted = dialog.execute_for(editor) == 1;
  // Runs after Cancel too; the answer is already stored, so validation cannot alter it.
  date.validate();
  return accepted;
}

bool run_operation_dialog(Operation_kind kind, Base_operation& operation, bool is_new,
                          Management_events_dialog& editor)
{
  const std::uint8_t& permitted = editor.permitted_syncronizations;
  switch (kind) {
    case Operation_kind::tillage: {
      auto& tillage = static_cast<Tillage_operation&>(operation);
      SelectOperationDialog select(tillage.SCS_code, management_ops::tillage_kinds, tillage.terminate_crop,
                                   tillage, permitted, common_translate(management_ops::select_title_phrase),
                                   editor);
      return select.execute_for(editor) == 1;
    }
    case Operation_kind::residue: {
      // An operation from new_operation already has this code; the line covers one handed in as
      // new with another.
      if (is_new) operation.SCS_code = M::new_residue_code;
      bool terminate_crop = false;  // a residue operation has none: its box is hidden
      SelectOperationDialog select(operation.SCS_code, management_ops::residue_kinds, terminate_crop,
                                   operation, permitted,
                                   common_translate(management_ops::select_title_phrase), editor);
      return select.execute_for(editor) == 1;
    }
    case Operation_kind::clipping: {
      auto& clipping = static_cast<Clipping_operation&>(operation);
      // Every clipping carries this code once its dialog opened: a file's other code is a
      // change to save.
      if (clipping.SCS_code != M::clipping_code && !is_new) editor.set_modified(true);
      // Comes after the test, which needs the old code. An existing clipping with 80 marks the
      // record modified even if the user then cancels; one with 89 does not, nor does a new one.
      clipping.SCS_code = M::clipping_code;
      ClipAmountDialog dialog(clipping, permitted, editor);
      return dialog.execute_for(editor) == 1;
    }
    case Operation_kind::irrigation: {
      IrrigAmountDialog dialog(static_cast<Irrigation_operation&>(operation), permitted, editor);
      dialog.execute_for(editor);
      return true;
    }
    case Operation_kind::inorganic_nitrogen: {
      InorganicNitrogenAmountDialog dialog(static_cast<Inorganic_nitrogen_operation&>(operation), permitted,
                                           editor);
      dialog.execute_for(editor);
      return true;
    }
    case Operation_kind::organic_nitrogen: {
      OrganicNitrogenAmountDialog dialog(static_cast<Organic_nitrogen_operation&>(operation), permitted,
                                         editor);
      dialog.execute_for(editor);
      return true;
    }
  }
  // Reached only by a value outside the enumerators, since each case returns.
  return false;
}
