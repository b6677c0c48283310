#include "agrotope/windows/editors/parameter_editors.h"

#include "agrotope/windows/editors/location_editor.h"
#include "agrotope/windows/editors/rotation_editor.h"
#include "agrotope/windows/editors/soil_editor.h"

platform::gui::Document_factory parameter_editor(Document_kind kind)
{
  switch (kind) {
    case Document_kind::location:
      return open_location_editor;
    case Document_kind::rotation:
      return open_rotation_editor;
    case Document_kind::soil:
      return open_soil_editor;
    default:
      return {};
  }
}
