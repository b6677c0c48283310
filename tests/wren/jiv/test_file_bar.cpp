// The file bar and the file and folder buttons, clicked as the user's mouse reaches them,
// with the file requester scripted and the launcher recording what it was asked to open.
#include <gtest/gtest.h>
#include <wx/button.h>

#include <chrono>
#include <ctime>
#include <filesystem>
#include <string>
#include <vector>

#include "../../support/gui_test.h"
#include "../../support/temp_tree.h"
#include "control_form.h"
#include "platform/gui/form_panel.h"
#include "wren/jiv/file_bar.h"
#include "wren/jiv/file_button.h"
#include "wren/jiv/file_dialog.h"

namespace {

using control_form::dark;
using control_form::draw;
using control_form::pixel;
using platform::gui::Control_kind;
using platform::gui::Template_item;
using platform::ui::File_mode;
using platform::ui::Launch_call;
using platform::ui::Prompt_call;

// These ids tie the controls created in the tests to the template below; a control whose id is not
// in the template would have no window to click.
enum Ids {
  form_id = 710,
  bar_id = 60,
  file_button_id = 61,
  dir_button_id = 62,
  view_file_id = 63,
  view_dir_id = 64
};

// The bar and the two view buttons are owner drawn, so their tests examine pixels. The file and
// folder buttons are ordinary push buttons with a label to read.
constexpr Template_item items[] = {
    {bar_id, Control_kind::owner_drawn, 0, "", 4, 4, 200, 12},
    {file_button_id, Control_kind::push_button, 0, "File", 4, 20, 120, 14},
    {dir_button_id, Control_kind::push_button, 0, "Folder", 4, 38, 120, 14},
    {view_file_id, Control_kind::owner_drawn, 0, "View", 4, 56, 120, 14},
    {view_dir_id, Control_kind::owner_drawn, 0, "Output", 4, 74, 120, 14},
    {1, Control_kind::push_button, 0, "OK", 150, 20, 50, 14},
    {2, Control_kind::push_button, 0, "Cancel", 150, 38, 50, 14},
    {9, Control_kind::push_button, 0, "Help", 150, 56, 50, 14},
};
constexpr platform::gui::Dialog_template form_template{form_id, "Files", 208, 92, items};

const platform::gui::Dialog_templates& templates()
{
  // Static, because callers receive a reference that must stay valid after this function returns.
  static const platform::gui::Dialog_templates module{&form_template};
  return module;
}

// A form with a real modified flag that counts its show and hide rules and notes the bound
// file name as its own handler of a control's click finds it.
class Form : public JIV_form_dialog {
 public:
  Form() : JIV_form_dialog(nullptr, JIV_dialog_layout{form_id, 0, 0, 92, 208, "", nullptr, 0}, templates())
  {
    // The name is copied at the moment the click arrives, so a test can tell whether the control
    // had already stored the new name before the dialog heard of the click.
    form_window().Bind(wxEVT_BUTTON, [this](wxCommandEvent& event) {
      if (watched) seen_by_dialog.push_back(*watched);
      // Skip passes the click on to the other handlers, so that watching it does not swallow it.
      event.Skip();
    });
  }
  void set_modified(bool m) override { modified = m; }
  bool get_modified() const override { return modified; }
  void show_hide_controls() override
  {
    // Counted first, then handed to the base class so that the real rules still run.
    ++show_hides;
    JIV_form_dialog::show_hide_controls();
  }
  wxWindow* control(int id) const { return form_window().control(id); }

