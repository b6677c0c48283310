#include "agrotope/windows/editors/parameter_editors.h"

#include "agrotope/windows/editors/location_editor.h"
#include "agrotope/windows/editors/simulation_editor.h"

platform::gui::Document_factory parameter_editor(Document_kind kind)
{
  switch (kind) {
    case Document_kind::location:
      return open_location_editor;
    case Document_kind::simulation:
      return open_simulation_editor;
    default:
      return {};
  }
}
