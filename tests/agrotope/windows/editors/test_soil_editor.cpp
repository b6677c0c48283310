// The soil editor and its texture triangle on hand-made files, driven through their
// controls as a user would.
#include <gtest/gtest.h>
#include <wx/bitmap.h>
#include <wx/dcmemory.h>
#include <wx/dcscreen.h>
#include <wx/dialog.h>
#include <wx/image.h>
#include <wx/textctrl.h>

#include <functional>
#include <regex>

#include "../../../support/file_size_limit.h"
#include "agrotope/windows/editors/soil_editor.h"
#include "agrotope/windows/editors/texture_dialog.h"
#include "editor_test.h"
#include "wren/jiv/drawing_panel.h"

namespace {

namespace S = soil_editor;
namespace T = texture_dialog;
using platform::ui::Answer;
using Status = soil_texture_hydraulics::status;

// Bits of a layer's user_override_codes entry, one for each value the user has fixed. They are
// constexpr because `sand_bit | clay_bit` is promoted to int, and only a constant that fits may go
// back into the std::int16_t members of the braced cases below without being a narrowing error.
constexpr std::int16_t sand_bit = 0x200, clay_bit = 0x400, silt_bit = 0x800, bulk_bit = 0x8;

// Shared by the tests of both the soil form and its texture triangle. The helpers look the form,
// record and controls up on each call instead of keeping pointers, so they stay usable after a
// test closes its document and opens another.
class SoilEditor : public editor_test::Editor_test {
 protected:
  // Works on a copy in the temporary tree, so that saving never touches the reference data, and a
  // second call starts again from the unedited file. The ASSERT returns from this helper only; a
  // test goes on after a failed open.
  void open_file(const std::string& name)
  {
    tree.write("work/" + name, Temp_tree::read_file(editor_test::data(name)));
    ASSERT_TRUE(open(Document_kind::soil, tree.path("work/" + name)));
  }
  // The cast is unchecked, so a soil document must be open before this, record() or anything built
  // on them is used.
  SoilDialog& dialog() { return static_cast<SoilDialog&>(form()); }
  Valid_soil_parameters& record() { return dialog().record; }
  wxTextCtrl* text(int id) { return static_cast<wxTextCtrl*>(control(id)); }

