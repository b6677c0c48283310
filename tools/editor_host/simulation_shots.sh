#!/usr/bin/env bash
# Takes pictures of the simulation control editor under a virtual display, so that a person
# can look at them, on a copy of the editor tests' hand-made project ("my sims"):
#
#   bash tools/editor_host/simulation_shots.sh [build folder] [output folder]
#
# - simulation_page<N>.png: each of the eight pages as the editor opens;
# - simulation_after_run.png: page 8 after Simulate ran the stand-in model.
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
  [ -x "$p" ] || { echo "simulation_shots.sh: $p is not built" >&2; exit 1; }
done
mkdir -p "$out"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
cp -r "$root/tests/data/agrotope/editors/my sims" "$work/"
simulation="$work/my sims/field.SIM"

shoot() {
  NO_AT_BRIDGE=1 xvfb-run -a -s "-screen 0 1280x1024x24" "$host" "$simulation" "$@"
}
for page in 1 2 3 4 5 6 7 8; do
  shoot --page "$page" --screenshot "$out/simulation_page$page.png"
  echo "$out/simulation_page$page.png"
done
shoot --click 4141 --model "$model" --screenshot "$out/simulation_after_run.png"
echo "$out/simulation_after_run.png"
