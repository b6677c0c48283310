#include "wren/struct/aliased_list.h"

#include "platform/os/text_compare.h"

namespace WREN {

Association* Aliased_association_list::find(std::string_view key, bool case_sensitive)
{
  if (Association* found = Association_list::find(key, case_sensitive)) return found;
  // The list's find has set the comparison mode the caller asked for.
  for (Container_item* item = aliases.move_to_head(); item; item = aliases.move_to_next()) {
    const auto* alias = static_cast<const Alias*>(item);
    if (platform::text_equal(alias->alias, key)) return Association_list::find(alias->key, true);
  }
  return nullptr;
}

void Aliased_association_list::add_alias(std::string_view key, std::string_view alias)
{
  aliases.append(new Alias(alias, key));
}

}  // namespace WREN
