#pragma once
// A button bound to one colour, or to the low, middle and high colours of a colour ramp:
// it paints its face as the ramp (one plain colour for a one-colour button), and a click
// lets the user choose the colours in the colour chooser (three choosers in a row for a
// ramp: low, middle, high). The chooser offers sixteen custom colours shared by every
// colour button of the run (custColors), so that custom colours the user defines stay for
// the rest of the run. Takes an owner-drawn template control.
#include "wren/image/color_ramp.h"
#include "wren/jiv/button.h"

// The custom colours of the colour choosers, one set for the whole run; not saved.
struct JIV_custom_colors {
  TColor colors[16] = {};
  bool filled = false;
  // Before the first chooser of the run: 0x010101, then i * 0x101010 for i = 1 to 15 (greys
  // from 0x101010 to 0xF0F0F0).
  void fill_once();
  // Empty again, to be filled by the next chooser (for tests).
  void reset();
};
extern JIV_custom_colors custColors;

class JIV_color_button : public JIV_button {
 public:
  JIV_color_button(TColor& color, JIV_form_dialog* parent_form, const JIV_layout& layout);
  JIV_color_button(TColor& low, TColor& med, TColor& high, JIV_form_dialog* parent_form,
                   const JIV_layout& layout);

  // Binds the button to other variables; a one-colour button passes its variable three
  // times with is_color_ramp false.
  void assign(TColor& low, TColor& med, TColor& high, bool is_color_ramp);

  // Opens the choosers, each starting on its colour; a chosen colour replaces it, a
  // cancelled chooser keeps it. Then the colours go to the variables (a one-colour button's
  // one colour to its variable), the form is marked modified, and the form's
  // process_command gets the button's id, so the dialog can redraw what depends on the
  // colours.
  void clicked() override;
  // Draws into the rectangle widened by 4 pixels to the right.
  void ODADrawEntire(JIV_draw_item& item) override;
  // The button face, then, for each column x of the rectangle's width w, a line from row 1
  // to the bottom in entry x of a ramp of w colours from the bound colours.
  virtual void Paint(wxDC& dc, bool erase, wxRect& rect);

  bool is_ramp() const { return is_color_ramp; }

 protected:
  TColor* low_ramp_color = nullptr;
  TColor* med_ramp_color = nullptr;
  TColor* high_ramp_color = nullptr;
  bool is_color_ramp = false;
};
