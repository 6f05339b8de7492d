#!/bin/sh
# The longest frame of the painting screens in the real program, as main-thread
# CPU time (NUMIKO_FRAME_CPU, engine/platform/FrameCpuMeter.h), and the most
# resident memory the run held (VmHWM): under Xvfb (a 1366x768 screen), against
# the stand-in service with extra paintings, the program pinned to one core.
# The pupil mia signs in and opens the gallery from the play-house, her taps
# replayed at their frames while the program runs on its own clock: each frame
# gets the time the one before really took (as a child's program does, where a
# stalled frame hands the next one more to do), and the run is ended by the
# signal a closed session sends. PROBE_COUNTED=1 runs counted instead (a fixed
# 0.02 s a frame). Each case times the frames from the tap that opens what it
# measures to 200 frames later:
#   - shared view: a shared painting of one line run 2,000 times along the
#     diagonal (26 KB of text, a million dense points), opened from the
#     gallery's first frame;
#   - shared gallery: the same painting drawn in the gallery's first frame;
#   - own view: an own scribble of 12,300 points (96 KB), opened from the
#     own tab's first frame;
#   - own full view: an own painting as long as the editor lets it grow
#     (65,000 points, 520 KB), likewise;
#   - own edit, own full edit: the same two paintings opened in the editor
#     from their views (edit tapped 100 frames after the view opened);
#   - own full gallery: the own tab with the full sheet in its first frame,
#     timed from the tap on the tab, its thumbnail not written yet (as after
#     a save the program did not finish); own full gallery thumb: the same
#     with its thumbnail file there;
#   - own full save: the full sheet opened in the editor and saved again
#     (save tapped once it is open, the share question answered), timed
#     from the tap on save through the reply and its thumbnail;
#   - list page: a shared painting of 7.7 MB in a page of the shared list,
#     while the gallery downloads it (the gallery's first opening);
#   - list page long: the same with a painting of PROBE_LIST_PAGE_MB
#     megabytes (default 35): a page of a school's list as long as the
#     service sends, timed from the gallery's opening to frame 1616;
#   - list page rows: the shared list answered with one page of
#     PROBE_LIST_PAGE_ROWS tiny paintings (default 1,000,000; a service gone
#     wrong), of which one chain stores 10,000, timed likewise.
#
#   bench/painting_frames_probe.sh [build-dir]          # default: build
#   PROBE_CPU=3 bench/painting_frames_probe.sh          # pin to core 3 (default: 7)
#   NUMIKO_PROBE_SHOTS=dir bench/painting_frames_probe.sh   # keeps screenshots and logs
#   PROBE_CASES="own-view list-page" bench/painting_frames_probe.sh   # some of the cases
#   PROBE_COUNTED=1 bench/painting_frames_probe.sh      # counted frames of 0.02 s
#   PROBE_CASES=list-page-long PROBE_LIST_PAGE_MB=120 bench/painting_frames_probe.sh
#   PROBE_CASES=list-page-rows bench/painting_frames_probe.sh
set -eu
. "$(dirname "$0")/probe_common.sh"

BUILD=${1:-build}
PROGRAM=$BUILD/classes/numiko
STANDIN=$BUILD/tools/standin/numiko-standin
CORE=${PROBE_CPU:-7}
SOURCE=$(cd "$(dirname "$0")/.." && pwd)
for f in "$PROGRAM" "$STANDIN"; do
  [ -x "$f" ] || { echo "painting_frames_probe: $f is not built" >&2; exit 2; }
done
command -v Xvfb >/dev/null 2>&1 || { echo "painting_frames_probe: Xvfb is not installed" >&2; exit 2; }
command -v python3 >/dev/null 2>&1 || { echo "painting_frames_probe: python3 is needed" >&2; exit 2; }

WORK=$(mktemp -d /tmp/numiko-painting-frames-XXXXXX)
SERVICE_PID=
XVFB_PID=
cleanup() {
  [ -n "$SERVICE_PID" ] && kill "$SERVICE_PID" 2>/dev/null || true
  [ -n "$XVFB_PID" ] && kill "$XVFB_PID" 2>/dev/null || true
  if [ -n "${NUMIKO_PROBE_SHOTS:-}" ]; then
    mkdir -p "$NUMIKO_PROBE_SHOTS"
    cp "$WORK"/*.png "$WORK"/*.log "$NUMIKO_PROBE_SHOTS/" 2>/dev/null || true
  fi
  rm -rf "$WORK"
}
trap cleanup EXIT INT TERM

# The seeded world with the paintings above: the newest shared painting is
# the one a case opens, so each case gets its own service. $1: the case.
makeContent() {
  rm -rf "$WORK/content" "$WORK/standin"
  mkdir -p "$WORK/content"
  # No homework: the start-up reminder would wait for a tap.
  for entry in "$SOURCE"/tools/standin/content/*; do
    case "$(basename "$entry")" in
      drawings.json) ;;
      assignments.json) echo '[]' >"$WORK/content/assignments.json" ;;
      *) ln -s "$entry" "$WORK/content/$(basename "$entry")" ;;
    esac
  done
  python3 - "$SOURCE/tools/standin/content/drawings.json" "$WORK/content/drawings.json" "$1" "${PROBE_LIST_PAGE_MB:-35}" <<'EOF'
import json, math, sys
seeded = json.load(open(sys.argv[1]))
case = sys.argv[3]
def painting(points, size):
    return {"width": 1024, "height": 768, "drawlines": [{"type": 1, "R": 20, "G": 20, "B": 20, "size": size, "points": points}]}
extra = []
if case in ("shared-view", "shared-gallery"):
    points = []
    for _ in range(2000):
        points += [0, 0, 1024, 768]
    extra.append({"id": 100, "user_id": 2, "type": "user_drawing", "shared": "2", "data": painting(points, 4)})
elif case in ("own-view", "own-edit"):
    points = []
    for i in range(12300):
        t = i * 0.02
        points += [int(512 + 420 * math.sin(t * 3.1)), int(384 + 330 * math.sin(t * 2.3))]
    extra.append({"id": 100, "user_id": 1, "type": "user_drawing", "shared": "0", "data": painting(points, 0)})
elif case in ("own-full-view", "own-full-edit", "own-full-gallery", "own-full-gallery-thumb", "own-full-save"):
    points = []
    row = 0
    while len(points) < 2 * 65000:
        for k in range(267):
            points += [900 - 3 * k if row % 2 else 100 + 3 * k, 120 + 2 * (row % 270)]
        row += 1
    extra.append({"id": 100, "user_id": 1, "type": "user_drawing", "shared": "0", "data": painting(points[:130000], 0)})
elif case in ("list-page", "list-page-long"):
    size = 7_700_000 if case == "list-page" else int(float(sys.argv[4]) * 1_000_000)
    points = [1000, 700, 10, 10] * (size * 4 // 15 // 4 + 1)
    extra.append({"id": 100, "user_id": 2, "type": "user_drawing", "shared": "2", "data": painting(points, 0)})
json.dump(seeded + extra, open(sys.argv[2], "w"))
EOF
}

# A page of the shared list with $1 tiny paintings of others, oldest first.
rowsPage() {
  python3 - "$1" <<'EOF'
import sys
rows = int(sys.argv[1])
out = sys.stdout
out.write('{"status":"1","drawings":[')
for i in range(rows):
    out.write(('' if i == 0 else ',') + '{"id":"%d","type":"shared","shared":"2","data":"{}","updated":"2026-12-01 08:00:00"}' % (1000001 + i))
out.write(']}')
EOF
}

Xvfb -displayfd 3 -screen 0 1366x768x24 -nolisten tcp 3>"$WORK/display" 2>/dev/null &
XVFB_PID=$!
waited=0
while [ ! -s "$WORK/display" ] && [ $waited -lt 100 ]; do sleep 0.1; waited=$((waited + 1)); done
[ -s "$WORK/display" ] || { echo "painting_frames_probe: Xvfb did not start" >&2; exit 2; }
unset NUMIKO_HEADLESS WAYLAND_DISPLAY
export DISPLAY=:$(cat "$WORK/display") SDL_AUDIODRIVER=dummy

# Mia signs in (the help pages, then the sign-in side of the registration
# panel) and opens the play-house and its painting button, as the roads of
# tests/e2e do: the gallery's shared tab opens at frame 416.
signInRoad() {
  for f in 10 40 70 100 130; do
    echo "$f down 1229 75"
    echo "$((f + 1)) up 1229 75"
  done
  cat <<EOF
182 down 683 154
183 up 683 154
214 down 683 461
215 up 683 461
216 text mia
217 down 683 361
218 up 683 361
219 text apple1
220 down 539 256
221 up 539 256
372 down 1206 720
373 up 1206 720
414 down 245.88 510.72
415 up 245.88 510.72
EOF
}

# run <case> <first frame timed> <frames> [<frames timed>, 200]: one run of
# that many frames; prints the meter's line and the peak memory.
run() {
  makeContent "$1"
  if [ "$1" = list-page-rows ]; then
    rowsPage "${PROBE_LIST_PAGE_ROWS:-1000000}" >"$WORK/rows-page.json"
    startStandin --content "$WORK/content" --reply "/get_drawing=$WORK/rows-page.json"
  else
    startStandin --content "$WORK/content"
  fi
  export NUMIKO_API_BASE=http://127.0.0.1:$PORT
  rm -rf "$WORK/data"
  mkdir -p "$WORK/data"
  # The own painting's thumbnail already written (any picture will do: the
  # gallery only asks whether it is there).
  if [ "$1" = own-full-gallery-thumb ]; then
    mkdir -p "$WORK/data/StepDraw"
    cp "$SOURCE/resource/PH_StepDraw_Gallery_Frame.png" "$WORK/data/StepDraw/100.png"
  fi
  last=$(($2 + ${4:-200}))
  if [ -n "${PROBE_COUNTED:-}" ]; then
    NUMIKO_RUN_FRAMES=$3
    export NUMIKO_RUN_FRAMES
  fi
  NUMIKO_FRAME_CPU=$2-$last NUMIKO_DATA_DIR="$WORK/data" NUMIKO_INPUT="$WORK/$1.txt" \
    taskset -c "$CORE" "$PROGRAM" >"$WORK/$1.log" 2>&1 &
  pid=$!
  # A free run is ended as a session ends it, once its frames have passed (60
  # a second, with room for a slow start); the meter reports on the way out.
  stopper=
  if [ -z "${PROBE_COUNTED:-}" ]; then
    (sleep $(($3 / 50 + 10)) && kill -TERM $pid 2>/dev/null) &
    stopper=$!
  fi
  peak=0
  while kill -0 $pid 2>/dev/null; do
    hwm=$(awk '$1 == "VmHWM:" { print $2 }' "/proc/$pid/status" 2>/dev/null || echo 0)
    [ -n "$hwm" ] && [ "$hwm" -gt "$peak" ] && peak=$hwm
    sleep 0.2
  done
  wait $pid || true
  [ -n "$stopper" ] && kill "$stopper" 2>/dev/null || true
  kill "$SERVICE_PID" 2>/dev/null || true
  wait "$SERVICE_PID" 2>/dev/null || true
  SERVICE_PID=
  line=$(grep -o 'frame cpu: .*' "$WORK/$1.log" | tail -1)
  [ -n "$line" ] || { echo "painting_frames_probe: $1 logged no frame times, see its log:" >&2; tail -20 "$WORK/$1.log" >&2; exit 1; }
  printf '%-15s %s; peak memory %d MiB\n' "$1" "$line" $((peak / 1024))
}

# The shared gallery (frame 416 on), its first frame tapped at 560.
{ signInRoad; echo "540 shot $WORK/shared-gallery.png"; echo "560 down 245.88 522.24"; echo "561 up 245.88 522.24"; echo "600 shot $WORK/shared-view.png"; } >"$WORK/shared-view.txt"
cp "$WORK/shared-view.txt" "$WORK/shared-gallery.txt"
# The own tab at 500, its first frame tapped at 600.
{ signInRoad; echo "500 down 409.8 740"; echo "501 up 409.8 740"; echo "600 down 245.88 522.24"; echo "601 up 245.88 522.24"; echo "660 shot $WORK/own-view.png"; } >"$WORK/own-view.txt"
cp "$WORK/own-view.txt" "$WORK/own-full-view.txt"
sed -i "s/own-view.png/own-full-view.png/" "$WORK/own-full-view.txt"
# The own view as above, its edit button tapped at 700.
{ signInRoad; echo "500 down 409.8 740"; echo "501 up 409.8 740"; echo "600 down 245.88 522.24"; echo "601 up 245.88 522.24"; echo "700 down 577 40"; echo "701 up 577 40"; echo "702 shot $WORK/own-edit-opening.png"; echo "760 shot $WORK/own-edit.png"; } >"$WORK/own-edit.txt"
sed "s/own-edit/own-full-edit/g" "$WORK/own-edit.txt" >"$WORK/own-full-edit.txt"
{ signInRoad; echo "620 shot $WORK/list-page.png"; } >"$WORK/list-page.txt"
# A page of a hundred megabytes takes the service seconds to send: its frames
# are timed to frame 1616.
{ signInRoad; echo "1620 shot $WORK/list-page-long.png"; } >"$WORK/list-page-long.txt"
{ signInRoad; echo "1620 shot $WORK/list-page-rows.png"; } >"$WORK/list-page-rows.txt"
# The own tab tapped at 500, its first page drawn.
{ signInRoad; echo "500 down 409.8 740"; echo "501 up 409.8 740"; echo "502 shot $WORK/own-full-gallery-opening.png"; echo "700 shot $WORK/own-full-gallery.png"; } >"$WORK/own-full-gallery.txt"
sed "s/own-full-gallery/own-full-gallery-thumb/g" "$WORK/own-full-gallery.txt" >"$WORK/own-full-gallery-thumb.txt"
# The full sheet in the editor as in own full edit, save tapped at 800 and the
# share question answered at 810.
{ sed "s/own-edit/own-full-save/g" "$WORK/own-edit.txt"; echo "800 down 86 138"; echo "801 up 86 138"; echo "810 down 553 309"; echo "811 up 553 309"; echo "900 shot $WORK/own-full-save.png"; } >"$WORK/own-full-save.txt"

for case in ${PROBE_CASES:-shared-view shared-gallery own-view own-full-view own-edit own-full-edit list-page own-full-gallery own-full-gallery-thumb own-full-save}; do
  case $case in
    shared-view) run shared-view 560 800 ;;
    shared-gallery) run shared-gallery 416 540 ;;
    own-view) run own-view 600 820 ;;
    own-full-view) run own-full-view 600 820 ;;
    own-edit) run own-edit 700 920 ;;
    own-full-edit) run own-full-edit 700 920 ;;
    list-page) run list-page 416 640 ;;
    list-page-long) run list-page-long 416 1640 1200 ;;
    list-page-rows) run list-page-rows 416 1640 1200 ;;
    own-full-gallery) run own-full-gallery 500 720 ;;
    own-full-gallery-thumb) run own-full-gallery-thumb 500 720 ;;
    own-full-save) run own-full-save 800 1020 ;;
    *) echo "painting_frames_probe: no case $case" >&2; exit 2 ;;
  esac
done
