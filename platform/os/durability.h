#pragma once
// Making what was written survive a crash: flushing a file or a folder to disk. Every such
// step that the suite takes on the way to replacing a file, and the freeing of old record
// places that must wait for a flush, can be watched by a test, so that the order of the steps
// can be checked; nobody watches by default and the check costs one pointer test.
#include <string>

namespace platform {

// Flushes the open file's data to disk (fsync). False with errno set when it failed.
[[nodiscard]] bool flush_file(int fd);
// Cuts the file that `path` names to its first `length` bytes and flushes it to disk, so that
// a writer that failed can take back what it appended. False, with `error` holding the
// system's reason, when it could not be done.
[[nodiscard]] bool cut_file(const std::string& path, long long length, std::string& error);
// From now on a write past the process's file size limit (ulimit -f) fails with EFBIG, as a
// write to a full disk fails, instead of ending the program with SIGXFSZ: the program can
// then report it and take back what it appended.
void report_file_size_limit_as_error();
// Flushes the entries of an open folder (a rename into it, say) to disk. False with errno
// set when it failed; a file system that cannot flush folders (EINVAL) counts as done.
[[nodiscard]] bool flush_folder(int fd);

// The environment variable through which a caller tells a model program that every file it
// writes is scratch for that run (a watershed run's per-cell model files, which a re-run
// makes anew): "1" says so.
inline constexpr const char* scratch_outputs_variable = "AGRO_SCRATCH_OUTPUTS";
// Whether the environment says this process's outputs are scratch.
[[nodiscard]] bool scratch_outputs_requested();
// From now on flush_file and flush_folder skip the wait for the disk (the observer is still
// told of each step, in the same order): the bytes written stay the same, only a crash of the
// machine may lose them. For a program whose outputs are all scratch; off by default.
void set_scratch_outputs(bool scratch);

// While one lives, flush_file and flush_folder on this thread skip the wait for the disk, as
// set_scratch_outputs(true) makes them for the whole process: for a program that writes
// scratch of its own (a watershed run's per-cell run-on and simulation files) beside files its
// user keeps. The writer that writes only scratch holds one around those writes; scopes nest.
class Scratch_writes {
 public:
  Scratch_writes();
  ~Scratch_writes();
  Scratch_writes(const Scratch_writes&) = delete;
  Scratch_writes& operator=(const Scratch_writes&) = delete;
};

enum class Durability_step {
  flush_file,    // a file's data flushed to disk; `path` is the file
  rename,        // `path` renamed over `target`
  flush_folder,  // `path` is the folder
  free_places,   // old places of rewritten records in file `path` marked free
};

struct Durability_event {
  Durability_step step;
  const std::string& path;
  const std::string& target;  // the rename's destination; empty for the other steps
  // A flush that waited for the disk; false for one skipped as scratch, and for the other
  // steps.
  bool waited = false;
};

using Durability_observer = void (*)(const Durability_event& event, void* context);

// A test's observer, told of every step taken after it (null: nobody watches). Set it while
// no other thread writes files.
void set_durability_observer(Durability_observer observer, void* context);

namespace detail {
extern Durability_observer durability_observer;
}

inline bool durability_traced()
{
  return detail::durability_observer != nullptr;
}

// Tells the observer, if any, of a step.
void trace_durability(Durability_step step, const std::string& path, const std::string& target = {},
                      bool waited = false);
// The name under which the observer is told of steps on the open file `fd` (an unnamed file's
// is the system's "<folder>/#<number> (deleted)"), so that the name it takes later can be told
// as a rename from it; empty when nobody watches.
std::string traced_name(int fd);

}  // namespace platform
