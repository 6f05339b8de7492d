#!/bin/sh
# Memory of the real program: resident set size (VmRSS) on the idle main menu
# of a start, and on the main menu again after walking the road (the chapter
# book -> section list -> the practice "Choose the answer", four questions
# answered -> summary -> back to the section list -> the chapters -> home),
# against the stand-in service.
#   - headless (no window system to drive): a counted, replayed road from the
#     first start on (help pages -> registration -> syllabus -> book and
#     picture download -> ...), as the end-to-end roads run it;
#   - under Xvfb, as a child runs it: the pupil registered once (a counted
#     road in a process of its own), then the program started again and run
#     free (no counted frames, no replayed input), its window driven by mouse
#     presses through the X server's test extension (numiko-xdrive): the
#     returning pupil's first screen (the start hint over the main menu), the
#     main menu once the hint went, and the main menu after the road.
#
#   bench/memory_probe.sh [build-dir]        # default: build
#   NUMIKO_RENDERER=opengl bench/memory_probe.sh   # the same with another renderer
#   NUMIKO_PROBE_SMAPS=dir bench/memory_probe.sh    # keeps each sample's /proc/<pid>/smaps
#   PROBE_CPU=3 bench/memory_probe.sh        # the free run pinned to core 3 (default: 7)
#
# Each sample is taken while the program idles on its screen, 1.5 s or more
# after it got there.
set -eu
. "$(dirname "$0")/probe_common.sh"

BUILD=${1:-build}
PROGRAM=$BUILD/classes/numiko
STANDIN=$BUILD/tools/standin/numiko-standin
XDRIVE=${NUMIKO_XDRIVE:-$BUILD/bench/numiko-xdrive}
CORE=${PROBE_CPU:-7}
for f in "$PROGRAM" "$STANDIN"; do
  [ -x "$f" ] || { echo "memory_probe: $f is not built" >&2; exit 2; }
done

WORK=$(mktemp -d /tmp/numiko-memory-XXXXXX)
SERVICE_PID=
XVFB_PID=
PROGRAM_PID=
cleanup() {
  [ -n "$PROGRAM_PID" ] && kill "$PROGRAM_PID" 2>/dev/null || true
  [ -n "$SERVICE_PID" ] && kill "$SERVICE_PID" 2>/dev/null || true
  stopXvfb
  rm -rf "$WORK"
}
trap cleanup EXIT INT TERM

startStandin
API=http://127.0.0.1:$PORT

kib() { awk -v k="$1" '$1 == k ":" { print $2 }' "/proc/$2/status" 2>/dev/null; }
mib() { awk -v k="$1" 'BEGIN { printf "%.1f", k / 1024 }'; }

# run <data> <input> <frames> <marker.png> <log>: runs the program, prints the
# VmRSS in KiB once the marker screenshot exists and the program idled 1.5 s.
run() {
  "$PROGRAM" >"$5" 2>&1 &
  pid=$!
  waited=0
  while [ ! -s "$4" ] && kill -0 "$pid" 2>/dev/null && [ $waited -lt 1800 ]; do
    sleep 0.1
    waited=$((waited + 1))
  done
  sleep 1.5
  rss=$(kib VmRSS "$pid")
  if [ -n "${NUMIKO_PROBE_SMAPS:-}" ]; then
    mkdir -p "$NUMIKO_PROBE_SMAPS"
    cp "/proc/$pid/smaps" "$NUMIKO_PROBE_SMAPS/${mode:-run}-$(basename "$4" .png).smaps" 2>/dev/null || true
  fi
  wait "$pid" || { echo "memory_probe: the program failed, see its log:" >&2; tail -20 "$5" >&2; exit 1; }
  [ -s "$4" ] || { echo "memory_probe: $4 was never taken" >&2; exit 1; }
  echo "${rss:-0}"
}

road() { # the first start, ending on the main menu; marker: $1
  shots=$2
  registration "Van Dijk" Lin lin.family@example.org
  cat <<EOF
440 down 396 614
441 up 396 614
640 shot $shots/road-chapters.png
650 down 376 538
651 up 376 538
760 shot $shots/road-sections.png
770 down 918 163
771 up 918 163
828 shot $shots/road-practice.png
EOF
  fourAnswers
  cat <<EOF
1421 shot $shots/road-summary.png
1430 down 555 233
1431 up 555 233
1540 shot $shots/road-sections-again.png
1550 down 30 740
1551 up 30 740
1650 shot $shots/road-chapters-again.png
1660 down 30 740
1661 up 30 740
1770 shot $1
EOF
}

start() { # the next start: the main menu, its hint put away; marker: $1
  cat <<EOF
25 down 1229 75
26 up 1229 75
60 shot $1
EOF
}

