#!/bin/sh
# Whether a thing carried into the storage survives a hard end in the middle
# of its move, in the real program. Each run starts the program on a copy of a
# pupil whose play-house is installed (prepared once, headless), opens the
# parlour and carries the teddy onto the home icon (counted frames, headless).
# A watcher sees, through inotify, the hub document renamed into place with
# the teddy in its storage and kills the program at once (SIGKILL), which
# lands between the hub's write and the parlour's next one. The teddies in
# the parlour and in the storage are counted as the end left them, then after
# a start of the program (which quits after a few frames) and once more after
# a second start.
#
#   bench/playhouse_move_probe.sh [build-dir]          # default: build
#   PROBE_CPU=3 bench/playhouse_move_probe.sh          # program and watcher on core 3 (default: 7)
#   PROBE_RUNS=20 bench/playhouse_move_probe.sh        # runs (default: 10)
#   PROBE_PROGRAM=path bench/playhouse_move_probe.sh   # another build of the program
#
# The program and the watcher share one core, the watcher at a real-time
# priority (when allowed), so its wake-up on the rename runs before the
# program's next write. Prints each run's
# counts ("parlour+storage"), then how many runs the end left with the teddy
# in two places and how many still had it in two places after the start.
set -eu
. "$(dirname "$0")/probe_common.sh"

BUILD=${1:-build}
PROGRAM=${PROBE_PROGRAM:-$BUILD/classes/numiko}
STANDIN=$BUILD/tools/standin/numiko-standin
CORE=${PROBE_CPU:-7}
RUNS=${PROBE_RUNS:-10}
for f in "$PROGRAM" "$STANDIN"; do
  [ -x "$f" ] || { echo "playhouse_move_probe: $f is not built" >&2; exit 2; }
done
command -v python3 >/dev/null 2>&1 || { echo "playhouse_move_probe: python3 is needed" >&2; exit 2; }

WORK=$(mktemp -d /tmp/numiko-move-XXXXXX)
SERVICE_PID=
cleanup() {
  [ -n "$SERVICE_PID" ] && kill "$SERVICE_PID" 2>/dev/null || true
  rm -rf "$WORK"
}
trap cleanup EXIT INT TERM

startStandin
export NUMIKO_API_BASE=http://127.0.0.1:$PORT SDL_AUDIODRIVER=dummy NUMIKO_HEADLESS=1
unset NUMIKO_RUN_FRAMES NUMIKO_INPUT WAYLAND_DISPLAY

preparePupil pupil Move Max move@example.org 396

# From the main menu: the start button, the chapter list, the play-house.
toPlayHouse() {
  cat <<EOF
25 down 1229 75
26 up 1229 75
47 down 929 100
48 up 929 100
109 down 1206 720
110 up 1206 720
EOF
}
toPlayHouse >"$WORK/install.txt"
NUMIKO_DATA_DIR="$WORK/pupil" NUMIKO_RUN_FRAMES=160 NUMIKO_INPUT="$WORK/install.txt" "$PROGRAM" \
  >"$WORK/install.log" 2>&1 || { echo "playhouse_move_probe: the install run failed" >&2; tail -20 "$WORK/install.log" >&2; exit 1; }
[ -f "$WORK/pupil/playhouseJSON/ph_parlour.json" ] || { echo "playhouse_move_probe: nothing installed" >&2; exit 1; }

# Then the parlour, and the teddy carried onto the home icon.
{
  toPlayHouse
  echo "151 down 488 215"
  echo "152 up 488 215"
  echo "163 down 480 90"
  for k in 1 2 3 4 5 6 7 8 9 10; do
    echo "$((163 + k)) move $(awk -v k="$k" 'BEGIN { printf "%g %g", 480 + (1306 - 480) * k / 10, 90 + (55 - 90) * k / 10 }')"
  done
  echo "174 up 1306 55"
} >"$WORK/move.txt"

