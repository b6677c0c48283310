#!/bin/sh
# Converts one of the suite's spreadsheets (.xls, BIFF records) to CSV with LibreOffice
# running headless (Debian: libreoffice-calc-nogui). The CSV goes beside the spreadsheet,
# or into the folder given second, with the same name and the extension ".csv".
#
#   tools/xls_to_csv/convert.sh harvest.xls [output-folder]
set -eu

if [ $# -lt 1 ] || [ $# -gt 2 ]; then
  echo "usage: $0 spreadsheet.xls [output-folder]" >&2
  exit 2
fi
input=$1
if [ ! -f "$input" ]; then
  echo "$0: $input: no such file" >&2
  exit 1
fi
output_folder=${2:-$(dirname -- "$input")}
if ! command -v soffice >/dev/null 2>&1; then
  echo "$0: soffice not found (apt-get install libreoffice-calc-nogui)" >&2
  exit 1
fi

# A profile of its own, so that a running LibreOffice or a missing home folder does not
# stop the conversion.
profile=$(mktemp -d)
trap 'rm -rf -- "$profile"' EXIT INT TERM

# Filter options: comma-separated, text in double quotes, Windows-1252 (code 1) as the
# suite writes its labels.
soffice "-env:UserInstallation=file://$profile" --headless --norestore \
  --convert-to 'csv:Text - txt - csv (StarCalc):44,34,1' --outdir "$output_folder" "$input" >/dev/null

name=$(basename -- "$input")
csv="$output_folder/${name%.*}.csv"
if [ ! -s "$csv" ]; then
  echo "$0: $input: LibreOffice wrote no CSV" >&2
  exit 1
fi
echo "$csv"
