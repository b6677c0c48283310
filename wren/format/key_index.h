#pragma once
// A hash index of keyed items in the order they were added: the sections of a data record
// and the entries of a section are found through it rather than by walking their lists.
//
// It follows the program-wide comparison mode (platform/os/text_compare.h), whichever mode
// is on when an item is added or looked up: keys are hashed with letter case folded, so
// keys equal exactly or ignoring case share a hash, and a look-up gives the first item
// added whose key equals in the current mode.
#include <cstddef>
#include <string_view>
#include <vector>

namespace WREN {

// The hash of a key, the same for keys equal exactly or ignoring ASCII letter case.
std::size_t folded_key_hash(std::string_view key);
// Equal in the program-wide comparison mode.
bool same_key(std::string_view a, std::string_view b);

template <class Item>
class Key_index {
 public:
  // Adds the item after all others; `hash` is folded_key_hash of its key.
  void add(std::size_t hash, Item* item)
  {
    if ((count + 1) * 2 > slots.size()) grow();
    place(hash, item);
  }

  // The first item added whose key, key_of(item), equals `key` in the current mode; null
  // when none does. `hash` is folded_key_hash(key).
  template <class Key_of>
  Item* find(std::string_view key, std::size_t hash, Key_of key_of) const
  {
    if (slots.empty()) return nullptr;
    const std::size_t mask = slots.size() - 1;
    for (std::size_t at = hash & mask; slots[at].item; at = (at + 1) & mask)
      if (slots[at].hash == hash && same_key(key_of(slots[at].item), key)) return slots[at].item;
    return nullptr;
  }

  void clear()
  {
    slots.clear();
    count = 0;
  }
  std::size_t size() const { return count; }

 private:
  // Open addressing with linear probing, at most half full, and no item is ever taken out:
  // items sharing a hash lie along its probe sequence in the order they were added, so the
  // first one met whose key equals is the first added.
  struct Slot {
    std::size_t hash = 0;
    Item* item = nullptr;
  };

  void place(std::size_t hash, Item* item)
  {
    const std::size_t mask = slots.size() - 1;
    std::size_t at = hash & mask;
    while (slots[at].item) at = (at + 1) & mask;
    slots[at] = Slot{hash, item};
    ++count;
  }

  // Doubles the table. The slots move over run by run, each run of filled slots from its
  // start, so items sharing a hash keep their order.
  void grow()
  {
    std::vector<Slot> old(slots.empty() ? 16 : slots.size() * 2);
    old.swap(slots);
    count = 0;
    const std::size_t mask = old.size() - 1;
    std::size_t first_free = 0;
    while (first_free < old.size() && old[first_free].item) ++first_free;
    for (std::size_t i = 0; i < old.size(); ++i) {
      const Slot& slot = old[(first_free + i) & mask];
      if (slot.item) place(slot.hash, slot.item);
    }
  }

  std::vector<Slot> slots;
  std::size_t count = 0;
};

}  // namespace WREN
