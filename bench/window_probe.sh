#!/bin/sh
# What the real program costs in a real window, run as a child runs it: free
# (no counted frames, no replayed input), under Xvfb, against the stand-in
# service, pinned to one core, driven by mouse moves and presses through the
# X server's test extension (numiko-xdrive). For each window size (1284x722,
# the window a 1366x768 screen leaves, and 1366x768 itself):
#   - the returning pupil's first screen (the start hint over the main menu)
#     and the main menu after it: resident memory (VmRSS) once idle;
#   - the main menu still, 8 s after a sound (the question page's toolbox):
#     wake-ups a second of all the program's threads (and of the main thread)
#     and CPU share;
#   - the scratch pad over the practice's question page: the memory it adds
#     when it opens, after strokes (pens and the eraser), when it opens again
#     with its drawing kept, and 30 s later, with strokes of some 300 design
#     points and (padlong) of some 1,100; its wake-ups and CPU while open
#     and still; its strokes: CPU share and the time from a move of the mouse
#     to the window's pixels changing under it (median / 90th percentile);
#   - the painting editor's canvas (the play-house's painting gallery, a new
#     painting): the same for pencil strokes, beside Tux Paint's paint brush
#     drawing the same strokes in the same display (PROBE_TUXPAINT=1), in
#     interleaved rounds, on a quiet core and on one another process keeps busy;
#   - the practice summary: CPU over its first 10 s and the 10 s to 30 s;
#   - the woodpecker game's result layer: CPU over 20 s from 6 s after it
#     appears (a new pupil of the games book plays it, nine of ten right).
#
#   bench/window_probe.sh [build-dir]              # default: build
#   PROBE_TUXPAINT=1 bench/window_probe.sh         # Tux Paint beside the canvas
#   PROBE_CPU=3 bench/window_probe.sh              # pin to core 3 (default: 7)
#   PROBE_WINDOWS=1284x722 bench/window_probe.sh   # one window size only
#   PROBE_LOADS=quiet bench/window_probe.sh        # strokes on a quiet core only
#   PROBE_ROUNDS=5 bench/window_probe.sh           # stroke rounds per load (3)
#   PROBE_ONLY="pad canvas" bench/window_probe.sh  # some of: start menu pad padlong canvas summary result
#   NUMIKO_RENDERER=opengl bench/window_probe.sh   # the same with another renderer
#   NUMIKO_PROBE_KEEP=dir bench/window_probe.sh    # keeps the logs and latencies
#   NUMIKO_PROBE_SMAPS=dir bench/window_probe.sh   # keeps /proc/<pid>/smaps of each memory sample
#
# Each screen is reached by taps with time to settle; memory is read after
# 1.5 s or more of stillness, CPU from /proc/<pid>/stat over the stated time
# (on a still screen from each thread's /proc/<pid>/task/<tid>/schedstat).
# Only the preparation of the pupils' data (a registration that downloads the
# book) runs as a counted road, headless, in a process of its own.
set -eu
. "$(dirname "$0")/probe_common.sh"

BUILD=${1:-build}
PROGRAM=$BUILD/classes/numiko
STANDIN=$BUILD/tools/standin/numiko-standin
XDRIVE=${NUMIKO_XDRIVE:-$BUILD/bench/numiko-xdrive}
CORE=${PROBE_CPU:-7}
WINDOWS=${PROBE_WINDOWS:-1284x722 1366x768}
LOADS=${PROBE_LOADS:-quiet busy}
ROUNDS=${PROBE_ROUNDS:-3}
ONLY=${PROBE_ONLY:-start menu pad padlong canvas summary result}
for f in "$PROGRAM" "$STANDIN" "$XDRIVE"; do
  [ -x "$f" ] || { echo "window_probe: $f is not built" >&2; exit 2; }
done
command -v Xvfb >/dev/null 2>&1 || { echo "window_probe: Xvfb is not installed" >&2; exit 2; }
if [ -n "${PROBE_TUXPAINT:-}" ]; then
  command -v tuxpaint >/dev/null 2>&1 || { echo "window_probe: tuxpaint is not installed" >&2; exit 2; }
fi

