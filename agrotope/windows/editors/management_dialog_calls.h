#pragma once
// Where the management editors meet the synchronisation dialog and the five operation
// dialogs: each runs modally for the editor that asks, on the date or operation it is
// given, which it edits in place.
#include "agrotope/windows/editors/management_event_list.h"

// The synchronisation dialog on `date` (actual dates not offered), the date of the next
// new operation, which the file does not hold; then the date's offset is validated. True
// when it ended with OK.
bool run_syncronization_dialog(date_phenologic_syncronization& date, Management_events_dialog& editor);

// The operation's dialog: the practice selection for tillage (practice categories 15,
// with the terminate-crop box) and residue (category 16; a new one opens on code 80,
// others on their own code), the clipping amount (the code becomes 89 first) and the
// irrigation, inorganic and organic nitrogen amounts. True when it ended with OK.
bool run_operation_dialog(management_editor::Operation_kind kind, Base_operation& operation, bool is_new,
                          Management_events_dialog& editor);
