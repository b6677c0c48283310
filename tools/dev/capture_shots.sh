#!/usr/bin/env bash
# Runs a screenshot tool on the current display and copies the screen parts it asks for:
#
#   bash tools/dev/capture_shots.sh <tool> [arguments...]
#
# The tool writes a line "shot <png> <x> <y> <width> <height>" for each picture and waits
# for its standard output to be read before it goes on; import copies that part of the
# screen into <png>, and the picture's name is printed. Under a window manager, when
# openbox is installed, dialogs stack over the frame as on a desktop. Exit status: the
# tool's. Needs import (package imagemagick).
set -euo pipefail
wm=""
if command -v openbox > /dev/null; then
  openbox > /dev/null 2>&1 &
  wm=$!
  sleep 1
fi
"$@" | while read -r word png x y w h; do
  [ "$word" = shot ] || continue
  import -window root -crop "${w}x${h}+${x}+${y}" +repage "$png"
  echo "$png"
done
status=${PIPESTATUS[0]}
[ -z "$wm" ] || kill "$wm"
exit "$status"
