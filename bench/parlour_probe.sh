#!/bin/sh
# What the idle parlour costs in the real program, running free as a child
# leaves it: under Xvfb (a 1366x768 screen, so the program opens the 1284x722
# window its usable area leaves), against the stand-in service, the program
# pinned to one core.
#
# A first start, counted (NUMIKO_INPUT), registers a pupil, takes the first
# book and opens the play-house and its parlour, which installs the
# play-house's documents; then it ends. Each measured run starts the program
# again on that data without NUMIKO_INPUT or NUMIKO_RUN_FRAMES, so that its
# loop sleeps as it does for a child, and reaches the parlour with XTest
# clicks (python3's ctypes over libXtst): the main menu's book and start
# button, the chapter list's play-house button, the overview's parlour. From
# 3 s after the parlour shows, the program's CPU time (all its threads, from
# /proc/<pid>/stat) over $PROBE_SECONDS is the figure, as a share of one core;
# its main thread's share is given beside it.
#
#   bench/parlour_probe.sh [build-dir]               # default: build
#   PROBE_CPU=3 bench/parlour_probe.sh               # pin to core 3 (default: 7)
#   PROBE_RUNS=7 bench/parlour_probe.sh              # measured runs (default: 5)
#   PROBE_SECONDS=30 bench/parlour_probe.sh          # each sample's length (default: 20)
#   PROBE_PROGRAM=path bench/parlour_probe.sh        # another build of the program
#   NUMIKO_PROBE_SHOTS=dir bench/parlour_probe.sh    # keeps each run's parlour (as it shows and
#                                                    # after the sample) and log
#
# Prints each run's figures, then the median and the range. Other work on
# the chosen core shows in the figures: pick a quiet one (mpstat -P ALL).
set -eu
. "$(dirname "$0")/probe_common.sh"

BUILD=${1:-build}
PROGRAM=${PROBE_PROGRAM:-$BUILD/classes/numiko}
STANDIN=$BUILD/tools/standin/numiko-standin
CORE=${PROBE_CPU:-7}
RUNS=${PROBE_RUNS:-5}
SPAN=${PROBE_SECONDS:-20}
for f in "$PROGRAM" "$STANDIN"; do
  [ -x "$f" ] || { echo "parlour_probe: $f is not built" >&2; exit 2; }
done
for tool in Xvfb xwininfo import python3; do
  command -v "$tool" >/dev/null 2>&1 || { echo "parlour_probe: $tool is not installed" >&2; exit 2; }
done

