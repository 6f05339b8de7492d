# Shared by the probes of the real program (memory_probe.sh,
# window_probe.sh): the stand-in service's start, and pieces of NUMIKO_INPUT
# roads, one "<frame> <event>" line each, for a first start against it.
# Sourced, not run.

# Starts the stand-in service ($STANDIN) on a free port with its data in
# $WORK/standin (and further options given, e.g. --content DIR); sets
# SERVICE_PID and PORT, and ends the probe when the service does not start.
startStandin() {
  "$STANDIN" --port 0 --data "$WORK/standin" "$@" >"$WORK/standin.out" 2>"$WORK/standin.log" &
  SERVICE_PID=$!
  waited=0
  # A minute at most: content of tens of megabytes (a long list page) takes
  # the service a while to read on a busy machine.
  while ! grep -q '^port ' "$WORK/standin.out" 2>/dev/null && [ $waited -lt 600 ]; do sleep 0.1; waited=$((waited + 1)); done
  PORT=$(sed -n 's/^port \([0-9]*\).*/\1/p' "$WORK/standin.out" | head -1)
  [ -n "$PORT" ] || { echo "$(basename "$0" .sh): the stand-in service did not start" >&2; exit 2; }
}

# The help pages paged through, then the registration of a new pupil and the
# first syllabus taken, on screen by frame 440. $1 $2: last and first name,
# $3: e-mail address.
registration() {
  for i in 0 1 2 3 4; do
    echo "$((10 + 30 * i)) down 1229 75"
    echo "$((11 + 30 * i)) up 1229 75"
  done
  cat <<EOF
205 down 519 499
206 up 519 499
210 text $1
215 down 519 415
216 up 519 415
220 text $2
225 down 519 330
226 up 519 330
230 text $3
240 down 437 154
241 up 437 154
340 down 710 576
341 up 710 576
EOF
}

# From the first question of the practice "Choose the answer" (frame 828):
# four answers, each followed by the next button; the summary comes once the
# last is in.
fourAnswers() {
  cat <<EOF
830 down 682 387
831 up 682 387
835 down 1226 67
836 up 1226 67
910 down 1226 67
911 up 1226 67
951 down 682 233
952 up 682 233
955 down 1226 67
956 up 1226 67
1030 down 1226 67
1031 up 1226 67
1071 down 272 387
1072 up 272 387
1074 down 818 387
1075 up 818 387
1078 down 1226 67
1079 up 1226 67
1150 down 1226 67
1151 up 1226 67
1193 down 340 387
1194 up 340 387
1197 down 1226 67
1198 up 1226 67
1270 down 1226 67
1271 up 1226 67
EOF
}

# ---- driving the free-running program through the window system ----
# The probes measure the program as a child runs it: no counted frames and no
# replayed input, a real window under Xvfb, and the mouse moved and pressed
# through the X server's test extension by numiko-xdrive ($XDRIVE, built
# beside the program). Only the preparation (a registration that downloads the
# book) runs as a counted road in a process of its own.

# startXvfb <WxH>: a display of that screen size; sets XVFB_PID and DISPLAY.
# The program opens the window the screen's usable area leaves: 1366x768 gives
# a 1284x722 window, 1366x815 a 1366x768 one.
startXvfb() {
  rm -f "$WORK/display"
  Xvfb -displayfd 3 -screen 0 "${1}x24" -nolisten tcp 3>"$WORK/display" 2>/dev/null &
  XVFB_PID=$!
  waited=0
  while [ ! -s "$WORK/display" ] && [ $waited -lt 100 ]; do sleep 0.1; waited=$((waited + 1)); done
  [ -s "$WORK/display" ] || { echo "$(basename "$0" .sh): Xvfb did not start" >&2; exit 2; }
  DISPLAY=:$(cat "$WORK/display")
  export DISPLAY
}

stopXvfb() {
  [ -n "$XVFB_PID" ] && kill "$XVFB_PID" 2>/dev/null || true
  [ -n "$XVFB_PID" ] && wait "$XVFB_PID" 2>/dev/null || true
  XVFB_PID=
}

# windowOf <name>: waits for the window (up to 30 s) and sets WIN_W, WIN_H.
windowOf() {
  set -- $("$XDRIVE" window "$1" 30) || return 1
  WIN_W=$3
  WIN_H=$4
}

# winX <x>, winY <y>: a design point (1366 x 768, origin bottom left) in the
# window's pixels (origin top left), as the show-all view maps it.
winX() { awk -v x="$1" -v h="$WIN_H" 'BEGIN { printf "%d", x * h / 768 + 0.5 }'; }
winY() { awk -v y="$1" -v h="$WIN_H" 'BEGIN { printf "%d", (768 - y) * h / 768 + 0.5 }'; }

# ticks <pid or pid/task/tid>: the CPU time it has used (user and system),
# in clock ticks.
ticks() { awk '{ print $14 + $15 }' "/proc/$1/stat" 2>/dev/null; }

# xtap <x> <y> [seconds]: a tap at a design point of the program's window;
# returns once the screen answered and then stayed still for 0.6 s (at most
# 8 s), and no sooner than the given time (default 0.5 s): a busy machine
# makes the program slower, not the probe wrong.
xtap() {
  "$XDRIVE" tap Numiko "$(winX "$1")" "$(winY "$2")"
  s0=$(date +%s.%N)
  "$XDRIVE" settle Numiko 600 8 >/dev/null
  rest=$(awk -v a="$s0" -v b="$(date +%s.%N)" -v m="${3:-0.5}" 'BEGIN { r = m - (b - a); printf "%.3f", (r > 0 ? r : 0) }')
  sleep "$rest"
}

# xtapFor <x> <y> <seconds>: a tap, then exactly that time (a game's pace).
xtapFor() {
  "$XDRIVE" tap Numiko "$(winX "$1")" "$(winY "$2")"
  sleep "$3"
}

# xstrokes <window name> <x0 y0 x1 y1 ...>: strokes at design points of the
# program's window (or window pixels of another program, with XWINDOW_PIXELS=1),
# a move of 6 pixels every 16 ms; prints one latency per line and a summary.
xstrokes() {
  name=$1
  shift
  args=
  while [ $# -ge 4 ]; do
    if [ -n "${XWINDOW_PIXELS:-}" ]; then
      args="$args $1 $2 $3 $4"
    else
      args="$args $(winX "$1") $(winY "$2") $(winX "$3") $(winY "$4")"
    fi
    shift 4
  done
  # shellcheck disable=SC2086
  "$XDRIVE" strokes "$name" 16 6 $args
}

# The returning pupil's way from the first screen (the start hint over the
# main menu) to the first question of the practice "Choose the answer".
xHintAway() { xtap 1229 75; }
xToChapters() { xtap 928 106 3; }
xToPractice() {
  xtap 376 538 2.5
  xtap 918 163 3
}

# xFourAnswers: the four questions of "Choose the answer", each answer
# followed by the next button (twice: the answer shown, then the next
# question); the last next button, which brings the summary, is left to the
# caller.
xFourAnswers() {
  xtap 682 387 0.3
  xtap 1226 67 1.5
  xtap 1226 67 1
  xtap 682 233 0.3
  xtap 1226 67 1.5
  xtap 1226 67 1
  xtap 272 387 0.2
  xtap 818 387 0.3
  xtap 1226 67 1.5
  xtap 1226 67 1
  xtap 340 387 0.3
  xtap 1226 67 1.5
}

# preparePupil <name> <last name> <first name> <e-mail> <syllabus x>: the
# pupil's data in $WORK/<name>: a first start's registration of a pupil and
# the first book of a syllabus (x 396: the first one, 1010: the games book),
# up to the chapter list; a counted road, headless, in a process of its own.
preparePupil() {
  mkdir -p "$WORK/$1"
  {
    registration "$2" "$3" "$4"
    echo "440 down $5 614"
    echo "441 up $5 614"
    echo "640 shot $WORK/$1-chapters.png"
  } >"$WORK/prepare-$1.txt"
  NUMIKO_HEADLESS=1 NUMIKO_DATA_DIR="$WORK/$1" NUMIKO_RUN_FRAMES=660 NUMIKO_INPUT="$WORK/prepare-$1.txt" \
    "$PROGRAM" >"$WORK/prepare-$1.log" 2>&1 || {
    echo "$(basename "$0" .sh): the preparation of $1 failed, see its log:" >&2
    tail -20 "$WORK/prepare-$1.log" >&2
    exit 1
  }
  [ -f "$WORK/$1-chapters.png" ] || { echo "$(basename "$0" .sh): the preparation of $1 did not reach the chapters" >&2; exit 1; }
}
