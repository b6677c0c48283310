#!/usr/bin/env bash
# Takes screenshots under a virtual display of the dialogs that edit one management
# operation (practice selection for tillage, a new tillage and residue, clipping,
# irrigation, inorganic and organic nitrogen) and of the date synchronisation dialog, so
# that a person can look at them.
#
#   bash tools/management_dialog_shots/screenshot.sh [build folder] [output folder]
#
# Defaults: build/ and build/screenshots/. Needs xvfb-run (package xvfb).
set -euo pipefail
root="$(cd "$(dirname "$0")/../.." && pwd)"
build="${1:-$root/build}"
out="${2:-$build/screenshots}"
program="$build/tools/management_dialog_shots/management_dialog_shots"
[ -x "$program" ] || { echo "screenshot.sh: $program is not built" >&2; exit 1; }
mkdir -p "$out"
for dialog in sync sync-relative tillage tillage-new residue clip clip-grazing irrigation inorganic inorganic-by-hand organic organic-by-hand; do
  NO_AT_BRIDGE=1 xvfb-run -a -s "-screen 0 1280x1024x24" "$program" "$dialog" --screenshot "$out/management_$dialog.png"
  echo "$out/management_$dialog.png"
done