  bool modified = false;
  int show_hides = 0;
  // Not owned; while it is null, clicks are not noted. The string it points to must outlive the
  // clicks.
  const std::string* watched = nullptr;
  std::vector<std::string> seen_by_dialog;
};

JIV_layout layout(int id, std::uint32_t styles, const char* caption = "", const char* help = nullptr)
{
  return JIV_layout(static_cast<std::int16_t>(id), 0, 0, 0, 1, 1, caption, help, styles, 0);
}

WREN::File_name soil_name(const std::string& text)
{
  // "Soil" is the name of the file type, which a bar without a caption of its own uses as its
  // label.
  return WREN::File_name(text.c_str(), nullptr, "Soil", "*.sil");
}

// The user's left button going down and coming up at one point of a control.
void mouse_click(wxWindow* window, const wxPoint& point)
{
  // Both events are handled before this function returns, so a test can check the outcome straight
  // away. The point counts from the window's own corner.
  for (wxEventType type : {wxEVT_LEFT_DOWN, wxEVT_LEFT_UP}) {
    wxMouseEvent event(type);
    event.SetPosition(point);
    event.SetEventObject(window);
    window->ProcessWindowEvent(event);
  }
}

wxPoint centre(const wxRect& rect)
{
  // A button at 345-360 is clicked at x = 345 + 15 / 2 = 352, well inside its edges.
  return wxPoint(rect.x + rect.width / 2, rect.y + rect.height / 2);
}

bool any_dark(const wxImage& image, const wxRect& rect)
{
  // GetBottom and GetRight are the last pixels inside, hence the <=. Columns past the image are
  // skipped because the bar lays its parts out over 400 pixels while the image has 396. Rows are
  // not checked, so the rectangle must fit the image's height.
  for (int y = rect.GetTop(); y <= rect.GetBottom(); ++y)
    for (int x = rect.GetLeft(); x <= rect.GetRight(); ++x)
      if (x < image.GetWidth() && dark(image, x, y)) return true;
  return false;
}

std::vector<std::string> opened(const platform::ui::Fake_launcher& launcher)
{
  std::vector<std::string> out;
  // Programs started directly are recorded as another kind and are left out here.
  for (const Launch_call& c : launcher.calls())
    if (c.kind == Launch_call::Kind::open_with_viewer) out.push_back(c.path);
  return out;
}

// The shown parts of a bar, left to right, as "name from-to".
std::vector<std::string> parts_of(const JIV::File_bar& bar)
{
  const std::pair<const char*, const JIV::File_bar::Bar_control*> parts[] = {
      {"left_end", &bar.left_end},         {"label", &bar.label_status},
      {"filename_sep", &bar.filename_sep}, {"name", &bar.filename_field},
      {"clear_sep", &bar.clear_sep},       {"clear", &bar.clear_button},
      {"qualify_sep", &bar.qualify_sep},   {"qualify", &bar.qualify_button},
      {"validate_sep", &bar.validate_sep}, {"validate", &bar.validate_button},
      {"edit_sep", &bar.edit_sep},         {"edit", &bar.edit_button},
      {"help_sep", &bar.help_sep},         {"help", &bar.help_button},
      {"right_end", &bar.right_end},
  };
  std::vector<std::string> out;
  // GetRight is the last pixel inside, so 1 is added. Neighbouring parts then share a number, as
  // in "label 15-75" and "filename_sep 75-85", and a gap or overlap is easy to see.
  for (const auto& [name, part] : parts)
    if (part->shown)
      out.push_back(std::string(name) + " " + std::to_string(part->rect.GetLeft()) + "-" +
                    std::to_string(part->rect.GetRight() + 1));
  return out;
}

class FileBar : public ::testing::Test {
 protected:
  void SetUp() override
  {
    // The relative names below, such as soil/deep.sil, are looked up from here.
    tree.enter("sims");
    cwd = tree.path("sims");
  }
  // The services are shared by the whole program, and some tests store lambdas that refer to their
  // own local variables. Clearing them keeps a later test from calling into variables that are
  // gone.
  void TearDown() override { JIV::file_services = {}; }

  // A bar bound to `name` on the form, set up, 396 pixels wide (400 once widened) and drawn
  // once, so that its parts are placed.
  JIV::File_bar* make_bar(std::uint32_t styles, const char* caption = "", const char* help = "files.htm")
  {
    auto* bar = new JIV::File_bar(name, status, report, &form, layout(bar_id, styles, caption, help));
    form.SetupWindow();
    // The control has a window only once the form is set up, so the size comes after that.
    form.control(bar_id)->SetSize(396, 20);
    // Drawing gives the parts their rectangles and looks up the files. A test clicks the centres
    // of those rectangles, so it cannot do without this first drawing.
    image = draw(*bar, 396, 20);
    // Marks and counts left by the setup are wiped, so that a test sees only what its own clicks
    // cause.
    form.modified = false;
    form.show_hides = 0;
    form.watched = &name;
    return bar;
  }

