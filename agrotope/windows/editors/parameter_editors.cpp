#include "agrotope/windows/editors/parameter_editors.h"

platform::gui::Document_factory parameter_editor(Document_kind kind) {
  switch (kind) {
    default:
      return {};
  }
}