  // One key as the toolkit delivers it to the focused edit: the window's hook first, then
  // the key itself, which types its character unless a handler took it.
  void key(int id, int code)
  {
    wxTextCtrl* edit = text(id);
    wxKeyEvent hook(wxEVT_CHAR_HOOK);
    hook.m_keyCode = code;
    hook.SetEventObject(edit);
    // A true result means that a handler took the key. Stopping here is what lets a test see that
    // a space or Escape was used as a command and never became text.
    if (edit->ProcessWindowEvent(hook)) return;
    wxKeyEvent down(wxEVT_KEY_DOWN);
    down.m_keyCode = code;
    down.SetEventObject(edit);
    if (edit->ProcessWindowEvent(down)) return;
    // Only printable ASCII is typed. Escape, with code 27, falls through without changing the text
    // even if no handler took it.
    if (code >= ' ' && code < 127) edit->WriteText(wxString(static_cast<char>(code)));
  }
  // The user selects the cell's text and types `keys` over it.
  void type(int id, const std::string& keys)
  {
    text(id)->SelectAll();
    // ChangeValue sends no text event, so emptying the cell is not seen as an edit; the keys that
    // follow are.
    text(id)->ChangeValue("");
    for (char c : keys) key(id, c);
  }
  // The focus leaves the cell for the description edit; false when it was kept.
  bool leave(int id) { return form().leave_control(control(id), control(S::description_edit)); }
  // Colours are compared as #RRGGBB strings, which makes a failed expectation readable.
  static std::string rgb(const wxColour& c) { return c.GetAsString(wxC2S_HTML_SYNTAX).ToStdString(); }
};

// Makes one edit of each sort across two pages and compares the saved file and the report with
// reference copies, byte for byte apart from the directory name. A deliberate change of either
// format therefore needs new reference files.
TEST_F(SoilEditor, TypedValuesAreFixedSavedWithTheirFlagsAndReported)
{
  open_file("ridge.sil");
  // The cast makes the setting compare and print as a plain string.
  EXPECT_EQ(static_cast<const std::string&>(global_options.last_soil), tree.path("work/ridge.sil"));
  EXPECT_FALSE(document->is_modified());
  form().show_page(2);
  type(S::sand.edit(3), "45");
  EXPECT_TRUE(leave(S::sand.edit(3)));
  type(S::thickness.edit(2), "0.35");
  EXPECT_TRUE(leave(S::thickness.edit(2)));
  form().show_page(3);
  type(S::field_capacity.edit(1), "0.33");
  EXPECT_TRUE(leave(S::field_capacity.edit(1)));
  key(S::bulk_density.edit(2), ' ');  // unfixed
  EXPECT_TRUE(document->is_modified());

  ASSERT_TRUE(document->save());
  EXPECT_FALSE(document->is_modified());
  EXPECT_EQ(tree.read("work/ridge.sil"), Temp_tree::read_file(editor_test::data("ridge_expected.sil")));
  // The report names the file where it lies; the rest is as expected.
  const std::string report =
      std::regex_replace(tree.read("work/ridge.htm"), std::regex(tree.path("work")), "WORK");
  EXPECT_EQ(report, Temp_tree::read_file(editor_test::data("ridge_expected.htm")));
}

// What fixing and unfixing do to a layer, case by case, each on the file as it opens.
TEST_F(SoilEditor, FixingAndUnfixingReestimateTheLayer)
{
  open_file("ridge.sil");
  // One row of the table: `act` plays the user on a freshly opened file, then the flags of `layer`
  // are compared with the two masks and `check` looks at the values. A bit in neither mask is not
  // tested.
  struct Case {
    const char* what;
    int layer;
    std::function<void()> act;
    std::int16_t bits_set, bits_clear;
    std::function<void(Valid_soil_parameters&)> check;
  };
  const Case cases[] = {
      {"sand 40 with clay fixed", 3,
       [&] {
         // The clay fixed in the file stays and silt takes up the rest: 100 - 40 sand - 30 clay =
         // 30. Bulk density and the water contents are estimated anew, and field capacity and
         // wilting point follow the values at 33 and 1500.
         type(S::sand.edit(3), "40");
         leave(S::sand.edit(3));
       },
       sand_bit | clay_bit, silt_bit | bulk_bit,
       [](Valid_soil_parameters& r) {
         EXPECT_FLOAT_EQ(r.sand_32[3], 40);
         EXPECT_FLOAT_EQ(r.silt_32[3], 30);
         EXPECT_FLOAT_EQ(r.field_capacity_32[3], r.vol_WC_at_33_32[3]);
         EXPECT_FLOAT_EQ(r.perm_wilt_point_32[3], r.vol_WC_at_1500_32[3]);
         EXPECT_EQ(r.layer_texture_hydraulics[3]->bulk_density_status, soil_texture_hydraulics::estimated);
       }},
      {"silt after sand and clay", 1,
       [&] {
         // Only two fractions can be fixed by typing, since the third must bring the sum to 100.
         // Fixing silt releases clay here, while sand keeps its 40, so clay becomes 100 - 40 - 50
         // = 10.
         type(S::silt.edit(1), "50");
         leave(S::silt.edit(1));
       },
       sand_bit | silt_bit, clay_bit,
       [](Valid_soil_parameters& r) {
         EXPECT_FLOAT_EQ(r.silt_32[1], 50);
         EXPECT_FLOAT_EQ(r.clay_32[1], 10);
       }},
      {"space in a fixed bulk density", 2, [&] { key(S::bulk_density.edit(2), ' '); }, sand_bit | clay_bit,
       bulk_bit,
       [](Valid_soil_parameters& r) {
         EXPECT_NE(r.bulk_density_32[2], 1.5f);
         EXPECT_EQ(r.layer_texture_hydraulics[2]->bulk_density_status, soil_texture_hydraulics::estimated);
       }},
      {"space in sand fixed last but one", 1, [&] { key(S::sand.edit(1), ' '); }, sand_bit | clay_bit,
       silt_bit, [](Valid_soil_parameters& r) { EXPECT_FLOAT_EQ(r.sand_32[1], 40); }},
      {"escape in a fixed bulk density", 2, [&] { key(S::bulk_density.edit(2), WXK_ESCAPE); }, 0, bulk_bit,
       [](Valid_soil_parameters&) {}},
      {"a lone decimal point", 2,
       [&] {
         // Sets the text without an event, so the decimal point below is the only key the form
         // sees. The insertion point must go to the end, or the point would not land after the 40.
         // "40." still reads as the 40 that sand and clay leave for silt, so leaving the cell must
         // not fix it.
         text(S::silt.edit(2))->ChangeValue("40");
         text(S::silt.edit(2))->SetInsertionPointEnd();
         key(S::silt.edit(2), '.');
         EXPECT_EQ(text(S::silt.edit(2))->GetValue(), "40.");
         leave(S::silt.edit(2));
       },
       sand_bit | clay_bit, silt_bit, [](Valid_soil_parameters& r) { EXPECT_FLOAT_EQ(r.silt_32[2], 40); }},
      {"moving through without typing", 3, [&] { leave(S::vol_WC_at_33.edit(3)); }, 0, 0x20,
       [](Valid_soil_parameters&) {}},
  };
  // Each case closes the last document and copies the file afresh, so no case sees another's
  // edits. The actions capture by reference and find their controls when run, which is why they
  // can be built before the loop opens its documents.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    document.reset();
    open_file("ridge.sil");
    c.act();
    const std::int16_t code = record().user_override_codes[c.layer];
    // All bits of the first mask must be set and none of the second. A first mask of 0, as in the
    // Escape case, demands nothing.
    EXPECT_EQ(code & c.bits_set, c.bits_set);
    EXPECT_EQ(code & c.bits_clear, 0);
    c.check(record());
    EXPECT_EQ(form().host_window() != nullptr, true);  // Escape did not close the editor
  }
  // No blank reached the cell: the unfixed value reads back whole.
  key(S::sand.edit(1), ' ');
  EXPECT_EQ(text(S::sand.edit(1))->GetValue().Find(' '), wxNOT_FOUND);
}

