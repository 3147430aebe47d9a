#!/usr/bin/env bash
# Builds Brevlo (release) and starts it. Any arguments go to the game, e.g. --demo.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/deps.sh
cmake --preset release >/dev/null
cmake --build --preset release --target brevlo
exec ./build/release/brevlo "$@"
