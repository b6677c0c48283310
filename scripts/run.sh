#!/usr/bin/env bash
# Builds the two importers and runs the suite's main job on the bundled sample data: the
# station importer and the Canadian climate importer turn the files in samples/ into
# databases and location files in a fresh output folder, and the script prints what was
# stored and where. Only the programs it runs are built; a second run builds nothing.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/deps.sh
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build build -j "$(nproc)" --target stationwx_import borealwx_import

convert=build/suite/QWD/convert
samples=$PWD/samples
out=$PWD/out/run-$(date +%Y%m%d-%H%M%S)
mkdir -p "$out/stations" "$out/canada"

# The suite folder of this run: its database folders are made by the importer, and the
# station list goes where the station importer looks for it.
export AGROTOPE_HOME=$out/suite
mkdir -p "$AGROTOPE_HOME/Database/Weather/NCDC"
cp "$samples/sodstn.txt" "$AGROTOPE_HOME/Database/Weather/NCDC/sodstn.txt"

echo
echo "== NCDC station records: $samples/stations.txt"
(cd "$out/stations" && "$OLDPWD/$convert/stationwx_import" import stations "$samples/stations.txt")
echo
echo "== Canadian climate archive: $samples/canada.txt"
(cd "$out/canada" && "$OLDPWD/$convert/borealwx_import" import edmonton.QWD "$samples/canada.txt" -)

echo
echo "== Files written under $out"
(cd "$out" && find stations canada -type f | sort | while read -r f; do
  printf '  %-28s %8d bytes\n' "$f" "$(stat -c %s "$f")"
done)
for loc in "$out"/stations/*.loc; do
  echo
  echo "== $(basename "$loc")"
  tr -d '\r' <"$loc" | sed 's/^/  /'
done
