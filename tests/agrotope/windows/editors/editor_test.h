#pragma once
// What the editors' window tests share: the suite's phrase table, a scratch folder as the
// working folder, a scripted user, a window to host an editor in, and the user's actions
// on the controls of a form (keys into a bar, a click on a part of a file bar, a radio
// button, a check box, a list's selection).
#include <gtest/gtest.h>
#include <wx/checkbox.h>
#include <wx/frame.h>
#include <wx/listbox.h>
#include <wx/radiobut.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <string>

#include "../../../support/gui_test.h"
#include "../../../support/suite_phrases.h"
#include "../../../support/temp_tree.h"
#include "agrotope/cpp/options.h"
#include "agrotope/windows/editors/parameter_editors.h"
#include "platform/gui/form_panel.h"
#include "wren/jiv/file_bar.h"
#include "wren/jiv/record_document.h"

namespace editor_test {

// The test data of the editors.
inline std::string data(const std::string& name)
{
  return std::string(AGRO_TEST_DATA) + "/agrotope/editors/" + name;
}

class Editor_test : public With_suite_phrases {
 protected:
  void SetUp() override
  {
    With_suite_phrases::SetUp();
    tree.enter("work");
    reset_global_options();
    frame = new wxFrame(nullptr, wxID_ANY, "editor");
  }
  void TearDown() override
  {
    document.reset();
    frame->Destroy();
    reset_global_options();
  }

  // Opens `path` in the editor of `kind` inside the test's window; false when the factory
  // refused the file.
  bool open(Document_kind kind, const std::string& path)
  {
    std::unique_ptr<platform::gui::Hosted_document> opened = parameter_editor(kind)(path);
    if (!opened) return false;
    document.reset(dynamic_cast<JIV::VV_file_document*>(opened.release()));
    if (!document) return false;
    document->create_view(frame);
    return true;
  }
  JIV::Data_record_dialog& form() { return *document->dialog(); }
  wxWindow* control(int id) { return form().form_window().control(id); }
  bool shown(int id) { return control(id)->IsShown(); }

  // Keys typed into an owner-drawn control, after a click on it (which starts a new number
  // in a bar).
  void type(int id, const std::string& keys)
  {
    wxWindow* window = control(id);
    wxMouseEvent down(wxEVT_LEFT_DOWN);
    down.SetPosition(wxPoint(1, 1));
    down.SetEventObject(window);
    window->ProcessWindowEvent(down);
    for (char c : keys) {
      wxKeyEvent event(wxEVT_KEY_DOWN);
      event.m_keyCode = c == '-' ? static_cast<int>(WXK_SUBTRACT) : c;
      event.SetEventObject(window);
      window->ProcessWindowEvent(event);
    }
  }
  // A click of the user on a part of a file bar: the press there, then the bar's click.
  void click_file_bar(int id, const JIV::File_bar::Bar_control& part)
  {
    wxWindow* window = control(id);
    const wxPoint at(part.rect.x + part.rect.width / 2, part.rect.y + part.rect.height / 2);
    wxMouseEvent down(wxEVT_LEFT_DOWN);
    down.SetPosition(at);
    down.SetEventObject(window);
    window->ProcessWindowEvent(down);
    wxCommandEvent click(wxEVT_BUTTON, window->GetId());
    click.SetEventObject(window);
    window->ProcessWindowEvent(click);
  }
  void click_radio(int id)
  {
    auto* radio = static_cast<wxRadioButton*>(control(id));
    radio->SetValue(true);
    wxCommandEvent event(wxEVT_RADIOBUTTON, radio->GetId());
    event.SetInt(1);
    event.SetEventObject(radio);
    radio->ProcessWindowEvent(event);
  }
  bool radio_on(int id) { return static_cast<wxRadioButton*>(control(id))->GetValue(); }
  void click_check_box(int id)
  {
    auto* box = static_cast<wxCheckBox*>(control(id));
    box->SetValue(!box->GetValue());
    wxCommandEvent event(wxEVT_CHECKBOX, box->GetId());
    event.SetInt(box->GetValue() ? 1 : 0);
    event.SetEventObject(box);
    box->ProcessWindowEvent(event);
  }
  void press(int id)
  {
    wxWindow* b = control(id);
    wxCommandEvent click(wxEVT_BUTTON, b->GetId());
    click.SetEventObject(b);
    b->ProcessWindowEvent(click);
  }

  // Closing asks once, and only when the document is modified: Yes saves (with the report
  // `report`, a path in the scratch folder, when the kind writes one), No discards, Cancel
  // keeps the editor open. `open_file` opens the document afresh, `change` modifies it as
  // a user would, and `saved` tells whether the change reached the file.
  void check_close_question(const std::function<void()>& open_file, const std::function<void()>& change,
                            const std::function<bool()>& saved, const std::string& report = {})
  {
    using platform::ui::Answer;
    struct Case {
      Answer answer;
      bool closes, saved;
    };
    for (const Case& c :
         {Case{Answer::yes, true, true}, Case{Answer::no, true, false}, Case{Answer::cancel, false, false}}) {
      SCOPED_TRACE(platform::ui::answer_name(c.answer));
      open_file();
      const size_t asked = ui.prompter.calls().size();
      EXPECT_TRUE(document->can_close());
      EXPECT_EQ(ui.prompter.calls().size(), asked);
      change();
      ui.prompter.answer(c.answer);
      EXPECT_EQ(document->can_close(), c.closes);
      EXPECT_EQ(ui.prompter.calls().size(), asked + 1);
      EXPECT_EQ(saved(), c.saved);
      document.reset();
      if (!report.empty()) {
        EXPECT_EQ(std::filesystem::exists(tree.path(report)), c.saved);
        std::filesystem::remove(tree.path(report));
      }
    }
  }

  Temp_tree tree;
  gui_test::Scripted_ui ui;
  wxFrame* frame = nullptr;
  std::unique_ptr<JIV::VV_file_document> document;
};

}  // namespace editor_test
