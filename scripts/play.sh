#!/usr/bin/env bash
# Builds Brevlo (release) and starts it. Any arguments go to the game, e.g. --demo.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/deps.sh
if [ -x build/release/brevlo ]; then
  echo "Building Brevlo (only what changed)..."
else
  echo "Building Brevlo (first time: a minute or a few, depending on the machine)..."
fi
# Quiet while it goes well; the whole output when it does not.
log=$(mktemp)
trap 'rm -f "$log"' EXIT
if ! { cmake --preset release && cmake --build --preset release --target brevlo; } >"$log" 2>&1; then
  cat "$log" >&2
  echo "The build failed; the lines above say why." >&2
  exit 1
fi
rm -f "$log"
trap - EXIT
exec ./build/release/brevlo "$@"
