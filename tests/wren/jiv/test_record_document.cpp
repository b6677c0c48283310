// Parameter-file documents and the forms over their records: reading, saving, Save As, the
// close question, and what a failed write leaves, with the prompter playing the user.
#include <gtest/gtest.h>
#include <wx/checkbox.h>
#include <wx/frame.h>

#include <algorithm>
#include <filesystem>
#include <optional>

#include "../../support/file_size_limit.h"
#include "../../support/gui_test.h"
#include "../../support/temp_tree.h"
#include "../../support/unfinished_save.h"
#include "control_form.h"
#include "platform/gui/form_panel.h"
#include "press_button.h"
#include "wren/jiv/button.h"
#include "wren/jiv/record_document.h"

namespace {

using platform::gui::Control_kind;
using platform::gui::Dialog_template;
using platform::gui::Template_item;
using platform::ui::Answer;

// A record of a kind of its own: one flag and one text.
class Sample_record : public WREN::Data_record {
 public:
  Sample_record() : WREN::Data_record("sample") {}
  // The two calls tie file keys to the fields they fill. Their order is also the order of the
  // saved lines: the print test expects irrigated, then name, then the entries the record does not
  // know. Swapping them would break that test's expected text.
  void expect_structure() override
  {
    expect_bool("irrigated", irrigated);
    expect_string("name", name, 40);
  }
  std::string_view parameter_file_kind() const override { return "sample"; }
  bool irrigated = false;
  std::string name = "default";
};

// One id has to agree in three places: the template item, the toggle built in Sample_dialog, and
// the look-up by id through form_window() in the tests. The same holds for form_id between the
// template and the dialog's layout.
enum { form_id = 830, irrigated_check = 10 };
constexpr Template_item items[] = {
    {irrigated_check, Control_kind::check_box, 0, "Irrigated", 4, 4, 80, 10},
    {1, Control_kind::push_button, 0, "OK", 100, 4, 50, 14},
    {2, Control_kind::push_button, 0, "Cancel", 100, 22, 50, 14},
    {JIV::save_as_button, Control_kind::push_button, 0, "Save as", 100, 40, 50, 14},
};
constexpr Dialog_template sample_template{form_id, "Sample", 154, 60, items};
const platform::gui::Dialog_templates& templates()
{
  // Built on the first call and kept until the program ends, so the returned reference stays valid
  // for any dialog made later. It holds a pointer to sample_template, which has static storage as
  // well.
  static const platform::gui::Dialog_templates module{&sample_template};
  return module;
}

class Sample_dialog : public JIV::Data_record_dialog {
 public:
  Sample_dialog(Sample_record& record, wxWindow* parent)
      : Data_record_dialog(record, parent, JIV_dialog_layout{form_id, 0, 0, 60, 154, "", nullptr, 0},
                           templates())
  {
    // The pointer is not kept, because tests reach the control by its id. The toggle is given the
    // record's own flag, so a click shows up in document.record.irrigated before any save.
    new JIV_check_box(record.irrigated, this,
                      JIV_static_no_rows_cols_toggle_layout{irrigated_check, 0, 4, 4, "", nullptr, 0, 0});
  }
};

class Sample_document : public JIV::Record_document<Sample_record> {
 public:
  // Counts the calls of write_report(). A successful save raises it by one, while a cancelled or
  // failed one must leave it alone.
  int reports = 0;

 protected:
  JIV::Data_record_dialog* make_dialog(wxWindow* parent) override
  {
    // The dialog gets the document's own record and not a copy, so edits in the form are what
    // save() and printable_lines() work from.
    return new Sample_dialog(record, parent);
  }
  // An empty path still yields a name, "noname.smp", but save() must not write there without
  // asking. The "smp" given here is the suffix that turns a chosen "work/named" into
  // "work/named.smp".
  WREN::File_name file_name_for(const std::string& path) const override
  {
    WREN::File_name name(path.empty() ? "noname.smp" : path.c_str(), "smp", "Sample", "*.smp");
    return name;
  }
  void write_report() override { ++reports; }
};

// Gives the tests a parent window, a scratch directory and a scripted user. Members are built
// before the constructor body runs, so tree and ui exist when the frame is made. A test's document
// is a local and is therefore gone before the destructor destroys the frame that parents its view.
struct RecordDocument : ::testing::Test {
  RecordDocument() { frame = new wxFrame(nullptr, wxID_ANY, "document"); }
  // A wxWidgets top-level window is ended with Destroy(), not delete, so that events still pending
  // for it can be dealt with first.
  ~RecordDocument() override { frame->Destroy(); }
  wxWindow* open_view(Sample_document& document) { return document.create_view(frame); }
  // Needs open_view() first, since the control is reached through dialog(), which is null once the
  // view is gone.
  void tick(Sample_document& document)
  {
    control_form::click_check_box(document.dialog()->form_window().control(irrigated_check));
  }

