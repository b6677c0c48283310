#pragma once
// Owning linked lists with a current position: the one-way list, the two-way list with a
// direction of movement and sorting, and the keyed list of associations.
#include <cstddef>
#include <string>
#include <string_view>

#include "wren/struct/container.h"

namespace WREN {

// A node of a list; it owns its element. Both list kinds keep `prev` up to date.
// Nodes freed on a thread are kept for the next nodes that thread makes (up to a limit, and
// until the thread ends): lists make and free nodes by the thousand, and reusing one costs
// a few instructions where the general heap costs some hundreds.
struct Unidirectional_list_node {
  explicit Unidirectional_list_node(Container_item* element) : elmt_data(element) {}
  ~Unidirectional_list_node() { delete elmt_data; }
  Unidirectional_list_node(const Unidirectional_list_node&) = delete;
  Unidirectional_list_node& operator=(const Unidirectional_list_node&) = delete;

  Container_item* get() const { return elmt_data; }
  void set(Container_item* element) { elmt_data = element; }

  static void* operator new(std::size_t size);
  static void operator delete(void* node, std::size_t size);

  Container_item* elmt_data = nullptr;
  Unidirectional_list_node* next = nullptr;
  Unidirectional_list_node* prev = nullptr;
};
using Bidirectional_list_node = Unidirectional_list_node;

// A singly linked list as the library has always had it (the two-way list behaves the
// same unless said otherwise). Position rules worth knowing:
// - append makes the new element current; prepend makes the element that was first
//   before current (none when the list was empty);
// - move_to_prev from the first element leaves no current position; from no position it
//   goes to the last element;
// - detach of the current element moves the position to the following element, or to
//   the first when there is none;
// - delete_at(0) makes the new first element current.
// Finding an element by its position starts from the nearer end or from the position last
// looked up, so that visiting elements by rising (or falling) position costs a step each.
class Unidirectional_list : public Container {
 public:
  Unidirectional_list() = default;
  ~Unidirectional_list() override;
  Unidirectional_list(const Unidirectional_list&) = delete;
  Unidirectional_list& operator=(const Unidirectional_list&) = delete;

  uint16_t count() const override;
  // Null does nothing; otherwise detaches the element and deletes it, also when no node
  // held it. Never pass an element that another list owns.
  void remove(Container_item* element) override;
  Container_item* append(Container_item* element) override;
  void delete_all() override;
  Container_item* pop_first() override;
  // The successor of the current node becomes current; null and no move at the end or
  // without a current node.
  Container_item* move_to_next() override;
  Container_item* move_to_first() override;
  // The last node holding the element becomes current.
  Container_item* move_to(Container_item* element) override;
  Container_item* current() const override;
  Container_item* move_to_index(uint16_t index) override;
  Container_item* get_at(uint16_t index) const override;
  // For index 0 the new first node becomes current; otherwise the position stays unless
  // it was the deleted node, then it moves as in detach.
  void delete_at(uint16_t index) override;

  // The node before the node holding the element (null when first or absent).
  virtual Unidirectional_list_node* find_prev_of(Container_item* element) const;
  // The node before `node` (null when first); the last node when given null.
  virtual Unidirectional_list_node* find_prev_of(Unidirectional_list_node* node) const;
  // Makes the node current (null allowed) and returns current().
  virtual Container_item* set_current(Unidirectional_list_node* node);
  // Unlinks the element's node without deleting the element; nothing when not held.
  virtual void detach(Container_item* element);
  // Null adds nothing; the new element goes first, the former first element becomes current.
  virtual Container_item* prepend(Container_item* element);
  // Links `new_element` ahead of `before_element` without moving the position; when
  // `before_element` is first or not held, prepends.
  virtual Container_item* insert_before(Container_item* new_element, Container_item* before_element);
  // Unlinks the last element; the node before it becomes last and current.
  virtual Container_item* pop_at_tail();
  // Unlinks the first element; the new first node becomes current.
  virtual Container_item* pop_at_head();
  // First element (from the head, or from the current node) whose compare(item) is 0; the
  // position does not move.
  virtual Container_item* find_matching(const Container_item& item_to_match, bool from_beginning = true);
  virtual Container_item* move_to_prev();
  virtual Container_item* move_to_last();
  virtual Container_item* move_to_head();
  virtual Container_item* move_to_tail();
  virtual bool empty() const;
  // Every element's write, first to last.
  virtual void write(std::ostream& strm) const;

  void append(Unidirectional_list_node* node);
  void prepend(Unidirectional_list_node* node);
  // First node that holds exactly that element, or null.
  Unidirectional_list_node* find_node_with_element(Container_item* element) const;

  Unidirectional_list_node* get_head() const { return head; }
  Unidirectional_list_node* get_tail() const { return tail; }
  Unidirectional_list_node* get_current_node() const { return curr; }

 protected:
  // The node at `index`, or null beyond the end.
  Unidirectional_list_node* node_at(std::size_t index) const;
  // Unlinks a node (element kept) and fixes head, tail and neighbours; the position is
  // left to the caller.
  void unlink(Unidirectional_list_node* node);
  // Called whenever positions may have changed: prepends, inserts and unlinks.
  void forget_looked_up_node() { looked_up_node = nullptr; }

  Unidirectional_list_node* head = nullptr;
  Unidirectional_list_node* tail = nullptr;
  Unidirectional_list_node* curr = nullptr;
  std::size_t element_count = 0;

 private:
  // The node last found by position, and its position; null once the positions may have
  // changed (anything but an append). Only node_at reads it.
  mutable Unidirectional_list_node* looked_up_node = nullptr;
  mutable std::size_t looked_up_index = 0;
};

// A two-way list: remembers the direction of the last move. After a backward move
// (move_to_prev, move_to_tail) find_matching scans backward and write writes last to first.
class Bidirectional_list : public Unidirectional_list {
 public:
  Bidirectional_list() = default;

  void remove(Container_item* element) override;
  // Appends, then sorts the whole list by `ordering`.
  Container_item* add_sorted(Container_item* element, Ordering ordering = ASCENDING) override;
  Container_item* move_to_next() override;
  Container_item* find_matching(const Container_item& item_to_match, bool from_an_end = true) override;
  Container_item* move_to_prev() override;
  Container_item* move_to_head() override;
  Container_item* move_to_tail() override;
  void write(std::ostream& strm) const override;

  // Exchanges the elements of two nodes; the nodes stay in place.
  virtual void swap_elements(Bidirectional_list_node* a, Bidirectional_list_node* b);
  // Stable bubble sort by element compare; swaps elements, so the current node stays
  // where it is and may then hold another element.
  virtual void sort(Ordering ordering = ASCENDING);

  // Rebuilds every prev link from the head and sets the tail.
  void fixup_pointers();
  bool is_moving_forward() const { return moving_forward; }

 protected:
  bool moving_forward = true;
};

// A two-way list of Associations.
class Association_list : public Bidirectional_list {
 public:
  // Walks from the head and returns the first association whose key equals `key` in the
  // program-wide comparison mode; it becomes current and the direction is forward. When
  // none matches, null, with the last element left current.
  virtual Association* find(std::string_view key);
  // The converters' form: first sets the program-wide comparison mode (true: exact,
  // false: ignoring case), which stays so afterwards, then finds as above.
  Association* find(std::string_view key, bool case_sensitive);
};

}  // namespace WREN