WORK=$(mktemp -d /tmp/numiko-parlour-XXXXXX)
SERVICE_PID=
XVFB_PID=
PROGRAM_PID=
cleanup() {
  [ -n "$PROGRAM_PID" ] && kill "$PROGRAM_PID" 2>/dev/null || true
  [ -n "$SERVICE_PID" ] && kill "$SERVICE_PID" 2>/dev/null || true
  [ -n "$XVFB_PID" ] && kill "$XVFB_PID" 2>/dev/null || true
  if [ -n "${NUMIKO_PROBE_SHOTS:-}" ]; then
    mkdir -p "$NUMIKO_PROBE_SHOTS"
    cp "$WORK"/*.png "$WORK"/*.log "$NUMIKO_PROBE_SHOTS/" 2>/dev/null || true
  fi
  rm -rf "$WORK"
}
trap cleanup EXIT INT TERM

startStandin

Xvfb -displayfd 3 -screen 0 1366x768x24 -nolisten tcp 3>"$WORK/display" 2>/dev/null &
XVFB_PID=$!
waited=0
while [ ! -s "$WORK/display" ] && [ $waited -lt 100 ]; do sleep 0.1; waited=$((waited + 1)); done
[ -s "$WORK/display" ] || { echo "parlour_probe: Xvfb did not start" >&2; exit 2; }

unset NUMIKO_HEADLESS WAYLAND_DISPLAY NUMIKO_RUN_FRAMES NUMIKO_INPUT
export DISPLAY=:$(cat "$WORK/display") NUMIKO_API_BASE=http://127.0.0.1:$PORT SDL_AUDIODRIVER=dummy
export NUMIKO_DATA_DIR=$WORK/data
HZ=$(getconf CLK_TCK)

# The first start: registration, the first book, the play-house and its
# parlour (on screen by frame 760).
{
  registration Parlour Pia parlour@example.org
  cat <<EOF
440 down 1010 614
441 up 1010 614
660 down 1206 720
661 up 1206 720
720 down 488 215
721 up 488 215
760 shot $WORK/first-parlour.png
EOF
} >"$WORK/first.txt"
NUMIKO_RUN_FRAMES=780 NUMIKO_INPUT="$WORK/first.txt" "$PROGRAM" >"$WORK/first.log" 2>&1 || true
[ -s "$WORK/first-parlour.png" ] || {
  echo "parlour_probe: the first start never reached the parlour, see its log:" >&2
  tail -20 "$WORK/first.log" >&2
  exit 1
}

# Clicks at design points (1366 x 768, origin bottom left) in the program's
# window; "sleep:<s>" waits between them.
cat >"$WORK/click.py" <<'EOF'
import ctypes, re, subprocess, sys, time
x11 = ctypes.CDLL("libX11.so.6")
xtst = ctypes.CDLL("libXtst.so.6")
x11.XOpenDisplay.restype = ctypes.c_void_p
x11.XFlush.argtypes = [ctypes.c_void_p]
xtst.XTestFakeMotionEvent.argtypes = [ctypes.c_void_p, ctypes.c_int, ctypes.c_int, ctypes.c_int, ctypes.c_ulong]
xtst.XTestFakeButtonEvent.argtypes = [ctypes.c_void_p, ctypes.c_uint, ctypes.c_int, ctypes.c_ulong]
display = x11.XOpenDisplay(None)
for attempt in range(200):
    info = subprocess.run(["xwininfo", "-name", "Numiko"], capture_output=True, text=True).stdout
    if "Absolute upper-left X" in info:
        break
    time.sleep(0.1)
left = int(re.search(r"Absolute upper-left X:\s+(-?\d+)", info).group(1))
top = int(re.search(r"Absolute upper-left Y:\s+(-?\d+)", info).group(1))
scale = int(re.search(r"Height:\s+(\d+)", info).group(1)) / 768.0
for step in sys.argv[1:]:
    if step.startswith("sleep:"):
        time.sleep(float(step[6:]))
        continue
    x, y = (float(v) for v in step.split(","))
    xtst.XTestFakeMotionEvent(display, -1, int(round(left + x * scale)), int(round(top + (768 - y) * scale)), 0)
    x11.XFlush(display)
    time.sleep(0.05)
    xtst.XTestFakeButtonEvent(display, 1, 1, 0)
    x11.XFlush(display)
    time.sleep(0.08)
    xtst.XTestFakeButtonEvent(display, 1, 0, 0)
    x11.XFlush(display)
EOF

# The red of the parlour's sofa at design point (617, 257), shaded: 1 when
# the screenshot shows it.
onParlour() {
  geometry=$(xwininfo -name Numiko | awk '/Absolute upper-left X/ { x = $4 } /Absolute upper-left Y/ { y = $4 }
    /Height:/ { h = $2 } END { print x, y, h }')
  set -- $geometry
  px=$(awk -v l="$1" -v h="$3" 'BEGIN { printf "%d", l + 617 * h / 768 }')
  py=$(awk -v t="$2" -v h="$3" 'BEGIN { printf "%d", t + (768 - 257) * h / 768 }')
  import -window root "$WORK/run-$run.png"
  convert "$WORK/run-$run.png" -format "%[fx:int(255*p{$px,$py}.r)] %[fx:int(255*p{$px,$py}.g)]" info: |
    awk '{ print ($1 > 150 && $2 < 120) ? 1 : 0 }'
}

ticks() { awk '{ print $14 + $15 }' "/proc/$1/stat" 2>/dev/null; }
share() { awk -v a="$1" -v b="$2" -v s="$SPAN" -v hz="$HZ" 'BEGIN { printf "%.2f", 100 * (b - a) / hz / s }'; }

FIGURES=$WORK/figures
: >"$FIGURES"
run=1
failed=0
while [ $run -le "$RUNS" ]; do
  taskset -c "$CORE" "$PROGRAM" >"$WORK/run-$run.log" 2>&1 &
  PROGRAM_PID=$!
  # The main menu, in its window.
  waited=0
  while ! { grep -q '^First scene' "$WORK/run-$run.log" && xwininfo -name Numiko >/dev/null 2>&1; } &&
    [ $waited -lt 300 ]; do
    sleep 0.1
    waited=$((waited + 1))
  done
  sleep 2
  if ! python3 "$WORK/click.py" 1229.4,75 sleep:1.5 929,100 sleep:3 1206,720 sleep:3 488,215 sleep:3 ||
    [ "$(onParlour)" != 1 ]; then
    kill "$PROGRAM_PID" 2>/dev/null || true
    wait "$PROGRAM_PID" 2>/dev/null || true
    PROGRAM_PID=
    failed=$((failed + 1))
    # A busy machine can be slow to show a screen: the run starts again.
    if [ $failed -ge 3 ]; then
      echo "parlour_probe: run $run did not reach the parlour (kept as run-$run.png with NUMIKO_PROBE_SHOTS)" >&2
      exit 1
    fi
    waited=0
    while xwininfo -name Numiko >/dev/null 2>&1 && [ $waited -lt 100 ]; do sleep 0.1; waited=$((waited + 1)); done
    continue
  fi
  failed=0
  t0=$(ticks "$PROGRAM_PID")
  m0=$(ticks "$PROGRAM_PID/task/$PROGRAM_PID")
  sleep "$SPAN"
  t1=$(ticks "$PROGRAM_PID")
  m1=$(ticks "$PROGRAM_PID/task/$PROGRAM_PID")
  kill -0 "$PROGRAM_PID" 2>/dev/null || { echo "parlour_probe: the program ended during run $run" >&2; exit 1; }
  import -window root "$WORK/run-$run-end.png"
  kill "$PROGRAM_PID" 2>/dev/null || true
  wait "$PROGRAM_PID" 2>/dev/null || true
  PROGRAM_PID=
  # The next run looks for its own window.
  waited=0
  while xwininfo -name Numiko >/dev/null 2>&1 && [ $waited -lt 100 ]; do sleep 0.1; waited=$((waited + 1)); done
  echo "$(share "$t0" "$t1") $(share "$m0" "$m1")" >>"$FIGURES"
  printf 'run %d: idle parlour CPU %s %% (main thread %s %%)\n' "$run" "$(share "$t0" "$t1")" "$(share "$m0" "$m1")"
  run=$((run + 1))
done

printf 'window %s, core %s, %s s each\n' \
  "$(sed -n 's/.*Window: usable area .*frame \([0-9.]*\) x \([0-9.]*\).*/\1x\2/p' "$WORK/first.log" | head -1)" \
  "$CORE" "$SPAN"
sort -n "$FIGURES" | awk '{ v[NR] = $1; m[NR] = $2 } END {
  mid = (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2
  printf "idle parlour CPU: median %.2f %%, range %.2f-%.2f %% over %d runs\n", mid, v[1], v[NR], NR }'
