/*
 * Flushes files and folders to disk and reports each completed flush to an observer, if one is
 * set. Whether a flush waits depends on a process-wide switch and a per-thread count of live
 * Scratch_writes; either one is enough to skip fsync. A failed fsync returns before the report, so
 * the observer hears of no failed flush.
 */
#include "platform/os/durability.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstring>

namespace platform {

namespace detail {
Durability_observer durability_observer = nullptr;
}

namespace {

void* observer_context = nullptr;
bool scratch_outputs = false;
// The Scratch_writes alive on this thread.
thread_local int scratch_scopes = 0;

bool skips_disk()
{
  return scratch_outputs || scratch_scopes > 0;
}

// The name the open file has now, for the observer.
std::string name_of_descriptor(int fd)
{
  const std::string link = "/proc/self/fd/" + std::to_string(fd);
  std::string name(4096, '\0');
  const ssize_t n = ::readlink(link.c_str(), name.data(), name.size());
  // readlink adds no terminating null, so the length it returns cuts the buffer; if it fails, the
  // link path itself serves as the name.
  if (n <= 0) return link;
  name.resize(static_cast<std::size_t>(n));
  return name;
}

}  // namespace

void set_durability_observer(Durability_observer observer, void* context)
{
  detail::durability_observer = observer;
  observer_context = context;
}

void trace_durability(Durability_step step, const std::string& path, const std::string& target, bool waited)
{
  if (detail::durability_observer)
    detail::durability_observer({step, path, target, waited}, observer_context);
}

std::string traced_name(int fd)
{
  return detail::durability_observer ? name_of_descriptor(fd) : std::string();
}

bool scratch_outputs_requested()
{
  const char* value = std::getenv(scratch_outputs_variable);
  return value != nullptr && std::strcmp(value, "1") == 0;
}

void set_scratch_outputs(bool scratch)
{
  scratch_outputs = scratch;
}

Scratch_writes::Scratch_writes()
{
  // A count, not a flag, lets an inner scope end while the outer one still holds: 1, 2, 1, 0.
  ++scratch_scopes;
}

Scratch_writes::~Scratch_writes()
{
  --scratch_scopes;
}

bool flush_file(int fd)
{
  const bool waits = !skips_disk();
  if (waits && ::fsync(fd) != 0) return false;
  if (durability_traced()) trace_durability(Durability_step::flush_file, name_of_descriptor(fd), {}, waits);
  return true;
}

bool cut_file(const std::string& path, long long length, std::string& error)
{
  const int fd = ::open(path.c_str(), O_WRONLY | O_CLOEXEC);
  bool ok = fd >= 0 && ::ftruncate(fd, static_cast<off_t>(length)) == 0 && flush_file(fd);
  // Read before close, which could overwrite errno; a close error counts only when all went well
  // until then.
  if (!ok) error = std::strerror(errno);
  if (fd >= 0 && ::close(fd) != 0 && ok) {
    error = std::strerror(errno);
    ok = false;
  }
  return ok;
}

void report_file_size_limit_as_error()
{
  // An ignored signal stays ignored in programs started later with exec.
  std::signal(SIGXFSZ, SIG_IGN);
}

bool flush_folder(int fd)
{
  const bool waits = !skips_disk();
  if (waits && ::fsync(fd) != 0 && errno != EINVAL) return false;
  if (durability_traced()) trace_durability(Durability_step::flush_folder, name_of_descriptor(fd), {}, waits);
  return true;
}

}  // namespace platform
