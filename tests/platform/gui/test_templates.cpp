// Dialog templates as data: ids, the page rule, dialog units and the template lint.
#include <gtest/gtest.h>
#include <wx/defs.h>

#include <string>
#include <vector>

#include "platform/gui/dialog_template.h"

namespace {

using platform::gui::Control_kind;
using platform::gui::Dialog_template;
using platform::gui::Expected_control;
using platform::gui::lint_template;
using platform::gui::no_id;
using platform::gui::Template_item;

// The two conversions must undo each other, because templates are written in their own ids while
// the toolkit reports its own. Ids 1, 2 and 9 turn into the toolkit's standard buttons, and an id
// outside the toolkit's reserved range, such as 901, passes unchanged both ways.
TEST(TemplateIds, OkCancelAndHelpAreTheToolkitsAndReservedIdsMoveOutOfItsRange)
{
  struct Case {
    int template_id;
    int wx_id;
  };
  const Case cases[] = {{1, wxID_OK}, {2, wxID_CANCEL}, {9, wxID_HELP},
                        {901, 901},   {24333, 24333},   {4001, 4001}};
  for (const Case& c : cases) {
    EXPECT_EQ(platform::gui::wx_id_of(c.template_id), c.wx_id) << c.template_id;
    EXPECT_EQ(platform::gui::template_id_of(c.wx_id), c.template_id) << c.template_id;
  }
  // A template id that happens to equal a reserved toolkit id has to move. Left in place, a
  // template id equal to wxID_OK would be taken for template id 1, which already maps there.
  for (int id : {int(wxID_LOWEST), int(wxID_SAVE), int(wxID_OK), int(wxID_HIGHEST)}) {
    const int moved = platform::gui::wx_id_of(id);
    // The moved ids have a block of their own from 30000 to 31000, which is why the lint below
    // rejects a template that uses 30500 itself.
    EXPECT_TRUE(moved >= 30000 && moved <= 31000) << id << " became " << moved;
    EXPECT_EQ(platform::gui::template_id_of(moved), id);
  }
  EXPECT_EQ(platform::gui::wx_id_of(no_id), wxID_ANY);
}

TEST(TemplatePages, SelectorZeroEveryPageNOnlyPageNMinusNEveryPageButN)
{
  struct Case {
    int selector, page;
    bool visible;
  };
  // A negative selector hides its control on one page only: -2 is hidden on page 2 but visible on
  // pages 1 and 3, while 2 is the exact reverse.
  const Case cases[] = {{0, 2, true},  {2, 2, true},  {-2, 2, false}, {0, 3, true}, {2, 3, false},
                        {-2, 3, true}, {-2, 1, true}, {1, 1, true},   {3, 1, false}};
  for (const Case& c : cases)
    EXPECT_EQ(platform::gui::visible_on_page(c.selector, c.page), c.visible)
        << c.selector << " on " << c.page;
}

TEST(TemplateUnits, PlaceAndSizeRoundDownApartSoNeighboursNeverOverlap)
{
  // Fractional factors make the rounding visible: 4 * 1.75 is exactly 7, while 14 * 2.43 = 34.02
  // gives 34.
  const platform::gui::Dialog_units u{1.75, 2.43};
  EXPECT_EQ(u.x(4), 7);
  EXPECT_EQ(u.y(14), 34);
  EXPECT_EQ(u.y(3), 7);  // 7.29
  // Rounding to the nearest pixel would break this: 6 units are 14.58, so a control at 6 with
  // height 6 would end at 15 + 15 = 30, past the 29 where a neighbour at 12 (29.16) begins.
  // Rounded down apart, it ends at 14 + 14 = 28.
  for (int top = 0; top < 200; ++top)
    for (int height = 1; height < 30; ++height) ASSERT_LE(u.y(top) + u.y(height), u.y(top + height));
}

// Every finding of the lint, each from a small template that has only that fault.
TEST(TemplateLint, FindsEachFault)
{
  const Control_kind button = Control_kind::push_button, edit = Control_kind::edit,
                     radio = Control_kind::radio_button, frame = Control_kind::group_box;
  // One row of the lint table: fault only labels a failure, and expected lists the controls, with
  // their allowed kinds and page, that the template is checked against.
  struct Case {
    const char* fault;
    std::vector<Template_item> items;
    std::vector<Expected_control> expected;
    const char* finding;  // empty: no finding
  };
  // Each row must avoid every fault but its own, since the loop accepts exactly one finding. The
  // dialog is 100 by 60, so an edit at x 60 and 50 wide ends at 110 and lies outside. Edges may
  // meet: a control of height 12 at the top is overlapped by one starting at 11 but not by one
  // starting at 12. The last number of a radio button is its group, and 0 means none.
  const std::vector<Case> cases = {
      {"clean", {{10, edit, 0, "", 0, 0, 50, 12}, {1, button, 0, "OK", 0, 20, 50, 14}}, {}, ""},
      {"id kept for moved ids",
       {{30500, edit, 0, "", 0, 0, 50, 12}},
       {},
       "id 30500 lies in the range kept for the toolkit's own ids"},
      {"id twice",
       {{10, edit, 0, "", 0, 0, 50, 12}, {10, edit, 0, "", 0, 20, 50, 12}},
       {},
       "id 10 is used 2 times"},
      {"labels share no_id",
       {{no_id, Control_kind::static_text, 0, "a", 0, 0, 50, 8},
        {no_id, Control_kind::static_text, 0, "b", 0, 20, 50, 8}},
       {},
       ""},
      {"OK not a button", {{1, edit, 0, "", 0, 0, 50, 12}}, {}, "edit 1 must be a push button"},
      {"outside", {{10, edit, 0, "", 60, 0, 50, 12}}, {}, "edit 10 lies outside the dialog"},
      {"no size", {{10, edit, 0, "", 0, 0, 0, 12}}, {}, "edit 10 has no size"},
      {"overlap on every page",
       {{10, edit, 0, "", 0, 0, 50, 12}, {11, edit, 0, "", 10, 11, 50, 12}},
       {},
       "edit 10 and edit 11 overlap on page 1"},
      {"touching is no overlap", {{10, edit, 0, "", 0, 0, 50, 12}, {11, edit, 0, "", 0, 12, 50, 12}}, {}, ""},
      {"pages 2 and 3 never show together",
       {{10, edit, 2, "", 0, 0, 50, 12}, {11, edit, 3, "", 0, 0, 50, 12}},
       {},
       ""},
      {"page 2 and all but 2 never show together",
       {{10, edit, 2, "", 0, 0, 50, 12}, {11, edit, -2, "", 0, 0, 50, 12}, {12, edit, 3, "", 0, 20, 50, 12}},
       {},
       ""},
      {"all but 2 meets page 3",
       {{10, edit, -2, "", 0, 0, 50, 12}, {11, edit, 3, "", 0, 0, 50, 12}},
       {},
       "edit 10 and edit 11 overlap on page 3"},
      {"a frame holds its controls",
       {{no_id, frame, 0, "Group", 0, 0, 100, 40}, {10, edit, 0, "", 5, 10, 50, 12}},
       {},
       ""},
      {"a frame cut by a control",
       {{no_id, frame, 0, "Group", 0, 0, 100, 40}, {10, edit, 0, "", 60, 30, 40, 12}},
       {},
       "group box \"Group\" and edit 10 overlap on page 1"},
      {"radio without group",
       {{10, radio, 0, "a", 0, 0, 50, 10, 0}},
       {},
       "radio button 10 belongs to no radio group"},
      {"radio group split",
       {{10, radio, 0, "a", 0, 0, 50, 10, 1},
        {11, edit, 0, "", 0, 12, 50, 12},
        {12, radio, 0, "b", 0, 26, 50, 10, 1}},
       {},
       "the buttons of radio group 1 do not follow one another (radio button 12)"},
      {"expected missing", {{10, edit, 0, "", 0, 0, 50, 12}}, {{11, {edit}, 0}}, "control 11 is missing"},
      {"expected of another kind",
       {{10, edit, 0, "", 0, 0, 50, 12}},
       {{10, {Control_kind::check_box}, 0}},
       "control 10 is of kind edit, which its control cannot take"},
      {"expected on another page",
       {{10, edit, 2, "", 0, 0, 50, 12}},
       {{10, {edit}, 3}},
       "control 10 is on page 2 of the template but on page 3 of its layout"},
  };
  for (const Case& c : cases) {
    const Dialog_template t{700, "t", 100, 60, c.items};
    const std::vector<std::string> found = lint_template(t, c.expected);
    if (std::string(c.finding).empty()) {
      EXPECT_TRUE(found.empty()) << c.fault << ": " << (found.empty() ? "" : found.front());
    } else {
      // This has to stop the test when nothing was found, because front() on an empty vector is
      // undefined. It also catches a row that sets off a second finding.
      ASSERT_EQ(found.size(), 1u) << c.fault;
      EXPECT_EQ(found.front(), std::string("dialog 700: ") + c.finding) << c.fault;
    }
  }
}

// Lookups answer with pointers to the very objects handed in, not to copies, and with null for an
// id that is not there.
TEST(TemplateModule, FindsTemplatesAndControlsById)
{
  static const Template_item items[] = {{10, Control_kind::edit, 0, "", 0, 0, 50, 12}};
  static const Dialog_template a{700, "A", 100, 60, items}, b{800, "B", 100, 60, {}};
  const platform::gui::Dialog_templates module{&a, &b};
  EXPECT_EQ(module.find(800), &b);
  EXPECT_EQ(module.find(900), nullptr);
  EXPECT_EQ(a.find(10), &items[0]);
  EXPECT_EQ(a.find(no_id), nullptr);
}

}  // namespace
