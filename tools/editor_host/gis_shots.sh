#!/usr/bin/env bash
# Opens the sample GIS cooperator project (tests/data/agrotope/editors/gis) in its editor
# under a virtual display and saves a picture of each of its four pages, so that a person
# can look at them:
#
#   bash tools/editor_host/gis_shots.sh [build folder] [output folder]
#
# Defaults: build/ and build/screenshots/. Needs xvfb-run (package xvfb).
set -euo pipefail
root="$(cd "$(dirname "$0")/../.." && pwd)"
build="${1:-$root/build}"
out="${2:-$build/screenshots}"
host="$build/tools/editor_host/editor_host"
[ -x "$host" ] || { echo "gis_shots.sh: $host is not built" >&2; exit 1; }
mkdir -p "$out"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
cp "$root"/tests/data/agrotope/editors/gis/* "$work/"
for page in 1 2 3 4; do
  NO_AT_BRIDGE=1 xvfb-run -a -s "-screen 0 1024x768x24" \
    "$host" "$work/basin.aag" --page "$page" --screenshot "$out/gis_page$page.png"
  echo "$out/gis_page$page.png"
done