WORK=$(mktemp -d /tmp/numiko-window-XXXXXX)
SERVICE_PID=
XVFB_PID=
PROGRAM_PID=
TUX_PID=
BUSY_PID=
cleanup() {
  for p in "$BUSY_PID" "$PROGRAM_PID" "$SERVICE_PID"; do
    [ -n "$p" ] && kill "$p" 2>/dev/null || true
  done
  [ -n "$TUX_PID" ] && kill -KILL "$TUX_PID" 2>/dev/null || true
  stopXvfb
  if [ -n "${NUMIKO_PROBE_KEEP:-}" ]; then
    mkdir -p "$NUMIKO_PROBE_KEEP"
    cp "$WORK"/*.log "$WORK"/*.txt "$NUMIKO_PROBE_KEEP/" 2>/dev/null || true
  fi
  rm -rf "$WORK"
}
trap cleanup EXIT INT TERM

startStandin
export NUMIKO_API_BASE=http://127.0.0.1:$PORT SDL_AUDIODRIVER=dummy
unset NUMIKO_RUN_FRAMES NUMIKO_INPUT NUMIKO_HEADLESS WAYLAND_DISPLAY
HZ=$(getconf CLK_TCK)

# rss [name]: the program's VmRSS in KiB (and its smaps kept under that name).
rss() {
  if [ -n "${1:-}" ] && [ -n "${NUMIKO_PROBE_SMAPS:-}" ]; then
    mkdir -p "$NUMIKO_PROBE_SMAPS"
    cp "/proc/$PROGRAM_PID/smaps" "$NUMIKO_PROBE_SMAPS/$WINDOW-$1.smaps" 2>/dev/null || true
  fi
  awk '$1 == "VmRSS:" { print $2 }' "/proc/$PROGRAM_PID/status" 2>/dev/null
}
# threadWakes <file>: each of the program's threads (the loop, the sound
# device's, any worker), "tid wake-ups cpu-ns" a line: how often it has woken
# from a wait so far (voluntary context switches) and its CPU time.
threadWakes() {
  for t in /proc/"$PROGRAM_PID"/task/*; do
    w=$(awk '$1 == "voluntary_ctxt_switches:" { print $2 }' "$t/status" 2>/dev/null) || continue
    c=$(awk '{ print $1 }' "$t/schedstat" 2>/dev/null) || continue
    if [ -n "$w" ] && [ -n "$c" ]; then echo "${t##*/} $w $c"; fi
  done >"$1"
}
# stillFor <seconds>: the program's wake-ups a second over that time, of all its
# threads (one that ended meanwhile is left out, one that began counts whole)
# and of the main thread, and the share of a core they took.
stillFor() {
  threadWakes "$WORK/wakes0.txt"
  sleep "$1"
  threadWakes "$WORK/wakes1.txt"
  awk -v s="$1" -v main="$PROGRAM_PID" '
    NR == FNR { w[$1] = $2; c[$1] = $3; next }
    { d = $2 - w[$1]; all += d; cpu += $3 - c[$1]; if ($1 == main) m = d }
    END { printf "%.1f wake-ups/s (main thread %.1f), CPU %.2f %%\n", all / s, m / s, cpu / s / 1e7 }' \
    "$WORK/wakes0.txt" "$WORK/wakes1.txt"
}
now() { date +%s.%N; }
share() { awk -v a="$1" -v b="$2" -v s="$3" -v hz="$HZ" 'BEGIN { printf "%.1f", 100 * (b - a) / hz / s }'; }
mib() { awk -v k="$1" 'BEGIN { printf "%.1f", k / 1024 }'; }
added() { awk -v k="$1" 'BEGIN { printf "%+.1f", k / 1024 }'; }
row() { printf '  %-46s %s\n' "$1" "$2"; }

preparePupil firstbook "Van Dijk" Lin lin@example.org 396
preparePupil gamesbook Kim Lee woodpecker@example.org 1010

# launch <data> <name>: the program, free, on a copy of the pupil's data,
# pinned to the core; returns once its window is there.
launch() {
  rm -rf "$WORK/run"
  cp -a "$WORK/$1" "$WORK/run"
  LOG=$WORK/$2.log
  NUMIKO_DATA_DIR="$WORK/run" taskset -c "$CORE" "$PROGRAM" >"$LOG" 2>&1 &
  PROGRAM_PID=$!
  windowOf Numiko || { echo "window_probe: no window, see $2's log:" >&2; tail -20 "$LOG" >&2; exit 1; }
}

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