  Temp_tree tree;
  gui_test::Scripted_ui ui;
  wxFrame* frame;
};

TEST_F(RecordDocument, AMissingFileOpensWithTheDefaultsAndAChangeMakesItDirtyUntilSaved)
{
  Sample_document document;
  // A missing file is no error: open() succeeds, shows no message, and opened_without_file() tells
  // the caller what happened.
  ASSERT_TRUE(document.open(tree.path("new.smp")));
  EXPECT_TRUE(document.opened_without_file());
  open_view(document);
  EXPECT_FALSE(
      static_cast<wxCheckBox*>(document.dialog()->form_window().control(irrigated_check))->GetValue());
  EXPECT_FALSE(document.is_modified());

  tick(document);
  EXPECT_TRUE(document.record.irrigated);
  EXPECT_TRUE(document.is_modified());
  ASSERT_TRUE(document.save());
  EXPECT_FALSE(document.is_modified());
  EXPECT_EQ(document.reports, 1);
  EXPECT_NE(tree.read("new.smp").find("irrigated=1"), std::string::npos);
}

TEST_F(RecordDocument, AFileThatCannotBeReadIsRefusedWithItsNameAndStaysAsItWas)
{
  struct Case {
    const char* what;
    std::string content;
  };
  // The first case is well formed but its section is [crop], not the [sample] this record reads.
  // The second has the right section and a value of 70000 characters, too long for the reader.
  const Case cases[] = {
      {"another kind", "[crop]\r\nclass=grain\r\n"},
      {"a line past the reader's bound", "[sample]\r\nname=" + std::string(70000, 'x') + "\r\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    tree.write("bad.smp", c.content);
    // Announced before open(), because the message comes up while open() is still running.
    ui.prompter.expect_messages(1);
    Sample_document document;
    EXPECT_FALSE(document.open(tree.path("bad.smp")));
    ASSERT_FALSE(ui.prompter.calls().empty());
    EXPECT_NE(ui.prompter.calls().back().text.find(tree.path("bad.smp")), std::string::npos);
    EXPECT_EQ(tree.read("bad.smp"), c.content);
  }
  // A directory in the file's place: the path exists, yet there is nothing to read as a file, so
  // opening must fail with a message and not fall back to the defaults as for a missing file.
  std::filesystem::create_directory(tree.path("folder.smp"));
  ui.prompter.expect_messages(1);
  Sample_document document;
  EXPECT_FALSE(document.open(tree.path("folder.smp")));
}

TEST_F(RecordDocument, AnUnknownKeySurvivesTheSave)
{
  // Two things the record does not declare: a key inside its own section and a whole section of
  // another name. Both must come through a save that changes irrigated.
  tree.write("kept.smp", "[sample]\r\nirrigated=0\r\ncolour=red\r\n[notes]\r\nline=1\r\n");
  Sample_document document;
  ASSERT_TRUE(document.open(tree.path("kept.smp")));
  open_view(document);
  tick(document);
  ASSERT_TRUE(document.save());
  const std::string saved = tree.read("kept.smp");
  EXPECT_NE(saved.find("irrigated=1"), std::string::npos);
  EXPECT_NE(saved.find("colour=red"), std::string::npos);
  EXPECT_NE(saved.find("[notes]"), std::string::npos);
  // What Print prints: the lines of the file as saved.
  const std::vector<std::string> printed = document.printable_lines().value();
  EXPECT_NE(std::find(printed.begin(), printed.end(), "colour=red"), printed.end());
}

// Print shows the document as it stands in its editor: the text a save would write now, with
// the entries the record does not know as the file held them when it was opened. It reads no
// file: what became of the file since does not show, nothing is said, and the file and what a
// save that did not finish left beside it stay as they are.
TEST_F(RecordDocument, PrintShowsWhatTheEditorHoldsWhateverBecameOfTheFile)
{
  // No "name" line: a save writes the default the editor shows; a blank line and LF line ends,
  // which a save does not write.
  const std::string opened = "[sample]\nirrigated=0\n\ncolour=red\n[notes]\nline=1\n";
  // Differs from the opened text in each value and adds a key, so any line taken from the file on
  // disk instead of the editor would show up in the comparison.
  const std::string other = "[sample]\r\nirrigated=1\r\nname=other\r\nshape=square\r\n";
  // Derived from the opened text: the blank line goes, and name=default is put in after
  // irrigated=0, ahead of the unknown colour=red.
  const std::vector<std::string> as_opened{"[sample]",   "irrigated=0", "name=default",
                                           "colour=red", "[notes]",     "line=1"};
  std::vector<std::string> ticked = as_opened;
  // Index 1 is the irrigated line, the only one a tick changes.
  ticked[1] = "irrigated=1";
  enum class After { nothing, removed, rewritten, cut_short };
  const struct Case {
    const char* what;
    bool named;   // else a new document, never saved
    bool tick;    // the check box changed, not saved
    After after;  // what became of the file since it was opened
    std::vector<std::string> printed;
  } cases[] = {
      {"unchanged", true, false, After::nothing, as_opened},
      {"modified", true, true, After::nothing, ticked},
      {"new, never saved", false, true, After::nothing, {"[sample]", "irrigated=1", "name=default"}},
      {"removed since opened", true, true, After::removed, ticked},
      {"rewritten by another program since opened", true, false, After::rewritten, as_opened},
      {"cut short by a save that did not finish since opened", true, true, After::cut_short, ticked},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const std::string path = tree.path("print.smp");
    tree.write("print.smp", opened);
    Sample_document document;
    // For the unnamed case print.smp still lies on disk, but the document is opened with an empty
    // path, so none of its entries may appear in the printed lines.
    ASSERT_TRUE(document.open(c.named ? path : ""));
    open_view(document);
    if (c.tick) tick(document);
    if (c.after == After::removed) std::filesystem::remove(path);
    if (c.after == After::rewritten) tree.write("print.smp", other);
    if (c.after == After::cut_short) {
      // Has to come after open(): the document must already hold the opened text when the file is
      // damaged.
      ASSERT_TRUE(leave_unfinished_save(path, opened, other, "[sam"));
    }
    // The snapshots are taken after the file was disturbed, so the checks below measure only what
    // printable_lines() itself does.
    const std::vector<std::string> names = tree.names("");
    const std::string on_disk = c.after == After::removed ? std::string() : tree.read("print.smp");
    const std::size_t told = ui.prompter.calls().size();

    EXPECT_EQ(document.printable_lines(), c.printed);
    EXPECT_EQ(ui.prompter.calls().size(), told);
    EXPECT_EQ(tree.names(""), names);
    if (c.after != After::removed) {
      EXPECT_EQ(tree.read("print.smp"), on_disk);
    }
    // Printing must not count as saving: a ticked document stays modified and an unticked one
    // stays unmodified.
    EXPECT_EQ(document.is_modified(), c.tick);
    // The same bytes as a save of the editor's document writes.
    if (c.after == After::nothing && c.named) {
      // Only the first two cases get here, with the file as it was opened. In the unchanged case
      // commit() still writes: the file had bare LF ends and no name line, and afterwards holds
      // the six printed lines, each ended by CR LF.
      ASSERT_TRUE(document.commit());
      std::string saved;
      for (const std::string& line : c.printed) saved += line + "\r\n";
      EXPECT_EQ(tree.read("print.smp"), saved);
    }
    // Also removes what the unfinished save left beside the file, so that the next case starts
    // with an empty tree.
    for (const std::string& name : tree.names("")) std::filesystem::remove(tree.path(name));
  }
}

TEST_F(RecordDocument, SavingWithoutANameGoesToSaveAsAndACancelledOneKeepsItModified)
{
  tree.enter("work");
  Sample_document document;
  ASSERT_TRUE(document.open(""));
  open_view(document);
  tick(document);

  // The cancel is queued before save(), which brings up the file requester because the document
  // has no path.
  ui.prompter.cancel_requester();
  EXPECT_FALSE(document.save());
  EXPECT_TRUE(document.is_modified());
  EXPECT_TRUE(tree.names("work").empty());  // no "noname" file, no report
  EXPECT_EQ(document.reports, 0);
  // Unlike save(), commit() does not ask for a name; with no path it just fails.
  EXPECT_FALSE(document.commit());  // nothing to write to

  int path_changes = 0;
  document.path_changed = [&] { ++path_changes; };
  // The choice carries no suffix. The document completes it to named.smp, and both path() and the
  // file on disk must show the completed name.
  ui.prompter.choose(tree.path("work/named"));
  ASSERT_TRUE(document.save());
  EXPECT_EQ(document.path(), tree.path("work/named.smp"));
  EXPECT_EQ(path_changes, 1);
  EXPECT_FALSE(document.is_modified());
  EXPECT_EQ(ui.prompter.calls().back().request.mode, platform::ui::File_mode::save_as);
  EXPECT_NE(tree.read("work/named.smp").find("irrigated=1"), std::string::npos);
}

TEST_F(RecordDocument, TheSaveAsButtonSavesUnderTheChosenName)
{
  tree.write("old.smp", "[sample]\r\nname=old\r\n");
  Sample_document document;
  ASSERT_TRUE(document.open(tree.path("old.smp")));
  open_view(document);
  tick(document);
  // Queued before the press, since the requester opens while the button is being handled.
  ui.prompter.choose(tree.path("copy.smp"));
  press(*document.dialog(), JIV::save_as_button);
  EXPECT_EQ(document.path(), tree.path("copy.smp"));
  EXPECT_NE(tree.read("copy.smp").find("name=old"), std::string::npos);
  // The tick goes into the copy alone; the file first opened keeps its exact bytes, without even
  // the irrigated line a save would add.
  EXPECT_EQ(tree.read("old.smp"), "[sample]\r\nname=old\r\n");
}

TEST_F(RecordDocument, AFailedWriteKeepsTheDocumentModifiedAndWritesNoReport)
{
  // This comes to 230 bytes (10 + 13 + 207), and ticking the box does not change the length, so
  // the new text cannot fit under the limit of 64 set below.
  const std::string old_text = "[sample]\r\nirrigated=0\r\nname=" + std::string(200, 'n') + "\r\n";
  tree.write("full.smp", old_text);
  Sample_document document;
  ASSERT_TRUE(document.open(tree.path("full.smp")));
  open_view(document);
  tick(document);
  {
    // The limit lasts only for this block. It has to be lifted before the second save below, which
    // is expected to succeed.
    File_size_limit disk_full(64);
    ASSERT_TRUE(disk_full.active);
    ui.prompter.expect_messages(1);
    EXPECT_FALSE(document.save());
  }
  EXPECT_TRUE(document.is_modified());
  EXPECT_EQ(document.reports, 0);
  // The failed write must not cost the user the earlier content: the old file is still there,
  // whole.
  EXPECT_EQ(tree.read("full.smp"), old_text);
  const std::string message = ui.prompter.calls().back().text;
  EXPECT_NE(message.find(tree.path("full.smp")), std::string::npos);
  // This is the system's own text for the error, so the user learns the reason as well as the file
  // name.
  EXPECT_NE(message.find("File too large"), std::string::npos) << message;

  // Closing asks again, and this time the save works.
  ui.prompter.answer(Answer::yes);
  EXPECT_TRUE(document.can_close());
  EXPECT_FALSE(document.is_modified());
  EXPECT_EQ(document.reports, 1);
}

TEST_F(RecordDocument, ClosingAModifiedDocumentAsksYesSavesNoDiscardsCancelKeepsItOpen)
{
  tree.write("ask.smp", "[sample]\r\nirrigated=0\r\n");
  Sample_document document;
  ASSERT_TRUE(document.open(tree.path("ask.smp")));
  EXPECT_TRUE(document.can_close());  // unmodified: nothing asked
  EXPECT_TRUE(ui.prompter.calls().empty());
  open_view(document);
  tick(document);

  ui.prompter.answer(Answer::cancel);
  EXPECT_FALSE(document.can_close());
  EXPECT_EQ(ui.prompter.calls().back().buttons, platform::ui::Buttons::yes_no_cancel);
  EXPECT_TRUE(document.is_modified());

  // No lets the document close without writing but does not clear its modified state. That is why
  // the next can_close() asks again and its Yes has something to save.
  ui.prompter.answer(Answer::no);
  EXPECT_TRUE(document.can_close());
  EXPECT_EQ(tree.read("ask.smp"), "[sample]\r\nirrigated=0\r\n");

  ui.prompter.answer(Answer::yes);
  EXPECT_TRUE(document.can_close());
  EXPECT_NE(tree.read("ask.smp").find("irrigated=1"), std::string::npos);
  EXPECT_FALSE(document.is_modified());
}

TEST_F(RecordDocument, OkOfTheFormAsksTheHostToCloseAndTheViewGoesWithItsWindow)
{
  Sample_document document;
  ASSERT_TRUE(document.open(""));
  int close_requests = 0;
  document.close_requested = [&] { ++close_requests; };
  wxWindow* view = open_view(document);
  EXPECT_EQ(view->GetParent(), frame);
  // Id 1 is the template's OK button. Pressing it only calls close_requested; the view stays until
  // the host deletes it.
  press(*document.dialog(), 1);
  EXPECT_EQ(close_requests, 1);
  delete view;
  // The document must forget the dialog when the window goes, or later calls would follow a
  // dangling pointer.
  EXPECT_EQ(document.dialog(), nullptr);
}

}  // namespace
