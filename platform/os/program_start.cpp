#include "platform/os/program_start.h"

#include <elf.h>
#include <link.h>
#include <malloc.h>
#include <nss.h>
#include <sys/auxv.h>

#include "platform/os/durability.h"

namespace platform {

namespace {

constexpr int kept_free_heap = 16 << 20;   // free heap top kept instead of handed back
constexpr int heap_top_reserve = 4 << 20;  // the heap grows by this much more at a time
constexpr int heap_block_limit = 4 << 20;  // larger blocks come straight from the system

// This program was linked whole, without the dynamic loader: its program headers name no
// interpreter.
bool linked_statically()
{
  const auto* headers = reinterpret_cast<const ElfW(Phdr)*>(::getauxval(AT_PHDR));
  const unsigned long count = ::getauxval(AT_PHNUM);
  if (!headers) return false;
  for (unsigned long i = 0; i < count; ++i)
    if (headers[i].p_type == PT_INTERP) return false;
  return true;
}

}  // namespace

void start_program()
{
  if (linked_statically()) {
    // Only the system's files: the C library's modules for other sources are built for a
    // program that loads the C library, and crash one that carries it.
    for (const char* database : {"passwd", "group", "initgroups"})
      (void)::__nss_configure_lookup(database, "files");
  }
  report_file_size_limit_as_error();
  // Settings the C library cannot refuse for these values; a refusal would only keep the
  // defaults, which are slower but correct.
  (void)::mallopt(M_MMAP_THRESHOLD, heap_block_limit);
  (void)::mallopt(M_TRIM_THRESHOLD, kept_free_heap);
  (void)::mallopt(M_TOP_PAD, heap_top_reserve);
}

}  // namespace platform
