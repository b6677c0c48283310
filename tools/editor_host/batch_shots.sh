#!/usr/bin/env bash
# Takes pictures of the batch editor under a virtual display, so that a person can look at
# them, on a batch of two copies of the model-run tests' simulation and the sample GIS
# cooperator project:
#
#   bash tools/editor_host/batch_shots.sh [build folder] [output folder]
#
# - batch.png: the editor as it opens, the lines in the batch's order;
# - batch_running.png: while Simulate runs the batch on the stand-in model (each run set to
#   take 1 s), during a simulation: the running line selected, the list's editing
#   controls hidden and the gauge's place shown. The message when the batch has ended (the
#   sample project has no soil files, so its polygons fail) is answered with OK.
#
# Defaults: build/ and build/screenshots/. Needs xvfb-run (package xvfb) and the build's
# editor_host and tests/bin/agrun_standin.
set -euo pipefail
root="$(cd "$(dirname "$0")/../.." && pwd)"
build="$(cd "${1:-$root/build}" && pwd)"
out="${2:-$build/screenshots}"
host="$build/tools/editor_host/editor_host"
model="$build/tests/bin/agrun_standin"
for p in "$host" "$model"; do
  [ -x "$p" ] || { echo "batch_shots.sh: $p is not built" >&2; exit 1; }
done
mkdir -p "$out"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
mkdir -p "$work/runs/basin"
cp -r "$root/tests/data/agrotope/runs/my sims/." "$work/runs/"
cp "$work/runs/maize.SIM" "$work/runs/wheat.SIM"
cp "$root"/tests/data/agrotope/editors/gis/* "$work/runs/basin/"
printf '%s\r\n' '------ wheat.SIM formats\std.FMT' '------ maize.SIM formats\std.FMT' \
  'ArcAG basin\basin.aag ' >"$work/runs/run.AGB"

shoot() {
  NO_AT_BRIDGE=1 xvfb-run -a -s "-screen 0 1280x1024x24" "$host" "$work/runs/run.AGB" --model "$model" "$@"
}
shoot --screenshot "$out/batch.png"
echo "$out/batch.png"
AGRUN_RUN_TIME_MS=1000 AGRO_STANDIN_LOG="$work/standin.log" \
  shoot --click 3105 --click-after 100 --shot-after 1500 --screenshot "$out/batch_running.png"
echo "$out/batch_running.png"
