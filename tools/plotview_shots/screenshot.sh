#!/usr/bin/env bash
# Writes the graph viewer's sample database, starts plotview on it under a virtual display
# and takes a picture of its window, then a picture of each soil page ("PAW",
# "Temperature", "Nitrogen"), so that a person can look at them:
#
#   bash tools/plotview_shots/screenshot.sh [build folder] [output folder]
#
# Defaults: build/ and build/screenshots/. Needs xvfb-run (package xvfb) and import
# (package imagemagick).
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
