#!/usr/bin/env bash
# scripts/deps.sh in its three situations -- root, a user with sudo, a user without --
# against stand-ins for dpkg-query, id, sudo and apt-get that record what they were
# asked. Every package reads as missing.
set -euo pipefail
deps="$(cd "$(dirname "$0")/../.." && pwd)/scripts/deps.sh"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }

# A PATH holding only the stand-ins and the few real tools deps.sh uses.
make_bin() {  # make_bin DIR UID WITH_SUDO
  local bin=$1
  mkdir -p "$bin"
  for tool in grep env cat; do ln -s "$(command -v "$tool")" "$bin/$tool"; done
  printf '#!%s\nexit 1\n' "$BASH" >"$bin/dpkg-query"
  printf '#!%s\necho %s\n' "$BASH" "$2" >"$bin/id"
  printf '#!%s\necho "apt-get $* DEBIAN_FRONTEND=${DEBIAN_FRONTEND:-unset}" >>"%s/calls"\n' "$BASH" "$work" >"$bin/apt-get"
  if [ "$3" = yes ]; then
    printf '#!%s\necho "sudo $*" >>"%s/calls"\nexec "$@"\n' "$BASH" "$work" >"$bin/sudo"
  fi
  chmod +x "$bin"/*
}

# Root: installs directly, without prompts.
make_bin "$work/root" 0 no
PATH="$work/root" "$BASH" "$deps" >"$work/out" 2>&1 || fail "as root: $(cat "$work/out")"
grep -q "^apt-get install -y -qq --no-install-recommends build-essential .* DEBIAN_FRONTEND=noninteractive$" "$work/calls" ||
  fail "as root: $(cat "$work/calls")"
grep -q "^Installing 17 packages" "$work/out" || fail "as root, no word on what it does: $(cat "$work/out")"

# sudo: the setting survives sudo's clean environment.
rm -f "$work/calls"
make_bin "$work/sudo" 1000 yes
PATH="$work/sudo" "$BASH" "$deps" >"$work/out" 2>&1 || fail "with sudo: $(cat "$work/out")"
grep -q "^sudo env DEBIAN_FRONTEND=noninteractive apt-get install" "$work/calls" || fail "with sudo: $(cat "$work/calls")"
grep -q "^apt-get install .* DEBIAN_FRONTEND=noninteractive$" "$work/calls" || fail "with sudo: $(cat "$work/calls")"

# Neither: the one line to run as root, and a clear stop.
rm -f "$work/calls"
make_bin "$work/user" 1000 no
if PATH="$work/user" "$BASH" "$deps" >"$work/out" 2>&1; then fail "without root or sudo it claimed success"; fi
grep -q "there is no sudo here" "$work/out" || fail "without sudo: $(cat "$work/out")"
grep -q "^    apt-get update && apt-get install -y --no-install-recommends build-essential" "$work/out" ||
  fail "without sudo, no command to run: $(cat "$work/out")"
[ ! -e "$work/calls" ] || fail "without sudo it still ran: $(cat "$work/calls")"

# --fuzz asks for clang on top.
make_bin "$work/fuzz" 0 no
PATH="$work/fuzz" "$BASH" "$deps" --fuzz >"$work/out" 2>&1 || fail "--fuzz: $(cat "$work/out")"
grep -q "clang-14 libclang-rt-14-dev DEBIAN_FRONTEND" "$work/calls" || fail "--fuzz: $(cat "$work/calls")"
echo "deps.sh: root, sudo, neither and --fuzz all behave"
