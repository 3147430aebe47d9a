#!/usr/bin/env bash
# The soak: the game plays for a long stretch of wall time (headless, fixed 1/60 s
# frames, in the sanitizer build), the autopilot driving while a seeded script taps,
# holds, drags, slides, pauses and changes scenes at random across every scene. It
# passes when no sanitizer reports anything and the memory the game holds after the
# first minute does not grow.
#
#   soak.sh GAME_BINARY [SECONDS=1800] [SEED=random] [OUT_DIR=a temporary one]
#
# OUT_DIR keeps soak.scn (the script played), game.log (its output) and memory.tsv
# (seconds, resident kB, peak kB, every 10 s).
set -uo pipefail
game=$1
seconds=${2:-1800}
seed=${3:-$((RANDOM * 32768 + RANDOM))}
out=${4:-$(mktemp -d)}
mkdir -p "$out"
echo "soak: ${seconds} s, seed ${seed}, output in ${out}"

# --- the script: enough random lines for far more play than the soak lasts ------------
RANDOM=$seed
pick() { local words=("$@"); echo "${words[RANDOM % ${#words[@]}]}"; }
# Every button of every scene but Exit (which would end the soak at once).
buttons=(Play Back Level1 Level2 Level3 Level4 Level5 Level6 Level7 Car1 Car2 Car3 Car4 Car5
         StartLevel StartLevel1 Pause Resume NextLevel Replay Respawn GotoMenu SelectVehicle
         ChangeCameraButton ChangeControllesToCar PaintCar0 PaintCar3 ChangeStickers2 OnClick3)
controls=(Gas Brake Left Right)
{
  echo "# soak, seed ${seed}"
  for ((i = 0; i < 40000; ++i)); do
    case $((RANDOM % 11)) in
      0 | 1) echo "click $(pick "${buttons[@]}")" ;;
      10) echo "click $(pick GotoMenu SelectVehicle Replay NextLevel Back Play StartLevel1)" ;;
      2) c=$(pick "${controls[@]}"); echo "press $c"; echo "wait 0.$((RANDOM % 9 + 1))"; echo "release $c" ;;
      3) echo "drag touchPad $((RANDOM % 400 - 200)) $((RANDOM % 200 - 100))" ;;
      4) echo "slide lifterSlider 0.$((RANDOM % 10))"; echo "frames $((RANDOM % 30))"; echo "release lifterSlider" ;;
      5) echo "click Pause"; echo "wait $((RANDOM % 3)).5"; echo "click Resume" ;;
      6) echo "set-key CurrentLevel $((RANDOM % 7 + 1))" ;;
      *) echo "wait $((RANDOM % 6)).$((RANDOM % 10))" ;;
    esac
  done
} >"$out/soak.scn"

# --- the run ---------------------------------------------------------------------------
# A small quarantine keeps AddressSanitizer's own memory flat, so growth is the game's.
export ASAN_OPTIONS="detect_leaks=1:quarantine_size_mb=16:${ASAN_OPTIONS:-}"
"$game" --headless --demo --clock 2024-03-01T12:00:00Z --script "$out/soak.scn" >"$out/game.log" 2>&1 &
pid=$!
: >"$out/memory.tsv"
start=$SECONDS
while kill -0 "$pid" 2>/dev/null && ((SECONDS - start < seconds)); do
  sleep 10
  if [ -r "/proc/$pid/status" ]; then
    rss=$(awk '/^VmRSS/ {print $2}' "/proc/$pid/status")
    hwm=$(awk '/^VmHWM/ {print $2}' "/proc/$pid/status")
    echo -e "$((SECONDS - start))\t${rss}\t${hwm}" >>"$out/memory.tsv"
  fi
done
# A stop signal ends the game after its frame, as a player's Ctrl-C would; its exit
# then runs the leak check.
kill -TERM "$pid" 2>/dev/null
wait "$pid"
code=$?

# --- the verdict -----------------------------------------------------------------------
failed=0
# Frames played: the waits of every line before the one the stop cut short.
stopped=$(grep -oE "soak.scn:[0-9]+: the game ended" "$out/game.log" | grep -oE "[0-9]+" | head -1)
frames=$(awk -v last="${stopped:-999999999}" 'NR < last && $1 == "wait" {f += ($2 * 60 < 1 ? 1 : int($2 * 60 + 0.5))}
  NR < last && $1 == "frames" {f += $2} END {print f + 0}' "$out/soak.scn")
if grep -qE "ERROR: (Address|Leak)Sanitizer|runtime error:|SUMMARY: .*Sanitizer" "$out/game.log"; then
  echo "soak: a sanitizer reported (see ${out}/game.log):"
  grep -E -A12 "ERROR: (Address|Leak)Sanitizer|runtime error:" "$out/game.log" | head -40
  failed=1
fi
# 0: every line ran; 1: stopped with lines left (and clicks that found nothing), both fine.
if ((code != 0 && code != 1)); then
  echo "soak: the game ended with exit code ${code}"
  failed=1
fi
minute=$(awk '$1 >= 60 {print $2; exit}' "$out/memory.tsv")
last=$(tail -n 1 "$out/memory.tsv" | cut -f2)
peak=$(tail -n 1 "$out/memory.tsv" | cut -f3)
played=$(tail -n 1 "$out/memory.tsv" | cut -f1)
scenes=$(grep -c "^scene " "$out/game.log")
echo "soak: played ${played} s of wall time, ${frames} frames, ${scenes} scene loads; resident ${minute:-?} kB at 1 min, ${last:-?} kB at the end (peak ${peak:-?} kB)"
# Allowed: 8 MB or 5 % over the first minute's figure, for allocator slack.
if [ -n "${minute:-}" ] && [ -n "${last:-}" ]; then
  limit=$((minute + (minute / 20 > 8192 ? minute / 20 : 8192)))
  if ((last > limit)); then
    echo "soak: memory grew from ${minute} kB to ${last} kB (limit ${limit} kB)"
    failed=1
  fi
fi
((failed == 0)) && echo "soak: passed (seed ${seed})"
exit $failed
