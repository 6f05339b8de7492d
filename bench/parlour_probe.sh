#!/bin/sh
# What the idle parlour costs in the real program, run as a child runs it: free
# (no counted frames, no replayed input), under Xvfb in the 1284x722 window a
# 1366x768 screen leaves, against the stand-in service, pinned to one core, its
# window driven through the X server's test extension (numiko-xdrive): the
# start hint, the chapter list's play-house button, the overview's parlour.
# From 3 s after the tap on the parlour, the program's CPU time (all its
# threads, from /proc/<pid>/stat) over PROBE_SECONDS is the figure, as a share
# of one core; its main thread's share is given beside it. Each run starts the
# program afresh on a copy of the pupil's data, prepared once (a counted
# registration, headless, in a process of its own).
#
#   bench/parlour_probe.sh [build-dir]               # default: build
#   PROBE_CPU=3 bench/parlour_probe.sh               # pin to core 3 (default: 7)
#   PROBE_RUNS=7 bench/parlour_probe.sh              # measured runs (default: 5)
#   PROBE_SECONDS=30 bench/parlour_probe.sh          # each sample's length (default: 20)
#   PROBE_PROGRAM=path bench/parlour_probe.sh        # another build of the program
#   NUMIKO_PROBE_SHOTS=dir bench/parlour_probe.sh     # keeps each run's parlour (as it
#                                                    # shows and after the sample) and log
#
# Prints each run's figures, then the median and the range. Other work on
# the chosen core shows in the figures: pick a quiet one (mpstat -P ALL).
set -eu
. "$(dirname "$0")/probe_common.sh"

BUILD=${1:-build}
PROGRAM=${PROBE_PROGRAM:-$BUILD/classes/numiko}
STANDIN=$BUILD/tools/standin/numiko-standin
XDRIVE=${NUMIKO_XDRIVE:-$BUILD/bench/numiko-xdrive}
CORE=${PROBE_CPU:-7}
RUNS=${PROBE_RUNS:-5}
SPAN=${PROBE_SECONDS:-20}
for f in "$PROGRAM" "$STANDIN" "$XDRIVE"; do
  [ -x "$f" ] || { echo "parlour_probe: $f is not built" >&2; exit 2; }
done
for tool in Xvfb import convert; do
  command -v "$tool" >/dev/null 2>&1 || { echo "parlour_probe: $tool is not installed" >&2; exit 2; }
done

WORK=$(mktemp -d /tmp/numiko-parlour-XXXXXX)
SERVICE_PID=
XVFB_PID=
PROGRAM_PID=
cleanup() {
  [ -n "$PROGRAM_PID" ] && kill "$PROGRAM_PID" 2>/dev/null || true
  [ -n "$SERVICE_PID" ] && kill "$SERVICE_PID" 2>/dev/null || true
  stopXvfb
  if [ -n "${NUMIKO_PROBE_SHOTS:-}" ]; then
    mkdir -p "$NUMIKO_PROBE_SHOTS"
    cp "$WORK"/*.png "$WORK"/*.log "$NUMIKO_PROBE_SHOTS/" 2>/dev/null || true
  fi
  rm -rf "$WORK"
}
trap cleanup EXIT INT TERM

startStandin
export NUMIKO_API_BASE=http://127.0.0.1:$PORT SDL_AUDIODRIVER=dummy
unset NUMIKO_RUN_FRAMES NUMIKO_INPUT NUMIKO_HEADLESS WAYLAND_DISPLAY
HZ=$(getconf CLK_TCK)

preparePupil pupil Parlour Pia parlour@example.org 396
startXvfb 1366x768

share() { awk -v a="$1" -v b="$2" -v s="$SPAN" -v hz="$HZ" 'BEGIN { printf "%.2f", 100 * (b - a) / hz / s }'; }

# shot <name>: the screen as a PNG in $WORK.
shot() { import -window root "$WORK/$1.png"; }

# onParlour <name>: 1 when the screenshot shows the red of the parlour's sofa
# (design point 617, 257, under the room's shade).
onParlour() {
  set -- "$1" $("$XDRIVE" window Numiko 5)
  px=$(($2 + $(winX 617)))
  py=$(($3 + $(winY 257)))
  convert "$WORK/$1.png" -format "%[fx:int(255*p{$px,$py}.r)] %[fx:int(255*p{$px,$py}.g)]" info: |
    awk '{ print ($1 > 150 && $2 < 120) ? 1 : 0 }'
}

FIGURES=$WORK/figures
: >"$FIGURES"
for run in $(seq 1 "$RUNS"); do
  rm -rf "$WORK/run"
  cp -a "$WORK/pupil" "$WORK/run"
  LOG=$WORK/run-$run.log
  NUMIKO_DATA_DIR="$WORK/run" taskset -c "$CORE" "$PROGRAM" >"$LOG" 2>&1 &
  PROGRAM_PID=$!
  windowOf Numiko || { echo "parlour_probe: no window, see the log:" >&2; tail -20 "$LOG" >&2; exit 1; }
  xHintAway
  xToChapters
  xtap 1206 720 3
  # The fish never let the parlour rest: a fixed time instead of settling.
  xtapFor 488 215 3
  shot "run-$run"
  [ "$(onParlour "run-$run")" = 1 ] || {
    echo "parlour_probe: run $run did not reach the parlour (run-$run.png with NUMIKO_PROBE_SHOTS), see its log:" >&2
    tail -20 "$LOG" >&2
    exit 1
  }
  t0=$(ticks "$PROGRAM_PID")
  m0=$(ticks "$PROGRAM_PID/task/$PROGRAM_PID")
  sleep "$SPAN"
  t1=$(ticks "$PROGRAM_PID")
  m1=$(ticks "$PROGRAM_PID/task/$PROGRAM_PID")
  kill -0 "$PROGRAM_PID" 2>/dev/null || { echo "parlour_probe: the program ended during run $run" >&2; exit 1; }
  shot "run-$run-end"
  kill "$PROGRAM_PID" 2>/dev/null || true
  wait "$PROGRAM_PID" 2>/dev/null || true
  PROGRAM_PID=
  echo "$(share "$t0" "$t1") $(share "$m0" "$m1")" >>"$FIGURES"
  printf 'run %d: idle parlour CPU %s %% (main thread %s %%)\n' "$run" "$(share "$t0" "$t1")" "$(share "$m0" "$m1")"
done

printf 'window %sx%s, core %s, %s s each\n' "$WIN_W" "$WIN_H" "$CORE" "$SPAN"
sort -n "$FIGURES" | awk '{ v[NR] = $1 } END {
  mid = (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2
  printf "idle parlour CPU: median %.2f %%, range %.2f-%.2f %% over %d runs\n", mid, v[1], v[NR], NR }'
