// The colour button: its face drawn as the ramp of its colours, the colour choosers a click
// opens, and the custom colours shared by every colour button of the run.
#include <gtest/gtest.h>

#include "../../support/gui_test.h"
#include "control_form.h"
#include "wren/jiv/color_button.h"
#include "wren/jiv/paint.h"

namespace {

using namespace control_form;
using platform::ui::Prompt_call;
using platform::ui::Rgb;
using WREN::color_of;

class ColorButtons : public ::testing::Test {
 protected:
  // custColors outlives a single button, so it is reset on both sides of each test; otherwise a
  // custom colour set in one test would show up in the next.
  void SetUp() override { custColors.reset(); }
  void TearDown() override { custColors.reset(); }
  void click(int id) { static_cast<platform::gui::Owner_drawn*>(form.control(id))->click(); }
  // Picks the colour requests out of everything the prompter recorded, in the order they were
  // asked, so an index here is the position of a chooser.
  std::vector<Prompt_call> choosers() const
  {
    std::vector<Prompt_call> out;
    for (const Prompt_call& c : ui.prompter.calls())
      if (c.kind == Prompt_call::Kind::colour_request) out.push_back(c);
    return out;
  }

  gui_test::Scripted_ui ui;
  Form form;
};

TEST_F(ColorButtons, AOneColourButtonIsPaintedInItsColour)
{
  TColor colour = color_of(10, 120, 200);
  auto* button = new JIV_color_button(colour, &form, layout(color));
  const wxImage face = draw(*button, 60, 20);
  EXPECT_EQ(pixel(face, 0, 1), wxColour(10, 120, 200));
  EXPECT_EQ(pixel(face, 59, 19), wxColour(10, 120, 200));
  EXPECT_NE(pixel(face, 30, 0), wxColour(10, 120, 200));  // row 0 is the button's face
}

TEST_F(ColorButtons, ARampButtonRunsFromLowAtTheLeftThroughTheMiddle)
{
  TColor low = color_of(0, 0, 0), med = color_of(0, 200, 0), high = color_of(0, 0, 255);
  auto* button = new JIV_color_button(low, med, high, &form, layout(ramp));
  // 100 pixels widened by 4: a ramp of 104 colours, the middle colour at column 52.
  const wxImage face = draw(*button, 100, 20);
  const WREN::Color_ramp expected(104, low, med, high);
  // Column x is compared with ramp entry x. 51 and 52 lie either side of the join at the middle
  // colour, and 99 is the last visible column, so entries 100 to 103 are never seen.
  for (int x : {0, 25, 51, 52, 99})
    EXPECT_EQ(pixel(face, x, 10), JIV::wx_colour(expected.get_color(static_cast<std::uint16_t>(x)))) << x;
  EXPECT_EQ(pixel(face, 52, 10), wxColour(0, 200, 0));
}

TEST_F(ColorButtons, ARampButtonAsksForLowMiddleAndHighAndKeepsACancelledOne)
{
  TColor low = color_of(1, 1, 1), med = color_of(2, 2, 2), high = color_of(3, 3, 3);
  new JIV_color_button(low, med, high, &form, layout(ramp));
  // The replies are used up in order: low gets red, the middle one is cancelled, high gets blue.
  ui.prompter.choose_colour_reply(Rgb{200, 0, 0})
      .choose_colour_reply(std::nullopt)
      .choose_colour_reply(Rgb{0, 0, 200});
  click(ramp);
  const std::vector<Prompt_call> asked = choosers();
  ASSERT_EQ(asked.size(), 3u);
  EXPECT_EQ(asked[0].colour.start, (Rgb{1, 1, 1}));
  EXPECT_EQ(asked[1].colour.start, (Rgb{2, 2, 2}));
  EXPECT_EQ(asked[2].colour.start, (Rgb{3, 3, 3}));
  EXPECT_EQ(low, color_of(200, 0, 0));
  EXPECT_EQ(med, color_of(2, 2, 2));
  EXPECT_EQ(high, color_of(0, 0, 200));
  EXPECT_TRUE(form.modified);
  // Three choosers, yet the form hears of a single command, carrying the button's id.
  EXPECT_EQ(form.commands, std::vector<unsigned>{ramp});
}

TEST_F(ColorButtons, AOneColourButtonAsksOnceAndACancelStillMarksAndTellsTheForm)
{
  TColor colour = color_of(9, 9, 9);
  auto* button = new JIV_color_button(colour, &form, layout(color));
  EXPECT_FALSE(button->is_ramp());
  int commands = 0;
  // Adds 1 only for an event with this button's id, so the wx event is checked separately from the
  // form's own record in form.commands.
  form.form_window().Bind(wxEVT_BUTTON, [&](wxCommandEvent& e) { commands += e.GetId() == color; });
  ui.prompter.choose_colour_reply(std::nullopt);
  click(color);
  EXPECT_EQ(choosers().size(), 1u);
  EXPECT_EQ(colour, color_of(9, 9, 9));
  EXPECT_TRUE(form.modified);
  EXPECT_EQ(form.commands, std::vector<unsigned>{color});
  EXPECT_EQ(commands, 1);

  ui.prompter.choose_colour_reply(Rgb{4, 5, 6});
  click(color);
  EXPECT_EQ(colour, color_of(4, 5, 6));
}

// A chooser in which the user also sets custom colour 3.
class Custom_colour_user : public gui_test::Strict_prompter {
 public:
  std::optional<Rgb> choose_colour(platform::ui::Colour_request& request) override
  {
    // Copied before the change below, so offered holds what the button passed in.
    offered.push_back(request.custom);
    // Only the first call edits the list. It then returns a cancel, so the change must survive
    // through the request and not through a chosen colour.
    if (offered.size() == 1) request.custom[3] = Rgb{1, 2, 3};
    return std::nullopt;
  }
  std::vector<std::vector<Rgb>> offered;
};

TEST_F(ColorButtons, TheFirstChooserOffersSixteenGreysAndLaterOnesTheUsersChanges)
{
  Custom_colour_user user;
  platform::ui::Ui_set before = platform::ui::install_ui({&user, &ui.launcher, &ui.pump, &ui.progress});
  TColor first = 0, second = 0;
  new JIV_color_button(first, &form, layout(color));
  new JIV_color_button(second, &form, layout(ramp));
  click(color);
  click(ramp);
  // Put back before the ASSERT below, which can leave the test early while the installed set still
  // points at the local user.
  platform::ui::install_ui(before);

  ASSERT_EQ(user.offered.size(), 2u);
  std::vector<Rgb> greys{{1, 1, 1}};
  // The first grey is 1, not 0; the rest are 16, 32 and so on up to 15 * 16 = 240, which still
  // fits in eight bits.
  for (std::uint8_t i = 1; i < 16; ++i)
    greys.push_back(Rgb{static_cast<std::uint8_t>(i * 16), static_cast<std::uint8_t>(i * 16),
                        static_cast<std::uint8_t>(i * 16)});
  EXPECT_EQ(user.offered[0], greys);
  // The second chooser belongs to another button, yet it must differ from the first list in entry
  // 3 alone.
  greys[3] = Rgb{1, 2, 3};
  EXPECT_EQ(user.offered[1], greys);
  EXPECT_EQ(custColors.colors[3], color_of(1, 2, 3));
}

}  // namespace
