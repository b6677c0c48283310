/*
 * Keeps element pointers in a row of slots whose number is fixed at construction. Appending fills
 * the first null slot, and deleting or popping one element moves the later slots down, so that
 * count can stop at the first null. The move functions and current share one cursor, curr_index,
 * which a search that finds nothing leaves where it was.
 */
#include "wren/struct/array.h"

namespace WREN {

Array::Array(uint16_t number_of_slots) : items(number_of_slots, nullptr) {}

uint16_t Array::count() const
{
  uint16_t n = 0;
  while (n < items.size() && items[n]) ++n;
  return n;
}

void Array::remove(Container_item* element) {}

Container_item* Array::append(Container_item* element)
{
  for (Container_item*& slot : items)
    if (!slot) {
      slot = element;
      break;
    }
  return element;
}

void Array::delete_all()
{
  for (Container_item*& slot : items) {
    delete slot;
    slot = nullptr;
  }
}

void Array::shift_down_to(uint16_t index)
{
  if (items.empty()) return;
  // Slots A, B, C shifted to index 0 become B, C, null. The pointer at index is overwritten, not
  // deleted, so callers delete or keep that element first.
  for (std::size_t i = index; i + 1 < items.size(); ++i) items[i] = items[i + 1];
  items.back() = nullptr;
}

void Array::delete_at(uint16_t index)
{
  if (index >= items.size()) return;
  delete items[index];
  items[index] = nullptr;
  shift_down_to(index);
}

Container_item* Array::pop_first()
{
  if (items.empty()) return nullptr;
  Container_item* element = items[0];
  shift_down_to(0);
  return element;
}

Container_item* Array::move_to_first()
{
  for (std::size_t i = 0; i < items.size(); ++i)
    if (items[i]) {
      curr_index = static_cast<uint16_t>(i);
      return items[i];
    }
  return nullptr;
}

Container_item* Array::move_to_next()
{
  // The search starts behind the cursor, so a walk must begin with move_to_first or slot 0 is
  // missed.
  for (std::size_t i = std::size_t{curr_index} + 1; i < items.size(); ++i)
    if (items[i]) {
      curr_index = static_cast<uint16_t>(i);
      return items[i];
    }
  return nullptr;
}

Container_item* Array::move_to(Container_item* element)
{
  if (!element) return nullptr;
  for (std::size_t i = 0; i < items.size(); ++i)
    if (items[i] == element) {
      curr_index = static_cast<uint16_t>(i);
      return element;
    }
  return nullptr;
}

Container_item* Array::current() const
{
  return curr_index < items.size() ? items[curr_index] : nullptr;
}

Container_item* Array::move_to_index(uint16_t index)
{
  if (index >= items.size()) return nullptr;
  // The cursor moves even onto an empty slot, and the result is then null.
  curr_index = index;
  return items[index];
}

Container_item* Array::get_at(uint16_t index) const
{
  return index < items.size() ? items[index] : nullptr;
}

}  // namespace WREN
