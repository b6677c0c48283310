#pragma once
// The main of a benchmark program that runs our code beside a comparison (a bare parse, a
// plain write, SQLite, HDF5 or GDAL) in the same run: the benchmarks report as usual, then
// each declared pair prints the ratio of their times per iteration, ours / theirs. Figures
// move with the machine's load; a ratio measured in one run much less.
//
// A program includes this header once and declares its pairs at namespace scope:
//   AGRO_BENCH_RATIO("write, 100 years", "BM_qwd_write/100", "BM_plain_write/100");
// Names are the function name and its arguments, as the benchmark prints them without
// "/real_time", "/iterations:N" and the like; "<name>:<counter>" is a counter of that run, for
// a benchmark that measures both sides itself (in turn, so that the machine's load falls
// alike on both).
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdio>
#include <map>
#include <string>
#include <vector>

#include "platform/os/program_start.h"

namespace bench_ratio {

struct Pair {
  const char* label;
  const char* ours;
  const char* theirs;
};

inline std::vector<Pair>& pairs()
{
  static std::vector<Pair> declared;
  return declared;
}

inline bool declare(const char* label, const char* ours, const char* theirs)
{
  pairs().push_back({label, ours, theirs});
  return true;
}

// Keeps every run's real time per iteration, in seconds, by function name and arguments, and
// its counters beside it ("<key>:<counter>"); with --benchmark_repetitions, the median of the
// repetitions, so that one slow fsync on a shared disk does not decide a ratio.
class Reporter : public benchmark::ConsoleReporter {
 public:
  std::map<std::string, double> seconds;
  std::map<std::string, bool> from_median;

  // Colours only on a terminal, so that a saved table stays plain text.
  Reporter() : ConsoleReporter(isatty(STDOUT_FILENO) ? OO_ColorTabular : OO_Tabular) {}

  void ReportRuns(const std::vector<Run>& runs) override
  {
    ConsoleReporter::ReportRuns(runs);
    for (const Run& run : runs) {
      if (run.error_occurred) continue;
      const bool median = run.run_type == Run::RT_Aggregate && run.aggregate_name == "median";
      if (run.run_type != Run::RT_Iteration && !median) continue;
      std::string key = run.run_name.function_name;
      if (!run.run_name.args.empty()) key += "/" + run.run_name.args;
      if (from_median[key] && !median) continue;
      from_median[key] = median;
      seconds[key] = run.GetAdjustedRealTime() / benchmark::GetTimeUnitMultiplier(run.time_unit);
      for (const auto& [name, counter] : run.counters) seconds[key + ":" + name] = counter.value;
    }
  }
};

}  // namespace bench_ratio

#define AGRO_BENCH_RATIO_JOIN2(a, b) a##b
#define AGRO_BENCH_RATIO_JOIN(a, b) AGRO_BENCH_RATIO_JOIN2(a, b)
#define AGRO_BENCH_RATIO(label, ours, theirs)                                                      \
  [[maybe_unused]] static const bool AGRO_BENCH_RATIO_JOIN(agro_bench_ratio_, __LINE__) =          \
      bench_ratio::declare(label, ours, theirs)

int main(int argc, char** argv)
{
  // Set up as every program of the suite is, so that the figures are the programs' own.
  platform::start_program();
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  bench_ratio::Reporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  std::printf("\nratios of time per iteration, ours / comparison, measured in this run:\n");
  for (const bench_ratio::Pair& pair : bench_ratio::pairs()) {
    const auto ours = reporter.seconds.find(pair.ours);
    const auto theirs = reporter.seconds.find(pair.theirs);
    if (ours == reporter.seconds.end() || theirs == reporter.seconds.end() || theirs->second <= 0) {
      std::printf("  %-52s (not run: %s)\n", pair.label,
                  ours == reporter.seconds.end() ? pair.ours : pair.theirs);
      continue;
    }
    std::printf("  %-52s %8.3g   (%s / %s)\n", pair.label, ours->second / theirs->second, pair.ours,
                pair.theirs);
  }
  benchmark::Shutdown();
  return 0;
}
