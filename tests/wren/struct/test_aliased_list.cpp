/*
 * Checks that an aliased list finds an element by its own key or by an alias added for that key,
 * with find's second argument choosing exact or case-blind comparison. The comparison mode is
 * program-wide, so the test resets it at the end.
 */
#include "wren/struct/aliased_list.h"

#include <gtest/gtest.h>

#include <string>

#include "platform/os/text_compare.h"

namespace {

class Keyed : public WREN::Association {
 public:
  explicit Keyed(std::string k) : key(std::move(k)) {}
  std::string& get_key(std::string& buffer) const override { return buffer = key; }
  std::string key;
};

TEST(AliasedAssociationList, FindsByKeyOrAlias)
{
  WREN::Aliased_association_list list;
  list.append(new Keyed("TMAX"));
  list.add_alias("TMAX", "maximum");
  // An alias may name a key that no element has; adding it is harmless, and looking it up finds
  // nothing.
  list.add_alias("NOWHERE", "lost");
  EXPECT_NE(list.find("TMAX", true), nullptr);
  EXPECT_EQ(list.find("maximum", true), list.find("TMAX", true));
  EXPECT_EQ(list.find("MAXIMUM", true), nullptr);
  EXPECT_NE(list.find("MAXIMUM", false), nullptr);
  EXPECT_EQ(list.find("lost", true), nullptr);
  platform::reset_text_compare_mode();
}

}  // namespace
