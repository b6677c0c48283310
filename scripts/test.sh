#!/usr/bin/env bash
# Builds the suite and runs every test: first a normal build with warnings as errors, all
# of ctest under a virtual display, then every benchmark program once on a small input (a
# few seconds; a benchmark that no longer runs fails the command); then the same tests in a
# build with AddressSanitizer and UndefinedBehaviorSanitizer.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/deps.sh
jobs=$(nproc)
# Compiler-cache entries keyed by paths inside the checkout, so that a clone in another
# folder reuses what an earlier build compiled.
export CCACHE_BASEDIR="${CCACHE_BASEDIR:-$(pwd)}"

cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DAGRO_WERROR=ON
cmake --build build -j "$jobs"
xvfb-run -a -s "-screen 0 1280x1024x24" ctest --test-dir build --output-on-failure -j "$jobs" --timeout 600
xvfb-run -a -s "-screen 0 1280x1024x24" bash scripts/bench_pass.sh build

cmake -S . -B build-asan -G Ninja -DCMAKE_BUILD_TYPE=Debug -DAGRO_WERROR=ON -DAGRO_SANITIZE=ON -DAGRO_BENCH=OFF
cmake --build build-asan -j "$jobs"
ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
  xvfb-run -a -s "-screen 0 1280x1024x24" ctest --test-dir build-asan --output-on-failure -j "$jobs" --timeout 900
