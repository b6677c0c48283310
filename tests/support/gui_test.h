#pragma once
// What window tests share: waiting for the toolkit, and the strict user-interaction set
// that the window test main installs (tests/support/gui_test_main.cpp).
#include <gtest/gtest.h>
#include <wx/app.h>
#include <wx/frame.h>
#include <wx/progdlg.h>
#include <wx/statusbr.h>
#include <wx/toplevel.h>
#include <wx/uiaction.h>
#include <wx/utils.h>
#include <wx/window.h>

#include <chrono>
#include <functional>
#include <string>

#include "platform/gui/dialog_template.h"
#include "platform/gui/modal.h"
#include "platform/ui/fake_ui.h"

namespace gui_test {

// How long a wait for something the toolkit is to do may last: far beyond what a loaded
// machine needs, so that only what never happens ends a wait, and the verdict is what
// happened, not how soon.
inline constexpr double patience = 60.0;

// Lets the toolkit handle its pending events until `done` holds or `seconds` have passed;
// answers whether it holds.
inline bool wait_for(const std::function<bool()>& done, double seconds = patience)
{
  const auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
  while (!done()) {
    if (std::chrono::steady_clock::now() > end) return false;
    wxTheApp->Yield(true);
    wxMilliSleep(5);
  }
  return true;
}

// Lets the toolkit handle what is pending now.
inline void settle()
{
  for (int i = 0; i < 5; ++i) {
    wxTheApp->Yield(true);
    wxMilliSleep(2);
  }
}

// Shows a top-level window and waits until it has the keyboard (the toolkit reports focus
// changes inside a window only once it has).
inline bool show_and_activate(wxWindow* window)
{
  window->Show();
  window->Raise();
  const bool active = wait_for([window] {
    wxWindow* focus = wxWindow::FindFocus();
    return window->IsShownOnScreen() && static_cast<wxTopLevelWindow*>(window)->IsActive() && focus &&
           wxGetTopLevelParent(focus) == window;
  });
  settle();
  return active;
}

// Shows a dialog that a modal run met (without a modal loop of its own) until it has the
// keyboard, then presses `key` as the user does. Answers whether the key closed the dialog;
// `focused` is told the id of the window that had the keyboard. The dialog ends hidden.
inline bool key_closes(wxDialog& dialog, int key, int& focused)
{
  focused = wxID_NONE;
  if (show_and_activate(&dialog)) {
    if (wxWindow* focus = wxWindow::FindFocus()) focused = focus->GetId();
    wxUIActionSimulator().Char(key);
  }
  const bool closed = wait_for([&dialog] { return !dialog.IsShown(); });
  dialog.Hide();
  return closed;
}

// Runs a dialog modally, as the toolkit does, and presses `key` as the user does once the
// dialog has the keyboard. Answers the dialog's result; wxID_NONE when the key did not end
// the run (the run is ended then).
inline int run_pressing(wxDialog& dialog, int key)
{
  dialog.CallAfter([&dialog, key] {
    if (wait_for([&dialog] {
          wxWindow* focus = wxWindow::FindFocus();
          return dialog.IsActive() && focus && wxGetTopLevelParent(focus) == &dialog;
        }))
      wxUIActionSimulator().Char(key);
    if (!wait_for([&dialog] { return !dialog.IsModal(); })) dialog.EndModal(wxID_NONE);
  });
  return dialog.ShowModal();
}

// Presses a lock key (Caps Lock, Num Lock) on the keyboard twice, as the user does, and
// answers whether the frame's status bar field `field` showed `text` while the lock was
// on and nothing while it was off. The lock ends as it was.
inline bool status_field_follows_lock(wxFrame& frame, int field, int key, const wxString& text)
{
  wxStatusBar* bar = frame.GetStatusBar();
  if (!bar || field >= bar->GetFieldsCount()) return false;
  const bool was_on = wxGetKeyState(static_cast<wxKeyCode>(key));
  bool follows = true;
  for (const bool on : {!was_on, was_on}) {
    wxUIActionSimulator().Char(key);
    follows = wait_for([&] { return wxGetKeyState(static_cast<wxKeyCode>(key)) == on; }) &&
              wait_for([&] { return bar->GetStatusText(field) == (on ? text : wxString()); }) && follows;
  }
  return follows;
}

// The progress dialog shown now (the window progress sink's), or null.
inline wxGenericProgressDialog* shown_progress_dialog()
{
  for (wxWindow* window : wxTopLevelWindows)
    if (auto* dialog = dynamic_cast<wxGenericProgressDialog*>(window); dialog && dialog->IsShown())
      return dialog;
  return nullptr;
}

// Presses the button of a form, found by its template id, as a click would.
inline void press(wxWindow& host, int template_id)
{
  wxWindow* button = host.FindWindow(platform::gui::wx_id_of(template_id));
  ASSERT_NE(button, nullptr) << template_id;
  wxCommandEvent click(wxEVT_BUTTON, button->GetId());
  click.SetEventObject(button);
  button->ProcessWindowEvent(click);
}

// Gives a window the focus and waits until the toolkit says it has it.
inline bool focus_on(wxWindow* window)
{
  window->SetFocus();
  return wait_for([window] { return wxWindow::FindFocus() == window; });
}

// A scripted prompter that fails the running test at once on any question, requester or
// colour chooser it has no fitting reply for, and on any message not expected with
// expect_messages().
class Strict_prompter : public platform::ui::Fake_prompter {
 public:
  Strict_prompter& expect_messages(int count)
  {
    messages_allowed_ += count;
    return *this;
  }
  void show_message(platform::ui::Icon icon, std::string_view caption, std::string_view text) override
  {
    Fake_prompter::show_message(icon, caption, text);
    if (messages_allowed_-- <= 0) ADD_FAILURE() << "unexpected message \"" << text << "\"";
  }
  platform::ui::Answer ask(const platform::ui::Question& question) override
  {
    const platform::ui::Answer a = Fake_prompter::ask(question);
    fail_on_new_problems();
    return a;
  }
  platform::ui::File_choice choose_files(const platform::ui::File_request& request) override
  {
    platform::ui::File_choice c = Fake_prompter::choose_files(request);
    fail_on_new_problems();
    return c;
  }
  std::optional<platform::ui::Rgb> choose_colour(platform::ui::Colour_request& request) override
  {
    auto c = Fake_prompter::choose_colour(request);
    fail_on_new_problems();
    return c;
  }

