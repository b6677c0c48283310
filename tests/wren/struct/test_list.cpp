/*
 * Pins down the linked lists, their position, search, sort and ownership rules, and the fixed-size
 * Array. The elements are Keyed objects: the id tells which element a call returned, the key shows
 * the order through written(), and the counter shows how often elements were deleted. A list has a
 * current position that many calls use or move, so several tests place it just before the call
 * they check. The text comparison mode is program-wide, which is why the fixture resets it before
 * and after a test.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <random>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "platform/os/text_compare.h"
#include "wren/struct/array.h"
#include "wren/struct/list.h"

namespace {

using WREN::Association;
using WREN::Association_list;
using WREN::Bidirectional_list;
using WREN::Container;
using WREN::Container_item;
using WREN::Unidirectional_list;

// A keyed element that counts its deletions, so ownership faults show.
struct Keyed : Association {
  // Without a counter, deletions go unrecorded. A counter that is passed in must outlive the
  // element, since the destructor writes through the pointer.
  Keyed(std::string key, int id, int* deletions = nullptr) : key(std::move(key)), id(id), deletions(deletions)
  {
  }
  ~Keyed() override
  {
    if (deletions) ++*deletions;
  }
  std::string& get_key(std::string& buffer) const override { return buffer = key; }
  void write(std::ostream& strm) const override { strm << key; }
  std::string key;
  int id;
  int* deletions;
};

// Null becomes -1, an id no listed element has, so a missing element can be compared like any
// other result. The cast relies on the lists here holding nothing but Keyed.
int id_of(Container_item* item)
{
  return item ? static_cast<Keyed*>(item)->id : -1;
}

// The text follows the direction of the list's last move, so after a backward move it reads last
// to first.
std::string written(const Unidirectional_list& list)
{
  std::ostringstream out;
  list.write(out);
  return out.str();
}

// Ids count up from 0, so an element's id is its starting position. Appending leaves the last
// element current, and tests that depend on another position move there first.
template <typename List>
void fill(List& list, std::initializer_list<const char*> keys)
{
  int id = 0;
  for (const char* key : keys) list.append(new Keyed(key, id++));
}

class List : public ::testing::Test {
 protected:
  void SetUp() override { platform::reset_text_compare_mode(); }
  void TearDown() override { platform::reset_text_compare_mode(); }
};

TEST_F(List, PositionsCountFromZeroAndFromOne)
{
  Association_list list;
  fill(list, {"a", "b", "c"});
  // get_Nth counts from one but takes 0 as the first element too, so 0 and 1 give the same result;
  // get_at counts from zero.
  EXPECT_EQ(id_of(list.get_Nth(0)), 0);
  EXPECT_EQ(id_of(list.get_Nth(1)), 0);
  EXPECT_EQ(id_of(list.get_Nth(3)), 2);
  EXPECT_EQ(list.get_Nth(4), nullptr);
  EXPECT_EQ(id_of(list.get_at(2)), 2);
  EXPECT_EQ(list.get_at(3), nullptr);

  list.move_to_index(1);
  EXPECT_EQ(list.move_to_index(7), nullptr);
  EXPECT_EQ(id_of(list.current()), 1) << "an index beyond the end does not move";
  EXPECT_EQ(id_of(list.move_to_Nth(0)), 0);
}

// Finding by position starts from the position last found: every change of the list in
// between (at either end, in the middle, by element or by position) must leave it right.
TEST_F(List, PositionsStayRightThroughEveryChange)
{
  // A fixed seed makes the sequence repeatable, so a failure at a given step can be run again.
  std::mt19937 generator(3);
  Bidirectional_list list;
  // The ids in the order the list should have; each change below is made to both.
  std::vector<int> model;
  int next_id = 0;
  // The argument must not be zero, because of the remainder; the callers check for an empty model
  // or pass a size plus one.
  auto pick = [&](std::size_t n) { return static_cast<uint16_t>(generator() % n); };
  for (int step = 0; step < 4000; ++step) {
    // Of nine outcomes, four add an element, three take one away and two leave the list alone, so
    // it tends to grow and the later steps work on longer lists.
    switch (generator() % 9) {
      case 0:
      case 1:
        list.append(new Keyed("k", next_id));
        // The id is advanced here, once, after the new element was built with it.
        model.push_back(next_id++);
        break;
      case 2:
        list.prepend(new Keyed("k", next_id));
        model.insert(model.begin(), next_id++);
        break;
      case 3:
        if (!model.empty()) {
          uint16_t at = pick(model.size());
          // Looking up the element by position first leaves the remembered position exactly where
          // the insertion happens, which is the case most likely to upset it.
          list.insert_before(new Keyed("k", next_id), list.get_at(at));
          model.insert(model.begin() + at, next_id++);
        }
        break;
      case 4:
        if (!model.empty()) {
          uint16_t at = pick(model.size());
          list.delete_at(at);
          model.erase(model.begin() + at);
        }
        break;
      case 5:
        if (!model.empty()) {
          uint16_t at = pick(model.size());
          list.remove(list.get_at(at));
          model.erase(model.begin() + at);
        }
        break;
      case 6:
        if (!model.empty()) {
          bool head = generator() % 2;
          // A pop hands the element over, so it has to be deleted here.
          delete (head ? list.pop_at_head() : list.pop_at_tail());
          model.erase(head ? model.begin() : model.end() - 1);
        }
        break;
      default:
        break;
    }
    // A few look-ups at rising, falling and scattered positions after each change.
    for (int look = 0; look < 3 && !model.empty(); ++look) {
      // The pick may equal the size, one past the end, where both look-ups must give null. Adding
      // 1 for get_Nth names the same element and avoids its special case of 0.
      uint16_t at = pick(model.size() + 1);
      ASSERT_EQ(id_of(list.get_at(at)), at < model.size() ? model[at] : -1) << "step " << step;
      ASSERT_EQ(id_of(list.get_Nth(static_cast<uint16_t>(at + 1))), at < model.size() ? model[at] : -1);
    }
  }
}

// Freed nodes are kept for reuse by the thread that freed them: lists made on one thread
// and freed on another, and threads that end with nodes kept, still delete every element
// once.
TEST_F(List, NodesMadeAndFreedOnAnyThreadDeleteTheirElementsOnce)
{
  int deletions = 0;
  auto made = std::make_unique<Unidirectional_list>();
  std::thread maker([&] {
    for (int i = 0; i < 1000; ++i) made->append(new Keyed("k", i, &deletions));
  });
  // The counter is a plain int, so the maker must have ended before this thread deletes the
  // elements and counts.
  maker.join();
  made.reset();
  EXPECT_EQ(deletions, 1000) << "freed on another thread than made";

  std::atomic<int> in_threads{0};
  std::vector<std::thread> threads;
  for (int t = 0; t < 4; ++t)
    threads.emplace_back([&] {
      // Each thread counts in its own variable, declared outside the round so that it outlives the
      // list, and adds it to the shared atomic once at the end.
      int local = 0;
      for (int round = 0; round < 3; ++round) {
        Bidirectional_list list;
        for (int i = 0; i < 100000; ++i) list.append(new Keyed("k", i, &local));
        // Half of the elements are deleted by hand and the other half by the list's destructor at
        // the end of the round, which makes 100000 per round.
        for (int i = 0; i < 50000; ++i) delete list.pop_at_head();
      }
      in_threads += local;
    });
  for (std::thread& thread : threads) thread.join();
  EXPECT_EQ(in_threads, 4 * 3 * 100000) << "more nodes than are kept, and threads ending with nodes kept";
}

TEST_F(List, AppendAndPrependSetTheCurrentElement)
{
  Unidirectional_list list;
  // Appending null adds no node, so a list has no empty places to skip.
  EXPECT_EQ(list.append(static_cast<Container_item*>(nullptr)), nullptr);
  EXPECT_TRUE(list.empty());

  list.prepend(new Keyed("x", 10));
  EXPECT_EQ(list.current(), nullptr) << "prepending to an empty list leaves no current element";
  list.prepend(new Keyed("y", 11));
  EXPECT_EQ(id_of(list.current()), 10) << "the former first element becomes current";
  list.append(new Keyed("z", 12));
  EXPECT_EQ(id_of(list.current()), 12);
  EXPECT_EQ(written(list), "yxz");
}

TEST_F(List, MovingPastEitherEnd)
{
  for (bool two_way : {false, true}) {
    Bidirectional_list two;
    Unidirectional_list one;
    // Binds to one of the two lists without copying, so the same checks run through the base type
    // on both kinds.
    Unidirectional_list& list = two_way ? two : one;
    fill(list, {"a", "b", "c"});
    EXPECT_EQ(list.move_to_next(), nullptr);
    EXPECT_EQ(id_of(list.current()), 2) << "the last element stays current";
    list.move_to_head();
    EXPECT_EQ(list.move_to_prev(), nullptr);
    EXPECT_EQ(list.current(), nullptr) << "before the first element there is no position";
    EXPECT_EQ(id_of(list.move_to_prev()), 2) << "from no position, back to the last";
    EXPECT_EQ(id_of(list.move_to_prev()), 1);
  }
}

TEST_F(List, InsertDetachAndDeleteMoveThePositionAsDocumented)
{
  Unidirectional_list list;
  fill(list, {"a", "b", "c"});
  // Lives on the stack, so it must not be put into the list, which deletes what it holds. It
  // serves only as a position the list does not know.
  Keyed outsider("q", 99);
  list.move_to_index(1);
  list.insert_before(new Keyed("n", 5), list.get_at(2));
  EXPECT_EQ(written(list), "abnc");
  EXPECT_EQ(id_of(list.current()), 1) << "insert_before does not move the position";
  list.insert_before(new Keyed("f", 6), &outsider);
  EXPECT_EQ(written(list), "fabnc") << "an element not in the list puts the new one first";

  // Detaching the current element moves to the following one, or to the first.
  list.move_to_index(3);  // n
  Container_item* n = list.current();
  // detach gives the element back without deleting it. The order was f, a, b, n, c, so the
  // position goes on to c.
  list.detach(n);
  delete n;
  EXPECT_EQ(id_of(list.current()), 2);
  Container_item* c = list.move_to_tail();
  // Nothing follows the tail, so the position goes to the first element, f with id 6.
  list.detach(c);
  delete c;
  EXPECT_EQ(id_of(list.current()), 6);
  EXPECT_EQ(written(list), "fab");

  list.move_to_index(2);
  // From f, a, b with b current, deleting f makes a current although b is still in the list. The
  // next deletion, from a, b, leaves b because it is then the first.
  list.delete_at(0);
  EXPECT_EQ(id_of(list.current()), 0) << "delete_at(0) makes the new first node current";
  list.move_to_index(1);
  list.delete_at(0);
  EXPECT_EQ(id_of(list.current()), 1);
  // A position beyond the end deletes nothing.
  list.delete_Nth(5);
  EXPECT_EQ(list.count(), 1);
}

TEST_F(List, PopsHandElementsOverAndDeletionsDeleteThem)
{
  // Declared outside the block so that it can be read after the list is gone.
  int deletions = 0;
  {
    Association_list list;
    for (int i = 0; i < 4; ++i) list.append(new Keyed("k", i, &deletions));
    Container_item* first = list.pop_first();
    EXPECT_EQ(id_of(list.current()), 1);
    Container_item* last = list.pop_at_tail();
    EXPECT_EQ(id_of(list.current()), 2) << "the node before the popped tail becomes current";
    EXPECT_EQ(deletions, 0);
    delete first;
    delete last;
    auto* stranger = new Keyed("s", 7, &deletions);
    // The third deletion: two popped elements were deleted by hand, and this one was not in the
    // list at all.
    list.remove(stranger);
    EXPECT_EQ(deletions, 3) << "remove deletes an element even when no node held it";
    list.remove(list.get_at(0));
    EXPECT_EQ(deletions, 4);
    EXPECT_EQ(list.count(), 1);
  }
  EXPECT_EQ(deletions, 5) << "the list deletes what it still owns";
}

TEST_F(List, MoveToPicksTheLastNodeHoldingTheElement)
{
  Unidirectional_list list;
  auto* shared = new Keyed("s", 1);
  list.append(shared);
  list.append(new Keyed("t", 2));
  list.append(shared);
  list.move_to_head();
  EXPECT_EQ(list.move_to(shared), shared);
  // The element is the same in the first and last node, so only comparing nodes shows which one
  // was chosen.
  EXPECT_EQ(list.get_current_node(), list.get_tail());
  list.pop_at_tail();  // hand the second reference back so the element is deleted once
}

TEST_F(List, FindMatchingLooksFromAnEndOrFromTheCurrentNode)
{
  Bidirectional_list list;
  fill(list, {"a", "b", "a", "c"});
  Keyed probe("a", -1);
  // Moving to the head also sets the direction to forward, so the scan with true starts at the
  // first element. With false it starts from the current node, here finding the second "a" from
  // index 1.
  list.move_to_head();
  EXPECT_EQ(id_of(list.find_matching(probe, true)), 0);
  list.move_to_index(1);
  EXPECT_EQ(id_of(list.find_matching(probe, false)), 2);
  EXPECT_EQ(id_of(list.current()), 1) << "find_matching does not move";
  list.move_to_tail();
  EXPECT_EQ(id_of(list.find_matching(probe, true)), 2) << "after a backward move the scan runs backward";
  EXPECT_EQ(written(list), "caba") << "and write runs last to first";
}

TEST_F(List, FindUsesTheProgramWideComparisonMode)
{
  Association_list list;
  fill(list, {"crop", "soil", "crop"});
  EXPECT_EQ(list.find("Crop"), nullptr);
  EXPECT_EQ(id_of(list.current()), 2) << "no match leaves the last element current";
  platform::set_text_compare_ignore_case();
  EXPECT_EQ(id_of(list.find("Crop")), 0) << "the one nearer the head";
  EXPECT_EQ(id_of(list.current()), 0);
  EXPECT_TRUE(list.is_moving_forward());

  EXPECT_EQ(list.find("CROP", true), nullptr) << "the converters' form switches back to exact";
  EXPECT_FALSE(platform::text_compare_ignores_case());
}

TEST_F(List, SortIsStableSwapsElementsAndKeepsTheCurrentNode)
{
  Association_list list;
  fill(list, {"b", "a", "b", "A", "_"});
  list.move_to_index(1);
  Container_item* held_before = list.current();
  // The sort moves elements between nodes. The current node, second in the list, held "a" and now
  // holds "_".
  list.sort(Container::ASCENDING);
  std::vector<int> ids;
  for (uint16_t i = 0; i < list.count(); ++i) ids.push_back(id_of(list.get_at(i)));
  EXPECT_EQ(ids, (std::vector<int>{3, 4, 1, 0, 2})) << "exact bytes: A < _ < a < b, equal keys keep order";
  EXPECT_NE(list.current(), held_before) << "the node stays, its element changed";

  platform::set_text_compare_ignore_case();
  // "_" is 95, between Z at 90 and a at 97, so it sorts after the letters only if case is ignored
  // by comparing capitals. Equal keys keep their order even when descending: b 0 before b 2, and A
  // before a.
  list.sort(Container::DESCENDING);
  ids.clear();
  for (uint16_t i = 0; i < list.count(); ++i) ids.push_back(id_of(list.get_at(i)));
  EXPECT_EQ(ids, (std::vector<int>{4, 0, 2, 3, 1})) << "ignoring case, _ sorts after the letters";

  // The list was in descending order, yet the result is ascending throughout: adding sorts the
  // whole list and does not merely look for a place for the new element.
  list.add_sorted(new Keyed("m", 9), Container::ASCENDING);
  EXPECT_EQ(written(list), "Aabbm_");
  EXPECT_EQ(id_of(list.get_at(4)), 9);

  Association_list empty;
  empty.sort();
  EXPECT_TRUE(empty.empty());
}

TEST_F(List, TransferKeepsOrderAndEmptiesTheSource)
{
  Association_list from;
  Association_list to;
  fill(to, {"x"});
  // An empty source changes nothing in the target.
  to.transfer_all_from(from);
  EXPECT_EQ(to.count(), 1);
  fill(from, {"a", "b"});
  to.transfer_all_from(from);
  EXPECT_EQ(written(to), "xab");
  EXPECT_TRUE(from.empty());
}

TEST_F(List, FixedArrayFillsFromTheFrontAndShiftsDown)
{
  WREN::Array slots(2);
  Keyed a("a", 0), b("b", 1), c("c", 2);
  slots.append(&a);
  slots.append(&b);
  // The return value does not tell whether the element was stored: a full array returns it all the
  // same, and only the count shows the refusal.
  EXPECT_EQ(slots.append(&c), &c);
  EXPECT_EQ(slots.count(), 2) << "a full array stores nothing";
  EXPECT_EQ(slots.move_to(&b), &b);
  // Taking the first element moves the rest down, so b is found at place 0 and place 1 is empty.
  EXPECT_EQ(slots.pop_first(), &a);
  EXPECT_EQ(slots.get_at(0), &b);
  EXPECT_EQ(slots.get_at(1), nullptr);
  EXPECT_EQ(slots.count(), 1);
  // The elements are on the stack and, declared after slots, are destroyed before it. Emptying the
  // array leaves it no pointer to them.
  slots.pop_first();
}

}  // namespace
