#!/usr/bin/env bash
# Runs the benchmarks that time our code beside other programs and libraries, after
# installing with apt-get the Debian packages those comparisons need. Each benchmark prints
# its table of times and ratios at the end. The README's build and tests do not need any of
# these packages: without them the comparisons are simply not built.
#
# Usage: bash bench/comparisons.sh [benchmark options, e.g. --benchmark_filter=one_section]
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/deps.sh

# python3: configparser; libinih-dev: inih (bench_parameter_file). libsqlite3-dev: SQLite
# (bench_qwd_records, bench_qwd_random_reads); libhdf5-dev: HDF5 (bench_qwd_records);
# libgdal-dev: GDAL's dBase reader (bench_dbase); gdal-bin: gdaldem (bench_grid_elevation).
# The import and the database write are also timed beside a bare parse and a plain write
# written in the benchmarks themselves; the runoff model as whole processes at one and ten
# cell-years, beside a process that does no work.
need=(python3 libinih-dev libsqlite3-dev libhdf5-dev libgdal-dev gdal-bin)
benches=(bench_parameter_file bench_convert_import bench_qwd_records bench_qwd_random_reads bench_dbase
  bench_grid_elevation bench_drainwick_cell)

missing=()
for p in "${need[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if ((${#missing[@]})); then
  echo "Installing: ${missing[*]}"
  sudo_cmd=""
  [ "$(id -u)" -ne 0 ] && sudo_cmd="sudo"
  $sudo_cmd apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $sudo_cmd apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi

cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DAGRO_WERROR=ON -DAGRO_BENCH=ON
cmake --build build -j "$(nproc)" --target "${benches[@]}"
for b in "${benches[@]}"; do
  echo
  echo "== $b"
  "build/bench/$b" "$@"
done
