// Every kind of parameter file through its editor's document: what the editor writes reads
// back the same, Save As keeps what Save keeps, a file the user may not write is not
// replaced, and what is no file of the kind is refused and left as it was.
#include <sys/stat.h>

#include <wx/textctrl.h>

#include <random>

#include "agrotope/windows/editors/arcag_editor.h"
#include "agrotope/windows/editors/report_format_editor.h"
#include "editor_test.h"
#include "tests/support/tab_walk.h"

namespace {

using platform::ui::Answer;

struct Kind_row {
  const char* what;
  Document_kind kind;
  const char* fixture;  // under the editors' test data
  const char* name;     // the file's name in the scratch folder
  bool keeps_unknown;   // management files keep no entry the editor does not know
  // Where the user types: the first text field of the form's first page, or, in a form
  // without text fields, this number bar on this page.
  int typing_bar = 0;
  std::int8_t typing_page = 1;
};

const Kind_row kinds[] = {
    {"crop", Document_kind::crop, "maize.crp", "maize.crp", true},
    {"soil", Document_kind::soil, "ridge.sil", "ridge.sil", true},
    {"location", Document_kind::location, "hills.loc", "hills.loc", true},
    {"simulation", Document_kind::simulation, "my sims/field.SIM", "field.SIM", true},
    {"report format", Document_kind::report_format, "runs.fmt", "runs.FMT", true,
     report_format_editor::DLY_timestep_bar, 3},
    {"management, relative dates", Document_kind::crop_management, "crop.mgt", "crop.mgt", false},
    {"management, fixed dates", Document_kind::specific_management, "spec.mgs", "spec.mgs", false},
    {"GIS project", Document_kind::arcag, "gis/basin.aag", "basin.aag", true, arcag_editor::equilibrate_bar,
     3},
};

// Empty when `a` and `b` are the same bytes; otherwise their first line that differs.
std::string first_difference(const std::string& a, const std::string& b)
{
  if (a == b) return {};
  std::size_t at = 0;
  while (at < a.size() && at < b.size() && a[at] == b[at]) ++at;
  const std::size_t start = a.rfind('\n', at == 0 ? 0 : at - 1);
  const std::size_t from = start == std::string::npos ? 0 : start + 1;
  auto line = [from](const std::string& text) { return text.substr(from, text.find('\n', from) - from); };
  return "\"" + line(a) + "\" against \"" + line(b) + "\"";
}

// `text` with `line` inserted after its first section line.
std::string with_line_in_first_section(const std::string& text, const std::string& line)
{
  const std::size_t end = text.find('\n', text.find('['));
  return text.substr(0, end + 1) + line + "\r\n" + text.substr(end + 1);
}

class ParameterFiles : public editor_test::Editor_test {
 protected:
  void put(const Kind_row& row, const std::string& text)
  {
    tree.write("work/" + std::string(row.name), text);
  }
  std::string fixture(const Kind_row& row) { return Temp_tree::read_file(editor_test::data(row.fixture)); }
  std::string path(const Kind_row& row) { return tree.path("work/" + std::string(row.name)); }
};

TEST_F(ParameterFiles, WhatAnEditorWritesReadsBackAndWritesTheSameBytes)
{
  for (const Kind_row& row : kinds) {
    SCOPED_TRACE(row.what);
    put(row, fixture(row));
    ASSERT_TRUE(open(row.kind, path(row)));
    ASSERT_TRUE(document->commit());
    const std::string first = tree.read("work/" + std::string(row.name));
    document.reset();
    ASSERT_TRUE(open(row.kind, path(row)));
    ASSERT_TRUE(document->commit());
    EXPECT_EQ(first_difference(tree.read("work/" + std::string(row.name)), first), "");
    document.reset();

    // A new file, written from the editor's defaults, reads back the same way.
    const std::string fresh = "work/new_" + std::string(row.name);
    ASSERT_TRUE(open(row.kind, tree.path(fresh)));
    ASSERT_TRUE(document->commit());
    const std::string made = tree.read(fresh);
    document.reset();
    ASSERT_TRUE(open(row.kind, tree.path(fresh)));
    ASSERT_TRUE(document->commit());
    EXPECT_EQ(first_difference(tree.read(fresh), made), "");
    document.reset();
  }
}

TEST_F(ParameterFiles, SaveAsKeepsTheEntriesTheEditorDoesNotKnowAsSaveDoes)
{
  for (const Kind_row& row : kinds) {
    SCOPED_TRACE(row.what);
    const std::string text = with_line_in_first_section(fixture(row), "field_note=kept by hand") +
                             "[FIELD NOTES]\r\nsurvey=north plot\r\n";
    put(row, text);
    ASSERT_TRUE(open(row.kind, path(row)));
    const std::string copy = tree.path("work/copy_" + std::string(row.name));
    ui.prompter.choose(copy);
    ASSERT_TRUE(document->save_as());
    EXPECT_EQ(document->path(), copy);
    ASSERT_TRUE(open(row.kind, path(row)));
    ASSERT_TRUE(document->save());
    const std::string saved = tree.read("work/" + std::string(row.name));
    const std::string saved_as = Temp_tree::read_file(copy);
    EXPECT_EQ(first_difference(saved_as, saved), "");
    EXPECT_EQ(saved.find("field_note=kept by hand") != std::string::npos, row.keeps_unknown);
    EXPECT_EQ(saved.find("survey=north plot") != std::string::npos, row.keeps_unknown);
    document.reset();
  }
}

TEST_F(ParameterFiles, AFileMarkedReadOnlyIsNotReplacedAndSaveAsStillWorks)
{
  for (const Kind_row& row : kinds) {
    SCOPED_TRACE(row.what);
    const std::string text = fixture(row);
    put(row, text);
    ::chmod(path(row).c_str(), 0444);
    ASSERT_TRUE(open(row.kind, path(row)));
    document->get_data_record().set_modified(true);
    ui.prompter.expect_messages(1);
    EXPECT_FALSE(document->save());
    ASSERT_FALSE(ui.prompter.calls().empty());
    EXPECT_NE(ui.prompter.calls().back().text.find(path(row)), std::string::npos);
    EXPECT_NE(ui.prompter.calls().back().text.find("read-only"), std::string::npos)
        << ui.prompter.calls().back().text;
    EXPECT_TRUE(document->is_modified());
    EXPECT_EQ(first_difference(tree.read("work/" + std::string(row.name)), text), "");
    struct stat st {};
    ASSERT_EQ(::stat(path(row).c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 07777, 0444u);

    const std::string copy = tree.path("work/writable_" + std::string(row.name));
    ui.prompter.choose(copy);
    EXPECT_TRUE(document->save_as());
    EXPECT_FALSE(document->is_modified());
    EXPECT_TRUE(std::filesystem::exists(copy));
    document.reset();
  }
}

// The first field of the open page that takes typing and what to type in it, staying in
// the field's range: a text gains a word, a decimal number a trailing 0, a whole number
// above 1 goes down by one.
wxTextCtrl* field_to_type_in(wxWindow* form, std::string& typed)
{
  for (wxWindow* child : form->GetChildren()) {
    auto* edit = dynamic_cast<wxTextCtrl*>(child);
    if (!edit || !edit->IsShownOnScreen() || !edit->IsEditable() || !edit->IsEnabled()) {
      if (wxTextCtrl* inner = field_to_type_in(child, typed)) return inner;
      continue;
    }
    const std::string text = edit->GetValue().ToStdString();
    if (text.find('.') != std::string::npos) {
      typed = text + "0";
    } else if (!text.empty() && text.find_first_not_of("-0123456789") == std::string::npos) {
      const long number = std::strtol(text.c_str(), nullptr, 10);
      if (number <= 1) continue;
      typed = std::to_string(number - 1);
    } else {
      typed = text + " typed";
    }
    return edit;
  }
  return nullptr;
}

TEST_F(ParameterFiles, ClosingAsksAboutWhatIsStillBeingTypedInAField)
{
  frame->Show();
  for (const Kind_row& row : kinds) {
    SCOPED_TRACE(row.what);
    put(row, fixture(row));
    ASSERT_TRUE(open(row.kind, path(row)));
    frame->SendSizeEvent();
    if (row.typing_bar != 0) {
      // A number bar takes each digit as it is typed.
      form().show_page(row.typing_page);
      ASSERT_TRUE(gui_test::focus_on(control(row.typing_bar)));
      type(row.typing_bar, "2");
    } else {
      std::string typed;
      wxTextCtrl* field = field_to_type_in(frame, typed);
      ASSERT_NE(field, nullptr) << "no field to type in on the first page";
      ASSERT_TRUE(gui_test::focus_on(field));
      field->ChangeValue(typed);  // typed, not yet left
    }
    const std::size_t asked = ui.prompter.calls().size();
    ui.prompter.answer(Answer::cancel);
    EXPECT_FALSE(document->can_close());
    EXPECT_EQ(ui.prompter.calls().size(), asked + 1);
    EXPECT_TRUE(document->is_modified());
    document.reset();
  }
}

// Tab, page by page, stops only where the user sees the focus: not on the page strip's
// empty page under its tabs, and on a file bar only when it shows that it has the focus.
TEST_F(ParameterFiles, TabStopsOnlyWhereTheUserSeesTheFocus)
{
  std::vector<Kind_row> rows(std::begin(kinds), std::end(kinds));
  rows.push_back({"rotation", Document_kind::rotation, "plan.rot", "plan.rot", true});
  for (const Kind_row& row : rows) {
    SCOPED_TRACE(row.what);
    put(row, fixture(row));
    ASSERT_TRUE(open(row.kind, path(row)));
    frame->SetSize(1100, 800);
    form().form_window().SetFocus();
    ASSERT_TRUE(gui_test::show_and_activate(frame));
    int pages = 1;
    for (const JIV_paged_control& c : form().page_list) pages = std::max(pages, std::abs(c.page_selector));
    for (int page = 1; page <= pages; ++page) {
      form().show_page(static_cast<std::int8_t>(page));
      for (const std::string& stop : gui_test::unseen_tab_stops(form().form_window()))
        ADD_FAILURE() << "page " << page << ": " << stop;
    }
    frame->Hide();
    document.reset();
  }
}

TEST_F(ParameterFiles, RandomBytesAreRefusedWithTheFileNamedAndLeftByteForByte)
{
  std::mt19937 bytes(51);
  std::string noise(4096, '\0');
  for (char& c : noise) c = static_cast<char>(bytes() & 0xFF);
  for (const Kind_row& row : kinds) {
    SCOPED_TRACE(row.what);
    put(row, noise);
    ui.prompter.expect_messages(1);
    EXPECT_FALSE(open(row.kind, path(row)));
    ASSERT_FALSE(ui.prompter.calls().empty());
    EXPECT_NE(ui.prompter.calls().back().text.find(path(row)), std::string::npos);
    EXPECT_TRUE(tree.read("work/" + std::string(row.name)) == noise);
  }
}

}  // namespace