 private:
  void fail_on_new_problems()
  {
    while (reported_ < problems().size()) ADD_FAILURE() << problems()[reported_++];
  }
  int messages_allowed_ = 0;
  size_t reported_ = 0;
};

// A launcher that fails the running test on any launch: tests that expect one install a
// Fake_ui (or their own set).
class Refusing_launcher : public platform::ui::Fake_launcher {
 public:
  platform::ui::Launch_result start(const platform::ui::Program& p) override
  {
    ADD_FAILURE() << "unexpected start of " << (p.argv.empty() ? std::string("nothing") : p.argv[0]);
    return {false, "refused in tests"};
  }
  platform::Process_result run(const platform::ui::Program& p) override
  {
    ADD_FAILURE() << "unexpected run of " << (p.argv.empty() ? std::string("nothing") : p.argv[0]);
    return {};
  }
  platform::ui::Launch_result open_with_viewer(std::string_view path) override
  {
    ADD_FAILURE() << "unexpected viewer for " << path;
    return {false, "refused in tests"};
  }
};

// What the window test main installs around every test: a strict prompter with no script
// and a launcher that refuses everything.
class Strict_ui_holder {
 public:
  Strict_ui_holder() : before_(platform::ui::install_ui({&prompter, &launcher, &pump, &progress})) {}
  ~Strict_ui_holder() { platform::ui::install_ui(before_); }
  Strict_ui_holder(const Strict_ui_holder&) = delete;
  Strict_ui_holder& operator=(const Strict_ui_holder&) = delete;

  Strict_prompter prompter;
  Refusing_launcher launcher;
  platform::ui::Fake_event_pump pump;
  platform::ui::Fake_progress progress;

 private:
  platform::ui::Ui_set before_;
};

// A scoped user-interaction set with a strict prompter and a recording launcher, installed
// for the lifetime of the object.
class Scripted_ui {
 public:
  Scripted_ui() : before_(platform::ui::install_ui({&prompter, &launcher, &pump, &progress})) {}
  ~Scripted_ui() { platform::ui::install_ui(before_); }
  Scripted_ui(const Scripted_ui&) = delete;
  Scripted_ui& operator=(const Scripted_ui&) = delete;

  Strict_prompter prompter;
  platform::ui::Fake_launcher launcher;
  platform::ui::Fake_event_pump pump;
  platform::ui::Fake_progress progress;

 private:
  platform::ui::Ui_set before_;
};

// Plays the user's part in the modal runs of one test, through the window layer's modal
// runner, and puts the runner before it back at the end.
class Playing_user {
 public:
  explicit Playing_user(platform::gui::Modal_runner play)
      : before_(platform::gui::set_modal_runner(std::move(play)))
  {
  }
  ~Playing_user() { platform::gui::set_modal_runner(before_); }
  Playing_user(const Playing_user&) = delete;
  Playing_user& operator=(const Playing_user&) = delete;

 private:
  platform::gui::Modal_runner before_;
};

// Opens a dialog with `open` once for Return and once for the keypad's Enter, and checks
// that the dialog opens with the keyboard on OK and that the key closes it.
inline void expect_enter_keys_press_ok(const std::function<void()>& open)
{
  for (const int key : {WXK_RETURN, WXK_NUMPAD_ENTER}) {
    SCOPED_TRACE(key);
    bool closed = false;
    int focused = wxID_NONE;
    {
      Playing_user user([&](wxDialog& dialog) {
        closed = key_closes(dialog, key, focused);
        return static_cast<int>(wxID_CANCEL);
      });
      open();
    }
    EXPECT_EQ(focused, wxID_OK);
    EXPECT_TRUE(closed);
  }
}

}  // namespace gui_test
