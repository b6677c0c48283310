#include "platform/os/large_memory.h"

#include <sys/mman.h>

#include <cstdint>

namespace platform {

namespace {

constexpr std::size_t huge_page = std::size_t{2} << 20;

std::size_t whole_pages(std::size_t bytes)
{
  return (bytes + huge_page - 1) / huge_page * huge_page;
}

}  // namespace

void* allocate_large(std::size_t bytes) noexcept
{
  const std::size_t length = whole_pages(bytes);
  if (length < bytes) return nullptr;
  // One page more than needed, so that a 2 MB boundary lies inside; the ends are unmapped.
  void* mapped =
      ::mmap(nullptr, length + huge_page, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
  if (mapped == MAP_FAILED) return nullptr;
  const auto start = reinterpret_cast<std::uintptr_t>(mapped);
  const std::uintptr_t aligned = (start + huge_page - 1) / huge_page * huge_page;
  if (aligned > start) ::munmap(mapped, aligned - start);
  if (const std::size_t tail = start + huge_page - aligned; tail > 0)
    ::munmap(reinterpret_cast<void*>(aligned + length), tail);
  // Only advice: without it the memory is used in small pages.
  ::madvise(reinterpret_cast<void*>(aligned), length, MADV_HUGEPAGE);
  return reinterpret_cast<void*>(aligned);
}

void release_large(void* memory, std::size_t bytes) noexcept
{
  if (memory) ::munmap(memory, whole_pages(bytes));
}

}  // namespace platform
