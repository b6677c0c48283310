/*
 * Implements lists that own their elements and keep a current position, and recycles node memory
 * per thread. Methods taking elements wrap them in nodes and mostly rely on the node-level append,
 * prepend and unlink, which keep head, tail, both links and element_count consistent. Removals
 * also reset curr so that it does not point at a freed node. node_at remembers its last result, so
 * a change that shifts indexes must call forget_looked_up_node. The bidirectional list adds a
 * travel direction and sorting; the association list searches by key.
 */
#include "wren/struct/list.h"

#include <new>
#include <string>

#include "platform/os/text_compare.h"

namespace WREN {

namespace {

// The nodes freed on this thread and kept for reuse. AddressSanitizer builds keep none,
// so that every use of a freed node is seen.
class Free_nodes {
 public:
  ~Free_nodes()
  {
    // From here on this thread's node allocation and release bypass free_nodes, whose lifetime is
    // ending.
    closed = true;
    while (first) {
      Link* link = first;
      first = link->next;
      ::operator delete(link);
    }
  }
  // A kept node's memory, or null.
  void* take()
  {
    if (!first) return nullptr;
    Link* link = first;
    first = link->next;
    --kept;
    return link;
  }
  // False when the node's memory is not kept (the limit is reached, or the thread is ending).
  bool keep(void* node)
  {
#if defined(__SANITIZE_ADDRESS__)
    return false;
#else
    // The limit of 65536 nodes bounds the memory a thread holds on to after large lists are
    // emptied.
    if (closed || kept >= most_kept) return false;
    // The link is written into the freed node's own memory, so keeping a node needs no allocation.
    first = new (node) Link{first};
    ++kept;
    return true;
#endif
  }

  // Nodes freed after the thread's kept nodes went (by objects destroyed later) go back to
  // the heap; a flag without a destructor stays readable until the thread is gone.
  static thread_local bool closed;