TEST_F(SoilEditor, AnOldFileOpensWithTheDefaultFlagsAndSiltComputed)
{
  open_file("old.sil");
  // 0x60E holds the sand bit 0x200, the clay bit 0x400 and the bulk density bit 0x8, together with
  // 0x4 and 0x2. The silt bit 0x800 is absent, which is why silt shows as computed from the two
  // fixed fractions.
  EXPECT_EQ(record().user_override_codes[1], 0x60E);
  EXPECT_EQ(record().user_override_codes[2], 0x60E);
  EXPECT_FLOAT_EQ(record().silt_32[1], 30);
  EXPECT_FLOAT_EQ(record().silt_32[2], 30);
  EXPECT_EQ(dialog().cell_status(S::silt.edit(1)), soil_texture_hydraulics::computed_from_fixed);
  EXPECT_EQ(dialog().cell_status(S::sand.edit(1)), soil_texture_hydraulics::fixed);
  // Layer 5 shows that the default flags do not make a value appear: its silt stays unknown.
  EXPECT_EQ(dialog().cell_status(S::silt.edit(5)), soil_texture_hydraulics::unknown);
  // Filling in flags and silt while opening must not count as an edit, or merely looking at an old
  // file would lead to the question about saving.
  EXPECT_FALSE(document->is_modified());
}

// A record whose layers carry no flags when the form is made still counts the default sand
// and clay bits as the two fractions fixed last.
TEST_F(SoilEditor, DefaultFlagsSetAtSetUpAreKeptByTheCalculation)
{
  Valid_soil_parameters soil;
  for (auto& code : soil.user_override_codes) code = 0;
  {
    SoilDialog form(soil, frame);
    // Called by hand, as no window is created in this test. The form works on the caller's `soil`,
    // so the flags it sets are read from there, while the order of the edits is kept in the form
    // itself.
    form.SetupWindow();
    EXPECT_EQ(soil.user_override_codes[1] & (sand_bit | clay_bit), sand_bit | clay_bit);
    EXPECT_EQ(form.texture_order_edited[1][0], sand_bit);
    EXPECT_EQ(form.texture_order_edited[1][1], clay_bit);
  }
}

