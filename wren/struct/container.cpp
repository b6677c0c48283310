/*
 * Provides the default behaviour shared by elements and containers. The 1-based calls and
 * transfer_all_from rest on the container's pure virtual operations, so a concrete container
 * inherits them. Association takes both its comparison and its label from get_key.
 */
#include "wren/struct/container.h"

#include <cstring>

#include "platform/os/text_compare.h"

namespace WREN {

int Container_item::compare(const Container_item& other) const
{
  return 0;
}
std::string& Container_item::label(std::string& buffer) const
{
  return buffer;
}
void Container_item::write(std::ostream& strm) const {}
void Container_item::setup_structure(Data_record& record) {}

int Association::compare(const Container_item& other) const
{
  std::string mine;
  std::string theirs;
  get_key(mine);
  // A failed cast leaves theirs empty, so an element of another kind compares as one with no key
  // text.
  if (const auto* other_association = dynamic_cast<const Association*>(&other))
    other_association->get_key(theirs);
  return platform::compare_text(mine, theirs);
}

std::string& Association::label(std::string& buffer) const
{
  return get_key(buffer);
}

std::string Association::key_text() const
{
  std::string key;
  get_key(key);
  return key;
}

Container_item* Container::add_sorted(Container_item* element, Ordering ordering)
{
  return append(element);
}

// Each element is unlinked from other before it is appended here, so two containers do not hold it
// at once.
void Container::transfer_all_from(Container& other)
{
  while (other.move_to_first()) append(other.pop_first());
}

static uint16_t zero_based(uint16_t n)
{
  // Treating 0 apart avoids a wrap to 65535: 0 and 1 give 0, 5 gives 4.
  return n == 0 ? 0 : static_cast<uint16_t>(n - 1);
}

Container_item* Container::move_to_Nth(uint16_t n)
{
  return move_to_index(zero_based(n));
}
Container_item* Container::get_Nth(uint16_t n) const
{
  return get_at(zero_based(n));
}
void Container::delete_Nth(uint16_t n)
{
  delete_at(zero_based(n));
}

template <typename T>
static int three_way(const T& a, const T& b)
{
  // Uses < rather than a subtraction, which could overflow for distant integers; a float NaN
  // yields 0.
  return a < b ? -1 : (b < a ? 1 : 0);
}

int compare_string(const char* a, const char* b)
{
  return std::strcmp(a, b);
}
int compare_char(const char* a, const char* b)
{
  return three_way(*a, *b);
}
int compare_int(const int* a, const int* b)
{
  return three_way(*a, *b);
}
int compare_long(const int32_t* a, const int32_t* b)
{
  return three_way(*a, *b);
}
int compare_float(const float* a, const float* b)
{
  return three_way(*a, *b);
}

}  // namespace WREN
