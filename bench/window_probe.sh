#!/bin/sh
# What the real program costs in a real window, on the screens that move or
# grow: under Xvfb (a 1366x768 screen, so the program opens the 1284x722 window
# its usable area leaves), against the stand-in service, the program pinned to
# one core. Three counted runs:
#   - the practice summary (the road of memory_probe.sh: registration, the
#     first book, the practice "Choose the answer", four answers): the
#     program's CPU time over the first 10 s after the summary appears and
#     over the 10-30 s after it, as a share of one core;
#   - the woodpecker game's result layer (a new pupil takes the games book and
#     plays the woodpecker, nine of ten right): CPU over 20 s, from 6 s after
#     the layer appears (its count and coin showers are over by then);
#   - the scratch pad (the same practice's question page, its toolbox): the
#     resident memory (VmRSS) it adds to the idle question page when it opens,
#     after three strokes (a pen, another pen, the eraser) and when it opens
#     again with its drawing kept.
#
#   bench/window_probe.sh [build-dir]               # default: build
#   NUMIKO_RENDERER=opengl bench/window_probe.sh    # the same with another renderer
#   PROBE_CPU=3 bench/window_probe.sh               # pin to core 3 (default: 7)
#   NUMIKO_PROBE_SHOTS=dir bench/window_probe.sh    # keeps the roads' screenshots and logs
#   NUMIKO_PROBE_SMAPS=dir bench/window_probe.sh    # keeps /proc/<pid>/smaps of each pad sample
#
# Each sample is taken while the program idles on its screen: the roads mark
# a screen with a screenshot and leave it alone for some seconds after; memory
# is read 1.5 s after the marker, CPU time from the moment the marker exists.
# Counted runs keep one frame per 0.02 s, so the figures include a tick of the
# loop 50 times a second even where a free run would sleep.
set -eu
. "$(dirname "$0")/probe_common.sh"

BUILD=${1:-build}
PROGRAM=$BUILD/classes/numiko
STANDIN=$BUILD/tools/standin/numiko-standin
CORE=${PROBE_CPU:-7}
for f in "$PROGRAM" "$STANDIN"; do
  [ -x "$f" ] || { echo "window_probe: $f is not built" >&2; exit 2; }
done
command -v Xvfb >/dev/null 2>&1 || { echo "window_probe: Xvfb is not installed" >&2; exit 2; }

