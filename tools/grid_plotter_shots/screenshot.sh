#!/usr/bin/env bash
# Takes pictures of the grid plotter on a 40 × 60 grid part way through a watershed run,
# under a virtual display, so that a person can look at the map and its thumbnail:
#
#   bash tools/grid_plotter_shots/screenshot.sh [build folder] [output folder]
#
# grid_plotter.png has every code set before the first paint; grid_plotter_progress.png
# has them arrive one by one after it, as a run sets them, each repainting one cell. The
# script says whether the two maps are the same, pixel for pixel.
#
# Defaults: build/ and build/screenshots/. Needs xvfb-run (package xvfb); the comparison
# needs compare (package imagemagick) and is skipped without it.
set -euo pipefail
root="$(cd "$(dirname "$0")/../.." && pwd)"
build="${1:-$root/build}"
out="${2:-$build/screenshots}"
program="$build/tools/grid_plotter_shots/grid_plotter_shot"
[ -x "$program" ] || { echo "screenshot.sh: $program is not built" >&2; exit 1; }
mkdir -p "$out"
NO_AT_BRIDGE=1 xvfb-run -a -s "-screen 0 1280x1024x24" "$program" --screenshot "$out/grid_plotter.png"
echo "$out/grid_plotter.png"
NO_AT_BRIDGE=1 xvfb-run -a -s "-screen 0 1280x1024x24" "$program" --progress \
  --screenshot "$out/grid_plotter_progress.png"
echo "$out/grid_plotter_progress.png"
if command -v compare > /dev/null; then
  differing="$(compare -metric AE "$out/grid_plotter.png" "$out/grid_plotter_progress.png" null: 2>&1 || true)"
  echo "pixels that differ between the two pictures: $differing"
else
  echo "screenshot.sh: no compare (imagemagick): the pictures are not compared" >&2
fi
