#pragma once
// The HTML validation report of a management file, written beside it (its name with the
// extension "htm") at every save in the management editors and at every check of a
// simulation before it runs.
#include "agrotope/cpp/file_kinds.h"
#include "agrotope/cpp/management_file.h"
#include "wren/valid_values.h"

class Valid_management_parameters : public Management_parameters {
 public:
  Valid_management_parameters() = default;

  // Checks the record's current values (the caller has read the file, or holds an editor's
  // record) and writes the report beside the file: whether the file exists, whether it has
  // a description, then one row per range-checked value. The sowing rows appear only for a
  // sowing rule other than a fixed date; the clipping, nitrogen and irrigation rows always;
  // the operations are not checked. Returns the worst status found. The report is
  // replaced as a whole; a report that cannot be written does not change the result.
  Validation_status validate(const MGS_MGT_filename& file_name);

  // missing_status when the file was missing at the last check, otherwise
  // unavailable_status.
  Validation_status status = unavailable_status;
};
