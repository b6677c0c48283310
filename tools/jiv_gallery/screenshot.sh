#!/usr/bin/env bash
# Takes screenshots of the control gallery under a virtual display, so that a person can
# look at how the library's controls draw: the gallery window, and the calendar dialog of
# its date button.
#
#   bash tools/jiv_gallery/screenshot.sh [build folder] [output folder]
#
# Defaults: build/ and build/screenshots/. Needs xvfb-run (package xvfb).
set -euo pipefail
root="$(cd "$(dirname "$0")/../.." && pwd)"
build="${1:-$root/build}"
out="${2:-$build/screenshots}"
program="$build/tools/jiv_gallery/jiv_gallery"
[ -x "$program" ] || { echo "screenshot.sh: $program is not built" >&2; exit 1; }
mkdir -p "$out"
NO_AT_BRIDGE=1 xvfb-run -a -s "-screen 0 1280x1024x24" "$program" --screenshot "$out/jiv_gallery.png"
echo "$out/jiv_gallery.png"
NO_AT_BRIDGE=1 xvfb-run -a -s "-screen 0 1280x1024x24" "$program" --date-requestor --screenshot "$out/jiv_gallery_date_requestor.png"
echo "$out/jiv_gallery_date_requestor.png"