// In a form shown as a dialog, Escape in a cell unfixes its value and does not cancel.
TEST_F(SoilEditor, EscapeInACellUnfixesItAndLeavesTheFormOpen)
{
  Valid_soil_parameters soil;
  // Gives Escape something to undo; without a fixed value the check of the cleared bit at the end
  // would prove nothing.
  soil.fix_bulk_density(1, true);
  SoilDialog form(soil, frame, JIV_hosting::dialog);
  bool closed = false;
  // Set before create() so that a close at any later moment is noticed.
  form.on_closed = [&closed](int) { closed = true; };
  ASSERT_TRUE(form.create());
  wxWindow* cell = form.form_window().control(S::bulk_density.edit(1));
  // The event is built here because key() looks its control up in the open document's form, and
  // this form belongs to no document.
  wxKeyEvent escape(wxEVT_CHAR_HOOK);
  escape.m_keyCode = WXK_ESCAPE;
  escape.SetEventObject(cell);
  cell->ProcessWindowEvent(escape);
  gui_test::settle();
  EXPECT_FALSE(closed);
  EXPECT_TRUE(form.dialog_window()->IsShown());
  EXPECT_EQ(soil.user_override_codes[1] & bulk_bit, 0);
  EXPECT_EQ(soil.layer_texture_hydraulics[1]->bulk_density_status, soil_texture_hydraulics::estimated);
  form.dialog_window()->Hide();
}

// The hydraulic page is shown in a window on the screen and its cells' colours read back
// from the screen; the texture cells' colours are read from the cells.
TEST_F(SoilEditor, CellsShowWhereTheirValuesCameFrom)
{
  const wxColour fixed(0xFF, 0xFF, 0xCC), computed(0x99, 0xFF, 0x99), unknown(0xFF, 0xCC, 0xFF),
      estimated(0x99, 0xFF, 0xFF);
  open_file("ridge.sil");
  form().show_page(3);
  // Makes the frame as large as the whole view, so that the cells sampled below lie inside it.
  // Colours are copied from the screen, so a cell that is cut off would give some other colour.
  frame->SetClientSize(document->create_view(frame)->GetSize());
  ASSERT_TRUE(gui_test::show_and_activate(frame));
  auto sample = [this](int id) {
    wxWindow* cell = control(id);
    const wxRect rect = cell->GetScreenRect();
    wxBitmap picture(rect.width, rect.height);
    {
      // The block ends the memory DC before the bitmap is converted, since a bitmap should not be
      // read while it is still selected into a DC.
      wxScreenDC screen;
      wxMemoryDC memory(picture);
      memory.Blit(0, 0, rect.width, rect.height, &screen, rect.x, rect.y);
    }
    const wxImage image = picture.ConvertToImage();
    // Takes a pixel just inside the right edge at half height. For a cell of 60 by 20 that is (54,
    // 10).
    const int x = rect.width - 6;
    const int y = rect.height / 2;
    return rgb(wxColour(image.GetRed(x, y), image.GetGreen(x, y), image.GetBlue(x, y)));
  };
  // The screen follows once the toolkit has drawn the page.
  auto shows = [&](int id, const wxColour& colour) {
    // Samples again on each try, so a page that is drawn late still passes. When it fails, the
    // expectation prints one further sample to show what was there.
    return gui_test::wait_for([&] { return sample(id) == rgb(colour); });
  };
  EXPECT_TRUE(shows(S::bulk_density.edit(2), fixed)) << sample(S::bulk_density.edit(2));
  EXPECT_TRUE(shows(S::bulk_density.edit(1), estimated)) << sample(S::bulk_density.edit(1));
  EXPECT_TRUE(shows(S::vol_WC_at_33.edit(2), computed)) << sample(S::vol_WC_at_33.edit(2));
  EXPECT_TRUE(shows(S::field_capacity.edit(4), unknown)) << sample(S::field_capacity.edit(4));
  EXPECT_TRUE(shows(S::user_specified_label, fixed)) << sample(S::user_specified_label);
  EXPECT_TRUE(shows(S::default_label, unknown)) << sample(S::default_label);
  // Unfixed, the cell gets its new colour at once; the texture cells carry theirs.
  key(S::bulk_density.edit(2), ' ');
  // Asks the control for its colour without waiting for a repaint, which is how the test can
  // demand that unfixing takes effect at once.
  auto pushed = [this](int id) { return rgb(control(id)->GetBackgroundColour()); };
  EXPECT_EQ(pushed(S::bulk_density.edit(2)), rgb(estimated));
  EXPECT_EQ(pushed(S::sand.edit(1)), rgb(fixed));
  EXPECT_EQ(pushed(S::silt.edit(1)), rgb(computed));
  EXPECT_EQ(pushed(S::silt.edit(5)), rgb(unknown));
  EXPECT_FALSE(control(S::thickness.edit(1))->GetBackgroundColour() == fixed);
  frame->Hide();
}

