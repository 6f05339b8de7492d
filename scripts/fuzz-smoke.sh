#!/usr/bin/env bash
# Runs every fuzz harness for a few seconds on its seed corpus (fuzz/corpus/<name>).
# Usage: scripts/fuzz-smoke.sh <fuzz build folder> [seconds per harness, default 3]
# New inputs go to a temporary folder, never into the committed corpus.
set -euo pipefail
cd "$(dirname "$0")/.."
ROOT=$(pwd)
FUZZ_BUILD=${1:?fuzz build folder}
SECONDS_EACH=${2:-3}
WORK=$(mktemp -d /tmp/numiko-fuzz-smoke-XXXXXX)
trap 'rm -rf "$WORK"' EXIT
status=0
for harness in "$FUZZ_BUILD"/fuzz/fuzz-*; do
  [ -x "$harness" ] || continue
  name=${harness##*/fuzz-}
  mkdir -p "$WORK/$name"
  if "$harness" -max_total_time="$SECONDS_EACH" -timeout=10 -rss_limit_mb=2048 -print_final_stats=0 \
       -artifact_prefix="$WORK/$name-" "$WORK/$name" "$ROOT/fuzz/corpus/$name" >"$WORK/$name.log" 2>&1; then
    echo "fuzz $name: ok ($(grep -o 'DONE.*\|#[0-9]*.*DONE' "$WORK/$name.log" | tail -1))"
  else
    echo "fuzz $name: FAILED"
    tail -40 "$WORK/$name.log"
    for crash in "$WORK/$name"-*; do [ -e "$crash" ] && echo "  input: $(base64 -w0 "$crash" | head -c 400)"; done
    status=1
  fi
done
exit $status
