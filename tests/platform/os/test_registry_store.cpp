// The registry store: keys found ignoring letter case, parents made with their sub-keys,
// keys with sub-keys kept, other entries left alone, and a damaged store refused with the
// file and line instead of being written over.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/os/registry_store.h"
#include "tests/support/temp_tree.h"

namespace {

using platform::Registry_store;

TEST(RegistryStore, ValuesAreKeptInTheFileAndFoundIgnoringCase)
{
  Temp_tree tree;
  Registry_store store(tree.path("data/agrotope/registry.txt"));
  EXPECT_FALSE(store.has_key(".sim"));
  ASSERT_TRUE(store.set_value("agrotope.Application\\DefaultIcon", "/opt/agdesk")) << store.error();
  ASSERT_TRUE(store.set_value(".sim", "agrotope.Document.sim"));

  Registry_store again(tree.path("data/agrotope/registry.txt"));
  EXPECT_EQ(again.value("AGROTOPE.application\\defaulticon"), "/opt/agdesk");
  EXPECT_EQ(again.value(".SIM"), "agrotope.Document.sim");
  // The parent key exists without a value of its own.
  EXPECT_TRUE(again.has_key("agrotope.Application"));
  EXPECT_EQ(again.value("agrotope.Application"), std::nullopt);
  EXPECT_EQ(again.keys(),
            (std::vector<std::string>{"agrotope.Application", "agrotope.Application\\DefaultIcon", ".sim"}));

  // Setting a key again replaces its value and adds no second line.
  ASSERT_TRUE(again.set_value(".Sim", "other"));
  EXPECT_EQ(store.value(".sim"), "other");
  EXPECT_EQ(store.keys().size(), 3u);
}

TEST(RegistryStore, AKeyWithSubKeysStaysUntilTheyAreGone)
{
  Temp_tree tree;
  Registry_store store(tree.path("registry.txt"));
  ASSERT_TRUE(store.set_value("a\\b", "1"));
  ASSERT_TRUE(store.set_value("ab", "2"));  // not below "a"
  EXPECT_FALSE(store.delete_key("a"));
  EXPECT_NE(store.error().find("sub-keys"), std::string::npos);
  EXPECT_TRUE(store.delete_key("A\\B"));
  EXPECT_TRUE(store.delete_key("a"));
  EXPECT_FALSE(store.delete_key("a"));  // already gone
  EXPECT_EQ(store.keys(), (std::vector<std::string>{"ab"}));
}

TEST(RegistryStore, RefusesWhatItCannotStoreOrRead)
{
  Temp_tree tree;
  Registry_store store(tree.path("registry.txt"));
  for (const char* key : {"", "\\a", "a\\", "a\\\\b", "a\nb", "a\tb"})
    EXPECT_FALSE(store.set_value(key, "x")) << key;
  EXPECT_FALSE(store.set_value("a", "two\nlines"));
  EXPECT_TRUE(store.keys().empty());

  // A damaged store is named with its line and never written over.
  const std::string damaged = "good\tvalue\n\\bad\n";
  tree.write("registry.txt", damaged);
  EXPECT_FALSE(store.set_value("new", "x"));
  EXPECT_NE(store.error().find("registry.txt: line 2"), std::string::npos) << store.error();
  EXPECT_EQ(tree.read("registry.txt"), damaged);

  // A folder in the store's place is refused, not read.
  Registry_store folder(tree.path(""));
  EXPECT_FALSE(folder.set_value("a", "b"));
  EXPECT_FALSE(folder.error().empty());
}

}  // namespace
