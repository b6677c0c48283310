// List and combo boxes over a dialog's list: what they show, what they delete and select,
// and the string a combo box writes.
#include <gtest/gtest.h>
#include <wx/choice.h>
#include <wx/listbox.h>

#include "../../support/gui_test.h"
#include "control_form.h"
#include "wren/jiv/list_box.h"
#include "wren/struct/list.h"

namespace {

using namespace control_form;

class Entry : public WREN::Container_item {
 public:
  explicit Entry(std::string text) : text(std::move(text)) {}
  // Writes the text into the caller's buffer and returns that same buffer, so the result lasts
  // only as long as the buffer does.
  std::string& label(std::string& buffer) const override { return buffer = text; }
  std::string text;
};

class Boxes : public ::testing::Test {
 protected:
  Boxes()
  {
    for (const char* text : {"1990 corn.crp", "1991 soybean.crp", "1992 a very long wheat name.crp"})
      entries.append(new Entry(text));
  }
  std::vector<std::string> list_labels() const
  {
    std::vector<std::string> out;
    for (uint16_t i = 0; i < entries.count(); ++i) {
      std::string l;
      out.push_back(entries.get_at(i)->label(l));
    }
    return out;
  }
  // Takes the base class that list boxes and choices have in common, so one helper reads both. The
  // strings come back as UTF-8.
  static std::vector<std::string> shown(const wxItemContainerImmutable* box)
  {
    std::vector<std::string> out;
    for (unsigned i = 0; i < box->GetCount(); ++i) out.push_back(box->GetString(i).utf8_string());
    return out;
  }
  wxListBox* list_box(int id) const { return static_cast<wxListBox*>(form.control(id)); }

  Form form;
  WREN::Bidirectional_list entries;
};

TEST_F(Boxes, AListBoxShowsTheLabelsInListOrderWhateverItsSortStyle)
{
  // The box is constructed before SetupWindow, which creates the windows and fills them. The sort
  // style must not reorder the strings, as positions in the box have to match positions in the
  // list.
  auto* box = new JIV_list_box(&entries, &form, layout(list, "", 0x2));
  form.SetupWindow();
  EXPECT_EQ(shown(list_box(list)), list_labels());
  // The longest label has 31 characters, so the box must be able to scroll over at least 240
  // pixels to show it.
  EXPECT_GE(box->get_horizontal_extent(), 8 * 30);
  // Filling the box walks through the list and leaves its current element on the last one, index
  // 2.
  EXPECT_EQ(entries.current(), entries.get_at(2));
}

TEST_F(Boxes, DeletingTheSelectedElementShortensTheListAndMarksTheForm)
{
  auto* box = new JIV_list_box(&entries, &form, layout(list));
  form.SetupWindow();
  box->set_sel_index(1);
  EXPECT_EQ(box->get_sel_data(), entries.get_at(1));
  box->delete_selected();
  EXPECT_EQ(list_labels(), (std::vector<std::string>{"1990 corn.crp", "1992 a very long wheat name.crp"}));
  EXPECT_EQ(shown(list_box(list)), list_labels());
  EXPECT_TRUE(form.modified);

  // With nothing selected nothing goes, but the form is marked all the same.
  form.modified = false;
  box->set_sel_index(-1);
  EXPECT_EQ(box->get_sel_data(), nullptr);
  box->delete_selected();
  EXPECT_EQ(entries.count(), 2);
  EXPECT_TRUE(form.modified);
}

TEST_F(Boxes, ABoxOfSeveralSelectionsDeletesTheLastSelectedFirst)
{
  auto* box = new JIV_list_box(&entries, &form, layout(multi_list, "", 0x8, 2));
  form.SetupWindow();
  wxListBox* window = list_box(multi_list);
  ASSERT_TRUE(window->HasMultipleSelection());
  EXPECT_EQ(box->get_window(), window);
  window->SetSelection(0);
  window->SetSelection(2);
  // With several selections there is no single index, so -1 is returned, although get_sel_data
  // still gives the first selected element.
  EXPECT_EQ(box->get_sel_index(), -1);
  EXPECT_EQ(box->get_sel_data(), entries.get_at(0));
  // Elements 0 and 2 both go. Deleting from the end keeps the earlier positions valid; with 0
  // removed first, the element at 2 would have moved to 1.
  box->delete_selected();
  EXPECT_EQ(list_labels(), std::vector<std::string>{"1991 soybean.crp"});
  EXPECT_EQ(shown(window), list_labels());

  // The new box took the template box's place on its page.
  form.show_page(1);
  EXPECT_FALSE(window->IsShown());
  form.show_page(2);
  EXPECT_TRUE(window->IsShown());
  EXPECT_TRUE(form.template_problems().empty());
}

TEST_F(Boxes, ABoxOfItsOwnIsFilledByTheDialogOnly)
{
  auto* box = new JIV_list_box(&form, layout(list, "", 0x2));
  form.SetupWindow();
  for (const char* text : {"pear", "Apple", "fig", "apple"}) box->add_string(text);
  // Without a dialog's list the sort style does take effect, and letter case does not separate the
  // words: both apples come before "fig".
  EXPECT_EQ(shown(list_box(list)), (std::vector<std::string>{"Apple", "apple", "fig", "pear"}));
  box->update();
  EXPECT_EQ(box->get_count(), 4);
  // The search compares the beginning of each string, ignores letter case and starts after the
  // given index, so -1 starts at the top.
  EXPECT_EQ(box->set_sel_string("F", -1), 2);
  EXPECT_EQ(box->get_sel_string(), "fig");
  // Starting after index 1 it passes "fig" and "pear", then goes on from the top and finds "Apple"
  // at 0.
  EXPECT_EQ(box->set_sel_string("ap", 1), 0);  // round to the start
  EXPECT_EQ(box->set_sel_string("kiwi", -1), -1);
  box->set_sel_index(3);
  box->delete_selected();
  EXPECT_EQ(shown(list_box(list)), (std::vector<std::string>{"Apple", "apple", "fig"}));

  // A list handed in later replaces the box's own, from the next refill on.
  box->set_list(&entries);
  EXPECT_EQ(box->get_count(), 3);
  box->update();
  EXPECT_EQ(shown(list_box(list)), list_labels());
  box->unlink_list();
  // With the list unlinked there is nothing left to show, so the refill empties the box.
  box->update();
  EXPECT_EQ(box->get_count(), 0);
}

TEST_F(Boxes, AComboRefillShowsTheBoundStringAndKeepsTheCurrentElement)
{
  std::string crop = "1991 soybean.crp";
  auto* combo_box = new JIV_combo_box(crop, &entries, &form, layout(combo));
  // A refill has to put the current element back where it was. A list box filled from the same
  // list would leave it at index 2 instead.
  entries.move_to_index(1);
  form.SetupWindow();
  auto* window = static_cast<wxChoice*>(form.control(combo));
  EXPECT_EQ(shown(window), list_labels());
  EXPECT_EQ(window->GetStringSelection(), "1991 soybean.crp");
  EXPECT_EQ(entries.current(), entries.get_at(1));
  EXPECT_EQ(combo_box->get_sel_data(), entries.get_at(1));

  // The combo box is bound to this variable itself, so update sees the new text. As no entry
  // matches it, the selection is cleared.
  crop = "not in the list";
  combo_box->update();
  EXPECT_EQ(window->GetSelection(), wxNOT_FOUND);
  EXPECT_EQ(combo_box->get_sel_data(), nullptr);
}

TEST_F(Boxes, ChoosingAComboItemWritesItsTextAndMarksTheForm)
{
  entries.append(new Entry("1993 ma\xEFs.crp"));  // Windows-1252, as an old file holds it
  std::string crop = "1990 corn.crp";
  new JIV_combo_box(crop, &entries, &form, layout(combo));
  form.SetupWindow();
  auto* window = static_cast<wxChoice*>(form.control(combo));
  std::string seen_by_dialog;
  // The handler on the form records what the variable holds when the event arrives there. It must
  // already be the new text, so the combo box has to write before the dialog hears of the choice.
  form.form_window().Bind(wxEVT_CHOICE, [&](wxCommandEvent&) { seen_by_dialog = crop; });
  window->SetSelection(3);
  EXPECT_EQ(crop, "1990 corn.crp");  // a selection made without the user changes nothing
  send(window, wxEVT_CHOICE, 3);
  // The window shows the name as Unicode, but what is written back must be the single byte \xEF of
  // the entry, or the name would no longer match it.
  EXPECT_EQ(crop, "1993 ma\xEFs.crp");
  EXPECT_EQ(seen_by_dialog, crop);
  EXPECT_TRUE(form.modified);
}

}  // namespace
