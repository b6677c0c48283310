#!/usr/bin/env bash
# Takes pictures of the main program's windows under a virtual display, so that a person
# can look at them:
#
#   bash tools/agdesk_shots/screenshot.sh [build folder] [output folder]
#
# agdesk_main.png: the frame with both tool bars and a text view of a sample file;
# agdesk_location.png, agdesk_report_format.png: the same with a location editor tab and a
# report format editor tab open;
# agdesk_preview.png, agdesk_preview_two.png: its print preview, one page and two;
# agdesk_options.png: the Options dialog; agdesk_about.png: the About box.
#
# Defaults: build/ and build/screenshots/. Needs xvfb-run (package xvfb) and import (package
# imagemagick); openbox, when it is installed, manages the windows. The suite folder is a scratch copy with the build's phrase file.
set -euo pipefail
root="$(cd "$(dirname "$0")/../.." && pwd)"
build="$(cd "${1:-$root/build}" && pwd)"
out="${2:-$build/screenshots}"
tool="$build/tools/agdesk_shots/agdesk_shot"
[ -x "$tool" ] || { echo "screenshot.sh: $tool is not built" >&2; exit 1; }
mkdir -p "$out"
out="$(cd "$out" && pwd)"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
mkdir -p "$work/suite/agrotope"
cp "$build/suite/agrotope/lexicon_ag.lng" "$work/suite/agrotope/"
# The tool names each picture with its window's place; capture_shots.sh copies that part of
# the screen while the tool waits, under a window manager when there is one.
# Scroll bars drawn, not overlaid, so that a form larger than its tab shows that it scrolls.
AGROTOPE_HOME="$work/suite" NO_AT_BRIDGE=1 GTK_OVERLAY_SCROLLING=0 xvfb-run -a -s "-screen 0 1280x1024x24" bash "$root/tools/dev/capture_shots.sh" "$tool" "$out"
