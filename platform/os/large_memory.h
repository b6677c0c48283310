#pragma once
// Memory for large arrays, such as grids of millions of cells, mapped where the system allows
// in pages of 2 MB rather than 4 KB: filling 64 MB then takes 32 page faults instead of
// 16,384, which is most of the cost of a fresh grid on a virtual machine.
#include <cstddef>

namespace platform {

// Arrays of at least this many bytes are worth mapping this way.
inline constexpr std::size_t large_memory_threshold = std::size_t{4} << 20;

// Zero-filled memory for `bytes` bytes, aligned to 2 MB; null when it cannot be had.
void* allocate_large(std::size_t bytes) noexcept;
// Gives back what allocate_large(bytes) returned.
void release_large(void* memory, std::size_t bytes) noexcept;

}  // namespace platform
