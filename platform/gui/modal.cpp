/*
 * Keeps the runner in a function-local static that run_modal reads and set_modal_runner swaps, so
 * a caller can later reinstall the previous one.
 */
#include "platform/gui/modal.h"

#include <wx/dialog.h>

namespace platform::gui {

namespace {
Modal_runner& runner()
{
  static Modal_runner r;
  return r;
}
}  // namespace

int run_modal(wxDialog& dialog)
{
  if (runner()) return runner()(dialog);
  return dialog.ShowModal();
}

Modal_runner set_modal_runner(Modal_runner r)
{
  Modal_runner before = std::move(runner());
  runner() = std::move(r);
  return before;
}

}  // namespace platform::gui
