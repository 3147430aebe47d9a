#!/usr/bin/env bash
# Installs the Debian packages Brevlo builds on, only those that are missing.
set -euo pipefail
packages=(build-essential cmake ninja-build pkg-config
          libsdl2-dev libepoxy-dev libbullet-dev libsqlite3-dev libglm-dev libstb-dev
          fonts-dejavu-core libgtest-dev libgmock-dev libbenchmark-dev
          libgl1-mesa-dri libegl-mesa0 libegl1)
missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if ((${#missing[@]})); then
  echo "Installing: ${missing[*]}"
  sudo=""
  [ "$(id -u)" -eq 0 ] || sudo="sudo"
  $sudo apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi
