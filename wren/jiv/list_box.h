#pragma once
// A list box and a combo box that show the elements of a list (WREN::Container) by their
// labels. An editor hands a box its record's list and calls update() after every change;
// the list box deletes the selected elements from the list itself; the combo box also
// writes the text of the item the user picks into a bound string. A box made without a
// list keeps its own empty one and is never refilled from it: its dialog fills it one
// string at a time.
//
// Boxes never keep elements between calls: every operation asks the list again, by index.
// A box shows its list only from set-up on (SetupWindow or update).
#include <cstdint>
#include <string>

#include "wren/jiv/window.h"
#include "wren/struct/container.h"

class wxChoice;
class wxCommandEvent;
class wxListBox;

class JIV_box_list {
 public:
  // The dialog's list (not owned; it outlives the box) or, when null, an empty list of the
  // box's own.
  explicit JIV_box_list(WREN::Container* dialogs_list);
  virtual ~JIV_box_list();
  JIV_box_list(const JIV_box_list&) = delete;
  JIV_box_list& operator=(const JIV_box_list&) = delete;

  // The box's own list, if it has one, is emptied and deleted; the given list becomes the
  // dialog's list the box shows (at the next refill).
  virtual void set_list(WREN::Container* list);
  // The box forgets the dialog's list: the next refill shows nothing. Nothing when the
  // list is the box's own.
  virtual void unlink_list();
  // Deletes the selected elements; the base does nothing.
  virtual void delete_selected() {}

 protected:
  // The list when it is the dialog's (null when it is the box's own or was unlinked).
  WREN::Container* dialogs_list() const { return owner_maintained_list ? data_list : nullptr; }

  bool owner_maintained_list = false;  // the list is the dialog's, not owned
  WREN::Container* data_list = nullptr;
};

// Takes a template list box. The layout's style bits ask for the box's behaviour as the
// list box styles of the first platform did: 0x8 several items selected by clicks, 0x800
// several items selected with Shift and Ctrl, 0x2 the strings the dialog adds kept in
// alphabetical order (never the elements of a list, which show in list order).
class JIV_list_box : public JIV_box_list, public JIV_control_enhancements {
 public:
  JIV_list_box(JIV_form_dialog* parent_form, const JIV_layout& layout);
  JIV_list_box(WREN::Container* data_list, JIV_form_dialog* parent_form, const JIV_layout& layout);
  ~JIV_list_box() override;

  void SetupWindow() override;
  // Refills the box from the dialog's list: the elements' labels in list order. The list's
  // position ends at its last element.
  void update() override;

  // With a single selection, the element at the selected index; in a box of several
  // selections, the element of the first selected index among the first 100; null when
  // nothing is selected or the list is not the dialog's.
  virtual WREN::Container_item* get_sel_data() const;
  // Deletes the selected element (or, in a box of several selections, up to the first 100
  // selected ones, the last first) from the dialog's list, or the strings from the box
  // when the list is not the dialog's; then marks the form modified (also when nothing
  // was selected) and refills.
  void delete_selected() override;

  // The box's own operations, items counted from 0.
  virtual std::string get_sel_string() const;  // the selected item's text; "" when none
  virtual int delete_string(int index);        // the items left, or -1 for no such item
  virtual int get_count() const;
  virtual std::string get_string(int index) const;  // "" for no such item
  // Selects the item (-1: none); answers the index, or -1 when there is no such item.
  virtual int set_sel_index(int index);
  virtual void clear_list();
  // The selected item; -1 when none is, and always in a box of several selections.
  virtual int get_sel_index() const;
  virtual int get_top_index() const;
  // Appends the text (or inserts it in order, see above); answers its index.
  virtual int add_string(const std::string& text);
  // Selects the first item after `search_index` (-1: from the first), going round to the
  // start, whose text begins with `prefix` (letter case aside); answers its index, or -1.
  virtual int set_sel_string(const std::string& prefix, int search_index);

  // The widest label's width at 8 pixels a character, as the refills found it; it never
  // shrinks.
  std::int16_t get_horizontal_extent() const { return horizontal_extent; }
  wxListBox* box_window() const { return box; }

 protected:
  void refill_list();
  bool has_several_selections() const;

  wxListBox* box = nullptr;
  std::int16_t horizontal_extent = 0;
};

// Takes a template combo box (a drop-down list to choose from). The box shows the bound
// string when it is one of its items, and no item otherwise.
class JIV_combo_box : public JIV_box_list, public JIV_control_enhancements {
 public:
  JIV_combo_box(std::string& selection_value, JIV_form_dialog* parent_form, const JIV_layout& layout);
  JIV_combo_box(std::string& selection_value, WREN::Container* data_list, JIV_form_dialog* parent_form,
                const JIV_layout& layout);
  ~JIV_combo_box() override;

  void SetupWindow() override;
  // Refills the box from the dialog's list: the elements' labels in list order; the box
  // then shows the bound string, and the element that was current before is current again
  // (the first when none was).
  void update() override;
  // The element at the selected index; null when nothing is selected or the list is not
  // the dialog's.
  virtual WREN::Container_item* get_sel_data() const;

  virtual std::string get_sel_string() const;
  virtual std::string get_string(int index) const;
  virtual int get_count() const;
  virtual int get_sel_index() const;
  virtual int get_top_index() const { return 0; }
  virtual int add_string(const std::string& text);
  virtual int delete_string(int index);
  virtual int set_sel_index(int index);
  virtual void clear_list();
  // The user picked an item: its text (at most 511 bytes) becomes the bound string and
  // the form is marked modified. For an element of the dialog's list the text is the
  // element's label as the list holds it.
  virtual void load_selected_value();

  wxChoice* choice_window() const { return choice; }

 protected:
  void refill_list();
  void show_selection_value();

  std::string& selection_value;
  wxChoice* choice = nullptr;

 private:
  void on_choice(wxCommandEvent& event);
};
