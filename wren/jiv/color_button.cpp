/*
 * Lets the user edit one colour, or the three colours of a ramp, through the platform's colour
 * chooser, and paints the result across the button. The button keeps pointers to the caller's
 * colours, which must outlive it; clicked() writes them and Paint reads them afresh each time. The
 * custom colours offered in the chooser are shared by all these buttons through custColors.
 */
#include "wren/jiv/color_button.h"

#include <wx/dc.h>
#include <wx/settings.h>

#include <algorithm>
#include <vector>

#include "platform/ui/prompter.h"
#include "platform/ui/ui.h"
#include "wren/jiv/dialog.h"
#include "wren/jiv/paint.h"

JIV_custom_colors custColors;

namespace {

platform::ui::Rgb rgb_of(TColor c)
{
  return {WREN::red_of(c), WREN::green_of(c), WREN::blue_of(c)};
}

TColor color_of(const platform::ui::Rgb& c)
{
  return WREN::color_of(c.red, c.green, c.blue);
}

}  // namespace

void JIV_custom_colors::fill_once()
{
  // Without this test, each click would overwrite the custom colours the user has edited.
  if (filled) return;
  colors[0] = 0x010101;
  // The three bytes are equal, so these are greys, from 0x101010 up to 0xF0F0F0 at i = 15.
  for (TColor i = 1; i < 16; ++i) colors[i] = i * 0x101010;
  filled = true;
}

void JIV_custom_colors::reset()
{
  std::fill(std::begin(colors), std::end(colors), TColor{0});
  // Makes the next fill_once() put the greys back.
  filled = false;
}

JIV_color_button::JIV_color_button(TColor& color, JIV_form_dialog* parent_form, const JIV_layout& layout)
    : JIV_button(parent_form, layout, {platform::gui::Control_kind::owner_drawn})
{
  // All three pointers lead to the same variable, so Paint can build its ramp without a special
  // case.
  assign(color, color, color, false);
}

JIV_color_button::JIV_color_button(TColor& low, TColor& med, TColor& high, JIV_form_dialog* parent_form,
                                   const JIV_layout& layout)
    : JIV_button(parent_form, layout, {platform::gui::Control_kind::owner_drawn})
{
  assign(low, med, high, true);
}

void JIV_color_button::assign(TColor& low, TColor& med, TColor& high, bool ramp)
{
  low_ramp_color = &low;
  med_ramp_color = &med;
  high_ramp_color = &high;
  is_color_ramp = ramp;
}

void JIV_color_button::clicked()
{
  // The choices collect in copies, so the caller's colours change only after the last chooser has
  // closed. Cancelling one chooser keeps that colour and does not drop the others.
  TColor working[3] = {*low_ramp_color, *med_ramp_color, *high_ramp_color};
  custColors.fill_once();
  const int choosers = is_color_ramp ? 3 : 1;
  // The three choosers of a ramp look alike: each title says which colour it sets.
  static const char* const ramp_titles[3] = {"Low colour of the ramp", "Middle colour of the ramp",
                                             "High colour of the ramp"};
  for (int k = 0; k < choosers; ++k) {
    platform::ui::Colour_request request;
    if (is_color_ramp) request.title = ramp_titles[k];
    request.start = rgb_of(working[k]);
    for (TColor c : custColors.colors) request.custom.push_back(rgb_of(c));
    const std::optional<platform::ui::Rgb> chosen = platform::ui::prompter().choose_colour(request);
    // The custom colours are taken back even when the chooser was cancelled. The size test allows
    // for a list that comes back shorter than 16.
    for (size_t i = 0; i < 16 && i < request.custom.size(); ++i)
      custColors.colors[i] = color_of(request.custom[i]);
    if (chosen) working[k] = color_of(*chosen);
  }
  // A single colour must write working[0] alone: the other pointers share its variable, and
  // working[2] still holds the old colour, which would replace the new one.
  if (is_color_ramp) {
    *low_ramp_color = working[0];
    *med_ramp_color = working[1];
    *high_ramp_color = working[2];
  } else {
    *low_ramp_color = working[0];
  }
  set_modified(true);
  if (control_window) control_window->Refresh(false);
  // Comes last so that the form's handler finds the new colours and the modified mark in place. It
  // runs after a cancelled chooser too.
  if (parent_form) parent_form->process_command(static_cast<unsigned>(control_ID));
}

void JIV_color_button::ODADrawEntire(JIV_draw_item& item)
{
  wxRect rect = item.rect;
  rect.width += 4;
  Paint(item.dc, false, rect);
}

void JIV_color_button::Paint(wxDC& dc, bool /*erase*/, wxRect& rect)
{
  dc.SetPen(*wxTRANSPARENT_PEN);
  dc.SetBrush(wxBrush(wxSystemSettings::GetColour(wxSYS_COLOUR_BTNFACE)));
  dc.DrawRectangle(rect);
  // The ramp takes a 16-bit width, and a negative one would wrap to a large number, hence the
  // limits.
  const auto width = static_cast<std::uint16_t>(std::clamp(rect.width, 0, 65535));
  const WREN::Color_ramp ramp(width, *low_ramp_color, *med_ramp_color, *high_ramp_color);
  // Each column is filled as a rectangle one pixel wide: lines of the toolkit's vector
  // devices would blur across two columns.
  for (int x = 0; x < width; ++x) {
    dc.SetBrush(wxBrush(JIV::wx_colour(ramp.get_color(static_cast<std::uint16_t>(x)))));
    // Starts one pixel down, so the top row keeps the face colour: at a height of 20, the ramp
    // fills 19 rows.
    dc.DrawRectangle(rect.x + x, rect.y + 1, 1, std::max(0, rect.height - 1));
  }
}
