/*
 * Pins down how the float and byte arrays grow, shrink, copy and calculate. Tests write through
 * set, append or the arithmetic calls, then read back the count and the values. The count covers
 * the places in use and may be smaller than the storage. Reading outside the used range gives a
 * default, zero for floats and the constructor's byte for bytes, and indexes above 65535 are
 * refused.
 */
#include <gtest/gtest.h>

#include <cfloat>

#include "wren/struct/dynamic_array.h"

namespace {

using WREN::Dynamic_float_array;
using WREN::Dynamic_uint8_array;

TEST(DynamicFloatArray, GrowsWhenWrittenBeyondItsEnd)
{
  Dynamic_float_array a;
  EXPECT_EQ(a.get_count(), 0u);
  a.set(25, 1.5f);
  EXPECT_EQ(a.get_count(), 26u);
  EXPECT_EQ(a.get_current_size(), 36u) << "26 values plus the overage of 10";
  EXPECT_FLOAT_EQ(a.get_no_resize(0), 0.0f);
  EXPECT_FLOAT_EQ(a.get_no_resize(25), 1.5f);
  EXPECT_FLOAT_EQ(a.get_no_resize(30), 0.0f) << "storage exists there, but it is not in use";

  Dynamic_float_array b;
  EXPECT_FLOAT_EQ(b.get_allow_resize(5), 0.0f);
  EXPECT_EQ(b.get_max_index(), 5);
  EXPECT_EQ(b.get_count(), 0u) << "still empty until a value is set";
}

TEST(DynamicFloatArray, IndexesBeyondSixteenBitsAreRefusedNotWrapped)
{
  Dynamic_float_array a(0, 10);
  // Index 65530 needs 65531 places, and with 10 of overage that makes 65541. Held in 16 bits this
  // would wrap to 5, far too little storage for the write.
  a.set(65530, 2.0f);
  EXPECT_EQ(a.get_count(), 65531u);
  EXPECT_GE(a.get_current_size(), 65531u) << "storage for the index plus overage, no wrap at 65536";
  EXPECT_FLOAT_EQ(a.get_no_resize(65530), 2.0f);
  a.set(65535, 3.0f);
  EXPECT_FLOAT_EQ(a.get_no_resize(65535), 3.0f);

  // 65535 was the last index accepted. Cut to 16 bits, 65536 would become 0 and 100000 would
  // become 34464, overwriting values in use; the count must stay at 65536 instead.
  a.set(65536, 4.0f);
  a.set(100000, 4.0f);
  EXPECT_EQ(a.get_count(), 65536u);
  EXPECT_FLOAT_EQ(a.get_allow_resize(70000), 0.0f);
  EXPECT_EQ(a.get_count(), 65536u);
}

TEST(DynamicFloatArray, ArithmeticAndEmptyExtremes)
{
  Dynamic_float_array empty;
  EXPECT_FLOAT_EQ(empty.min(), FLT_MAX);
  // FLT_MIN is the smallest positive normal float, not a large negative one. The next array holds
  // only negatives and must still give -1 as its maximum, so this value may stand only for the
  // empty case.
  EXPECT_FLOAT_EQ(empty.max(), FLT_MIN);
  EXPECT_FLOAT_EQ(empty.sum(), 0.0f);

  const float values[] = {-3.0f, -1.0f};
  Dynamic_float_array a(2, values);
  EXPECT_FLOAT_EQ(a.max(), -1.0f);
  EXPECT_FLOAT_EQ(a.min(), -3.0f);
  EXPECT_FLOAT_EQ(a.sum(), -4.0f);
  EXPECT_FLOAT_EQ(a.max(0), -3.0f);

  // Dividing by zero puts 10000000 in the used places whatever the sign was: both -3 and -1 become
  // positive.
  a.divide_by(0.0f);
  EXPECT_FLOAT_EQ(a.get_no_resize(0), 10000000.0f);
  EXPECT_FLOAT_EQ(a.get_no_resize(1), 10000000.0f);
  EXPECT_EQ(a.get_count(), 2u);

  const float five[] = {1, 2, 3, 4, 5};
  Dynamic_float_array source(5, five);
  Dynamic_float_array target;
  // The empty target grows to the source's five places, and these start from zero, so the sum is
  // 15.
  target.increment_by(source);
  EXPECT_EQ(target.get_count(), 5u);
  EXPECT_FLOAT_EQ(target.sum(), 15.0f);
  // Place 2 goes from 3 to 2 and is then doubled to 4.
  target.decrement_by(2, 1.0f);
  target.multiply_by(2.0f);
  EXPECT_FLOAT_EQ(target.get_no_resize(2), 4.0f);

  const float dirty[] = {0.29999f, -0.29999f, 12.3456f};
  Dynamic_float_array c(3, dirty);
  // 0.29999 goes up to 0.3, but 12.3456 goes down to 12.34 and not to 12.35, so neither plain
  // truncation nor plain rounding would pass.
  c.clean_to(0.01);
  EXPECT_FLOAT_EQ(c.get_no_resize(0), 0.3f);
  EXPECT_FLOAT_EQ(c.get_no_resize(1), -0.3f);
  EXPECT_FLOAT_EQ(c.get_no_resize(2), 12.34f);
}

TEST(DynamicFloatArray, RemoveShortensAndAppendFillsTheGap)
{
  Dynamic_float_array a;
  a.append(7.0f);
  a.remove(0);
  EXPECT_TRUE(a.is_empty());
  // After the only value was removed, append must reuse place 0 and not continue at place 1.
  a.append(8.0f);
  EXPECT_EQ(a.get_count(), 1u);
  EXPECT_FLOAT_EQ(a.get_no_resize(0), 8.0f);

  const float three[] = {1, 2, 3};
  Dynamic_float_array b(3, three);
  b.remove(0);
  EXPECT_EQ(b.get_count(), 2u);
  EXPECT_FLOAT_EQ(b.get_no_resize(0), 2.0f);
  b.remove(40);
  EXPECT_EQ(b.get_count(), 1u) << "an index beyond the end drops the last value";
  EXPECT_FLOAT_EQ(b.get_allow_resize(1), 0.0f) << "a removed value does not come back";
}

TEST(DynamicFloatArray, CopyFromAnotherArray)
{
  const float three[] = {1, 2, 3};
  Dynamic_float_array from(3, three);
  Dynamic_float_array to;
  to.set(from);
  EXPECT_EQ(to.get_count(), 3u);
  EXPECT_FLOAT_EQ(to.get_no_resize(2), 3.0f);
  Dynamic_float_array wider;
  // The second argument asks for more places than the source has: three are copied and the last
  // two read as zero.
  wider.set(from, 5);
  EXPECT_EQ(wider.get_count(), 5u);
  EXPECT_FLOAT_EQ(wider.get_no_resize(4), 0.0f);
}

TEST(DynamicUint8Array, ReadsTheDefaultByteOutsideTheUsedRange)
{
  Dynamic_uint8_array a(7);
  EXPECT_EQ(a.get_no_resize(3), 7);
  a.set(4, 1);
  EXPECT_EQ(a.get_count(), 5u);
  EXPECT_EQ(a.get_no_resize(2), 7) << "new places hold the default byte";
  EXPECT_EQ(a.get_no_resize(9), 7);
  // The byte array has the same upper bound on indexes: the write is dropped and the count stays
  // 5.
  a.set(70000, 1);
  EXPECT_EQ(a.get_count(), 5u);

  Dynamic_uint8_array copy;
  copy.set(a);
  EXPECT_EQ(copy.get_count(), 5u);
  EXPECT_EQ(copy.get_no_resize(4), 1);
}

}  // namespace
