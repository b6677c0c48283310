#!/usr/bin/env bash
# Installs, with apt-get, the Debian 12 packages that building and testing the suite need,
# when any is missing. Safe to run again: it does nothing when everything is there.
set -euo pipefail
need=(cmake g++ ninja-build pkg-config libgtest-dev libgmock-dev libbenchmark-dev libfmt-dev libx11-dev
      xvfb xauth openbox gdal-bin python3 libwxgtk3.2-dev libgdal-dev locales)
missing=()
for p in "${need[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if ((${#missing[@]})); then
  echo "Installing: ${missing[*]}"
  sudo_cmd=""
  [ "$(id -u)" -ne 0 ] && sudo_cmd="sudo"
  $sudo_cmd apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $sudo_cmd apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi
