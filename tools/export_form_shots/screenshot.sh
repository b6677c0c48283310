#!/usr/bin/env bash
# Takes pictures of the export assistant's form under a virtual display, so that a person
# can look at them:
#
#   bash tools/export_form_shots/screenshot.sh [build folder] [output folder]
#
# - export_form_page<N>.png: each of the four pages, the window alone;
# - export_screen_page<N>.png: each page on a whole screen of 1024 x 768 pixels, under a
#   window manager (openbox, when it is installed), as a user of a small screen sees it;
# - export_screen_failed.png: the message box of a failed export on that screen: the RZWQM
#   converter run on a database that the Canadian importer wrote (it has no location record).
#
# Defaults: build/ and build/screenshots/. Needs xvfb-run (package xvfb) and import
# (package imagemagick), and the build's wxexport and borealwx_import.
set -euo pipefail
root="$(cd "$(dirname "$0")/../.." && pwd)"
build="$(cd "${1:-$root/build}" && pwd)"
out="${2:-$build/screenshots}"
program="$build/tools/export_form_shots/export_form_shot"
importer="$build/suite/QWD/convert/borealwx_import"
for p in "$program" "$importer" "$build/suite/QWD/convert/wxexport"; do
  [ -x "$p" ] || { echo "screenshot.sh: $p is not built" >&2; exit 1; }
done
mkdir -p "$out"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT

for page in 1 2 3 4; do
  NO_AT_BRIDGE=1 xvfb-run -a -s "-screen 0 1280x1024x24" "$program" --page "$page" \
    --screenshot "$out/export_form_page$page.png"
  echo "$out/export_form_page$page.png"
done

# Runs a window program on a screen of its own, with the window manager when there is one,
# and takes a picture of the whole screen once the program is up.
cat > "$work/on_screen.sh" <<'INNER'
#!/usr/bin/env bash
set -euo pipefail
png="$1"
shift
wm=""
if command -v openbox > /dev/null; then
  openbox > /dev/null 2>&1 &
  wm=$!
  sleep 1
fi
"$@" &
pid=$!
sleep 4
import -window root "$png"
kill "$pid" 2> /dev/null || true
wait "$pid" 2> /dev/null || true
if [ -n "$wm" ]; then
  kill "$wm" 2> /dev/null || true
  wait "$wm" 2> /dev/null || true
fi
INNER
on_screen() {
  NO_AT_BRIDGE=1 xvfb-run -a -s "-screen 0 1024x768x24" bash "$work/on_screen.sh" "$@"
  echo "$1"
}

for page in 1 2 3 4; do
  on_screen "$out/export_screen_page$page.png" "$program" --page "$page" --stay
done

(cd "$work" && "$importer" import edmonton.QWD "$root/samples/canada.txt" - > /dev/null)
on_screen "$out/export_screen_failed.png" "$program" --page 3 --stay --export --suite "$build/suite" \
  "$work/edmonton.QWD"