busy() { # on | off: another process keeping the probe's core busy
  if [ "$1" = on ]; then
    taskset -c "$CORE" sh -c 'while :; do :; done' &
    BUSY_PID=$!
  elif [ -n "$BUSY_PID" ]; then
    kill "$BUSY_PID" 2>/dev/null || true
    wait "$BUSY_PID" 2>/dev/null || true
    BUSY_PID=
  fi
}

# measure <pid> <window name> <file> <strokes...>: the strokes, appending the
# latencies to <file>; prints "<ticks> <seconds>" the program spent on them.
measure() {
  pid=$1 name=$2 file=$3
  shift 3
  t0=$(ticks "$pid")
  s0=$(now)
  xstrokes "$name" "$@" >"$WORK/block.txt"
  s1=$(now)
  t1=$(ticks "$pid")
  grep -v '^moves' "$WORK/block.txt" >>"$file" || true
  echo "$((t1 - t0)) $(awk -v a="$s0" -v b="$s1" 'BEGIN { printf "%.3f", b - a }')"
}

# summarise <file of latencies> <total ticks> <total seconds> <per-block shares>:
# "CPU % (range), latency median / p90 ms, misses".
summarise() {
  sort -n "$1" | awk -v t="$2" -v s="$3" -v hz="$HZ" -v blocks="$4" '
    /miss/ { miss++; next }
    { v[++n] = $1 }
    END {
      med = n ? v[int((n + 1) / 2)] : -1
      p90 = n ? v[int(n * 0.9) > 0 ? int(n * 0.9) : 1] : -1
      printf "CPU %.1f %% (%s), move to pixels %.1f / %.1f ms (%d moves%s)", 100 * t / hz / s, blocks, med, p90, n + miss,
        miss ? ", " miss " missed" : ""
    }'
}

