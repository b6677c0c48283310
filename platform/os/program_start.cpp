#include "platform/os/program_start.h"

#include <malloc.h>

#include "platform/os/durability.h"

namespace platform {

namespace {

constexpr int kept_free_heap = 16 << 20;   // free heap top kept instead of handed back
constexpr int heap_top_reserve = 4 << 20;  // the heap grows by this much more at a time
constexpr int heap_block_limit = 4 << 20;  // larger blocks come straight from the system

}  // namespace

void start_program()
{
  report_file_size_limit_as_error();
  // Settings the C library cannot refuse for these values; a refusal would only keep the
  // defaults, which are slower but correct.
  (void)::mallopt(M_MMAP_THRESHOLD, heap_block_limit);
  (void)::mallopt(M_TRIM_THRESHOLD, kept_free_heap);
  (void)::mallopt(M_TOP_PAD, heap_top_reserve);
}

}  // namespace platform
