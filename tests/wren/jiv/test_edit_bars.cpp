// The number edit bars: where their parts go, the numbers that key sequences build, what
// read-only bars refuse, the light that follows the number's status, and their clicks and
// drawing.
#include <gtest/gtest.h>
#include <wx/uiaction.h>

#include <optional>

#include "../../support/gui_test.h"
#include "../../support/temp_tree.h"
#include "control_form.h"
#include "platform/gui/keys.h"
#include "wren/jiv/edit_bar.h"
#include "wren/jiv/paint.h"

namespace {

using namespace control_form;
namespace vk = platform::gui::vk;
using JIV::Float_bar;
using JIV::Int_bar;
using platform::ui::Prompt_call;

class Bars : public ::testing::Test {
 protected:
  Bars() { tree.enter("work"); }

  // The keys go to the bar one after another; answers what the field showed after each.
  std::vector<std::string> type(JIV::Number_bar& bar, std::initializer_list<unsigned> keys)
  {
    std::vector<std::string> shown;
    for (unsigned key : keys) {
      bar.EvKeyDown(key);
      shown.push_back(bar.edit_field.value_text());
    }
    return shown;
  }
  std::vector<std::string> messages() const
  {
    std::vector<std::string> out;
    for (const Prompt_call& c : ui.prompter.calls())
      if (c.kind == Prompt_call::Kind::message) out.push_back(c.text);
    return out;
  }
  // Places the bar's parts in a rectangle 200 wide and 20 high (no labels: field 0 to 60,
  // clear button 60 to 80, light 80 to 100).
  static void place(JIV::Edit_bar& bar) { bar.position_and_size_controls(wxRect(0, 0, 200, 20)); }

