#pragma once
// An association list that also answers to aliases of its keys.
#include <string>
#include <string_view>

#include "wren/struct/list.h"

namespace WREN {

// An alias (the key) for the key of an element of an Aliased_association_list.
class Alias : public Item {
 public:
  Alias(std::string_view i_alias, std::string_view i_key) : alias(i_alias), key(i_key) {}
  std::string alias;
  std::string key;
};

class Aliased_association_list : public Association_list {
 public:
  using Association_list::find;
  // The list's own find; when that finds nothing, the alias equal to the key (with the same
  // case rule) and the list's find again with the key it stands for (case-sensitive).
  Association* find(std::string_view key, bool case_sensitive);
  // An alias `alias` for the element keyed `key`.
  void add_alias(std::string_view key, std::string_view alias);

 private:
  Unidirectional_list aliases;
};

}  // namespace WREN
