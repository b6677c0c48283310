#pragma once
// A container with a fixed number of element slots, filled from the front.
#include <cstdint>
#include <vector>

#include "wren/struct/container.h"

namespace WREN {

class Array : public Container {
 public:
  // Every slot empty, position 0.
  explicit Array(uint16_t number_of_slots);
  // Elements are deleted explicitly (delete_all, delete_at), not by the destructor.
  ~Array() override = default;

  // Slots before the first empty one.
  uint16_t count() const override;
  // Left to subclasses: the base does nothing.
  void remove(Container_item* element) override;
  // Stores the element in the first empty slot; a full array stores nothing. Returns the
  // element either way.
  Container_item* append(Container_item* element) override;
  void delete_all() override;
  // The first slot's element (not deleted); the following slots move down.
  Container_item* pop_first() override;
  Container_item* move_to_next() override;
  Container_item* move_to_first() override;
  Container_item* move_to(Container_item* element) override;
  // Null when the position is past the last slot.
  Container_item* current() const override;
  Container_item* move_to_index(uint16_t index) override;
  Container_item* get_at(uint16_t index) const override;
  // Deletes the element at index and moves the following slots down.
  void delete_at(uint16_t index) override;
  // Slots index+1.. move down by one; the last slot becomes empty.
  virtual void shift_down_to(uint16_t index);

 protected:
  uint16_t curr_index = 0;
  std::vector<Container_item*> items;
};

}  // namespace WREN