TEST_F(SoilEditor, AValueInItsErrorRangeIsReportedOnceAndKeepsTheFocusOnce)
{
  open_file("ridge.sil");
  form().show_page(2);
  // 120 % clay cannot be right. The first attempt to leave gives one message and is refused; the
  // second is let through without another message, so the user is not trapped in the cell.
  type(S::clay.edit(2), "120");
  ui.prompter.expect_messages(1);
  EXPECT_FALSE(leave(S::clay.edit(2)));
  gui_test::settle();
  EXPECT_EQ(ui.prompter.calls().size(), 1u);
  EXPECT_TRUE(leave(S::clay.edit(2)));
  gui_test::settle();
  EXPECT_EQ(ui.prompter.calls().size(), 1u);
}

TEST_F(SoilEditor, ADamagedFileIsReportedAndLeftAsItWas)
{
  // The description line of 70000 characters is what makes the file unreadable to the editor. The
  // text is kept in a variable so that the file can be compared with it afterwards, byte for byte.
  const std::string damaged = "[soil]\r\ndescription=" + std::string(70000, 'd') + "\r\n";
  tree.write("work/damaged.sil", damaged);
  ui.prompter.expect_messages(1);
  EXPECT_FALSE(open(Document_kind::soil, tree.path("work/damaged.sil")));
  EXPECT_NE(ui.prompter.calls().back().text.find(tree.path("work/damaged.sil")), std::string::npos);
  EXPECT_EQ(tree.read("work/damaged.sil"), damaged);
}

TEST_F(SoilEditor, ASaveThatCannotBeWrittenLeavesTheDocumentModified)
{
  open_file("ridge.sil");
  type(S::description_edit, "x");
  // leave() moves the focus to the description edit, the very cell being left here, so this names
  // another target.
  EXPECT_TRUE(form().leave_control(control(S::description_edit), control(S::leach_depth_edit)));
  {
    // Limits files to 100 bytes while the save runs. The block lifts the limit before the file is
    // read back, and the ASSERT keeps the test from judging a save that was never limited.
    File_size_limit disk_full(100);
    ASSERT_TRUE(disk_full.active);
    ui.prompter.expect_messages(1);
    EXPECT_FALSE(document->save());
  }
  // The failed save must not cut short or replace the old file, and the document must stay
  // modified so that the edit can still be saved.
  EXPECT_EQ(tree.read("work/ridge.sil"), Temp_tree::read_file(editor_test::data("ridge.sil")));
  EXPECT_TRUE(document->is_modified());
}

TEST_F(SoilEditor, ClosingAModifiedSoilAsks)
{
  // Passes three steps to the shared check: how to open the document, how to modify it, and how to
  // tell from the file that the edit was saved. The sand of layer 1 goes from 40 to 41, so "1=41"
  // appears in the file only after a save.
  check_close_question([this] { open_file("ridge.sil"); },
                       [this] {
                         form().show_page(2);
                         type(S::sand.edit(1), "41");
                         leave(S::sand.edit(1));
                       },
                       [this] { return tree.read("work/ridge.sil").find("1=41") != std::string::npos; });
}

// ---------------------------------------------------------------- the texture triangle

