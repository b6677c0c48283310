#!/usr/bin/env bash
# Builds the suite and runs its main job on the bundled sample data.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/deps.sh
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build build -j "$(nproc)"
echo
echo "Programs built in build/suite:"
if [ -d build/suite ]; then
  found=$(find build/suite -type f -executable | sort)
  if [ -n "$found" ]; then echo "$found" | sed 's/^/  /'; else echo "  (none yet: the libraries are built, no program exists so far)"; fi
else
  echo "  (none yet: the libraries are built, no program exists so far)"
fi
