#include "agrotope/windows/editors/parameter_editors.h"

#include "agrotope/windows/editors/location_editor.h"

platform::gui::Document_factory parameter_editor(Document_kind kind)
{
  switch (kind) {
    case Document_kind::location:
      return open_location_editor;
    default:
      return {};
  }
}