 private:
  struct Link {
    Link* next;
  };
  static constexpr std::size_t most_kept = std::size_t{1} << 16;
  Link* first = nullptr;
  std::size_t kept = 0;
};

thread_local bool Free_nodes::closed = false;
thread_local Free_nodes free_nodes;

}  // namespace

void* Unidirectional_list_node::operator new(std::size_t size)
{
  // Kept blocks all have this one size, so a derived node of another size goes to the heap. closed
  // is tested before free_nodes is touched, because its destructor may already have run.
  if (size == sizeof(Unidirectional_list_node) && !Free_nodes::closed)
    if (void* kept = free_nodes.take()) return kept;
  return ::operator new(size);
}

void Unidirectional_list_node::operator delete(void* node, std::size_t size)
{
  if (size == sizeof(Unidirectional_list_node) && !Free_nodes::closed && free_nodes.keep(node)) return;
  ::operator delete(node);
}

// ---- Unidirectional_list ----

Unidirectional_list::~Unidirectional_list()
{
  delete_all();
}

uint16_t Unidirectional_list::count() const
{
  return element_count > 0xFFFF ? uint16_t{0xFFFF} : static_cast<uint16_t>(element_count);
}

bool Unidirectional_list::empty() const
{
  return head == nullptr;
}

void Unidirectional_list::append(Unidirectional_list_node* node)
{
  // Appending shifts no existing index, so the remembered lookup stays valid here, unlike in
  // prepend and unlink.
  node->next = nullptr;
  node->prev = tail;
  if (tail)
    tail->next = node;
  else
    head = node;
  tail = node;
  ++element_count;
}

void Unidirectional_list::prepend(Unidirectional_list_node* node)
{
  forget_looked_up_node();
  node->prev = nullptr;
  node->next = head;
  if (head)
    head->prev = node;
  else
    tail = node;
  head = node;
  ++element_count;
}

void Unidirectional_list::unlink(Unidirectional_list_node* node)
{
  // The node is not freed and curr is not moved; the caller must see to both.
  forget_looked_up_node();
  if (node->prev)
    node->prev->next = node->next;
  else
    head = node->next;
  if (node->next)
    node->next->prev = node->prev;
  else
    tail = node->prev;
  node->next = nullptr;
  node->prev = nullptr;
  --element_count;
}

Unidirectional_list_node* Unidirectional_list::find_node_with_element(Container_item* element) const
{
  for (Unidirectional_list_node* n = head; n; n = n->next)
    if (n->elmt_data == element) return n;
  return nullptr;
}

Unidirectional_list_node* Unidirectional_list::node_at(std::size_t index) const
{
  // This also covers the empty list, where element_count - 1 would wrap.
  if (index >= element_count) return nullptr;
  // Walk from whichever of the head, the tail and the last node found is nearest.
  Unidirectional_list_node* n = head;
  std::size_t at = 0;
  std::size_t steps = index;
  if (element_count - 1 - index < steps) {
    n = tail;
    at = element_count - 1;
    steps = at - index;
  }
  // With 100 elements, index 60 and remembered index 58, the head is 60 steps away, the tail 39
  // and the remembered node 2, so the walk starts at 58.
  if (looked_up_node) {
    std::size_t from_last = index > looked_up_index ? index - looked_up_index : looked_up_index - index;
    if (from_last < steps) {
      n = looked_up_node;
      at = looked_up_index;
    }
  }
  for (; n && at < index; ++at) n = n->next;
  for (; n && at > index; --at) n = n->prev;
  // Remembered even for the const get_at, so reading an unchanged list by ascending index takes at
  // most one step per call.
  looked_up_node = n;
  looked_up_index = index;
  return n;
}

Container_item* Unidirectional_list::append(Container_item* element)
{
  if (!element) return nullptr;
  auto* node = new Unidirectional_list_node(element);
  append(node);
  curr = node;
  return element;
}

Container_item* Unidirectional_list::prepend(Container_item* element)
{
  if (!element) return nullptr;
  Unidirectional_list_node* former_first = head;
  prepend(new Unidirectional_list_node(element));
  // The former first element becomes current, not the new one; if the list was empty there is no
  // current element.
  curr = former_first;
  return element;
}

Container_item* Unidirectional_list::insert_before(Container_item* new_element,
                                                   Container_item* before_element)
{
  if (!new_element) return nullptr;
  Unidirectional_list_node* before = find_node_with_element(before_element);
  // An element that is not found sends the new one to the front. That path also changes curr,
  // while an insertion further in leaves it alone.
  if (!before || before == head) return prepend(new_element);
  auto* node = new Unidirectional_list_node(new_element);
  forget_looked_up_node();
  node->prev = before->prev;
  node->next = before;
  before->prev->next = node;
  before->prev = node;
  ++element_count;
  return new_element;
}

static Container_item* release(Unidirectional_list_node* node)
{
  Container_item* element = node->elmt_data;
  // Cleared before the delete so that destroying the node leaves the element alive; the caller now
  // owns it.
  node->elmt_data = nullptr;
  delete node;
  return element;
}

Container_item* Unidirectional_list::pop_at_head()
{
  if (!head) return nullptr;
  Unidirectional_list_node* node = head;
  unlink(node);
  curr = head;
  return release(node);
}

Container_item* Unidirectional_list::pop_first()
{
  return pop_at_head();
}

Container_item* Unidirectional_list::pop_at_tail()
{
  if (!tail) return nullptr;
  Unidirectional_list_node* node = tail;
  unlink(node);
  curr = tail;
  return release(node);
}

void Unidirectional_list::detach(Container_item* element)
{
  Unidirectional_list_node* node = find_node_with_element(element);
  if (!node) return;
  Unidirectional_list_node* following = node->next;
  if (curr == node) curr = following;
  unlink(node);
  release(node);
  // When the last element was current, the position returns to the head: with A, B, C and C
  // current, detaching C makes A current.
  if (!curr) curr = head;
}

void Unidirectional_list::remove(Container_item* element)
{
  if (!element) return;
  detach(element);
  delete element;
}

// Each element is unlinked before it is deleted, so the list is consistent while the element's
// destructor runs.
void Unidirectional_list::delete_all()
{
  while (Container_item* element = pop_at_head()) delete element;
  curr = nullptr;
}

void Unidirectional_list::delete_at(uint16_t index)
{
  Unidirectional_list_node* node = node_at(index);
  if (!node) return;
  // Deleting the first element makes the new head current wherever the position was; the path
  // below keeps a position that stands on another element.
  if (index == 0) {
    unlink(node);
    delete node;
    curr = head;
    return;
  }
  Unidirectional_list_node* following = node->next;
  if (curr == node) curr = following;
  unlink(node);
  delete node;
  if (!curr) curr = head;
}

Container_item* Unidirectional_list::current() const
{
  return curr ? curr->elmt_data : nullptr;
}

Container_item* Unidirectional_list::set_current(Unidirectional_list_node* node)
{
  curr = node;
  return current();
}

Container_item* Unidirectional_list::move_to_next()
{
  // At the end null is returned but the position stays on the last element, so current() still
  // gives it after a full loop.
  if (!curr || !curr->next) return nullptr;
  curr = curr->next;
  return curr->elmt_data;
}

Container_item* Unidirectional_list::move_to_prev()
{
  // Stepping back from the first element clears the position, and the next call starts again at
  // the tail.
  if (!curr) return set_current(tail);
  return set_current(curr->prev);
}

Container_item* Unidirectional_list::move_to_head()
{
  return set_current(head);
}
Container_item* Unidirectional_list::move_to_first()
{
  return move_to_head();
}
Container_item* Unidirectional_list::move_to_tail()
{
  return set_current(tail);
}
Container_item* Unidirectional_list::move_to_last()
{
  return move_to_tail();
}

Container_item* Unidirectional_list::move_to(Container_item* element)
{
  Unidirectional_list_node* found = nullptr;
  // The scan runs on past a match, so an element held twice becomes current at its last place,
  // whereas find_node_with_element stops at the first.
  for (Unidirectional_list_node* n = head; n; n = n->next)
    if (n->elmt_data == element) found = n;
  if (!found) return nullptr;
  return set_current(found);
}

Container_item* Unidirectional_list::move_to_index(uint16_t index)
{
  Unidirectional_list_node* node = node_at(index);
  if (!node) return nullptr;
  return set_current(node);
}

Container_item* Unidirectional_list::get_at(uint16_t index) const
{
  Unidirectional_list_node* node = node_at(index);
  return node ? node->elmt_data : nullptr;
}

Unidirectional_list_node* Unidirectional_list::find_prev_of(Container_item* element) const
{
  Unidirectional_list_node* node = find_node_with_element(element);
  return node ? node->prev : nullptr;
}

Unidirectional_list_node* Unidirectional_list::find_prev_of(Unidirectional_list_node* node) const
{
  return node ? node->prev : tail;
}

Container_item* Unidirectional_list::find_matching(const Container_item& item_to_match, bool from_beginning)
{
  // A search from curr includes the current element and does not move the position, so repeating
  // it finds the same element.
  for (Unidirectional_list_node* n = from_beginning ? head : curr; n; n = n->next)
    if (n->elmt_data->compare(item_to_match) == 0) return n->elmt_data;
  return nullptr;
}

void Unidirectional_list::write(std::ostream& strm) const
{
  for (Unidirectional_list_node* n = head; n; n = n->next) n->elmt_data->write(strm);
}

// ---- Bidirectional_list ----

void Bidirectional_list::remove(Container_item* element)
{
  Unidirectional_list::remove(element);
  fixup_pointers();
}

void Bidirectional_list::fixup_pointers()
{
  // Rebuilds the prev links and tail from the next links, so head and the next chain must already
  // be right.
  forget_looked_up_node();
  Unidirectional_list_node* previous = nullptr;
  for (Unidirectional_list_node* n = head; n; n = n->next) {
    n->prev = previous;
    previous = n;
  }
  tail = previous;
}

Container_item* Bidirectional_list::add_sorted(Container_item* element, Ordering ordering)
{
  if (!element) return nullptr;
  append(element);
  sort(ordering);
  return element;
}

Container_item* Bidirectional_list::move_to_next()
{
  moving_forward = true;
  return Unidirectional_list::move_to_next();
}

Container_item* Bidirectional_list::move_to_head()
{
  moving_forward = true;
  return Unidirectional_list::move_to_head();
}

Container_item* Bidirectional_list::move_to_prev()
{
  moving_forward = false;
  return Unidirectional_list::move_to_prev();
}

Container_item* Bidirectional_list::move_to_tail()
{
  moving_forward = false;
  return Unidirectional_list::move_to_tail();
}

Container_item* Bidirectional_list::find_matching(const Container_item& item_to_match, bool from_an_end)
{
  if (moving_forward) return Unidirectional_list::find_matching(item_to_match, from_an_end);
  // After a backward move the search runs towards the head, and from_an_end then means starting at
  // the tail.
  for (Unidirectional_list_node* n = from_an_end ? tail : curr; n; n = n->prev)
    if (n->elmt_data->compare(item_to_match) == 0) return n->elmt_data;
  return nullptr;
}

void Bidirectional_list::write(std::ostream& strm) const
{
  if (moving_forward) {
    Unidirectional_list::write(strm);
    return;
  }
  for (Unidirectional_list_node* n = tail; n; n = n->prev) n->elmt_data->write(strm);
}

void Bidirectional_list::swap_elements(Bidirectional_list_node* a, Bidirectional_list_node* b)
{
  if (!a || !b) return;
  // The nodes stay in place and exchange elements, so curr keeps its position but may now give
  // another element.
  Container_item* held = a->elmt_data;
  a->elmt_data = b->elmt_data;
  b->elmt_data = held;
}

void Bidirectional_list::sort(Ordering ordering)
{
  // Passes over neighbours repeat until one makes no swap: 3, 1, 2 becomes 1, 2, 3 in the first
  // pass and the second confirms it. Equal elements are not swapped and keep their order.
  bool swapped = true;
  while (swapped) {
    swapped = false;
    for (Unidirectional_list_node* a = head; a && a->next; a = a->next) {
      int order = a->elmt_data->compare(*a->next->elmt_data);
      if ((ordering == ASCENDING && order > 0) || (ordering == DESCENDING && order < 0)) {
        swap_elements(a, a->next);
        swapped = true;
      }
    }
  }
}

// ---- Association_list ----

Association* Association_list::find(std::string_view key)
{
  std::string buffer;
  // The search moves the position: a hit becomes current, and a miss leaves the last element
  // current.
  for (Container_item* element = move_to_head(); element; element = move_to_next()) {
    // The cast is unchecked, so the list must hold Associations alone.
    auto* association = static_cast<Association*>(element);
    buffer.clear();
    if (platform::compare_text(association->get_key(buffer), key) == 0) return association;
  }
  return nullptr;
}

Association* Association_list::find(std::string_view key, bool case_sensitive)
{
  // The chosen mode is program-wide and stays in force after the search, so later comparisons such
  // as Association::compare follow it too.
  if (case_sensitive)
    platform::reset_text_compare_mode();
  else
    platform::set_text_compare_ignore_case();
  return find(key);
}

}  // namespace WREN
