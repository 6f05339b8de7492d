#!/usr/bin/env bash
# Installs what is missing, builds, starts the stand-in web service on
# 127.0.0.1 and starts the program pointed at it. The service stops when the
# program exits.
#
#   ./scripts/run.sh             # the pupil edition
#   ./scripts/run.sh --teacher   # the teacher edition
set -euo pipefail
cd "$(dirname "$0")/.."
ROOT=$(pwd)
BUILD_DIR=${NUMIKO_BUILD_DIR:-$ROOT/build}
export NUMIKO_BUILD_DIR="$BUILD_DIR"

EDITION=pupil
for arg in "$@"; do
  case "$arg" in
    --teacher) EDITION=teacher ;;
    --pupil) EDITION=pupil ;;
    -h|--help)
      sed -n '2,8p' "$0" | sed 's/^# \{0,1\}//'
      exit 0 ;;
    *) echo "run: unknown option \"$arg\" (use --teacher or --pupil)" >&2; exit 2 ;;
  esac
done

# Only what runs here; ./scripts/test.sh builds the tests and benchmarks.
bash scripts/setup.sh numiko numiko-standin

PROGRAM="$BUILD_DIR/classes/numiko"
STANDIN="$BUILD_DIR/tools/standin/numiko-standin"
for f in "$PROGRAM" "$STANDIN"; do
  if [ ! -x "$f" ]; then echo "run: $f was not built" >&2; exit 1; fi
done

DATA_DIR=${NUMIKO_DATA_DIR:-${XDG_DATA_HOME:-$HOME/.local/share}/numiko}
[ "$EDITION" = teacher ] && DATA_DIR="$DATA_DIR-teacher"
mkdir -p "$DATA_DIR/standin"

# The teacher edition is the same program with a "version.json" that reads
# "teacher": it runs from a folder of its own whose resources are the pupil
# edition's, apart from that file.
if [ "$EDITION" = teacher ]; then
  EDITION_DIR="$BUILD_DIR/teacher-edition"
  rm -rf "$EDITION_DIR"
  mkdir -p "$EDITION_DIR/resource"
  cp "$PROGRAM" "$EDITION_DIR/numiko"
  for entry in "$ROOT"/resource/*; do
    [ "$(basename "$entry")" = version.json ] && continue
    ln -s "$entry" "$EDITION_DIR/resource/$(basename "$entry")"
  done
  printf 'teacher' > "$EDITION_DIR/resource/version.json"
  PROGRAM="$EDITION_DIR/numiko"
fi

STANDIN_OUT=$(mktemp)
"$STANDIN" --port 0 --data "$DATA_DIR/standin" >"$STANDIN_OUT" 2>&1 &
STANDIN_PID=$!
stop_standin() {
  kill "$STANDIN_PID" 2>/dev/null || true
  wait "$STANDIN_PID" 2>/dev/null || true
  rm -f "$STANDIN_OUT"
}
trap stop_standin EXIT

PORT=""
for _ in $(seq 1 100); do
  PORT=$(sed -n '1s/^port \([0-9][0-9]*\)$/\1/p' "$STANDIN_OUT")
  [ -n "$PORT" ] && break
  if ! kill -0 "$STANDIN_PID" 2>/dev/null; then break; fi
  sleep 0.1
done
if [ -z "$PORT" ]; then
  echo "run: the stand-in service did not start:" >&2
  cat "$STANDIN_OUT" >&2
  exit 1
fi
echo "run: stand-in service on http://127.0.0.1:$PORT (data in $DATA_DIR/standin)"

export NUMIKO_API_BASE="http://127.0.0.1:$PORT"
export NUMIKO_SITE_BASE="http://127.0.0.1:$PORT"
export NUMIKO_DATA_DIR="$DATA_DIR"
if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ] && [ -z "${NUMIKO_HEADLESS:-}" ]; then
  echo "run: no display found; the program runs without a window for 10 seconds"
  export NUMIKO_HEADLESS=1
  export NUMIKO_RUN_FRAMES=${NUMIKO_RUN_FRAMES:-500}
fi
echo "run: starting the $EDITION edition"
set +e
"$PROGRAM"
STATUS=$?
set -e
exit $STATUS