class TextureTriangle : public SoilEditor {
 protected:
  // Runs the triangle of `layer`, playing the user's part in `play`.
  int run_triangle(int layer, const std::function<void(TextureDialog&)>& play)
  {
    // The user must be in place before the button is pressed, because `play` acts on the texture
    // dialog while it is running. The tests judge the outcome by the record, not by the value
    // returned, which is always 0.
    gui_test::Playing_user user([&](wxDialog&) {
      play(*dialog().running_texture_dialog);
      return static_cast<int>(wxID_CANCEL);
    });
    form().show_page(2);
    // The texture buttons have consecutive ids starting with layer 1, so layer 3 is the first id
    // plus 2.
    press(S::first_texture_button + layer - 1);
    return 0;
  }
  // Sends the click through the button's own event handling. In the tests below id 1 accepts the
  // texture and id 2 cancels.
  void press_button(TextureDialog& texture, int id)
  {
    wxWindow* b = texture.form_window().control(id);
    wxCommandEvent click(wxEVT_BUTTON, b->GetId());
    click.SetEventObject(b);
    b->ProcessWindowEvent(click);
  }
  // Coordinates are pixels within the drawing panel, the same that TextureDialog::click takes, but
  // the click arrives as a mouse event and so also tests the panel's handler.
  void click_at(TextureDialog& texture, int x, int y)
  {
    wxMouseEvent down(wxEVT_LEFT_DOWN);
    down.SetPosition(wxPoint(x, y));
    wxWindow* panel = texture.triangle->get_window();
    down.SetEventObject(panel);
    panel->ProcessWindowEvent(down);
  }
  // The layer's texture and hydraulic values.
  std::vector<float> layer_values(int n)
  {
    Valid_soil_parameters& r = record();
    return {r.sand_32[n],
            r.clay_32[n],
            r.silt_32[n],
            r.bulk_density_32[n],
            r.vol_WC_at_33_32[n],
            r.vol_WC_at_1500_32[n],
            r.sat_hydraul_cond_m_d[n],
            static_cast<float>(r.user_override_codes[n])};
  }
};

TEST(TextureMap, CellsAreDrawnInTheirClassColoursAtTheirPixels)
{
  // Needs no form or document: the triangle is drawn into a bitmap, and the block ends the DC
  // before the pixels are read.
  wxBitmap bitmap(300, 230);
  {
    wxMemoryDC dc(bitmap);
    dc.SetBackground(*wxWHITE_BRUSH);
    dc.Clear();
    T::draw_triangle(dc);
  }
  const wxImage image = bitmap.ConvertToImage();
  struct Cell {
    // The classes fit i as 100 minus the sand percentage and j as the clay percentage, which
    // leaves i - j for silt. Cell 60,20 is 40 % sand, 20 % clay and 40 % silt, a loam; cell 10,50
    // would need -40 % silt and so lies outside the triangle.
    int i, j;
    char letter;
  };
  // Sand, loamy sand, sandy loam, loam, clay, silt loam, silty clay, an edge and the grey
  // half beyond the triangle.
  for (const Cell& c :
       {Cell{10, 5, 'A'}, Cell{20, 6, 'B'}, Cell{30, 10, 'C'}, Cell{60, 20, 'E'}, Cell{70, 50, 'J'},
        Cell{75, 10, 'F'}, Cell{90, 50, 'I'}, Cell{99, 0, 'l'}, Cell{10, 50, 0}}) {
    SCOPED_TRACE(testing::Message() << c.i << "," << c.j);
    EXPECT_EQ(T::texture_letter(c.i, c.j), c.letter);
    // The lower right pixel of the cell, away from the class labels' text.
    const int x = 70 + 2 * c.j + 1, y = 5 + 2 * c.i + 1;
    EXPECT_EQ(wxColour(image.GetRed(x, y), image.GetGreen(x, y), image.GetBlue(x, y)),
              T::letter_colour(c.letter));
  }
  EXPECT_EQ(T::letter_colour('C'), wxColour(128, 128, 0));
  // A letter that is no class gets the same kind of answer as any other, a plain grey, instead of
  // failing.
  EXPECT_EQ(T::letter_colour('x'), wxColour(128, 128, 128));
}