WORK=$(mktemp -d /tmp/numiko-window-XXXXXX)
SERVICE_PID=
XVFB_PID=
PROGRAM_PID=
cleanup() {
  [ -n "$PROGRAM_PID" ] && kill "$PROGRAM_PID" 2>/dev/null || true
  [ -n "$SERVICE_PID" ] && kill "$SERVICE_PID" 2>/dev/null || true
  [ -n "$XVFB_PID" ] && kill "$XVFB_PID" 2>/dev/null || true
  if [ -n "${NUMIKO_PROBE_SHOTS:-}" ]; then
    mkdir -p "$NUMIKO_PROBE_SHOTS"
    cp "$WORK"/shots/*.png "$WORK"/*.log "$NUMIKO_PROBE_SHOTS/" 2>/dev/null || true
  fi
  rm -rf "$WORK"
}
trap cleanup EXIT INT TERM

startStandin

Xvfb -displayfd 3 -screen 0 1366x768x24 -nolisten tcp 3>"$WORK/display" 2>/dev/null &
XVFB_PID=$!
waited=0
while [ ! -s "$WORK/display" ] && [ $waited -lt 100 ]; do sleep 0.1; waited=$((waited + 1)); done
[ -s "$WORK/display" ] || { echo "window_probe: Xvfb did not start" >&2; exit 2; }

unset NUMIKO_HEADLESS WAYLAND_DISPLAY
export DISPLAY=:$(cat "$WORK/display") NUMIKO_API_BASE=http://127.0.0.1:$PORT SDL_AUDIODRIVER=dummy
HZ=$(getconf CLK_TCK)
SHOTS=$WORK/shots
mkdir -p "$SHOTS"

ticks() { awk '{ print $14 + $15 }' "/proc/$PROGRAM_PID/stat" 2>/dev/null; }
rss() { awk '$1 == "VmRSS:" { print $2 }' "/proc/$PROGRAM_PID/status" 2>/dev/null; }
share() { awk -v a="$1" -v b="$2" -v s="$3" -v hz="$HZ" 'BEGIN { printf "%.1f", 100 * (b - a) / hz / s }'; }
mib() { awk -v k="$1" 'BEGIN { printf "%+.1f", k / 1024 }'; }

# launch <name> <frames>: starts the program on core $CORE, fresh data, with
# the input $WORK/<name>.txt; its log goes to $WORK/<name>.log.
launch() {
  rm -rf "$WORK/data-$1"
  mkdir -p "$WORK/data-$1"
  NUMIKO_DATA_DIR="$WORK/data-$1" NUMIKO_RUN_FRAMES=$2 NUMIKO_INPUT="$WORK/$1.txt" \
    taskset -c "$CORE" "$PROGRAM" >"$WORK/$1.log" 2>&1 &
  PROGRAM_PID=$!
  LOG=$WORK/$1.log
}

# await <marker.png>: returns once the marker screenshot exists; stops the
# probe when the program ended or never got there.
await() {
  waited=0
  while [ ! -s "$1" ] && kill -0 "$PROGRAM_PID" 2>/dev/null && [ $waited -lt 3000 ]; do
    sleep 0.05
    waited=$((waited + 1))
  done
  [ -s "$1" ] && kill -0 "$PROGRAM_PID" 2>/dev/null && return 0
  echo "window_probe: $1 was never taken while the program ran, see its log:" >&2
  tail -20 "$LOG" >&2
  exit 1
}

# alive: the program still runs (the run is stopped once its samples are in).
alive() {
  kill -0 "$PROGRAM_PID" 2>/dev/null && return 0
  echo "window_probe: the program ended before its samples were in, see its log:" >&2
  tail -20 "$LOG" >&2
  exit 1
}

finish() {
  kill "$PROGRAM_PID" 2>/dev/null || true
  wait "$PROGRAM_PID" 2>/dev/null || true
  PROGRAM_PID=
}

# The first start up to the first question of the practice "Choose the
# answer" (as memory_probe.sh walks it), on screen by frame 828. $1: the
# registration's e-mail address.
toPractice() {
  registration "Van Dijk" Lin "$1"
  cat <<EOF
440 down 396 614
441 up 396 614
650 down 376 538
651 up 376 538
770 down 918 163
771 up 918 163
EOF
}

# Four answers and the summary, which is on screen by frame 1300.
summaryRoad() {
  toPractice summary@example.org
  fourAnswers
  cat <<EOF
1300 shot $SHOTS/summary.png
EOF
}

# A new pupil takes the games book, opens its first chapter and, from the
# section list, the woodpecker; ten questions, a tap on a hole every 4.8 s:
# the right hole (the stand-in's answers are all "2"), except in the second
# question. The result layer is on screen by frame 3260.
woodpeckerRoad() {
  registration Kim Lee woodpecker@example.org
  cat <<EOF
440 down 1010 614
441 up 1010 614
650 down 372 543
651 up 372 543
730 down 918 94
731 up 918 94
EOF
  for q in 0 1 2 3 4 5 6 7 8 9; do
    if [ $q -eq 1 ]; then hole="713 359"; else hole="979 618"; fi
    echo "$((790 + 240 * q)) down $hole"
    echo "$((791 + 240 * q)) up $hole"
  done
  echo "3260 shot $SHOTS/result.png"
}

# From the question page: the toolbox, its scratch pad; a black stroke, the
# tool bar, the red pen and a stroke, the eraser over the first stroke; the
# pad closed and opened again. Each screen is left alone for 4 s after its
# marker.
stroke() { # <first frame> <x0> <y0> <x1> <y1>: a press, eight moves, a release
  awk -v f="$1" -v x0="$2" -v y0="$3" -v x1="$4" -v y1="$5" 'BEGIN {
    print f " down " x0 " " y0
    for (k = 1; k <= 8; k++) print f + k " move " x0 + (x1 - x0) * k / 8 " " y0 + (y1 - y0) * k / 8
    print f + 9 " up " x1 " " y1 }'
}
padRoad() {
  toPractice pad@example.org
  echo "900 shot $SHOTS/pad-question.png"
  cat <<EOF
1100 down 56 56
1101 up 56 56
1120 down 217 58
1121 up 217 58
1200 shot $SHOTS/pad-open.png
EOF
  stroke 1400 500 200 800 260
  cat <<EOF
1412 down 40 42
1413 up 40 42
1470 down 60 451.84
1471 up 60 451.84
EOF
  stroke 1475 500 150 800 150
  cat <<EOF
1490 down 60 618
1491 up 60 618
EOF
  stroke 1495 520 204 780 256
  cat <<EOF
1520 shot $SHOTS/pad-strokes.png
1720 down 60 720
1721 up 60 720
1760 down 56 56
1761 up 56 56
1780 down 217 58
1781 up 217 58
1860 shot $SHOTS/pad-reopened.png
EOF
}

keepSmaps() {
  if [ -n "${NUMIKO_PROBE_SMAPS:-}" ]; then
    mkdir -p "$NUMIKO_PROBE_SMAPS"
    cp "/proc/$PROGRAM_PID/smaps" "$NUMIKO_PROBE_SMAPS/${RENDERER:-run}-$1.smaps" 2>/dev/null || true
  fi
}

summaryRoad >"$WORK/summary.txt"
woodpeckerRoad >"$WORK/woodpecker.txt"
padRoad >"$WORK/pad.txt"

# The summary: from the marker, 10 s, then 20 s more.
launch summary 3000
await "$SHOTS/summary.png"
t0=$(ticks)
sleep 10
t10=$(ticks)
sleep 20
t30=$(ticks)
alive
finish
RENDERER=$(sed -n 's/.*cocos2d: renderer \([a-z0-9]*\).*/\1/p' "$WORK/summary.log" | head -1)
FRAME=$(sed -n 's/.*Window: usable area .*frame \([0-9.]*\) x \([0-9.]*\).*/\1x\2/p' "$WORK/summary.log" | head -1)
first=$(share "$t0" "$t10" 10)
steady=$(share "$t10" "$t30" 20)

# The result layer: 6 s after the marker, then 20 s.
launch woodpecker 4800
await "$SHOTS/result.png"
grep -q 'Game_Gameover: score 9, success' "$LOG" || {
  echo "window_probe: the woodpecker game did not end with 9 of 10, see its log:" >&2
  tail -20 "$LOG" >&2
  exit 1
}
sleep 6
r0=$(ticks)
sleep 20
r20=$(ticks)
alive
finish
result=$(share "$r0" "$r20" 20)

# The scratch pad: each sample 1.5 s after its marker.
launch pad 2400
sample() {
  await "$SHOTS/pad-$1.png"
  sleep 1.5
  alive
  keepSmaps "$1"
  rss
}
page=$(sample question)
opened=$(sample open)
drawn=$(sample strokes)
reopened=$(sample reopened)
finish

printf 'renderer %s, window %s, core %s\n' "${RENDERER:-?}" "${FRAME:-?}" "$CORE"
printf '%-34s %s %%\n' "summary CPU, first 10 s" "$first"
printf '%-34s %s %%\n' "summary CPU, 10-30 s" "$steady"
printf '%-34s %s %%\n' "game result CPU, 20 s steady" "$result"
printf '%-34s %s MiB\n' "question page RSS" "$(awk -v k="$page" 'BEGIN { printf "%.1f", k / 1024 }')"
printf '%-34s %s MiB\n' "scratch pad open, RSS added" "$(mib $((opened - page)))"
printf '%-34s %s MiB\n' "after three strokes, RSS added" "$(mib $((drawn - page)))"
printf '%-34s %s MiB\n' "reopened with drawing, RSS added" "$(mib $((reopened - page)))"
