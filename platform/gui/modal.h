#pragma once
// Every modal dialog of the window layer and the control library runs through one
// replaceable runner, so that tests can play a dialog's part without showing it (a test
// that meets a modal dialog it did not expect fails instead of hanging).
#include <functional>

class wxDialog;

namespace platform::gui {

// Runs the dialog modally and returns its toolkit result (wxID_OK, wxID_CANCEL ...).
using Modal_runner = std::function<int(wxDialog& dialog)>;

int run_modal(wxDialog& dialog);
// Installs a runner (empty: the toolkit's ShowModal) and returns the one before.
Modal_runner set_modal_runner(Modal_runner runner);

}  // namespace platform::gui
