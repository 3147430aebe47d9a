#!/usr/bin/env bash
# Builds Brevlo with AddressSanitizer and UBSan and runs every test and scenario.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/deps.sh
cmake --preset dev >/dev/null
cmake --build --preset dev -j "$(nproc)"
ctest --preset dev
