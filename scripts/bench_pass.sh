#!/usr/bin/env bash
# Runs every benchmark program of a build once on a small input, so that the test command
# catches a benchmark that no longer runs; nothing is timed. AGRO_BENCH_QUICK=1 gives the
# benchmarks small inputs (bench/quick.h) and --benchmark_min_time=0 one iteration each.
# The pass fails when a program ends with a failure status, when a benchmark reports an
# error (Google Benchmark still ends with status 0 then, so the JSON it writes is read) or
# when a program runs no benchmark at all. Window benchmarks need a display: the test
# command runs this under xvfb-run. One line per program with its time, then the total.
#
# Usage: bash scripts/bench_pass.sh [build folder, default "build"]
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build}
out=$(mktemp -d)
trap 'rm -rf "$out"' EXIT
shopt -s nullglob
programs=()
for program in "$build"/bench/bench_*; do
  [[ -f $program && -x $program ]] && programs+=("$program")
done
if ((${#programs[@]} == 0)); then
  echo "bench_pass: no benchmark programs in $build/bench" >&2
  exit 1
fi

now_ms() { echo $(($(date +%s%N) / 1000000)); }
failed=0
pass_start=$(now_ms)
for program in "${programs[@]}"; do
  name=$(basename "$program")
  json="$out/$name.json"
  log="$out/$name.log"
  start=$(now_ms)
  status=0
  AGRO_BENCH_QUICK=1 "$program" --benchmark_min_time=0 --benchmark_out="$json" \
    --benchmark_out_format=json >"$log" 2>&1 || status=$?
  took=$(($(now_ms) - start))
  problem=""
  if ((status != 0)); then
    problem="exit status $status"
  elif [[ ! -s $json ]] || ! grep -q '"name":' "$json"; then
    problem="no benchmark ran"
  elif grep -q '"error_occurred": true' "$json"; then
    problem="a benchmark reported an error: $(grep -o '"error_message": "[^"]*"' "$json" | head -n 3 |
      sed 's/"error_message": //' | tr '\n' ' ')"
  fi
  if [[ -n $problem ]]; then
    echo "FAILED $name (${took} ms): $problem"
    tail -n 20 "$log" | sed 's/^/    /'
    failed=1
  else
    echo "ok     $name (${took} ms)"
  fi
done
echo "benchmark pass: ${#programs[@]} programs in $(($(now_ms) - pass_start)) ms"
exit "$failed"