TEST_F(TextureTriangle, OkWritesTheClickedTextureIntoTheLayerAndMarksTheDocument)
{
  open_file("ridge.sil");
  const std::vector<float> before = layer_values(3);
  run_triangle(3, [&](TextureDialog& texture) {
    // The pixel lies in column (150 - 70) / 2 = 40 and row (105 - 5) / 2 = 50, which gives 40 %
    // clay, 50 % sand and the remaining 10 % silt.
    EXPECT_TRUE(texture.click(150, 105));
    EXPECT_FLOAT_EQ(texture.clay, 40);
    EXPECT_FLOAT_EQ(texture.sand, 50);
    EXPECT_FLOAT_EQ(texture.silt, 10);
    EXPECT_NEAR(texture.availwater, texture.vol_WC_at_33 - texture.vol_WC_at_1500, 1e-6);
    EXPECT_GT(texture.saturation, 0);
    // Left of the map, below it and in the grey half: nothing changes.
    for (wxPoint p :
         {wxPoint(71, 100), wxPoint(60, 100), wxPoint(150, 205), wxPoint(150, 260), wxPoint(250, 15)}) {
      // By the same arithmetic (150, 205) is row 100, just past the last, and (250, 15) is row 5,
      // column 90, far into the grey half. (71, 100) would be column 0 and is ignored as well.
      click_at(texture, p.x, p.y);
      EXPECT_FLOAT_EQ(texture.sand, 50) << p.x << "," << p.y;
      EXPECT_FLOAT_EQ(texture.clay, 40) << p.x << "," << p.y;
    }
    press_button(texture, 1);
  });
  EXPECT_FLOAT_EQ(record().sand_32[3], 50);
  EXPECT_FLOAT_EQ(record().clay_32[3], 40);
  EXPECT_FLOAT_EQ(record().silt_32[3], 10);
  // A texture taken from the triangle fixes all three fractions at once, unlike typing in the
  // cells, which leaves only two fixed.
  EXPECT_EQ(record().user_override_codes[3] & (sand_bit | clay_bit | silt_bit),
            sand_bit | clay_bit | silt_bit);
  EXPECT_NE(layer_values(3), before);
  EXPECT_TRUE(document->is_modified());
  // The cell on the soil form must be refreshed too, not just the record behind it.
  EXPECT_EQ(text(S::silt.edit(3))->GetValue(), "10.00");
}

TEST_F(TextureTriangle, AValueTypedJustBeforeOkIsKept)
{
  open_file("ridge.sil");
  run_triangle(2, [&](TextureDialog& texture) {
    auto* sand = static_cast<wxTextCtrl*>(texture.form_window().control(T::sand_edit));
    // Sends no event and moves no focus, so the dialog can learn of the 60 only by reading the
    // edit when OK is pressed.
    sand->ChangeValue("60");
    press_button(texture, 1);
  });
  EXPECT_FLOAT_EQ(record().sand_32[2], 60);
  EXPECT_FLOAT_EQ(record().silt_32[2], 100 - 60 - record().clay_32[2]);
}

TEST_F(TextureTriangle, CancelAndARefusedOkLeaveTheLayer)
{
  open_file("ridge.sil");
  const std::vector<float> before = layer_values(3);
  run_triangle(3, [&](TextureDialog& texture) {
    // Two clicks change the dialog's own values before Cancel, to show that they are not written
    // to the layer as they are made.
    texture.click(150, 105);
    texture.click(100, 150);
    press_button(texture, 2);
  });
  EXPECT_EQ(layer_values(3), before);
  ui.prompter.expect_messages(1);
  run_triangle(3, [&](TextureDialog& texture) {
    static_cast<wxTextCtrl*>(texture.form_window().control(T::sand_edit))->ChangeValue("70");
    static_cast<wxTextCtrl*>(texture.form_window().control(T::clay_edit))->ChangeValue("45");
    press_button(texture, 1);  // refused: 115 %
    // The refusal leaves the dialog running with one message given, so Cancel is still needed to
    // end it.
    EXPECT_EQ(ui.prompter.calls().size(), 1u);
    press_button(texture, 2);
  });
  EXPECT_EQ(layer_values(3), before);
  EXPECT_FALSE(document->is_modified());
}

TEST_F(TextureTriangle, TheTemplatesHoldEveryControlAndFit)
{
  open_file("ridge.sil");
  // Comparing with an empty list, not just testing for emptiness, prints the complaints themselves
  // when the check fails.
  EXPECT_EQ(platform::gui::lint_template(form().dialog_template(), form().expected_controls()),
            std::vector<std::string>{});
  EXPECT_EQ(form().form_window().lint_sizes(), std::vector<std::string>{});
  run_triangle(1, [&](TextureDialog& texture) {
    EXPECT_EQ(platform::gui::lint_template(texture.dialog_template(), texture.expected_controls()),
              std::vector<std::string>{});
    EXPECT_EQ(texture.form_window().lint_sizes(), std::vector<std::string>{});
    // The map's pixels lie inside the drawing panel at this font.
    EXPECT_GE(texture.triangle->size().x, 272);
    EXPECT_GE(texture.triangle->size().y, 220);
    press_button(texture, 2);
  });
}

}  // namespace
