#pragma once
// What the tests of the two management editors share: an editor opened on a fixture in
// the test's window, and a script of the user's part in every modal dialog the editor runs
// (the synchronisation dialog, the calendar and the operation dialogs), played in order;
// a dialog the script did not expect fails the test.
#include <wx/listbox.h>

#include <deque>
#include <functional>
#include <memory>
#include <string>

#include "agrotope/windows/editors/management_event_list.h"
#include "agrotope/windows/editors/management_operation_dialogs.h"
#include "agrotope/windows/editors/management_sync_dialog.h"
#include "editor_test.h"
#include "management_dialog_test.h"
#include "wren/jiv/date_requestor.h"
#include "wren/jiv/list_box.h"

namespace management_editor_test {

namespace D = management_dialog_test;

class Management_editor_test : public editor_test::Editor_test {
 protected:
  using Step = std::function<int(wxDialog&)>;

  void SetUp() override
  {
    Editor_test::SetUp();
    user = std::make_unique<gui_test::Playing_user>([this](wxDialog& dialog) { return play(dialog); });
  }
  void TearDown() override
  {
    EXPECT_TRUE(steps.empty()) << steps.size() << " dialogs did not come";
    user.reset();
    Editor_test::TearDown();
  }

  // The fixture copied into the working folder and opened in the editor of `kind`.
  void open_fixture(Document_kind kind, const std::string& fixture, const std::string& name)
  {
    tree.write("work/" + name, Temp_tree::read_file(editor_test::data(fixture)));
    ASSERT_TRUE(open(kind, tree.path("work/" + name)));
  }
  Management_events_dialog& events() { return static_cast<Management_events_dialog&>(form()); }
  Valid_management_parameters& record() { return events().record; }

  // The next modal dialog: `expected_control` tells it apart (a control only it has).
  void then(int expected_control, Step step)
  {
    steps.push_back([expected_control, step = std::move(step)](wxDialog& dialog) {
      if (!dialog.FindWindow(platform::gui::wx_id_of(expected_control))) {
        ADD_FAILURE() << "dialog \"" << dialog.GetTitle() << "\" came instead of the one with control "
                      << expected_control;
        return static_cast<int>(wxID_CANCEL);
      }
      return step(dialog);
    });
  }
  // The synchronisation dialog: `days` after the stage of `stage_radio`, then OK.
  void then_sync(int stage_radio, const std::string& days)
  {
    then(management_sync::after_emergence_radio, [stage_radio, days](wxDialog& d) {
      D::click_radio(d, stage_radio);
      D::type(d, management_sync::offset_edit, days);
      D::press(d, 1);
      return static_cast<int>(wxID_OK);
    });
  }
  // A dialog closed with OK or Cancel without any change.
  void then_close(int expected_control, int button)
  {
    then(expected_control, [button](wxDialog& d) {
      D::press(d, button);
      return static_cast<int>(button == 1 ? wxID_OK : wxID_CANCEL);
    });
  }
  // The practice selection on the line of `code`, then OK.
  void then_practice(int code)
  {
    then(management_ops::select::list, [code](wxDialog& d) {
      auto* box = static_cast<wxListBox*>(D::control(d, management_ops::select::list));
      const int line = box ? line_of(*box, code) : -1;
      EXPECT_GE(line, 0) << "no practice " << code;
      D::select_line(d, management_ops::select::list, line);
      D::press(d, 1);
      return static_cast<int>(wxID_OK);
    });
  }
  static int line_of(wxListBox& box, int code)
  {
    char prefix[8];
    std::snprintf(prefix, sizeof prefix, "%3d  ", code);
    for (unsigned i = 0; i < box.GetCount(); ++i)
      if (box.GetString(i).StartsWith(prefix)) return static_cast<int>(i);
    return -1;
  }

  // The editor's list box of that id.
  wxListBox* list(int id) { return static_cast<wxListBox*>(control(id)); }
  std::string line(int id, int index)
  {
    wxListBox* box = list(id);
    return box && index < static_cast<int>(box->GetCount()) ? box->GetString(index).ToStdString() : "";
  }
  // The user double-clicks line `index` of an editor list.
  void double_click(int id, int index)
  {
    wxListBox* box = list(id);
    box->DeselectAll();
    box->SetSelection(index);
    wxCommandEvent event(wxEVT_LISTBOX_DCLICK, box->GetId());
    event.SetInt(index);
    event.SetEventObject(box);
    box->ProcessWindowEvent(event);
  }
  // The user selects line `index` alone.
  void select(int id, int index)
  {
    wxListBox* box = list(id);
    box->DeselectAll();
    box->SetSelection(index);
  }
  std::string op_date_text()
  {
    std::string text;
    return events().op_date_phen_sync.text_string(text);
  }

  std::deque<Step> steps;

 private:
  int play(wxDialog& dialog)
  {
    if (steps.empty()) {
      ADD_FAILURE() << "unexpected dialog \"" << dialog.GetTitle() << "\"";
      return wxID_CANCEL;
    }
    Step step = std::move(steps.front());
    steps.pop_front();
    return step(dialog);
  }

  std::unique_ptr<gui_test::Playing_user> user;
};

}  // namespace management_editor_test
