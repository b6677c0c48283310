#!/bin/sh
# Screenshots of the two management editors under a virtual display, for a person to look
# at: every page of the relative-date editor (page 1 in each sowing mode, page 3 in each
# automatic nitrogen mode), every page of the fixed-date editor, the synchronisation
# dialog, the calendar of the fixed-date editor and the five operation dialogs.
#
#   tools/editor_host/management_screenshots.sh BUILD_FOLDER OUTPUT_FOLDER
set -eu
if [ $# -ne 2 ]; then
  echo "usage: $0 BUILD_FOLDER OUTPUT_FOLDER" >&2
  exit 2
fi
host="$1/tools/editor_host/editor_host"
out="$2"
data="$(cd "$(dirname "$0")/../.." && pwd)/tests/data/agrotope/editors"
mkdir -p "$out"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT

shot() {  # FILE PICTURE [editor_host options]
  file="$1"
  picture="$2"
  shift 2
  xvfb-run -a -s "-screen 0 1280x1024x24" "$host" "$file" --screenshot "$out/$picture.png" "$@"
  echo "$out/$picture.png"
}

# The relative-date editor on crop.mgt (sowing mode 1, nitrogen mode 3 with a split table).
cp "$data/crop.mgt" "$work/crop.mgt"
for page in 1 2 3 4 5 6 7 8; do shot "$work/crop.mgt" "relative_page_$page" --page "$page"; done
for mode in FIXED_DATE DAYS_TO_EMERGE; do
  sed "s/^mode=MIN_TEMP_REQ/mode=$mode/" "$data/crop.mgt" > "$work/sowing_$mode.mgt"
  shot "$work/sowing_$mode.mgt" "relative_page_1_$mode" --page 1
done
for mode in disabled optimal balance_based; do
  sed "s/^automatic_nitrogen_mode=local_calibration/automatic_nitrogen_mode=$mode/" "$data/crop.mgt" \
    > "$work/nitrogen_$mode.mgt"
  shot "$work/nitrogen_$mode.mgt" "relative_page_3_$mode" --page 3
done
sed "s/^split_auto_NO3_applications=1/split_auto_NO3_applications=0/" "$data/crop.mgt" > "$work/no_split.mgt"
shot "$work/no_split.mgt" "relative_page_3_no_split" --page 3

# The dialogs, opened by the add buttons: the synchronisation dialog first, then the
# operation's own.
shot "$work/crop.mgt" sync_dialog --page 7 --press 7601
shot "$work/crop.mgt" tillage_dialog --page 7 --press 7601 --modal 2
shot "$work/crop.mgt" residue_dialog --page 7 --press 7610 --modal 2
shot "$work/crop.mgt" clipping_dialog --page 5 --press 7491 --modal 2
shot "$work/crop.mgt" irrigation_dialog --page 2 --press 7220 --modal 2
shot "$work/crop.mgt" inorganic_dialog --page 4 --press 7391 --modal 2
shot "$work/crop.mgt" organic_dialog --page 4 --press 7395 --modal 2

# The fixed-date editor on spec.mgs, and its calendar.
cp "$data/spec.mgs" "$work/spec.mgs"
for page in 1 2 3 4 5 6 7; do shot "$work/spec.mgs" "fixed_page_$page" --page "$page"; done
shot "$work/spec.mgs" fixed_calendar --page 6 --press 7861
