// Large arrays are mapped on 2 MB boundaries, zero-filled, and every byte can be written.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>

#include "platform/os/large_memory.h"

namespace {

TEST(LargeMemory, AlignedZeroFilledAndWritableToItsLastByte)
{
  for (const std::size_t bytes : {platform::large_memory_threshold, std::size_t{64000000}}) {
    SCOPED_TRACE(bytes);
    auto* memory = static_cast<unsigned char*>(platform::allocate_large(bytes));
    ASSERT_NE(memory, nullptr);
    EXPECT_EQ(reinterpret_cast<std::uintptr_t>(memory) % (std::uintptr_t{2} << 20), 0u);
    EXPECT_EQ(memory[0], 0);
    EXPECT_EQ(memory[bytes - 1], 0);
    std::memset(memory, 0xab, bytes);
    EXPECT_EQ(memory[bytes - 1], 0xab);
    platform::release_large(memory, bytes);
  }
}

}  // namespace
