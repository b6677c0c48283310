/*
 * Maps a document kind to the function that opens its editor. The function is handed back, not
 * called, so nothing is opened here.
 */
#include "agrotope/windows/editors/parameter_editors.h"

#include "agrotope/windows/editors/arcag_editor.h"
#include "agrotope/windows/editors/batch_editor.h"
#include "agrotope/windows/editors/crop_editor.h"
#include "agrotope/windows/editors/location_editor.h"
#include "agrotope/windows/editors/management_fixed_editor.h"
#include "agrotope/windows/editors/management_relative_editor.h"
#include "agrotope/windows/editors/report_format_editor.h"
#include "agrotope/windows/editors/simulation_editor.h"
#include "agrotope/windows/editors/rotation_editor.h"
#include "agrotope/windows/editors/soil_editor.h"

platform::gui::Document_factory parameter_editor(Document_kind kind)
{
  switch (kind) {
    case Document_kind::crop:
      return open_crop_editor;
    case Document_kind::location:
      return open_location_editor;
    case Document_kind::arcag:
      return open_arcag_editor;
    case Document_kind::batch:
      return open_batch_editor;
    case Document_kind::crop_management:
      return open_crop_management_editor;
    case Document_kind::specific_management:
      return open_specific_management_editor;
    case Document_kind::report_format:
      return open_report_format_editor;
    case Document_kind::simulation:
      return open_simulation_editor;
    case Document_kind::rotation:
      return open_rotation_editor;
    case Document_kind::soil:
      return open_soil_editor;
    // A kind without a case gets an empty factory, so the caller must test the result before
    // calling it. Because of this default the compiler does not warn about a kind newly added to
    // the enumeration; its case has to be remembered by hand.
    default:
      return {};
  }
}
