/*
 * Builds the About dialog from a fixed template and fills its labels from the build's product
 * data. The constructor binds the painting of the picture; the first SetupWindow then writes the
 * version line, the legal notice and any special-build text. The version label is input before it
 * is output: its template text is read back and becomes the middle of the composed line, so the
 * filling must happen only once.
 */
#include "watershed/source/editor/about_box.h"

#include <wx/dcclient.h>
#include <wx/stattext.h>

#include <algorithm>

#include "platform/gui/form_panel.h"
#include "platform/gui/text.h"

#ifndef BASIN_DESIGNER_VERSION
#error "the build gives the program's version (BASIN_DESIGNER_VERSION)"
#endif

using platform::gui::Control_kind;
using platform::gui::Dialog_template;
using platform::gui::Template_item;
namespace A = basin_designer::about_id;

namespace {

constexpr Template_item about_items[] = {
    {A::picture, Control_kind::owner_drawn, 0, "", 6, 9, 39, 42, 0, platform::gui::item_style::picture},
    {platform::gui::no_id, Control_kind::group_box, 0, "", 52, 2, 140, 56},
    {platform::gui::no_id, Control_kind::static_text, 0, "Watershed model", 56, 10, 132, 9},
    {A::version_line, Control_kind::static_text, 0, "Version", 56, 20, 132, 9},
    {A::legal_notice, Control_kind::static_text, 0, "", 56, 30, 132, 26},
    {1, Control_kind::push_button, 0, "OK", 81, 66, 37, 25},
    {A::special_build, Control_kind::static_text, 0, "", 131, 92, 66, 8},
};
constexpr Dialog_template about_template{A::dialog, "About basin_designer", 199, 102, about_items};

const JIV_dialog_layout LO_about_dialog = {A::dialog, 0, 0, 0, 0, "", nullptr, 0};

// A small drawing of a watershed: hills, the channel running down to the outlet.
void draw_picture(wxWindow* window)
{
  wxPaintDC dc(window);
  const wxSize size = window->GetClientSize();
  const int w = size.x;
  const int h = size.y;
  dc.SetPen(*wxTRANSPARENT_PEN);
  dc.SetBrush(wxBrush(wxColour(200, 225, 250)));
  dc.DrawRectangle(0, 0, w, h);
  dc.SetBrush(wxBrush(wxColour(60, 140, 60)));
  // Points are fractions of the client size, so the drawing scales with the control; the last two
  // run along the bottom edge to close the hills into a solid shape.
  const wxPoint hills[] = {{0, h * 3 / 5}, {w / 4, h / 4}, {w / 2, h / 2}, {w * 3 / 4, h / 5},
                           {w, h / 2},     {w, h},         {0, h}};
  dc.DrawPolygon(static_cast<int>(std::size(hills)), hills);
  // The pen grows with the picture but stays visible on a small one: 64 pixels wide gives 4,
  // anything under 48 gives 2.
  dc.SetPen(wxPen(wxColour(20, 60, 200), std::max(2, w / 16)));
  const wxPoint channel[] = {{w / 4, h / 3}, {w / 3, h * 3 / 5}, {w / 2, h * 7 / 10}, {w * 3 / 5, h}};
  dc.DrawLines(static_cast<int>(std::size(channel)), channel);
}

}  // namespace

namespace basin_designer {

const Product_version& product_version()
{
  static const Product_version version{"basin_designer", BASIN_DESIGNER_VERSION,
                                       "Copyright (C) the Agrotope developers", nullptr};
  return version;
}

std::string compose_version_line(const Product_version& product, const std::string& template_text)
{
  // Both product pointers must be non-null here, since std::string cannot be built from null;
  // SetupWindow checks them first. With version "1.2" and the template's "Version" the result is
  // "basin_designer Version 1.2".
  std::string line = std::string(product.name) + " " + template_text.substr(0, 127) + " " + product.version;
  if (line.size() > 255) line.resize(255);
  return line;
}

const platform::gui::Dialog_templates& about_templates()
{
  static const platform::gui::Dialog_templates module{&about_template};
  return module;
}

}  // namespace basin_designer

Tbasin_designer_AboutDlg::Tbasin_designer_AboutDlg(wxWindow* parent)
    : JIV_dialog(parent, LO_about_dialog, basin_designer::about_templates())
{
  centered = true;
  // The handler captures the picture itself, not the dialog, and is bound to that same window, so
  // the pointer is valid whenever it runs.
  if (wxWindow* picture = form_window().control(A::picture))
    picture->Bind(wxEVT_PAINT, [picture](wxPaintEvent&) { draw_picture(picture); });
}

void Tbasin_designer_AboutDlg::SetupWindow()
{
  // Asked before the base set-up, so that it tells of earlier calls. Filling again would take the
  // finished line for template text and repeat the name and version around it.
  const bool first = !is_set_up();
  JIV_dialog::SetupWindow();
  if (!first) return;
  const basin_designer::Product_version& product = basin_designer::product_version();
  auto set_text = [this](int id, const std::string& text) {
    if (auto* field = dynamic_cast<wxStaticText*>(form_window().control(id)))
      field->SetLabel(platform::gui::to_wx(text.substr(0, 255)));
  };
  if (product.name && product.version)
    set_text(A::version_line, basin_designer::compose_version_line(product, field_text(A::version_line)));
  if (product.legal_notice) set_text(A::legal_notice, product.legal_notice);
  if (product.special_build) set_text(A::special_build, product.special_build);
}

std::string Tbasin_designer_AboutDlg::field_text(int control_id) const
{
  // Reads the label as it stands now: the template's text before set-up, the filled text after it,
  // and an empty string for an unknown id.
  wxWindow* field = form_window().control(control_id);
  return field ? platform::gui::from_wx(field->GetLabel()) : std::string();
}
