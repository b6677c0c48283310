// File-backed dialogs and the file requester, with the prompter playing the user.
#include <gtest/gtest.h>
#include <wx/dialog.h>
#include <wx/textctrl.h>

#include <filesystem>

#include "../../support/gui_test.h"
#include "../../support/temp_tree.h"
#include "platform/gui/form_panel.h"
#include "platform/os/replace_file.h"
#include "wren/jiv/edit.h"
#include "wren/jiv/file_dialog.h"

namespace {

using platform::gui::Control_kind;
using platform::gui::Dialog_template;
using platform::gui::Template_item;
using platform::ui::Answer;
using platform::ui::File_mode;
using platform::ui::Prompt_call;

constexpr Control_kind button = Control_kind::push_button;
// Fields are id, kind, page, text, then x, y, width and height. The three file buttons carry the
// command ids themselves, so a click and a menu choice reach the dialog with the same id.
constexpr Template_item file_items[] = {
    {10, Control_kind::edit, 0, "", 4, 4, 80, 12},
    {JIV::cm_file_save, button, 0, "Save", 100, 4, 50, 14},
    {JIV::cm_file_save_as, button, 0, "Save as", 100, 22, 50, 14},
    {JIV::cm_file_close, button, 0, "Close", 100, 40, 50, 14},
    {1, button, 0, "OK", 100, 58, 50, 14},
    {2, button, 0, "Cancel", 100, 76, 50, 14},
    {9, button, 0, "Help", 100, 94, 50, 14},
};
// The size covers the outermost items: 100 + 50 = 150 of 154 across, 94 + 14 = 108 of 110 down.
// The id must match the layout in Text_file_dialog, which gives height before width.
constexpr Dialog_template file_template{820, "Text file", 154, 110, file_items};
const platform::gui::Dialog_templates& file_templates()
{
  static const platform::gui::Dialog_templates module{&file_template};
  return module;
}

// A dialog over one text file, with a real modified flag.
class Text_file_dialog : public JIV_file_dialog {
 public:
  explicit Text_file_dialog(const WREN::File_name& name)
      : JIV_file_dialog(name, nullptr, JIV_dialog_layout{820, 0, 0, 110, 154, "", nullptr, 0},
                        file_templates())
  {
    // Installed before SetupWindow so that it is in place for as long as the window is. It
    // captures this, so the dialog must stay where it was built and not be copied.
    on_closed = [this](int r) { closed.push_back(r); };
    SetupWindow();
  }
  // Writes text to the current filename. A failure leaves its reason in save_error, which
  // file_save shows as the last line of its message. The attempt is counted before the failure
  // check, so failed saves count too.
  bool save() override
  {
    ++saves;
    if (fail_saves) {
      save_error = "No space left on device";
      return false;
    }
    return platform::replace_file_contents(filename, text);
  }
  bool load() override { return true; }
  void set_modified(bool m) override { modified = m; }
  bool get_modified() const override { return modified; }
  void press(int template_id)
  {
    // The id must be in the template, since the button is used without a null check. ProcessEvent
    // runs the handlers before it returns, so results can be checked straight after press().
    wxWindow* b = form_window().control(template_id);
    wxCommandEvent click(wxEVT_BUTTON, b->GetId());
    click.SetEventObject(b);
    b->GetEventHandler()->ProcessEvent(click);
  }