  Temp_tree tree;
  std::string cwd;
  Form form;
  WREN::File_name name = soil_name("soil/deep.sil");
  WREN::File_name report = WREN::File_name("soil/deep.htm");
  // The bar refers to this variable, so a test can change it after the bar is made and see the new
  // colour at the next drawing.
  Validation_status status = ready_status;
  wxImage image;
};

// In 400 pixels the ends take 15 each, the label 60 (15 %), each button 15 and each separator 10.
// The name gets the rest: with four buttons it ends at 385 - 4 * 25 = 285, and a fifth button
// moves that to 260.
TEST_F(FileBar, PartsFillTheBarLeftToRightWithOnlyTheShownButtons)
{
  struct Case {
    std::uint32_t styles;
    const char* help;
    std::vector<std::string> parts;
  };
  const std::vector<std::string> ends = {"left_end 0-15", "label 15-75", "filename_sep 75-85"};
  // The left end, label, first separator and right end are the same in each case, so the table
  // lists only what changes between them.
  auto with_ends = [&](std::vector<std::string> middle) {
    std::vector<std::string> all = ends;
    all.insert(all.end(), middle.begin(), middle.end());
    all.push_back("right_end 385-400");
    return all;
  };
  const Case cases[] = {
      // Clear, report, open and help, no toggle-path button.
      {0x10, "files.htm",
       with_ends({"name 85-285", "clear_sep 285-295", "clear 295-310", "validate_sep 310-320",
                  "validate 320-335", "edit_sep 335-345", "edit 345-360", "help_sep 360-370",
                  "help 370-385"})},
      // Every button.
      {0x40000010, "files.htm",
       with_ends({"name 85-260", "clear_sep 260-270", "clear 270-285", "qualify_sep 285-295",
                  "qualify 295-310", "validate_sep 310-320", "validate 320-335", "edit_sep 335-345",
                  "edit 345-360", "help_sep 360-370", "help 370-385"})},
      // No clear button, no report button, and no help without a help page: the open button
      // alone.
      {0x1110, "", with_ends({"name 85-360", "edit_sep 360-370", "edit 370-385"})},
      // 0x8000 keeps the clear button that 0x1000 would hide.
      {0x9000, "files.htm",
       with_ends({"name 85-310", "clear_sep 310-320", "clear 320-335", "validate_sep 335-345",
                  "validate 345-360", "edit_sep 360-370", "edit 370-385"})},
  };
  for (const Case& c : cases) {
    // The bar has no form here: the layout depends only on the rectangle, the styles and the help
    // page.
    JIV::File_bar bar(name, status, report, nullptr, layout(bar_id, c.styles, "", c.help));
    bar.position_and_size_controls(wxRect(0, 0, 400, 20));
    EXPECT_EQ(parts_of(bar), c.parts) << std::hex << c.styles;
    EXPECT_EQ(bar.filename_field.rect.height, 20);
  }

  // Drawn in 396 pixels, the bar places its parts in the rectangle widened to 400, once.
  JIV::File_bar* bar = make_bar(0x10);
  EXPECT_EQ(parts_of(*bar), cases[0].parts);
  // A later drawing in a narrower area must leave the parts where the first one put them.
  draw(*bar, 300, 20);
  EXPECT_EQ(parts_of(*bar), cases[0].parts);
}

// A label longer than 15 % of the bar takes the room it needs from the file name, up to
// half the bar, so that it shows whole.
TEST_F(FileBar, ALongLabelTakesTheRoomItNeeds)
{
  JIV::File_bar* bar = make_bar(0x10, "Management file");
  bar->position_and_size_controls(wxRect(0, 0, 300, 20));
  // The width depends on the font in use, so it is measured, not written as a number. 15 % of 300
  // would be only 45 pixels.
  const int text = bar->get_window()->GetTextExtent("Management file").x;
  EXPECT_GE(bar->label_status.rect.width, text + 4);
  EXPECT_EQ(bar->filename_field.rect.GetLeft(), bar->label_status.rect.GetRight() + 1 + 10);
  EXPECT_EQ(bar->right_end.rect.GetRight() + 1, 300);
  // In 100 pixels the text needs more than half, so the label stops at 50 and the name keeps some
  // room.
  bar->position_and_size_controls(wxRect(0, 0, 100, 20));
  EXPECT_EQ(bar->label_status.rect.width, 50);
}

TEST_F(FileBar, ButtonsFollowTheFilesOnDiskAndGreyedOnesTakeNoClicks)
{
  // Only the report is created; the file itself comes later in the test.
  tree.touch("sims/soil/deep.htm");
  JIV::File_bar* bar = make_bar(0x40000010);
  // The file is missing and its report exists: open and toggle-path greyed, report enabled.
  EXPECT_FALSE(bar->edit_button.enabled);
  EXPECT_FALSE(bar->qualify_button.enabled);
  EXPECT_TRUE(bar->validate_button.enabled);
  EXPECT_FALSE(any_dark(image, bar->edit_button.rect));
  EXPECT_FALSE(any_dark(image, bar->qualify_button.rect));
  EXPECT_TRUE(any_dark(image, bar->validate_button.rect));
  // The faces must differ too, not only the signs on them, so the same spot of a greyed and an
  // enabled button is compared.
  EXPECT_NE(pixel(image, bar->edit_button.rect.x + 2, 3), pixel(image, bar->validate_button.rect.x + 2, 3));

  // The strict launcher and prompter fail the test on anything the greyed buttons start.
  mouse_click(form.control(bar_id), centre(bar->edit_button.rect));
  mouse_click(form.control(bar_id), centre(bar->qualify_button.rect));
  EXPECT_EQ(static_cast<const std::string&>(name), "soil/deep.sil");
  EXPECT_FALSE(form.modified);

  // Made only now: the clicks before had to start nothing, while this one may open the report.
  gui_test::Scripted_ui ui;
  mouse_click(form.control(bar_id), centre(bar->validate_button.rect));
  EXPECT_EQ(opened(ui.launcher), std::vector<std::string>{"soil/deep.htm"});

  // Once the file is there, the next drawing enables its buttons.
  tree.touch("sims/soil/deep.sil");
  // The disk is looked at when the bar is drawn, so the new file shows only after another drawing.
  // The image is replaced because the pixel checks below read it.
  image = draw(*bar, 396, 20);
  EXPECT_TRUE(bar->edit_button.enabled);
  EXPECT_TRUE(any_dark(image, bar->edit_button.rect));
  EXPECT_TRUE(any_dark(image, bar->qualify_button.rect));
}

TEST_F(FileBar, ClearingStoresTheNotSelectedTextAndMarksTheFormWhenItChangedSomething)
{
  tree.touch("sims/soil/deep.sil");
  JIV::File_bar* bar = make_bar(0x10010);
  mouse_click(form.control(bar_id), centre(bar->clear_button.rect));
  EXPECT_EQ(static_cast<const std::string&>(name), "(Currently not selected)");
  EXPECT_EQ(name.get_filter_label(), "Soil");  // the file types stay
  EXPECT_TRUE(form.modified);
  EXPECT_EQ(form.show_hides, 1);  // style 0x10000: the rules run after the update
  EXPECT_EQ(form.seen_by_dialog, std::vector<std::string>{"(Currently not selected)"});
  // The button's state belongs to the last drawing, so the bar is drawn again before it is
  // checked.
  draw(*bar, 396, 20);
  EXPECT_FALSE(bar->edit_button.enabled);  // the file now counts as missing

  form.modified = false;
  // The name already holds the not-selected text, so clearing again changes nothing and must not
  // mark the form.
  bar->clear_clicked();
  EXPECT_FALSE(form.modified);
}

TEST_F(FileBar, TogglingThePathSwitchesBetweenRelativeAndFullAndMarksTheForm)
{
  // The toggle-path button is greyed while the file is missing, so without this the clicks would
  // do nothing.
  tree.touch("sims/soil/deep.sil");
  // The name starts with a backslash. Both toggles give forward slashes, so the way back ends in
  // soil/deep.sil and not in the text it began with.
  name.set("soil\\deep.sil");
  JIV::File_bar* bar = make_bar(0x40000000);
  mouse_click(form.control(bar_id), centre(bar->qualify_button.rect));
  EXPECT_EQ(static_cast<const std::string&>(name), cwd + "/soil/deep.sil");
  EXPECT_TRUE(form.modified);

  form.modified = false;
  mouse_click(form.control(bar_id), centre(bar->qualify_button.rect));
  EXPECT_EQ(static_cast<const std::string&>(name), "soil/deep.sil");
  EXPECT_TRUE(form.modified);
  EXPECT_EQ(form.show_hides, 0);  // no style 0x10000
}

TEST_F(FileBar, AChosenFileInTheWorkingFolderKeepsOnlyItsNameUnlessTheFullPathIsAskedFor)
{
  struct Case {
    std::uint32_t styles;
    std::string chosen;
    std::string stored;
  };
  // Only a file directly in the working folder is cut to its name. One in the subfolder soil keeps
  // its full path with or without style 0x20000000.
  const Case cases[] = {
      {0, cwd + "/deep.sil", "deep.sil"},
      {0x20000000, cwd + "/deep.sil", cwd + "/deep.sil"},
      {0, cwd + "/soil/deep.sil", cwd + "/soil/deep.sil"},
      {0x20000000, cwd + "/soil/deep.sil", cwd + "/soil/deep.sil"},
  };
  for (const Case& c : cases) {
    // A new form for each case, so that the modified mark and the noted names start out empty.
    Form case_form;
    WREN::File_name bound = soil_name("soil/old.sil");
    auto* bar = new JIV::File_bar(bound, status, report, &case_form, layout(bar_id, c.styles, "Soil file"));
    case_form.SetupWindow();
    case_form.control(bar_id)->SetSize(396, 20);
    draw(*bar, 396, 20);
    case_form.watched = &bound;

    gui_test::Scripted_ui ui;
    ui.prompter.choose(c.chosen);
    mouse_click(case_form.control(bar_id), centre(bar->filename_field.rect));
    EXPECT_EQ(static_cast<const std::string&>(bound), c.stored) << c.chosen;
    EXPECT_TRUE(case_form.modified);
    EXPECT_EQ(case_form.seen_by_dialog, std::vector<std::string>{c.stored});  // the dialog sees the new name
    ASSERT_EQ(ui.prompter.calls().size(), 1u);
    const Prompt_call& call = ui.prompter.calls()[0];
    EXPECT_EQ(call.request.title, "Soil file");
    // The requester is offered the old name, which shows that it opened before anything was
    // stored.
    EXPECT_EQ(call.request.default_name, "soil/old.sil");
    EXPECT_EQ(call.request.mode, File_mode::save_as);
    // Browsing to another folder must not move the working folder, or relative names would point
    // elsewhere.
    EXPECT_EQ(std::filesystem::current_path().string(), cwd);
  }
}

TEST_F(FileBar, ACancelledRequesterChangesNothing)
{
  JIV::File_bar* bar = make_bar(0x10);
  gui_test::Scripted_ui ui;
  ui.prompter.cancel_requester();
  mouse_click(form.control(bar_id), centre(bar->filename_field.rect));
  EXPECT_EQ(static_cast<const std::string&>(name), "soil/deep.sil");
  EXPECT_FALSE(form.modified);
  // The prepared reply was used, so the requester did open. Otherwise a click that missed the name
  // would pass this test as well.
  EXPECT_EQ(ui.prompter.replies_left(), 0u);
}

TEST_F(FileBar, TheStyleWordIsOredIntoTheRequestersFlags)
{
  // Both words already hold OFN_NOCHANGEDIR (8); adding it again would carry into 0x10 and
  // drop it, so that choosing a file elsewhere moved the working folder.
  tree.touch("other/loam.sil");
  // Adding shows the danger: 0x19 + 8 = 0x21, which has lost both 8 and 0x10, while 0x19 | 8 stays
  // 0x19.
  for (std::uint32_t styles : {0x19u, 0x1019u}) {
    Form case_form;
    auto* bar = new JIV::File_bar(name, status, report, &case_form, layout(bar_id, styles));
    case_form.SetupWindow();
    draw(*bar, 396, 20);
    gui_test::Scripted_ui ui;
    ui.prompter.choose(tree.path("other/loam.sil"));
    // On the second pass the name already holds this very path, and choosing it again must still
    // count as a choice.
    EXPECT_TRUE(bar->choose_file());
    EXPECT_EQ(std::filesystem::current_path().string(), cwd) << std::hex << styles;
    ASSERT_EQ(ui.prompter.calls().size(), 1u);
    // 0x1000 is OFN_FILEMUSTEXIST: the requester then only opens files that exist.
    const bool must_exist = (styles & 0x1000) != 0;
    EXPECT_EQ(ui.prompter.calls()[0].request.must_exist, must_exist);
    EXPECT_EQ(ui.prompter.calls()[0].request.mode, must_exist ? File_mode::open_one : File_mode::save_as);
    EXPECT_EQ(static_cast<const std::string&>(name), tree.path("other/loam.sil"));
  }
}

TEST_F(FileBar, TheOpenButtonGivesTheFileToItsEditorOrElseToTheViewer)
{
  tree.touch("sims/soil/deep.sil");
  JIV::File_bar* bar = make_bar(0x10);
  gui_test::Scripted_ui ui;

  std::vector<std::string> edited;
  bool has_editor = true;
  // has_editor is captured by reference, so changing it later alters the answer without storing a
  // new function. The answer false sends the file on to the viewer.
  JIV::file_services.open_in_editor = [&](const WREN::File_name& file) {
    edited.push_back(file);
    return has_editor;
  };
  mouse_click(form.control(bar_id), centre(bar->edit_button.rect));
  EXPECT_EQ(edited, std::vector<std::string>{"soil/deep.sil"});
  EXPECT_TRUE(opened(ui.launcher).empty());

  has_editor = false;  // the program has no editor for this kind
  mouse_click(form.control(bar_id), centre(bar->edit_button.rect));
  JIV::file_services.open_in_editor = nullptr;  // a program without editors
  mouse_click(form.control(bar_id), centre(bar->edit_button.rect));
  // The viewer got the file twice: once because the editor declined it and once because there was
  // no editor to ask. The first click is not among them.
  EXPECT_EQ(opened(ui.launcher), (std::vector<std::string>{"soil/deep.sil", "soil/deep.sil"}));
  EXPECT_FALSE(form.modified);
  EXPECT_EQ(ui.prompter.calls().size(), 0u);
}

TEST_F(FileBar, HelpOpensTheHelpPageAndSpaceChoosesAFileAsAClickOnTheNameDoes)
{
  tree.touch("help/files.htm");
  // The help folders are shared by the whole program, so the list is emptied again once the help
  // click has been checked.
  JIV_help_paths.append(tree.path("help"), JIV_help_htm);
  JIV::File_bar* bar = make_bar(0x10);
  gui_test::Scripted_ui ui;
  mouse_click(form.control(bar_id), centre(bar->help_button.rect));
  EXPECT_EQ(opened(ui.launcher), std::vector<std::string>{tree.path("help/files.htm")});
  JIV_help_paths.reset();

  // Space clicks the focused bar: the requester opens on the name, then the dialog hears
  // the click with the chosen name.
  ui.prompter.choose(cwd + "/loam.sil");
  // This click carries no mouse position, so the bar has to treat it as one on the name and not
  // look for a part under the pointer.
  static_cast<platform::gui::Owner_drawn*>(form.control(bar_id))->click();
  ASSERT_EQ(ui.prompter.calls().size(), 1u);
  EXPECT_EQ(ui.prompter.calls()[0].request.default_name, "soil/deep.sil");
  // The chosen file lies in the working folder and the style does not ask for full paths, so only
  // its name is stored.
  EXPECT_EQ(static_cast<const std::string&>(name), "loam.sil");
  EXPECT_EQ(form.seen_by_dialog.back(), "loam.sil");
  EXPECT_TRUE(form.modified);
}

TEST_F(FileBar, TheLabelNamesTheKindOfFileOnAPanelOfTheStatusColour)
{
  EXPECT_EQ(JIV::File_bar(name, status, report, nullptr, layout(bar_id, 0)).get_label_text(), "Soil");
  EXPECT_EQ(JIV::File_bar(name, status, report, nullptr, layout(bar_id, 0, "Weather")).get_label_text(),
            "Weather");
  EXPECT_EQ(JIV::File_bar(name, status, report, nullptr, layout(bar_id, 0, "???")).get_label_text(), "Soil");

  JIV::File_bar* bar = make_bar(0x10);
  const wxPoint panel(bar->label_status.rect.x + 3, 16);
  status = error_status;
  // The same bar is drawn again after the status changes, so the colour has to be looked up at
  // each drawing. Comparing red with green leaves room for the exact shades to differ.
  const wxColour error_panel = pixel(draw(*bar, 396, 20), panel.x, panel.y);
  status = good_status;
  const wxColour good_panel = pixel(draw(*bar, 396, 20), panel.x, panel.y);
  EXPECT_GT(error_panel.Red(), error_panel.Green() + 100);
  EXPECT_GT(good_panel.Green(), good_panel.Red() + 50);
  // This image is the one from make_bar, drawn while the status was still ready_status.
  EXPECT_TRUE(any_dark(image, bar->label_status.rect));    // the label
  EXPECT_TRUE(any_dark(image, bar->filename_field.rect));  // the name
}

// ---------------------------------------------------------------- file and folder buttons

// The buttons share the bar's scratch folder and form.
class FileButtons : public FileBar {};

TEST_F(FileButtons, AFileButtonShowsItsNameAndAChosenFileReplacesIt)
{
  WREN::File_name model("bin/agrun");
  auto* button = new JIV_file_button(model, &form, layout(file_button_id, 0x20000008, "Simulation model"));
  form.SetupWindow();
  auto* window = static_cast<wxButton*>(form.control(file_button_id));
  EXPECT_EQ(window->GetLabel(), "bin/agrun");
  form.watched = &model;
  form.modified = false;

  gui_test::Scripted_ui ui;
  ui.prompter.cancel_requester();
  // The requester is cancelled, so the name, the label and the modified mark must all stay as they
  // were.
  control_form::press(window);
  EXPECT_EQ(static_cast<const std::string&>(model), "bin/agrun");
  EXPECT_EQ(window->GetLabel(), "bin/agrun");
  EXPECT_FALSE(form.modified);

  // Style 0x20000000: the full path stays, in the working folder too.
  ui.prompter.choose(cwd + "/agrun");
  control_form::press(window);
  EXPECT_EQ(static_cast<const std::string&>(model), cwd + "/agrun");
  // The label has to follow the stored name without a separate update.
  EXPECT_EQ(window->GetLabel(), wxString(cwd + "/agrun"));
  EXPECT_TRUE(form.modified);
  EXPECT_EQ(form.seen_by_dialog.back(), cwd + "/agrun");
  EXPECT_EQ(ui.prompter.calls().back().request.title, "Simulation model");

  // The style is read when the button is pressed, so changing it on the living button takes
  // effect. The same file is now stored by its name alone.
  button->styles = 0;
  ui.prompter.choose(cwd + "/agrun");
  control_form::press(window);
  EXPECT_EQ(static_cast<const std::string&>(model), "agrun");
}

TEST_F(FileButtons, TheDirectoryButtonAsksTheProgramToShowTheOutputFolder)
{
  std::string folder = "kept";
  new JIV_directory_button(folder, &form, layout(dir_button_id, 0));
  form.SetupWindow();
  // Nothing is set in file_services at this point, so the press also shows that an empty service
  // is not called.
  control_form::press(form.control(dir_button_id));  // no service: nothing happens

  int explored = 0;
  JIV::file_services.explore_output_folder = [&] { ++explored; };
  control_form::press(form.control(dir_button_id));
  EXPECT_EQ(explored, 1);
}

// A moment of local time as the file system keeps it.
std::filesystem::file_time_type local_time(int year, int month, int day, int hour, int minute, int second)
{
  std::tm t{};
  // std::tm counts years from 1900 and months from 0, so June 2020 is stored as 120 and 5.
  t.tm_year = year - 1900;
  t.tm_mon = month - 1;
  t.tm_mday = day;
  t.tm_hour = hour;
  t.tm_min = minute;
  t.tm_sec = second;
  // -1 lets mktime work out whether summer time applies on that day; a fixed value could shift the
  // result by an hour.
  t.tm_isdst = -1;
  // The file clock may count from another starting point than the system clock, so the moment is
  // converted and not copied as a number.
  return std::chrono::file_clock::from_sys(std::chrono::system_clock::from_time_t(std::mktime(&t)));
}

TEST_F(FileButtons, AViewFileButtonJudgesItsFileAgainstTheGoodDateAndOpensOnlyWhatExists)
{
  // Noon on 15 June 2020: 12 * 3600 seconds after midnight.
  const WREN::Date_time good_date(WREN::Date(2020, 6, 15, 1, 0, '/'), WREN::Time(12 * 3600));
  WREN::File_name output("out/annual.xls");
  auto* button = new JIV::View_file_button(output, good_date, &form, layout(view_file_id, 0));
  form.SetupWindow();

  struct Case {
    std::filesystem::file_time_type written;
    JIV::View_file_button::File_status status;
  };
  // The day weighs more than the hour. 13:00 on the 14th is out of date although 13 is later than
  // 12, and 01:00 on the 16th is good although 1 is earlier. A file written exactly at the good
  // date is good too.
  const Case cases[] = {
      {local_time(2020, 6, 14, 13, 0, 0), JIV::View_file_button::out_of_date},  // an earlier day
      {local_time(2020, 6, 15, 11, 59, 58), JIV::View_file_button::out_of_date},
      {local_time(2020, 6, 15, 12, 0, 0), JIV::View_file_button::good},
      {local_time(2020, 6, 16, 1, 0, 0), JIV::View_file_button::good},
  };
  tree.touch("sims/out/annual.xls");
  for (const Case& c : cases) {
    std::error_code error;
    std::filesystem::last_write_time(tree.path("sims/out/annual.xls"), c.written, error);
    ASSERT_FALSE(error);
    // The same button is asked each time, so the status must come from the disk at each call and
    // not from an earlier answer.
    EXPECT_EQ(button->determine_file_status(), c.status);
  }

  // The face shows the status: green now, yellow for an older file, red once it is gone.
  auto face = [&] { return pixel(draw(*button, 120, 20), 4, 15); };
  EXPECT_GT(face().Green(), face().Red() + 60);
  std::filesystem::last_write_time(tree.path("sims/out/annual.xls"), cases[0].written);
  EXPECT_GT(face().Red(), 200);
  EXPECT_GT(face().Green(), 180);
  // 30 % of 120 is 36, so the searched area starts just after the caption begins.
  EXPECT_TRUE(any_dark(draw(*button, 120, 20), wxRect(40, 0, 80, 20)));  // the caption at 30 %

  {
    // The block limits how long this launcher lives, so that the presses after it meet the strict
    // one again. The file is out of date here and still opens.
    gui_test::Scripted_ui ui;
    control_form::press(form.control(view_file_id));
    EXPECT_EQ(opened(ui.launcher), std::vector<std::string>{"out/annual.xls"});
  }

  std::filesystem::remove(tree.path("sims/out/annual.xls"));
  EXPECT_EQ(button->determine_file_status(), JIV::View_file_button::doesnot_exist);
  EXPECT_GT(face().Red(), face().Green() + 100);
  control_form::press(form.control(view_file_id));  // the strict launcher sees nothing

  // Style 0x100: a missing file counts as current, and still opens nothing.
  button->styles = 0x100;
  // The style changes only the judgement. The press that follows still looks for the file itself
  // and opens nothing.
  EXPECT_EQ(button->determine_file_status(), JIV::View_file_button::good);
  control_form::press(form.control(view_file_id));
}

TEST_F(FileButtons, AViewFileButtonWithAViewerStartsItWithTheFileAsItsOneArgument)
{
  // The file has to exist, since the view button above opened nothing for a missing one.
  tree.touch("sims/out/recorded.qwd");
  WREN::File_name database("out/recorded.qwd");
  new JIV::View_file_button(WREN::File_name("/suite/plotview"), database, WREN::Date_time(), &form,
                            layout(view_file_id, 0));
  form.SetupWindow();
  gui_test::Scripted_ui ui;
  control_form::press(form.control(view_file_id));
  // The program comes first and the file second, passed as the relative name it was given.
  EXPECT_EQ(ui.launcher.argvs(),
            (std::vector<std::vector<std::string>>{{"/suite/plotview", "out/recorded.qwd"}}));
  ASSERT_EQ(ui.launcher.calls().size(), 1u);
  // The viewer is started as a program of its own, not through the system's choice for the file
  // type.
  EXPECT_EQ(ui.launcher.calls()[0].kind, Launch_call::Kind::start);
}

TEST_F(FileButtons, AViewFolderButtonShowsALampAndOpensAFolderThatExistsInTheFileManager)
{
  WREN::Directory_name output("Maize");
  auto* button = new JIV::View_dir_button(output, &form, layout(view_dir_id, 0));
  form.SetupWindow();
  auto lamp = [&] { return pixel(draw(*button, 120, 20), 15, 15); };

  // Nothing has been created yet, so the lamp must be red and a press must open nothing.
  EXPECT_EQ(button->determine_dir_status(), JIV::View_dir_button::doesnot_exist);
  EXPECT_GT(lamp().Red(), lamp().Green() + 100);
  control_form::press(form.control(view_dir_id));  // the strict launcher sees nothing

  std::filesystem::create_directories(tree.path("sims/maize"));  // found ignoring letter case
  EXPECT_EQ(button->determine_dir_status(), JIV::View_dir_button::good);
  EXPECT_GT(lamp().Green(), lamp().Red() + 100);
  gui_test::Scripted_ui ui;
  control_form::press(form.control(view_dir_id));
  // The folder is opened under the name it has on disk, maize, and not as the button's variable
  // spells it.
  EXPECT_EQ(opened(ui.launcher), std::vector<std::string>{"maize"});
}

}  // namespace
