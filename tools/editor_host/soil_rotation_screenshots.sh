#!/usr/bin/env bash
# Takes screenshots of the soil editor's three pages, its texture triangle after a click
# and the rotation editor, each under its own virtual display, from the test files in
# tests/data/agrotope/editors. Usage: soil_rotation_screenshots.sh [OUTPUT_FOLDER]
# (default out/screenshots); the build folder is build/.
set -euo pipefail
cd "$(dirname "$0")/../.."
cmake --build build -j 2 --target editor_host >/dev/null
host=$PWD/build/tools/editor_host/editor_host
out=$(realpath -m "${1:-out/screenshots}")
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir -p "$out"
cp tests/data/agrotope/editors/ridge.sil tests/data/agrotope/editors/plan.rot "$work/"
shoot() {
  xvfb-run -a -s "-screen 0 1280x1024x24" "$host" "$@"
}
for page in 1 2 3; do
  shoot "$work/ridge.sil" --page "$page" --screenshot "$out/soil_page$page.png"
done
shoot "$work/ridge.sil" --page 2 --triangle --screenshot "$out/soil_triangle.png"
shoot "$work/plan.rot" --screenshot "$out/rotation.png"
ls "$out"
