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

# ---------------------------------------------------------------------------------------------
# The runoff model on the bundled sample cell (samples/drainwick: a watershed cell's simulation
# file, its location with monthly storm peaks and a year of daily weather), run on a copy as
# the watershed editor runs it: the water balance, then where the cell's outputs are. Builds
# the model and the database tool that counts its records.
cmake --build build -j "$(nproc)" --target drainwick qwd_dump
drainwick_cell=$out/drainwick
mkdir -p "$drainwick_cell"
cp samples/drainwick/* "$drainwick_cell/"
echo
echo "== Runoff model on the sample cell: $drainwick_cell/12.SIM"
drainwick_status=0
build/suite/watershed/drainwick "$drainwick_cell/12.SIM" >"$drainwick_cell/drainwick.log" || drainwick_status=$?
grep -v -e '^miss match$' -e '^runoff precip missmatch$' "$drainwick_cell/drainwick.log" | sed 's/^/  /'
echo "  days on which the snow pack held or released 10 mm or more: $(grep -c '^miss match$' "$drainwick_cell/drainwick.log" || true)"
echo "  exit status $drainwick_status (0: the balance closes)"
echo
echo "== Runoff model outputs under $drainwick_cell"
echo "  12/out.qwd     the cell's runoff: $(build/tools/qwd_dump/qwd_dump "$drainwick_cell/12/out.qwd" | grep -c ' 0x28 ') day records"
echo "  12/in.qwd      the cell's run-on (empty: nothing drains into this cell)"
echo "  12/annual.xls  the year's runoff and precipitation (row 12)"
echo "  runoff.txt     cell and total runoff in metres: $(cat "$drainwick_cell/runoff.txt")"
echo "  drainwick.log  what the model wrote to its console"

# ---------------------------------------------------------------------------------------------
# The sample watershed (samples/watershed: a valley of 236 cells of 30 m with one channel
# along its floor and one outlet at its south end, drawn by make_grids.py) run on a copy with
# drainwick as every cell's model over the year of the sample weather: the water balance,
# the outlet total and where the output grids are. The copy is run a second time: a re-run
# starts clean, so its totals are the same.
cmake --build build -j "$(nproc)" --target watershed_run drainwick
valley=$out/watershed
mkdir -p "$valley"
cp -R samples/watershed/. "$valley/"
balance_line() { tr -d '\r' <"$valley/sim_run/results.txt" | grep "^$1" | sed "s/^$1 *//"; }
echo
echo "== Sample watershed: $valley/valley.aag"
# The watershed programs take their phrase table (the names of the output grids) from the
# build's own suite, not from the data-only suite folder the importers above were given.
for run in 1 2; do
  env -u AGROTOPE_HOME build/suite/watershed/watershed_run "$valley/valley.aag" >"$valley/run$run.log"
  tr -d '\r' <"$valley/sim_run/results.txt" >"$valley/results$run.txt"
  outlet[$run]=$(balance_line '- Outlet output       (m):')
done
echo "  cells simulated: $(grep -c 'Balance ok\.$' "$valley/run1.log" || true) closed their own balance," \
  "$(grep -c '^Balance error\.$' "$valley/run1.log" || true) did not"
grep -e 'was not simulated' -e '^Unable to channel' "$valley/run1.log" | sed 's/^/  /' || true
echo
echo "== Water balance of the watershed (metres of water over the cells): $valley/sim_run/results.txt"
sed 's/^/  /' "$valley/results1.txt"
echo
echo "  outlet total: ${outlet[1]} m in the first run, ${outlet[2]} m in the second" \
  "($(cd "$valley" && ls sim_run/*/outlet.qwd))"
if cmp -s "$valley/results1.txt" "$valley/results2.txt"; then
  echo "  the second run on the same copy gave the same water balance"
else
  echo "  the second run's water balance differs:"
  diff "$valley/results1.txt" "$valley/results2.txt" | sed 's/^/    /' || true
fi
echo
echo "== Output grids of the watershed"
for folder in annual harvest; do
  layers=$(find "$valley/$folder" -mindepth 1 -maxdepth 1 -type d -printf '%f\n' 2>/dev/null | sort | tr '\n' ' ')
  [ -n "$layers" ] || layers="(no layer: the cells' outputs hold no variable tallied there)"
  echo "  $valley/$folder/: $layers"
done
echo "  (one grid layer per tallied variable: the annual runoff and precipitation, each cell's value on"
echo "  its position and the missing value outside the watershed)"
echo "  cells' runoff, run-on and outlet databases under $valley/sim_run/<cell>/, the channel's in $valley/channel/"
echo "  run1.log, run2.log: what watershed_run and drainwick wrote to their consoles"
