#!/usr/bin/env bash
# Writes the graph viewer's sample database, starts plotview on it under a virtual display
# and takes a picture of its window, then a picture of each soil page ("PAW",
# "Temperature", "Nitrogen"), so that a person can look at them:
#
#   bash tools/plotview_shots/screenshot.sh [build folder] [output folder]
#
# Then, on a screen of 1024 x 768 pixels under a window manager (openbox), the viewer after
# a user made its window larger (plotview_larger.png) and smaller (plotview_smaller.png):
# the window keeps its form's size.
#
# Defaults: build/ and build/screenshots/. Needs xvfb-run (package xvfb) and import
# (package imagemagick); the resized pictures need openbox and xdotool and are skipped
# without them.
set -euo pipefail
root="$(cd "$(dirname "$0")/../.." && pwd)"
build="${1:-$root/build}"
out="${2:-$build/screenshots}"
tool="$build/tools/plotview_shots/plotview_shot"
viewer="$build/suite/agrotope/plotview"
for p in "$tool" "$viewer"; do
  [ -x "$p" ] || { echo "screenshot.sh: $p is not built" >&2; exit 1; }
done
mkdir -p "$out"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
"$tool" --make-database "$work/recorded.QWD"

# The viewer itself, as a user starts it: a picture of the whole screen once it is up.
cat > "$work/run_viewer.sh" <<'INNER'
#!/usr/bin/env bash
set -euo pipefail
"$1" "$2" &
pid=$!
sleep 3
import -window root "$3"
kill "$pid"
wait "$pid" || true
INNER
NO_AT_BRIDGE=1 xvfb-run -a -s "-screen 0 1024x768x24" bash "$work/run_viewer.sh" "$viewer" \
  "$work/recorded.QWD" "$out/plotview.png"
echo "$out/plotview.png"

# Each soil page, on 19 July (day 200) of the first year.
for page in 1 2 3; do
  NO_AT_BRIDGE=1 xvfb-run -a -s "-screen 0 1024x768x24" "$tool" "$work/recorded.QWD" --page "$page" \
    --day 200 --screenshot "$out/plotview_page$page.png"
  echo "$out/plotview_page$page.png"
done

# The viewer resized by the window manager, as a user drags its border.
if command -v openbox > /dev/null && command -v xdotool > /dev/null; then
  cat > "$work/resize_viewer.sh" <<'INNER'
#!/usr/bin/env bash
set -euo pipefail
openbox > /dev/null 2>&1 &
wm=$!
sleep 1
"$1" "$2" &
pid=$!
sleep 3
window="$(xdotool search --sync --name '^Plotview$' | head -n 1)"
xdotool windowsize "$window" 1000 740
sleep 1
import -window root "$3"
xdotool windowsize "$window" 400 300
sleep 1
import -window root "$4"
kill "$pid"
wait "$pid" || true
kill "$wm"
wait "$wm" || true
INNER
  NO_AT_BRIDGE=1 xvfb-run -a -s "-screen 0 1024x768x24" bash "$work/resize_viewer.sh" "$viewer" \
    "$work/recorded.QWD" "$out/plotview_larger.png" "$out/plotview_smaller.png"
  echo "$out/plotview_larger.png"
  echo "$out/plotview_smaller.png"
else
  echo "screenshot.sh: no openbox or xdotool: the resized pictures are skipped" >&2
fi