probe() { # mode: headless or xvfb
  mode=$1
  data=$WORK/$mode/data
  shots=$WORK/$mode/shots
  mkdir -p "$data" "$shots"
  road "$shots/road-main-menu.png" "$shots" >"$WORK/$mode/road.txt"
  start "$shots/start-main-menu.png" >"$WORK/$mode/start.txt"
  export NUMIKO_DATA_DIR="$data" NUMIKO_API_BASE="$API" SDL_AUDIODRIVER=dummy
  after=$(NUMIKO_RUN_FRAMES=1880 NUMIKO_INPUT="$WORK/$mode/road.txt" \
    run "$data" "" 1880 "$shots/road-main-menu.png" "$WORK/$mode/road.log")
  before=$(NUMIKO_RUN_FRAMES=200 NUMIKO_INPUT="$WORK/$mode/start.txt" \
    run "$data" "" 200 "$shots/start-main-menu.png" "$WORK/$mode/start.log")
  renderer=$(sed -n 's/.*cocos2d: renderer \([a-z0-9]*\).*/\1/p' "$WORK/$mode/start.log" | head -1)
  printf '%-9s %-9s %9s %9s %9s\n' "$mode" "${renderer:-?}" "$(mib "$before")" "$(mib "$after")" \
    "$(mib $((after - before)))"
  if [ -n "${NUMIKO_PROBE_SHOTS:-}" ]; then
    mkdir -p "$NUMIKO_PROBE_SHOTS/$mode"
    cp "$shots"/*.png "$NUMIKO_PROBE_SHOTS/$mode/"
  fi
}

# The free run under Xvfb: samples once the program idles on each screen.
smaps() {
  if [ -n "${NUMIKO_PROBE_SMAPS:-}" ]; then
    mkdir -p "$NUMIKO_PROBE_SMAPS"
    cp "/proc/$PROGRAM_PID/smaps" "$NUMIKO_PROBE_SMAPS/xvfb-$1.smaps" 2>/dev/null || true
  fi
}
freeRun() {
  preparePupil pupil "Van Dijk" Lin lin.family@example.org 396
  startXvfb 1366x768
  NUMIKO_DATA_DIR="$WORK/pupil" taskset -c "$CORE" "$PROGRAM" >"$WORK/free.log" 2>&1 &
  PROGRAM_PID=$!
  windowOf Numiko || { echo "memory_probe: no window, see the log:" >&2; tail -20 "$WORK/free.log" >&2; exit 1; }
  sleep 5
  hint=$(kib VmRSS "$PROGRAM_PID")
  smaps start-hint
  xHintAway
  sleep 1
  menu=$(kib VmRSS "$PROGRAM_PID")
  smaps main-menu
  xToChapters
  xToPractice
  xFourAnswers
  xtap 1226 67 3
  # The summary's way back to the section list, then the chapters, then home.
  xtap 555 233 2.5
  xtap 30 740 2.5
  xtap 30 740 3
  road=$(kib VmRSS "$PROGRAM_PID")
  smaps road-main-menu
  kill -0 "$PROGRAM_PID" 2>/dev/null || { echo "memory_probe: the program ended, see its log:" >&2; tail -20 "$WORK/free.log" >&2; exit 1; }
  kill "$PROGRAM_PID" 2>/dev/null || true
  wait "$PROGRAM_PID" 2>/dev/null || true
  PROGRAM_PID=
  renderer=$(sed -n 's/.*cocos2d: renderer \([a-z0-9]*\).*/\1/p' "$WORK/free.log" | head -1)
  printf '%-9s %-9s %9s %9s %9s\n' xvfb "${renderer:-?}" "$(mib "$menu")" "$(mib "$road")" "$(mib $((road - menu)))"
  printf 'xvfb: the first screen (the start hint over the main menu) %s MiB\n' "$(mib "$hint")"
}

printf '%-9s %-9s %9s %9s %9s\n' mode renderer "menu MiB" "road MiB" "growth"
(unset DISPLAY WAYLAND_DISPLAY; NUMIKO_HEADLESS=1 probe headless)

if ! command -v Xvfb >/dev/null 2>&1; then
  echo "xvfb      (Xvfb is not installed)"
elif [ ! -x "$XDRIVE" ]; then
  echo "xvfb      ($XDRIVE is not built)"
else
  unset NUMIKO_HEADLESS NUMIKO_RUN_FRAMES NUMIKO_INPUT WAYLAND_DISPLAY
  export NUMIKO_API_BASE="$API" SDL_AUDIODRIVER=dummy
  freeRun
fi
