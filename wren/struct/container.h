#pragma once
// Elements and the abstract container of the general library.
//
// Every element of every list is a Container_item; elements with a text key are
// Associations. Keys compare through the program-wide comparison mode
// (platform/os/text_compare.h): exact at start, ignoring letter case once the phrase table
// is loaded or a file name's extension is tested.
#include <cstdint>
#include <ostream>
#include <string>

namespace WREN {

class Data_record;

class Container_item {
 public:
  virtual ~Container_item() = default;
  // Negative, 0 or positive; the base treats every element as equal.
  virtual int compare(const Container_item& other) const;
  // A one-line text for the element; the base leaves the buffer unchanged.
  virtual std::string& label(std::string& buffer) const;
  // The element's text form; the base writes nothing.
  virtual void write(std::ostream& strm) const;
  // Binds the element's fields into the record's current section; the base binds nothing.
  virtual void setup_structure(Data_record& record);
};

// The converters call the element type by its short name.
using Item = Container_item;

// An element with a text key.
class Association : public Container_item {
 public:
  // Compares the two keys (the other element must be an Association too) in the
  // program-wide comparison mode.
  int compare(const Container_item& other) const override;
  // The key.
  std::string& label(std::string& buffer) const override;
  virtual std::string& get_key(std::string& buffer) const = 0;
  // Convenience form of get_key.
  std::string key_text() const;
};

// A container of owned elements with a current position.
//
// Positions: get_at, move_to_index and delete_at count from 0; get_Nth, move_to_Nth and
// delete_Nth count from 1 and take 0 as 1. Deleting operations delete the element;
// pop_first and transfer_all_from hand elements over without deleting them.
class Container {
 public:
  enum Ordering { ASCENDING = 0, DESCENDING = 1 };

  virtual ~Container() = default;
  // Number of elements; a container of more than 65535 elements reports 65535.
  virtual uint16_t count() const = 0;
  // Detaches the element when held and deletes it (see the list's own notes).
  virtual void remove(Container_item* element) = 0;
  // Adds the element at the end and makes it current; null adds nothing and returns null.
  virtual Container_item* append(Container_item* element) = 0;
  // In a plain container the same as append.
  virtual Container_item* add_sorted(Container_item* element, Ordering ordering = ASCENDING);
  // Moves every element of `other` to the end of this one, in order; `other` ends empty.
  virtual void transfer_all_from(Container& other);
  // Deletes every element.
  virtual void delete_all() = 0;
  // Unlinks and returns the first element (not deleted); null when empty.
  virtual Container_item* pop_first() = 0;
  virtual Container_item* move_to_next() = 0;
  virtual Container_item* move_to_first() = 0;
  // Makes the position holding the element current; null and no move when not held.
  virtual Container_item* move_to(Container_item* element) = 0;
  virtual Container_item* current() const = 0;
  // Element `index` becomes current; beyond the end null and no move.
  virtual Container_item* move_to_index(uint16_t index) = 0;
  // Element `index` or null; the position does not move.
  virtual Container_item* get_at(uint16_t index) const = 0;
  // Deletes element `index`; nothing beyond the end.
  virtual void delete_at(uint16_t index) = 0;
  // 1-based forms of move_to_index, get_at and delete_at; N = 0 is taken as 1.
  virtual Container_item* move_to_Nth(uint16_t n);
  virtual Container_item* get_Nth(uint16_t n) const;
  virtual void delete_Nth(uint16_t n);
};

// Free comparisons of two values given by address: negative, 0 or positive for texts,
// -1, 0 or 1 for the others (first smaller, equal, greater).
int compare_string(const char* a, const char* b);
int compare_char(const char* a, const char* b);
int compare_int(const int* a, const int* b);
int compare_long(const int32_t* a, const int32_t* b);
int compare_float(const float* a, const float* b);

}  // namespace WREN