# strokeRounds <label> <rows...>: interleaved rounds of the same strokes in the
# program's window and, with PROBE_TUXPAINT, in Tux Paint's; one block of three
# strokes per round and load.
strokeRows() { # <first row index>: three strokes across the sheet, design points
  for k in 0 1 2; do
    y=$((720 - 28 * ($1 + k)))
    echo "400 $y 1000 $y"
  done
}
canvasRounds() {
  block=0
  for load in $LOADS; do
    rm -f "$WORK/lat-numiko-$load.txt" "$WORK/lat-tux-$load.txt"
    nt=0 ns=0 tt=0 ts=0 nshares= tshares=
    round=1
    while [ "$round" -le "$ROUNDS" ]; do
      # shellcheck disable=SC2046
      set -- $(strokeRows $((3 * block)))
      block=$((block + 1))
      "$XDRIVE" raise Numiko
      sleep 1
      [ "$load" = busy ] && busy on
      set -- $(measure "$PROGRAM_PID" Numiko "$WORK/lat-numiko-$load.txt" "$@") "$@"
      busy off
      nt=$((nt + $1))
      ns=$(awk -v a="$ns" -v b="$2" 'BEGIN { print a + b }')
      nshares="$nshares $(share 0 "$1" "$2")"
      shift 2
      if [ -n "$TUX_PID" ]; then
        "$XDRIVE" raise "Tux Paint"
        sleep 1
        rows=
        while [ $# -ge 4 ]; do
          rows="$rows $(winX "$1") $(winY "$2") $(winX "$3") $(winY "$4")"
          shift 4
        done
        [ "$load" = busy ] && busy on
        # shellcheck disable=SC2086
        set -- $(XWINDOW_PIXELS=1 measure "$TUX_PID" "Tux Paint" "$WORK/lat-tux-$load.txt" $rows)
        busy off
        tt=$((tt + $1))
        ts=$(awk -v a="$ts" -v b="$2" 'BEGIN { print a + b }')
        tshares="$tshares $(share 0 "$1" "$2")"
      fi
      round=$((round + 1))
    done
    alive
    row "canvas strokes, $load" "$(summarise "$WORK/lat-numiko-$load.txt" "$nt" "$ns" "$(echo $nshares | tr ' ' ' ')")"
    if [ -n "$TUX_PID" ]; then
      row "  Tux Paint, same strokes, $load" "$(summarise "$WORK/lat-tux-$load.txt" "$tt" "$ts" "$(echo $tshares)")"
    fi
  done
}

# padProbe <short | long>: the scratch pad, with three strokes of about 300
# design points (those the probe's counted road drew before) or three across
# the pad (about 1,100 points each); the long run gives the memory rows only.
padProbe() {
  kind=$1
  launch firstbook "pad-$kind"
  xHintAway
  xToChapters
  xToPractice
  sleep 1.5
  alive
  page=$(rss "$kind-question-page")
  xtap 56 56 1
  xtap 217 58 2
  sleep 1.5
  opened=$(rss "$kind-pad-open")
  if [ "$kind" = short ]; then
    # Open and still: how often the program wakes, and what it costs (the
    # toolbox's sound played some 4 s before).
    quiet=$(stillFor 5)
    row "question page RSS" "$(mib "$page") MiB"
    row "scratch pad open, RSS added" "$(added $((opened - page))) MiB"
    row "scratch pad open and still" "$quiet"
  fi
  # Three strokes: a black one, the tool bar, the red pen and a stroke, the
  # eraser over the first one.
  if [ "$kind" = short ]; then
    set -- 500 200 800 260 500 150 800 150 520 204 780 256
  else
    set -- 150 200 1250 420 150 600 1250 150 170 204 1230 416
  fi
  xstrokes Numiko "$1" "$2" "$3" "$4" >/dev/null
  xtap 40 42 2
  xtap 60 451.84 1
  xstrokes Numiko "$5" "$6" "$7" "$8" >/dev/null
  xtap 60 618 1
  xstrokes Numiko "$9" "${10}" "${11}" "${12}" >/dev/null
  sleep 2
  alive
  drawn=$(rss "$kind-pad-strokes")
  if [ "$kind" = short ]; then row "scratch pad still after strokes" "$(stillFor 5)"; fi
  # Closed (its drawing saved) and opened again.
  xtap 60 720 2.5
  xtap 56 56 1
  xtap 217 58 2
  sleep 1.5
  reopened=$(rss "$kind-pad-reopened")
  sleep 30
  alive
  still=$(rss "$kind-pad-30s-still")
  row "after three $kind strokes (pens, eraser), RSS added" "$(added $((drawn - page))) MiB"
  row "  reopened with its drawing, RSS added" "$(added $((reopened - page))) MiB"
  row "  and 30 s later, RSS added" "$(added $((still - page))) MiB"
  if [ "$kind" = long ]; then
    finish
    return
  fi
  # Pen strokes on the reopened pad, on a quiet and on a busy core.
  padRow=0
  for load in $LOADS; do
    rm -f "$WORK/lat-pad-$load.txt"
    pt=0 ps=0 shares=
    round=1
    while [ "$round" -le "$ROUNDS" ]; do
      y=$((560 - 40 * padRow))
      padRow=$((padRow + 1))
      [ "$load" = busy ] && busy on
      set -- $(measure "$PROGRAM_PID" Numiko "$WORK/lat-pad-$load.txt" 350 "$y" 1000 "$y" 350 $((y - 20)) 1000 $((y - 20)))
      busy off
      pt=$((pt + $1))
      ps=$(awk -v a="$ps" -v b="$2" 'BEGIN { print a + b }')
      shares="$shares $(share 0 "$1" "$2")"
      round=$((round + 1))
    done
    alive
    row "scratch pad strokes, $load" "$(summarise "$WORK/lat-pad-$load.txt" "$pt" "$ps" "$(echo $shares)")"
  done
  finish
}

startProbe() {
  launch firstbook start
  sleep 5
  alive
  hint=$(rss start-hint)
  xHintAway
  sleep 2
  menu=$(rss main-menu)
  row "first screen (start hint over the menu) RSS" "$(mib "$hint") MiB"
  row "main menu after the hint RSS" "$(mib "$menu") MiB"
  finish
}

# The main menu after a sound: the question page (which loads its sounds),
# the toolbox opened (its sound), then back through the practice list and the
# chapters to the main menu; still there, how often the program wakes.
menuProbe() {
  launch firstbook menu
  xHintAway
  xToChapters
  xToPractice
  xtap 56 56 1
  xtap 48 720 2
  xtap 48 720 2
  xtap 48 720 2
  sleep 5
  alive
  row "main menu still, 8 s after a sound" "$(stillFor 10)"
  finish
}

canvasProbe() {
  launch firstbook canvas
  xHintAway
  xToChapters
  xtap 1206 720 3
  xtap 246 511 4
  xtap 956 730 3
  alive
  canvasRounds
  finish
}

summaryProbe() {
  launch firstbook summary
  xHintAway
  xToChapters
  xToPractice
  xFourAnswers
  # The summary comes with this tap: its first 10 s count from here (its
  # turning rays never let the screen rest).
  xtapFor 1226 67 0.5
  alive
  t0=$(ticks "$PROGRAM_PID")
  sleep 10
  t10=$(ticks "$PROGRAM_PID")
  sleep 20
  t30=$(ticks "$PROGRAM_PID")
  alive
  row "summary CPU, first 10 s" "$(share "$t0" "$t10" 10) %"
  row "summary CPU, 10-30 s" "$(share "$t10" "$t30" 20) %"
  finish
}

resultProbe() {
  launch gamesbook result
  xHintAway
  xToChapters
  xtap 372 543 2
  xtapFor 918 94 1.2
  # Ten questions, a tap on a hole every 4.8 s: the right one (the stand-in's
  # answers are all "2"), except in the second question.
  for q in 0 1 2 3 4 5 6 7 8 9; do
    if [ "$q" -eq 1 ]; then xtapFor 713 359 4.7; else xtapFor 979 618 4.7; fi
  done
  waited=0
  while ! grep -q 'Game_Gameover: score 9, success' "$LOG" && [ $waited -lt 100 ]; do sleep 0.1; waited=$((waited + 1)); done
  grep -q 'Game_Gameover: score 9, success' "$LOG" || {
    echo "window_probe: the woodpecker game did not end with 9 of 10, see its log:" >&2
    tail -20 "$LOG" >&2
    exit 1
  }
  sleep 6
  r0=$(ticks "$PROGRAM_PID")
  sleep 20
  r20=$(ticks "$PROGRAM_PID")
  alive
  row "game result layer CPU, 20 s steady" "$(share "$r0" "$r20" 20) %"
  finish
}

for window in $WINDOWS; do
  WINDOW=$window
  case $window in
    1284x722) screen=1366x768 ;;
    1366x768) screen=1366x815 ;;
    *) echo "window_probe: no screen known for a $window window" >&2; exit 2 ;;
  esac
  startXvfb "$screen"
  echo "$window window (a $screen screen), core $CORE${PROBE_TUXPAINT:+, Tux Paint beside}"
  if [ -n "${PROBE_TUXPAINT:-}" ]; then
    mkdir -p "$WORK/tuxhome" "$WORK/tuxsave"
    HOME=$WORK/tuxhome taskset -c "$CORE" tuxpaint --windowed "--$window" --nosound --nolockfile --noprint \
      --savedir "$WORK/tuxsave" >"$WORK/tuxpaint.log" 2>&1 &
    TUX_PID=$!
    "$XDRIVE" window "Tux Paint" 30 >/dev/null
    sleep 12  # its splash screen
  fi
  for what in $ONLY; do
    case $what in
      start) startProbe ;;
      menu) menuProbe ;;
      pad) padProbe short ;;
      padlong) padProbe long ;;
      canvas)
        if [ -n "$TUX_PID" ]; then
          # Tux Paint's paint brush of the pencil's width: the second row's
          # small round brush.
          "$XDRIVE" raise "Tux Paint"
          sleep 0.5
          windowOf "Tux Paint"
          "$XDRIVE" tap "Tux Paint" $((WIN_W - 73)) 135
        fi
        canvasProbe
        ;;
      summary) summaryProbe ;;
      result) resultProbe ;;
    esac
  done
  RENDERER=$(sed -n 's/.*cocos2d: renderer \([a-z0-9]*\).*/\1/p' "$LOG" | head -1)
  FRAME=$(sed -n 's/.*Window: usable area .*frame \([0-9.]*\) x \([0-9.]*\).*/\1x\2/p' "$LOG" | head -1)
  row "(the program's frame $FRAME, renderer $RENDERER)" ""
  if [ -n "$TUX_PID" ]; then
    # Tux Paint asks before it quits: it is stopped outright.
    kill -KILL "$TUX_PID" 2>/dev/null || true
    wait "$TUX_PID" 2>/dev/null || true
    TUX_PID=
  fi
  stopXvfb
done
