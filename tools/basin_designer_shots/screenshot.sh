#!/usr/bin/env bash
# Takes pictures of basin_designer under a virtual display, so that a person can look at
# them: the four pages of the project dialog on a small project, the About box, and the
# progress map and the Status page half way through a run:
#
#   bash tools/basin_designer_shots/screenshot.sh [build folder] [output folder]
#
# Defaults: build/ and build/screenshots/. Needs xvfb-run (package xvfb).
set -euo pipefail
root="$(cd "$(dirname "$0")/../.." && pwd)"
build="${1:-$root/build}"
out="${2:-$build/screenshots}"
tool="$build/tools/basin_designer_shots/basin_designer_shot"
[ -x "$tool" ] || { echo "screenshot.sh: $tool is not built" >&2; exit 1; }
mkdir -p "$out"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
mkdir -p "$work/my basin/grids"
touch "$work/my basin/grids/elev.asc" "$work/my basin/grids/h1.asc" "$work/my basin/grids/h3.asc"
printf '[ArcAG]\r\nsimulation_model=agrun\r\n[watershed_grids]\r\nelevation=grids/elev.asc\r\nslope=grids/slope.asc\r\n1=grids/h1.asc\r\n2=grids/h2.asc\r\n3=grids/h3.asc\r\n' \
  > "$work/my basin/basin.aag"
shoot() {
  NO_AT_BRIDGE=1 xvfb-run -a -s "-screen 0 1024x768x24" "$tool" "$work/my basin/basin.aag" "$@"
}
for page in 1 2 3 4; do
  shoot --page "$page" --screenshot "$out/basin_designer_page$page.png"
  echo "$out/basin_designer_page$page.png"
done
shoot --about --screenshot "$out/basin_designer_about.png"
echo "$out/basin_designer_about.png"
shoot --run --screenshot "$out/basin_designer_run.png"
echo "$out/basin_designer_run.png"
shoot --run --page 3 --screenshot "$out/basin_designer_run_status.png"
echo "$out/basin_designer_run_status.png"
