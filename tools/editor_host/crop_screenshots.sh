#!/usr/bin/env bash
# Takes a screenshot of each of the crop editor's thirteen pages under a virtual display,
# for an annual crop (the hand-made maize file of the window tests) and for a perennial
# wine grape made from it, where pages 3, 4, 7, 9 and 12 differ, so that a person can look
# at them:
#
#   bash tools/editor_host/crop_screenshots.sh [build folder] [output folder]
#
# Defaults: build/ and build/screenshots/. Needs xvfb-run (package xvfb).
set -euo pipefail
root="$(cd "$(dirname "$0")/../.." && pwd)"
build="${1:-$root/build}"
out="${2:-$build/screenshots}"
program="$build/tools/editor_host/editor_host"
[ -x "$program" ] || { echo "crop_screenshots.sh: $program is not built" >&2; exit 1; }
mkdir -p "$out"
out="$(cd "$out" && pwd)"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
cp "$root/tests/data/agrotope/editors/maize.crp" "$work/annual.crp"
sed -e 's/^class=SEED/class=WINE_GRAPE/' -e 's/^perennial=0/perennial=1/' \
  "$root/tests/data/agrotope/editors/maize.crp" > "$work/perennial.crp"
for crop in annual perennial; do
  for page in $(seq 1 13); do
    picture="$out/crop_${crop}_page$page.png"
    NO_AT_BRIDGE=1 xvfb-run -a -s "-screen 0 1280x1024x24" "$program" "$work/$crop.crp" --page "$page" \
      --screenshot "$picture"
    echo "$picture"
  done
done