  Temp_tree tree;
  gui_test::Scripted_ui ui;
  Form form;
  bool enabled = true;
  float amount = 0;
  // Warnings outside 0 .. 50, errors outside -10 .. 100.
  WREN_valid_float_32 valid_amount{amount,  "amount", 2, 0, 0, 50, -10, 100, "Irrigation amount",
                                   nullptr, "mm"};
  std::int16_t year = 0;
  WREN_valid_int16 valid_year{year, "year", 0, 1900, 2100, -32768, 32767, "End year", nullptr, "year"};
};

TEST_F(Bars, PartsArePlacedByTheStyleBits)
{
  struct Case {
    std::uint32_t styles;
    const char* help;
    int width, height;
    // Expected left edge and width of label, field, units, clear, light, help; width 0:
    // the part is hidden.
    int label[2], field[2], units[2], clear[2], light[2], help_part[2];
  };
  const Case cases[] = {
      // Everything: the units label ends under the clear button.
      {0x2010, "x.htm", 300, 20, {0, 105}, {105, 60}, {170, 70}, {235, 20}, {255, 20}, {275, 20}},
      // No labels: the field from 0, the buttons right after it.
      {0x0000, "x.htm", 300, 20, {0, 0}, {0, 60}, {0, 0}, {60, 20}, {80, 20}, {0, 0}},
      // Labels without buttons: the spacer stays before the units label.
      {0x3100, nullptr, 200, 16, {0, 65}, {65, 60}, {130, 70}, {0, 0}, {0, 0}, {0, 0}},
      // No labels and no buttons: the field alone.
      {0x1100, nullptr, 200, 16, {0, 0}, {0, 60}, {0, 0}, {0, 0}, {0, 0}, {0, 0}},
      // 0x8000 keeps the clear button; a help bit without a help page shows no help.
      {0x9010, nullptr, 300, 24, {0, 0}, {0, 60}, {0, 0}, {60, 24}, {84, 24}, {0, 0}},
      // Narrower than the field and its buttons: the buttons lie outside the bar.
      {0x0000, nullptr, 50, 20, {0, 0}, {0, 50}, {0, 0}, {50, 20}, {70, 20}, {0, 0}},
  };
  for (const Case& c : cases) {
    Form f;
    auto* bar = new Float_bar(valid_amount, enabled, &f,
                              JIV_layout(status_button, 0, 0, 0, 1, 1, "", c.help, c.styles, 0));
    bar->position_and_size_controls(wxRect(0, 0, c.width, c.height));
    auto check = [&](const JIV::Edit_bar::Bar_control& part, const int expected[2], const char* name) {
      const bool shown = expected[1] != 0;
      EXPECT_EQ(part.shown, shown) << name << " styles " << std::hex << c.styles;
      if (!shown) return;
      EXPECT_EQ(static_cast<const wxRect&>(part), wxRect(expected[0], 0, expected[1], c.height))
          << name << " styles " << std::hex << c.styles;
    };
    check(bar->label, c.label, "label");
    check(bar->edit_field, c.field, "field");
    check(bar->units_label, c.units, "units");
    check(bar->clear_button, c.clear, "clear button");
    check(bar->valid_LED, c.light, "light");
    check(bar->help_button, c.help_part, "help button");
  }
}

// A value wider than the field's 60 pixels ("-1600.00") or units wider than their 70 widen
// the field or the units label, at the label's cost, so that they show whole; the parts
// after them move along.
TEST_F(Bars, AValueOrUnitsTooWideForTheirPlaceWidenIt)
{
  amount = -1600.0f;
  auto* bar = new Float_bar(valid_amount, enabled, &form,
                            JIV_layout(status_button, 0, 0, 0, 1, 1, "", "x.htm", 0x2010, 0));
  bar->position_and_size_controls(wxRect(0, 0, 300, 20));
  const int text = bar->get_window()->GetTextExtent("-1600.00").x;
  EXPECT_GE(bar->edit_field.width, text + 2 * bar->edit_field.margin);
  EXPECT_EQ(bar->label.width + bar->edit_field.width, 165);
  EXPECT_EQ(bar->units_label.x, bar->edit_field.GetRight() + 1 + 5);
  // A value that fits leaves the field as it was.
  amount = 12.5f;
  bar->position_and_size_controls(wxRect(0, 0, 300, 20));
  EXPECT_EQ(bar->edit_field.width, 60);
  EXPECT_EQ(bar->units_label.width, 70);

  float latitude = 46.5f;
  WREN_valid_float_32 valid_latitude{
      latitude, "latitude", 2, 0, -90, 90, -90, 90, "Latitude", nullptr, "degrees (north positive)"};
  auto* wide = new Float_bar(valid_latitude, enabled, &form,
                             JIV_layout(gauge_bar, 0, 0, 0, 1, 1, "", "x.htm", 0x2010, 0));
  wide->position_and_size_controls(wxRect(0, 0, 600, 20));
  EXPECT_GE(wide->units_label.width, wide->get_window()->GetTextExtent("degrees (north positive)").x + 5);
  EXPECT_EQ(wide->label.width + 60 + 5 + wide->units_label.width + 3 * 20, 600);
}

TEST_F(Bars, AFloatBarBuildsTheNumberKeyByKey)
{
  auto* bar = new Float_bar(valid_amount, enabled, &form, layout(status_button));
  form.SetupWindow();
  EXPECT_FALSE(form.modified);
  // 1, 2, ".", 5, and a second "." that is ignored.
  EXPECT_EQ(type(*bar, {'1', '2', vk::oem_period, '5', vk::oem_period, '0'}),
            (std::vector<std::string>{"1.00", "12.00", "12.00", "12.50", "12.50", "12.50"}));
  EXPECT_EQ(amount, 12.5f);
  EXPECT_EQ(bar->input_buffer, "12.50");
  EXPECT_TRUE(form.modified);

  // Leaving the bar starts a new number, with a decimal point again; the keypad works the
  // same.
  bar->EvKillFocus();
  EXPECT_EQ(type(*bar, {vk::numpad0 + 3, vk::decimal, vk::numpad0 + 7}),
            (std::vector<std::string>{"3.00", "3.00", "3.70"}));
  // A click starts a new number as well, with a decimal point again.
  bar->EvLButtonDown(0, wxPoint(1, 1));
  EXPECT_EQ(type(*bar, {'0', vk::oem_period, '2', vk::subtract}),
            (std::vector<std::string>{"0.00", "0.00", "0.20", "-0.20"}));
  // A minus before any digit gives 0, not -0.
  bar->EvKillFocus();
  EXPECT_EQ(type(*bar, {vk::oem_minus}), std::vector<std::string>{"0.00"});
}

TEST_F(Bars, AnIntBarTakesTheSignAndExtendsTheValueShownUntilClicked)
{
  auto* bar = new Int_bar(valid_year, enabled, &form, layout(status_button));
  form.SetupWindow();
  // Minus then 7, then minus again.
  EXPECT_EQ(type(*bar, {vk::subtract, '7', vk::oem_minus}), (std::vector<std::string>{"0", "-7", "7"}));
  EXPECT_TRUE(form.modified);

  // The dialog shows 1990: a key the bar does not take reloads the digits, so 5 extends
  // them; after a click, 5 starts a new number.
  bar->EvKillFocus();
  year = 1990;
  bar->update();
  EXPECT_EQ(type(*bar, {vk::left, '5'}), (std::vector<std::string>{"1990", "19905"}));
  bar->EvLButtonDown(0, wxPoint(1, 1));
  EXPECT_EQ(type(*bar, {'5'}), std::vector<std::string>{"5"});

  // Beyond 16 bits the low 16 bits stay; Insert has the key code of "-".
  bar->EvKillFocus();
  EXPECT_EQ(type(*bar, {'7', '0', '0', '0', '0'}).back(), "4464");
  EXPECT_EQ(type(*bar, {vk::insert}), std::vector<std::string>{"-4464"});
}

TEST_F(Bars, DeleteAndBackspaceOnAnEmptyBufferStoreZeroAndMarkTheForm)
{
  auto* int_bar = new Int_bar(valid_year, enabled, &form, layout(status_button));
  auto* float_bar = new Float_bar(valid_amount, enabled, &form, layout(color));
  form.SetupWindow();
  for (JIV::Number_bar* bar :
       {static_cast<JIV::Number_bar*>(int_bar), static_cast<JIV::Number_bar*>(float_bar)}) {
    for (unsigned key : {unsigned{vk::del}, unsigned{vk::back}}) {
      year = 1234;
      amount = 7.5f;
      form.modified = false;
      bar->EvKillFocus();
      EXPECT_TRUE(bar->EvKeyDown(key)) << key;
      EXPECT_EQ(bar->edit_field.value_text(), bar == int_bar ? "0" : "0.00") << key;
      EXPECT_TRUE(form.modified) << key;
      EXPECT_TRUE(bar->input_buffer.empty()) << key;
    }
  }
  // Keys the bar does not take go on to the window (Tab moves on).
  EXPECT_FALSE(float_bar->EvKeyDown(vk::tab));
}

TEST_F(Bars, AReadOnlyBarRefusesKeysAndNeverLooksFocused)
{
  amount = 3;
  year = 2000;
  auto* float_bar = new Float_bar(valid_amount, enabled, &form, layout(status_button, "", 0x1));
  auto* int_bar = new Int_bar(valid_year, enabled, &form, layout(color, "", 0x1));
  form.SetupWindow();
  for (unsigned key : {unsigned{'5'}, unsigned{vk::del}, unsigned{vk::back}, unsigned{vk::subtract},
                       unsigned{vk::oem_period}, unsigned{vk::numpad0}}) {
    EXPECT_FALSE(float_bar->EvKeyDown(key)) << key;
    EXPECT_FALSE(int_bar->EvKeyDown(key)) << key;
  }
  EXPECT_EQ(amount, 3.0f);
  EXPECT_EQ(year, 2000);
  EXPECT_FALSE(form.modified);

  // Drawn with the focus, the field stays white; an editable bar's turns pale yellow.
  auto* editable = new Float_bar(valid_amount, enabled, &form, layout(ramp));
  EXPECT_EQ(pixel(draw(*float_bar, 200, 20, true), 8, 10), *wxWHITE);
  EXPECT_EQ(pixel(draw(*editable, 200, 20, true), 8, 10), wxColour(255, 255, 220));
}

TEST_F(Bars, TheFieldShowsTheValueRightAlignedAndGreysWhenDisabled)
{
  amount = 12.5f;
  auto* bar = new Float_bar(valid_amount, enabled, &form, layout(status_button));
  const wxImage picture = draw(*bar, 200, 20);
  EXPECT_EQ(pixel(picture, 5, 10), *wxWHITE);  // left of the text
  bool dark_near_right = false, dark_near_left = false;
  for (int y = 2; y < 18; ++y) {
    for (int x = 40; x < 57; ++x) dark_near_right = dark_near_right || dark(picture, x, y);
    for (int x = 3; x < 10; ++x) dark_near_left = dark_near_left || dark(picture, x, y);
  }
  EXPECT_TRUE(dark_near_right);
  EXPECT_FALSE(dark_near_left);

  enabled = false;
  EXPECT_EQ(pixel(draw(*bar, 200, 20), 5, 10), wxColour(192, 192, 192));
}

TEST_F(Bars, UpdateShowsAndJudgesTheValueBehindTheBar)
{
  // A value loaded in its error range shows the error light from the start.
  amount = 150;
  auto* bar = new Float_bar(valid_amount, enabled, &form, layout(status_button, "", 0x10000));
  form.SetupWindow();
  EXPECT_EQ(valid_amount.status, error_high_status);
  const int rules = form.show_hides;

  // The dialog puts another value behind the bar: update judges it and runs the rules.
  amount = 60;
  bar->update();
  EXPECT_EQ(valid_amount.status, warning_high_status);
  EXPECT_EQ(form.show_hides, rules + 1);
  const wxImage picture = draw(*bar, 200, 20);
  EXPECT_EQ(pixel(picture, 90, 10), JIV::wx_colour(JIV::light_color(warning_high_status)));
  amount = 20;
  bar->update();
  const wxColour lamp = pixel(draw(*bar, 200, 20), 90, 10);
  EXPECT_EQ(lamp, JIV::wx_colour(JIV::light_color(good_status))) << lamp.GetAsString(wxC2S_HTML_SYNTAX);
  EXPECT_FALSE(form.modified);

  // The units label follows the number's units text as it is now.
  const char* litres = "l/m2";
  valid_amount.units = litres;
  EXPECT_STREQ(bar->units_label.text(), "l/m2");
}

TEST_F(Bars, TheLightOfAnErrorValueShowsItsMessageWhenClickedAndEnabled)
{
  auto* bar = new Float_bar(valid_amount, enabled, &form, layout(status_button));
  form.SetupWindow();
  place(*bar);
  const wxPoint light(90, 10);
  amount = 60;  // a warning: no message
  bar->EvLButtonDown(0, light);
  EXPECT_TRUE(messages().empty());

  amount = 120;
  ui.prompter.expect_messages(1);
  bar->EvLButtonDown(0, light);
  ASSERT_EQ(messages().size(), 1u);
  EXPECT_NE(messages()[0].find("Irrigation amount | 120.00 |"), std::string::npos) << messages()[0];
  EXPECT_EQ(tree.read("work/lasterr.txt").rfind("<TR><TD>Irrigation amount", 0), 0u);

  enabled = false;
  bar->EvLButtonDown(0, light);
  EXPECT_EQ(messages().size(), 1u);
}

TEST_F(Bars, TheClearAndHelpButtonsAct)
{
  tree.write("help/crop/amount.htm", "<html></html>");
  JIV_help_paths.append(tree.path("help"), JIV_help_htm);
  year = 1999;
  auto* bar = new Int_bar(valid_year, enabled, &form, layout(status_button, "", 0x10, 0, "crop\\amount.htm"));
  form.SetupWindow();
  place(*bar);
  bar->EvLButtonDown(0, wxPoint(70, 10));  // the clear button
  EXPECT_EQ(year, 0);
  EXPECT_TRUE(form.modified);
  bar->EvLButtonDown(0, wxPoint(110, 10));  // the help button
  JIV_help_paths.reset();
  ASSERT_EQ(ui.launcher.calls().size(), 1u);
  EXPECT_EQ(ui.launcher.calls()[0].path, tree.path("help/crop/amount.htm"));
}

TEST_F(Bars, TheWindowsKeysClicksAndFocusReachTheBar)
{
  auto* bar = new Float_bar(valid_amount, enabled, &form, layout(status_button));
  form.SetupWindow();
  wxWindow* window = form.control(status_button);
  auto key = [&](int code) {
    wxKeyEvent event(wxEVT_KEY_DOWN);
    event.m_keyCode = code;
    event.SetEventObject(window);
    window->ProcessWindowEvent(event);
  };
  key('4');
  key(WXK_NUMPAD_DECIMAL);
  key(WXK_NUMPAD5);
  EXPECT_EQ(amount, 4.5f);
  wxFocusEvent lost(wxEVT_KILL_FOCUS, window->GetId());
  window->ProcessWindowEvent(lost);
  EXPECT_TRUE(bar->input_buffer.empty());
  key('8');
  EXPECT_EQ(amount, 8.0f);

  // A press on the clear button, once the bar has been drawn.
  draw(*bar, window->GetClientSize().x, window->GetClientSize().y);
  const wxRect clear = bar->clear_button;
  wxMouseEvent press(wxEVT_LEFT_DOWN);
  press.SetPosition(wxPoint(clear.x + 2, clear.y + 2));
  press.SetEventObject(window);
  window->ProcessWindowEvent(press);
  EXPECT_EQ(amount, 0.0f);
}

TEST_F(Bars, RealKeysTypeIntoTheFocusedBarAndTabLeavesIt)
{
  new Float_bar(valid_amount, enabled, &form, layout(status_button));
  form.create();
  ASSERT_TRUE(gui_test::show_and_activate(form.dialog_window()));
  ASSERT_TRUE(gui_test::focus_on(form.control(status_button)));
  wxUIActionSimulator keys;
  for (char c : std::string("12.5")) keys.Char(c);
  EXPECT_TRUE(gui_test::wait_for([&] { return amount == 12.5f; })) << amount;
  keys.Char(WXK_TAB);
  EXPECT_TRUE(gui_test::wait_for([&] { return wxWindow::FindFocus() != form.control(status_button); }));
  gui_test::settle();
  EXPECT_EQ(amount, 12.5f);
}

TEST(BarGlyphs, SymbolFontCharactersBecomeDejaVuCharacters)
{
  EXPECT_EQ(JIV::glyph_of("wingdings", static_cast<char>(251)), wxString(wchar_t(0x2717)));
  EXPECT_EQ(JIV::glyph_of("Wingdings", static_cast<char>(252)), wxString(wchar_t(0x2713)));
  EXPECT_EQ(JIV::glyph_of("wingdings", 63), wxString(wchar_t(0x270D)));
  EXPECT_EQ(JIV::glyph_of("Arial", static_cast<char>(133)), wxString(wchar_t(0x2026)));
  EXPECT_EQ(JIV::glyph_of("Arial", '?'), "?");
}

}  // namespace
