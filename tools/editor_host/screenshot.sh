#!/usr/bin/env bash
# Takes a screenshot of every page of the location and report format editors under a
# virtual display, each opened by editor_host on the small hand-made files the window tests
# use, so that a person can look at them:
#
#   bash tools/editor_host/screenshot.sh [build folder] [output folder]
#
# Defaults: build/ and build/screenshots/. Needs xvfb-run (package xvfb).
set -euo pipefail
root="$(cd "$(dirname "$0")/../.." && pwd)"
build="${1:-$root/build}"
out="${2:-$build/screenshots}"
program="$build/tools/editor_host/editor_host"
[ -x "$program" ] || { echo "screenshot.sh: $program is not built" >&2; exit 1; }
mkdir -p "$out"
out="$(cd "$out" && pwd)"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
cp "$root/tests/data/agrotope/editors/hills.loc" "$root/tests/data/agrotope/editors/runs.fmt" "$work/"
printf 'weather\r\n' > "$work/old1990.dat"
for page in 1 2 3 4; do
  for editor in location:hills.loc report_format:runs.fmt; do
    picture="$out/${editor%%:*}_page$page.png"
    NO_AT_BRIDGE=1 xvfb-run -a -s "-screen 0 1280x1024x24" "$program" "$work/${editor#*:}" --page "$page" \
      --screenshot "$picture"
    echo "$picture"
  done
done
