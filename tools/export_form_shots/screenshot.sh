#!/usr/bin/env bash
# Takes a screenshot of each of the four pages of the export assistant's form under a
# virtual display, one PNG per page, so that a person can look at them:
#
#   bash tools/export_form_shots/screenshot.sh [build folder] [output folder]
#
# Defaults: build/ and build/screenshots/. Needs xvfb-run (package xvfb).
set -euo pipefail
root="$(cd "$(dirname "$0")/../.." && pwd)"
build="${1:-$root/build}"
out="${2:-$build/screenshots}"
program="$build/tools/export_form_shots/export_form_shot"
[ -x "$program" ] || { echo "screenshot.sh: $program is not built" >&2; exit 1; }
mkdir -p "$out"
for page in 1 2 3 4; do
  NO_AT_BRIDGE=1 xvfb-run -a -s "-screen 0 1280x1024x24" "$program" --page "$page" \
    --screenshot "$out/export_form_page$page.png"
  echo "$out/export_form_page$page.png"
done
