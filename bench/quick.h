#pragma once
// The quick pass: the test command runs every benchmark program once on a small input
// (scripts/bench_pass.sh sets AGRO_BENCH_QUICK=1 and --benchmark_min_time=0), so that a
// benchmark that no longer runs fails the tests without timing anything. Benchmarks whose
// inputs take long to make or to run give their sizes through these; a timing run, without
// the variable, gets the sizes written beside them.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstdlib>
#include <initializer_list>
#include <string_view>

namespace bench_quick {

// The variable is set to anything but "" or "0".
inline bool on()
{
  const char* value = std::getenv("AGRO_BENCH_QUICK");
  return value && *value && std::string_view(value) != "0";
}

// `timed` for timing, `quick` in the quick pass.
template <class T>
T size(T timed, T quick)
{
  return on() ? quick : timed;
}

// The arguments `timed`, or `quick` alone in the quick pass. A minimum time per run is set
// only for timing: it would override the pass's one iteration.
inline void args(benchmark::internal::Benchmark* benchmark, std::initializer_list<std::int64_t> timed,
                 std::int64_t quick, double min_time_s = 0)
{
  if (on()) {
    benchmark->Arg(quick);
    return;
  }
  for (const std::int64_t arg : timed) benchmark->Arg(arg);
  if (min_time_s > 0) benchmark->MinTime(min_time_s);
}

}  // namespace bench_quick
