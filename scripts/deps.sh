#!/usr/bin/env bash
# Installs the Debian packages Brevlo builds on, only those that are missing: as root
# directly, otherwise through sudo; with neither it prints the one command to run as
# root and stops. `--fuzz` adds the compiler the fuzz targets need (clang and its
# libFuzzer runtime), which the game and its tests do not.
set -euo pipefail
packages=(build-essential cmake ninja-build pkg-config
          libsdl2-dev libepoxy-dev libbullet-dev libsqlite3-dev libglm-dev libstb-dev
          fonts-dejavu-core libgtest-dev libgmock-dev libbenchmark-dev
          libgl1-mesa-dri libegl-mesa0 libegl1)
if [ "${1:-}" = "--fuzz" ]; then
  packages+=(clang-14 libclang-rt-14-dev)
fi
missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
((${#missing[@]})) || exit 0

# debconf must not stop to ask questions half way through; sudo drops the environment,
# so the setting goes through env on its far side.
if [ "$(id -u)" -eq 0 ]; then
  as_root=(env DEBIAN_FRONTEND=noninteractive)
elif command -v sudo >/dev/null 2>&1; then
  as_root=(sudo env DEBIAN_FRONTEND=noninteractive)
else
  {
    echo "Brevlo needs these Debian packages: ${missing[*]}"
    echo "Installing them takes root, and there is no sudo here. Run this as root, then start again:"
    echo "    apt-get update && apt-get install -y --no-install-recommends ${missing[*]}"
  } >&2
  exit 1
fi
echo "Installing ${#missing[@]} packages Brevlo needs (a few minutes the first time): ${missing[*]}"
"${as_root[@]}" apt-get update -qq
"${as_root[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}"