# count <data>: the teddies in the parlour and in the storage, "p+s".
count() {
  python3 - "$1/playhouseJSON" <<'EOF'
import json, sys
def load(name):
    try:
        with open(sys.argv[1] + "/" + name) as f:
            return json.load(f)
    except Exception:
        return {}
teddy = "ph_thing_teddy.png"
room = sum(1 for e in load("ph_parlour.json").get("freeImgs", []) if isinstance(e, dict) and e.get("name") == teddy)
stored = sum(1 for e in load("ph_homeview.json").get("temporaryThings", []) if isinstance(e, dict) and e.get("imgName") == teddy)
print("%d+%d" % (room, stored))
EOF
}

# killAtHubWrite <data> <log>: runs the move; prints "killed" when the
# watcher killed the program after the hub's write, "ran" otherwise.
killAtHubWrite() {
  NUMIKO_DATA_DIR="$1" NUMIKO_RUN_FRAMES=260 NUMIKO_INPUT="$WORK/move.txt" \
    taskset -c "$CORE" python3 - "$1/playhouseJSON" "$PROGRAM" "$2" <<'EOF'
import ctypes, json, os, signal, struct, subprocess, sys
folder, program, log = sys.argv[1:4]
libc = ctypes.CDLL(None, use_errno=True)
fd = libc.inotify_init1(0)
IN_MOVED_TO = 0x80
if fd < 0 or libc.inotify_add_watch(fd, folder.encode(), IN_MOVED_TO) < 0:
    sys.exit("inotify failed")
# The watcher runs before the program on their shared core as soon as the
# rename wakes it: a real-time priority for it, the ordinary one for the
# program.
try:
    os.sched_setscheduler(0, os.SCHED_FIFO, os.sched_param(10))
except OSError:
    pass
def ordinary():
    os.sched_setscheduler(0, os.SCHED_OTHER, os.sched_param(0))
child = subprocess.Popen([program], stdout=open(log, "w"), stderr=subprocess.STDOUT, preexec_fn=ordinary)
def holdsTeddy():
    try:
        with open(folder + "/ph_homeview.json") as f:
            hub = json.load(f)
    except Exception:
        return False
    return any(isinstance(e, dict) and e.get("imgName") == "ph_thing_teddy.png" for e in hub.get("temporaryThings", []))
killed = False
while not killed and child.poll() is None:
    import select
    ready, _, _ = select.select([fd], [], [], 0.5)
    if not ready:
        continue
    data = os.read(fd, 65536)
    at = 0
    while at < len(data):
        wd, mask, cookie, length = struct.unpack_from("iIII", data, at)
        name = data[at + 16:at + 16 + length].rstrip(b"\0").decode()
        at += 16 + length
        if name == "ph_homeview.json" and not killed and holdsTeddy():
            os.kill(child.pid, signal.SIGKILL)
            killed = True
child.wait()
print("killed" if killed else "ran")
EOF
}

FIGURES=$WORK/figures
: >"$FIGURES"
for run in $(seq 1 "$RUNS"); do
  rm -rf "$WORK/run"
  cp -a "$WORK/pupil" "$WORK/run"
  outcome=$(killAtHubWrite "$WORK/run" "$WORK/run-$run.log")
  ended=$(count "$WORK/run")
  NUMIKO_DATA_DIR="$WORK/run" NUMIKO_RUN_FRAMES=5 taskset -c "$CORE" "$PROGRAM" >"$WORK/start-$run.log" 2>&1 || true
  started=$(count "$WORK/run")
  NUMIKO_DATA_DIR="$WORK/run" NUMIKO_RUN_FRAMES=5 taskset -c "$CORE" "$PROGRAM" >>"$WORK/start-$run.log" 2>&1 || true
  again=$(count "$WORK/run")
  echo "$outcome $ended $started $again" >>"$FIGURES"
  printf 'run %d: %s; as ended %s, after a start %s, after a second start %s\n' "$run" "$outcome" "$ended" "$started" "$again"
done
awk '{ k += $1 == "killed"; e += $2 == "1+1"; s += $3 == "1+1"; g += ($3 != "0+1" && $3 != "1+0") }
  END { printf "killed after the hub write: %d of %d runs; teddy in two places as ended: %d, after the start: %d; not exactly once after the start: %d\n", k, NR, e, s, g }' "$FIGURES"