  std::string text = "contents";
  bool modified = true;
  bool fail_saves = false;
  int saves = 0;
  std::vector<int> closed;
};

// One file type. Its label starts the dialog's title, its extension completes names chosen without
// one, and label and pattern together make the requester's filter.
WREN::File_name location(const std::string& path)
{
  return WREN::File_name(path.c_str(), "loc", "Location", "*.loc");
}

class FileDialog : public ::testing::Test {
 protected:
  // Each comparison adds 0 or 1. Requesters and error messages sit in the same call list but do
  // not count, so a close that asks and then opens a requester adds one.
  int questions() const
  {
    int n = 0;
    for (const Prompt_call& c : ui.prompter.calls()) n += c.kind == Prompt_call::Kind::question;
    return n;
  }
  Temp_tree tree;
  gui_test::Scripted_ui ui;
};

TEST_F(FileDialog, TitleIsTheFirstTypesLabelAndTheWholeName)
{
  Text_file_dialog typed(location(tree.path("runs/a.loc")));
  EXPECT_EQ(typed.dialog_window()->GetTitle(), "Location:" + tree.path("runs/a.loc"));
  Text_file_dialog untyped(WREN::File_name("C:\\runs\\noname"));
  EXPECT_EQ(untyped.get_title(), "*:C:\\runs\\noname");
}

TEST_F(FileDialog, SaveWritesTheNamedFileAndClearsTheModifiedFlag)
{
  tree.write("a.loc", "old");
  Text_file_dialog d(location(tree.path("a.loc")));
  d.press(JIV::cm_file_save);
  EXPECT_EQ(tree.read("a.loc"), "contents");
  EXPECT_FALSE(d.modified);
  EXPECT_TRUE(ui.prompter.calls().empty());
}

TEST_F(FileDialog, SaveOfAnUnnamedFileGoesThroughSaveAsAndACancelKeepsTheEdits)
{
  tree.enter("work");
  Text_file_dialog d(location(""));
  ui.prompter.cancel_requester();
  EXPECT_FALSE(d.file_save());
  ASSERT_EQ(ui.prompter.calls().size(), 1u);
  const platform::ui::File_request& r = ui.prompter.calls()[0].request;
  EXPECT_EQ(r.mode, File_mode::save_as);
  EXPECT_TRUE(r.confirm_overwrite);
  EXPECT_EQ(r.filters, "Location(*.loc)|*.loc|");
  EXPECT_TRUE(d.modified);  // nothing was saved
  EXPECT_EQ(d.saves, 0);
  // Even an empty name picks up the type's extension in the title.
  EXPECT_EQ(d.get_title(), "Location:.loc");
}

TEST_F(FileDialog, SaveAsWritesTheChosenFileWithTheDefaultExtension)
{
  tree.enter("work");
  // Creates the runs folder, where the requester is to start and the new file is to go, while
  // missing.loc itself stays absent.
  tree.write("runs/keep.txt", "");
  Text_file_dialog d(location(tree.path("runs/missing.loc")));
  // The chosen name lacks an extension, so runs/chosen becomes runs/chosen.loc before the file is
  // written, and the filename and title take the completed name.
  ui.prompter.choose(tree.path("runs/chosen"));
  d.press(JIV::cm_file_save);  // the file does not exist: Save As
  EXPECT_EQ(tree.read("runs/chosen.loc"), "contents");
  EXPECT_EQ(static_cast<const std::string&>(d.filename), tree.path("runs/chosen.loc"));
  EXPECT_EQ(d.get_title(), "Location:" + tree.path("runs/chosen.loc"));
  EXPECT_FALSE(d.modified);
  EXPECT_EQ(std::filesystem::current_path(), tree.root / "work");  // Save As leaves the working folder
  EXPECT_EQ(ui.prompter.calls()[0].request.start_folder, tree.path("runs"));
  EXPECT_EQ(ui.prompter.calls()[0].request.default_name, tree.path("runs/missing.loc"));
}

TEST_F(FileDialog, AFailedSaveIsReportedAndKeepsTheFormModified)
{
  tree.write("a.loc", "old");
  Text_file_dialog d(location(tree.path("a.loc")));
  d.fail_saves = true;
  ui.prompter.expect_messages(2);
  EXPECT_FALSE(d.file_save());
  EXPECT_TRUE(d.modified);
  ASSERT_EQ(ui.prompter.calls().size(), 1u);
  EXPECT_EQ(ui.prompter.calls()[0].icon, platform::ui::Icon::error);
  EXPECT_EQ(ui.prompter.calls()[0].text,
            "The file could not be saved:\n" + tree.path("a.loc") + "\nNo space left on device");

  // Save As into a new name that fails keeps the old name.
  ui.prompter.choose(tree.path("b.loc"));
  EXPECT_FALSE(d.file_save_as());
  EXPECT_EQ(static_cast<const std::string&>(d.filename), tree.path("a.loc"));
  EXPECT_EQ(d.get_title(), "Location:" + tree.path("a.loc"));
  EXPECT_TRUE(d.modified);
  // save() returned before writing, so the old contents survive both failures.
  EXPECT_EQ(tree.read("a.loc"), "old");
}

TEST_F(FileDialog, CloseOfAModifiedFormAsksAndNoClosesWithoutSaving)
{
  tree.write("a.loc", "old");
  Text_file_dialog d(location(tree.path("a.loc")));
  // A No leaves the modified flag set, so the close that follows finds the form still modified and
  // needs a second answer.
  ui.prompter.answer(Answer::no).answer(Answer::no);
  d.press(JIV::cm_file_close);
  EXPECT_EQ(questions(), 2);  // File Close asks, then closing asks again
  EXPECT_EQ(ui.prompter.calls()[0].text, "Save file");
  EXPECT_EQ(ui.prompter.calls()[0].caption, "File modified");
  EXPECT_EQ(ui.prompter.calls()[0].buttons, platform::ui::Buttons::yes_no);
  EXPECT_EQ(ui.prompter.calls()[0].icon, platform::ui::Icon::question);
  EXPECT_EQ(d.closed, std::vector<int>{2});
  EXPECT_EQ(tree.read("a.loc"), "old");
}

TEST_F(FileDialog, CloseWithYesSavesOnceAndCloses)
{
  tree.write("a.loc", "old");
  Text_file_dialog d(location(tree.path("a.loc")));
  // One reply is enough: the save clears the modified flag, so the close that follows has nothing
  // to ask about.
  ui.prompter.answer(Answer::yes);
  d.press(JIV::cm_file_close);
  EXPECT_EQ(questions(), 1);
  EXPECT_EQ(tree.read("a.loc"), "contents");
  EXPECT_EQ(d.closed, std::vector<int>{2});
}

TEST_F(FileDialog, ClosingStaysOpenWhenTheSaveItAskedForDidNotHappen)
{
  // new.loc does not exist yet, so a Yes leads to the Save As requester. Cancelling that means
  // nothing was saved, so the dialog must stay open, and the form is still modified when the next
  // button asks.
  Text_file_dialog d(location(tree.path("new.loc")));
  // OK, Cancel and the close box all ask about a modified form.
  ui.prompter.answer(Answer::yes).cancel_requester();
  d.press(1);
  ui.prompter.answer(Answer::yes).cancel_requester();
  d.press(2);
  ui.prompter.answer(Answer::yes).cancel_requester();
  d.press(JIV::cm_file_close);
  EXPECT_TRUE(d.closed.empty());
  EXPECT_TRUE(d.modified);
  EXPECT_EQ(questions(), 3);

  // Now that the file exists, Yes goes straight to save(), which fails with a message instead of
  // opening a requester.
  tree.write("new.loc", "old");
  d.fail_saves = true;
  ui.prompter.expect_messages(1).answer(Answer::yes);
  d.press(1);
  EXPECT_TRUE(d.closed.empty());
  // The queued Yes was used up, so the dialog stayed open after asking, not because the click was
  // ignored.
  EXPECT_EQ(ui.prompter.replies_left(), 0u);
}

TEST_F(FileDialog, AnUnmodifiedFormClosesWithoutAsking)
{
  Text_file_dialog d(location(tree.path("a.loc")));
  d.modified = false;
  d.press(2);
  EXPECT_EQ(d.closed, std::vector<int>{2});
  EXPECT_TRUE(ui.prompter.calls().empty());
}

TEST_F(FileDialog, SaveFromTheMenuFirstStoresTheTextBeingTyped)
{
  tree.write("a.loc", "old");
  Text_file_dialog d(location(tree.path("a.loc")));
  // The edit works on d.text, the string that save() writes, so storing the control's contents is
  // enough for them to reach the file.
  auto* edit = new JIV_text_edit(d.text, &d, JIV_static_edit_layout{10, 0, 0, 0, 0, nullptr, 0, 0});
  edit->update();
  d.create();
  ASSERT_TRUE(gui_test::show_and_activate(d.dialog_window()));
  ASSERT_TRUE(gui_test::focus_on(edit->get_window()));
  // ChangeValue sends no text event and the focus stays put, so d.text keeps its old value until
  // the save command itself stores the new one.
  static_cast<wxTextCtrl*>(edit->get_window())->ChangeValue("typed, never left");
  wxCommandEvent menu(wxEVT_MENU, JIV::cm_file_save);
  d.form_window().GetEventHandler()->ProcessEvent(menu);
  EXPECT_EQ(tree.read("a.loc"), "typed, never left");
  EXPECT_EQ(wxWindow::FindFocus(), edit->get_window());
}

TEST_F(FileDialog, TheFileCommandsAreAlwaysEnabled)
{
  Text_file_dialog d(location(tree.path("a.loc")));
  for (int id : {JIV::cm_file_save, JIV::cm_file_save_as, JIV::cm_file_close}) {
    wxUpdateUIEvent update(id);
    // Disabled beforehand, so that a command the form leaves unhandled would stay disabled and
    // fail the check.
    update.Enable(false);
    d.form_window().GetEventHandler()->ProcessEvent(update);
    EXPECT_TRUE(update.GetEnabled()) << id;
  }
}

// ---------------------------------------------------------------- the file requester

class FileRequester : public FileDialog {};

TEST_F(FileRequester, FlagsChooseTheKindOfRequester)
{
  struct Case {
    unsigned long flags;
    File_mode mode;
    bool must_exist, confirm_overwrite;
  };
  // Of these, rotation_entry_flags alone demands an existing file. The other four use the save_as
  // kind, where a new name is accepted, and among them save_as_flags alone confirms an overwrite.
  const Case cases[] = {
      {JIV::save_as_flags, File_mode::save_as, false, true},
      {JIV::open_of_kind_flags, File_mode::save_as, false, false},
      {JIV::new_view_flags, File_mode::save_as, false, false},
      {JIV::rotation_entry_flags, File_mode::open_one, true, false},
      {JIV::report_format_flags, File_mode::save_as, false, false},
  };
  tree.enter("work");
  for (const Case& c : cases) {
    WREN::File_name name = location(tree.path("runs/a.loc"));
    ui.prompter.cancel_requester();
    EXPECT_FALSE(JIV_select_file(name, c.flags, "Pick one"));
    const platform::ui::File_request& r = ui.prompter.calls().back().request;
    EXPECT_EQ(r.mode, c.mode) << std::hex << c.flags;
    EXPECT_EQ(r.must_exist, c.must_exist) << std::hex << c.flags;
    EXPECT_EQ(r.confirm_overwrite, c.confirm_overwrite) << std::hex << c.flags;
    EXPECT_EQ(r.title, "Pick one");
    EXPECT_EQ(static_cast<const std::string&>(name), tree.path("runs/a.loc"));  // cancelled: unchanged
  }
}

TEST_F(FileRequester, StartsInTheNamesFolderWithItsTypes)
{
  // The folder on disk is Runs while the name below says runs. The start folder takes the spelling
  // on disk, but the default name is passed on as written.
  tree.write("Runs/x.txt", "");
  tree.enter("work");
  WREN::File_name name = location(tree.path("runs") + "\\a.loc");  // found ignoring case
  name.add_file_type("txt", "Text", "*.txt");
  ui.prompter.cancel_requester();
  JIV_select_file(name, JIV::save_as_flags);
  const platform::ui::File_request& r = ui.prompter.calls().back().request;
  EXPECT_EQ(r.start_folder, tree.path("Runs"));
  EXPECT_EQ(r.default_name, tree.path("runs") + "\\a.loc");
  EXPECT_EQ(r.filters, "Location(*.loc)|*.loc|Text(*.txt)|*.txt|");
  EXPECT_EQ(r.title, "");

  WREN::File_name bare = location("a.loc");
  ui.prompter.cancel_requester();
  JIV_select_file(bare, JIV::save_as_flags);
  EXPECT_EQ(ui.prompter.calls().back().request.start_folder, "");  // the working folder
}

TEST_F(FileRequester, ChoosingWritesTheNameBackAndMovesTheWorkingFolderUnlessAskedNot)
{
  tree.enter("work");
  WREN::File_name name = location(tree.path("runs/a.loc"));
  tree.write("other/b.loc", "");
  ui.prompter.choose(tree.path("other/b.loc"));
  EXPECT_TRUE(JIV_select_file(name, JIV::OFN_PATHMUSTEXIST));
  EXPECT_EQ(static_cast<const std::string&>(name), tree.path("other/b.loc"));
  EXPECT_EQ(name.get_filter_label(), "Location");  // the types stay
  EXPECT_EQ(std::filesystem::current_path(), tree.root / "other");

  ui.prompter.choose(tree.path("work/c.loc"));
  EXPECT_TRUE(JIV_select_file(name, JIV::OFN_NOCHANGEDIR));
  EXPECT_EQ(std::filesystem::current_path(), tree.root / "other");

  // A name without an extension gets the first type's; "*" adds none.
  ui.prompter.choose(tree.path("work/d"));
  JIV_select_file(name, JIV::OFN_NOCHANGEDIR);
  EXPECT_EQ(static_cast<const std::string&>(name), tree.path("work/d.loc"));
  WREN::File_name untyped("x");
  ui.prompter.choose(tree.path("work/e"));
  JIV_select_file(untyped, JIV::OFN_NOCHANGEDIR);
  EXPECT_EQ(static_cast<const std::string&>(untyped), tree.path("work/e"));
}

TEST_F(FileRequester, RemovePathKeepsTheBareNameOnlyInTheWorkingFolder)
{
  tree.enter("work");
  WREN::File_name name = location("a.loc");
  // b.loc is not created although the flags ask for an existing file: the scripted prompter
  // returns the name as queued. Its folder is the working folder, so the path is dropped.
  ui.prompter.choose(tree.path("work/b.loc"));
  EXPECT_TRUE(JIV_select_file(name, JIV::rotation_entry_flags, nullptr, nullptr, true));
  EXPECT_EQ(static_cast<const std::string&>(name), "b.loc");

  // Being below the working folder is not enough: a file in a subfolder keeps its full path.
  ui.prompter.choose(tree.path("work/sub/c.loc"));
  EXPECT_TRUE(JIV_select_file(name, JIV::rotation_entry_flags, nullptr, nullptr, true));
  EXPECT_EQ(static_cast<const std::string&>(name), tree.path("work/sub/c.loc"));
}

}  // namespace
