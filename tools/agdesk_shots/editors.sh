#!/usr/bin/env bash
# Opens every parameter editor in agdesk's frame, at the frame's first size on a 1024 x 768
# screen under a window manager, on the small hand-made files the window tests use; shows
# each page of each editor, checks that the form needs no scrolling and that its buttons
# (OK, Cancel, Save as, Help, Validate, Simulate) and page tabs lie inside its tab and the
# screen, and saves a picture of the screen for each page, so that a person can look at
# them:
#
#   bash tools/agdesk_shots/editors.sh [build folder] [output folder]
#
# Pictures: editor_<kind>_page<N>.png. Exit status 1 when a check failed (each failure is
# said on standard error). Defaults: build/ and build/screenshots/editors/. Needs xvfb-run
# (package xvfb), openbox and import (package imagemagick).
set -euo pipefail
root="$(cd "$(dirname "$0")/../.." && pwd)"
build="$(cd "${1:-$root/build}" && pwd)"
out="${2:-$build/screenshots/editors}"
tool="$build/tools/agdesk_shots/agdesk_shot"
[ -x "$tool" ] || { echo "editors.sh: $tool is not built" >&2; exit 1; }
command -v openbox > /dev/null || { echo "editors.sh: openbox is not installed" >&2; exit 1; }
mkdir -p "$out"
out="$(cd "$out" && pwd)"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
mkdir -p "$work/suite/agrotope"
cp "$build/suite/agrotope/lexicon_ag.lng" "$work/suite/agrotope/"
# A scratch copy: the simulation editor writes its options file beside the simulation.
cp -r "$root/tests/data/agrotope/editors" "$work/samples"
printf -- '------ field.SIM runs.fmt\r\n' > "$work/samples/runs.agb"
AGROTOPE_HOME="$work/suite" NO_AT_BRIDGE=1 xvfb-run -a -s "-screen 0 1024x768x24" \
  bash "$root/tools/dev/capture_shots.sh" "$tool" --editors "$out" "$work/samples"
