#!/usr/bin/env bash
# Installs what is missing and builds everything (scripts/setup.sh); checks
# the C++ files' layout (scripts/check-format.sh); when clang is installed,
# builds the fuzz harnesses and runs each for a few seconds; builds the tests
# again under AddressSanitizer and UndefinedBehaviorSanitizer (in build-asan)
# and runs the unit tests and the end-to-end fault roads there; builds and
# runs the class link's and the test driver's threaded tests under
# ThreadSanitizer; runs every test of the
# ordinary build. Any failure of any part fails the script, after every part
# ran.
# The end-to-end roads mostly wait (the program keeps to 50 frames a second),
# so they run several to a core, beside the parts that keep the cores busy:
# the ordinary build's roads from the start of the fuzz build on, the
# sanitized roads beside the sanitized unit tests. Their output follows at
# the end, so the last test summary closes the output.
# Arguments go to every ctest run (e.g. -R Summary).
# NUMIKO_SANITIZE_SUITE=0 leaves the sanitizer runs out; NUMIKO_JOBS sets the
# jobs of builds and busy tests (default: the cores), NUMIKO_ROAD_JOBS the
# roads that run at once (default: four per job); docs/testing.md.
set -euo pipefail
cd "$(dirname "$0")/.."
ROOT=$(pwd)
BUILD_DIR=${NUMIKO_BUILD_DIR:-$ROOT/build}
JOBS=${NUMIKO_JOBS:-$(nproc)}
ROAD_JOBS=${NUMIKO_ROAD_JOBS:-$((JOBS * 4))}
# A run narrowed by arguments may leave a part without tests; a whole run may not.
NO_TESTS=error
if (($#)); then NO_TESTS=ignore; fi
status=0

# in_background <name> <log> <dir> <ctest arguments...>: runs ctest in <dir>
# while the script goes on; finish_background waits for every such run,
# prints its output and counts its failure.
bg_pids=()
bg_names=()
bg_logs=()
in_background() {
  local name=$1 log=$2 dir=$3
  shift 3
  (cd "$dir" && ctest "$@") >"$log" 2>&1 &
  bg_pids+=("$!")
  bg_names+=("$name")
  bg_logs+=("$log")
  echo "test: $name run meanwhile (output at the end, and in $log)"
}
finish_background() {
  local i
  for i in "${!bg_pids[@]}"; do
    local failed=0
    wait "${bg_pids[$i]}" || failed=1
    echo "test: ---- ${bg_names[$i]} ----"
    cat "${bg_logs[$i]}"
    if ((failed)); then
      echo "test: ${bg_names[$i]} failed"
      status=1
    fi
  done
  bg_pids=()
}
# A script stopped half-way stops its background runs too.
trap 'for p in "${bg_pids[@]}"; do kill "$p" 2>/dev/null || true; done' EXIT

bash scripts/setup.sh

# Every C++ file keeps the layout of the root .clang-format; a file that
# differs fails the run (scripts/check-format.sh --fix rewrites it).
bash scripts/check-format.sh || status=1

# Only the tests that measure the process's memory or wait on the wall clock
# may lose to a loaded machine: they, and only they, run once more when they
# fail. Every other test runs once, so a flaky test shows. They run first,
# while nothing else runs. The road of starts during the pupil's fade is
# among them: its teacher peer starts the practice at set wall-clock times
# after the join, so a starved pupil meets them elsewhere in its fade. (The
# other live class roads wait for each other's log lines and run with the
# rest.)
TIMED_TESTS='^(ScriptTest\.RepeatedScriptStartsDoNotAccumulateMemory'
TIMED_TESTS+='|HttpClientTest\.DestroyingTheClientReleasesEveryWaitingTarget'
TIMED_TESTS+='|BookDownload\.LeavingDuringADownloadStopsTheLoader'
TIMED_TESTS+='|ImageLoader\.StopAndDestructionEndARunningTransferPromptly'
TIMED_TESTS+='|StandinFaults\.(SlowReplyAndCountedSwitches|StopCutsASlowReplyShort|LoadfilesThrottledBelowAKilobytePerSecond)'
TIMED_TESTS+='|LiveClassStarts\.AStartDuringTheFadeToTheWaitingScreenStillOpensThePractice'
TIMED_TESTS+='|ListDownloadTest\.AMillionRowPageIsHeldOnlyAsFarAsItsBound'
TIMED_TESTS+=')$'
(cd "$BUILD_DIR" && ctest --no-tests=ignore --output-on-failure -j"$JOBS" "$@" -R "$TIMED_TESTS" \
   --repeat until-pass:2) || status=1

in_background "the end-to-end roads" "$BUILD_DIR/e2e-roads.log" "$BUILD_DIR" \
  --no-tests="$NO_TESTS" --output-on-failure -j"$ROAD_JOBS" -L '^e2e$' -E "$TIMED_TESTS" "$@"

if command -v clang++ >/dev/null 2>&1; then
  FUZZ_DIR=${NUMIKO_FUZZ_BUILD_DIR:-$ROOT/build-fuzz}
  CC=clang CXX=clang++ cmake -S "$ROOT" -B "$FUZZ_DIR" -DNUMIKO_FUZZ=ON -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
  cmake --build "$FUZZ_DIR" -j"$JOBS" --target fuzz-all
  bash scripts/fuzz-smoke.sh "$FUZZ_DIR" "${NUMIKO_FUZZ_SECONDS:-3}" || status=1
else
  echo "test: clang++ not installed, fuzz smoke run skipped"
fi

# The end-to-end roads that also run under the sanitizers: replies that are
# refused, broken or hostile, failed checks and downloads, the message boxes
# they open (also right after a screen change), and a page script that never
# returns. Every other end-to-end road runs in the ordinary build only.
SANITIZED_E2E='^(HostileReplies|StartupChecks|StoredState|MessageBoxRoad|PageScripts)\.'

# sanitized_suite <name> <sanitizers>: builds the tests and the programs they
# start with -fsanitize=<sanitizers> in build-<name> (build type Sanitize:
# -O1 and line tables, cheap to build and still naming files and lines) and
# runs every test except the end-to-end roads, and beside them the roads
# above. Any finding stops its test with a failure (-fno-sanitize-recover=all).
sanitized_suite() {
  local name=$1 sanitizers=$2
  shift 2
  local dir=$ROOT/build-$name
  # (set -e does not hold inside a function called with ||: every step says how it fails)
  cmake -S "$ROOT" -B "$dir" -DNUMIKO_SANITIZE="$sanitizers" -DCMAKE_BUILD_TYPE=Sanitize >/dev/null || return 1
  cmake --build "$dir" -j"$JOBS" --target numiko-tests || return 1
  in_background "the end-to-end roads under $sanitizers" "$dir/e2e-roads.log" "$dir" \
    --no-tests="$NO_TESTS" --output-on-failure -j"$ROAD_JOBS" --timeout 900 -L '^e2e$' -R "$SANITIZED_E2E" "$@"
  local log=$dir/unit-tests.log
  (cd "$dir" && ctest --no-tests="$NO_TESTS" --output-on-failure -j"$JOBS" --timeout 900 -LE '^e2e$' "$@") 2>&1 |
    tee "$log" && return 0
  # LeakSanitizer looks for leaks when a test's process ends, stopping every
  # thread from a tracer; on a loaded machine that tracer can itself crash
  # ("Tracer caught signal ... LeakSanitizer has encountered a fatal error")
  # after every check of the test passed. Only when each failure is such a
  # crash do the failed tests run once more; any other failure stands.
  local line test block
  while IFS= read -r line; do
    test=${line#*:}
    block=$(awk -v t="$test" '
      index($0, " " t " ") && /\*\*\*/ { on = 1; next }
      on && /^ *(Start +[0-9]+:|[0-9]+\/[0-9]+ Test +#)/ { exit }
      on' "$log")
    if ! grep -qF "[  PASSED  ]" <<<"$block" ||
       ! grep -qF "LeakSanitizer has encountered a fatal error" <<<"$block"; then
      return 1
    fi
  done <"$dir/Testing/Temporary/LastTestsFailed.log"
  echo "test: every failure above is LeakSanitizer's exit check crashing after the test passed; those tests run once more"
  (cd "$dir" && ctest --output-on-failure -j"$JOBS" --timeout 900 --rerun-failed) || return 1
}

if [ "${NUMIKO_SANITIZE_SUITE:-1}" = 1 ]; then
  sanitized_suite asan address,undefined "$@" || { echo "test: the asan suite failed"; status=1; }
fi

# Under ThreadSanitizer: the class link's tests, and the test driver's log
# capture with the input replay's holds (workers log while the test reads).
# Neither needs the rest of the program (the link not even the engine), so
# this builds only them, in the cheap Sanitize build type.
TSAN_DIR=${NUMIKO_TSAN_BUILD_DIR:-$ROOT/build-tsan}
{ cmake -S "$ROOT" -B "$TSAN_DIR" -DNUMIKO_SANITIZE=thread -DCMAKE_BUILD_TYPE=Sanitize >/dev/null &&
  cmake --build "$TSAN_DIR" -j"$JOBS" --target test-classroom test-engine-threads &&
  "$TSAN_DIR/tests/test-classroom" --gtest_brief=1 &&
  # Its workers log thousands of lines: shown only when it fails.
  { "$TSAN_DIR/tests/test-engine-threads" --gtest_brief=1 >"$TSAN_DIR/engine-threads.log" 2>&1 ||
    { cat "$TSAN_DIR/engine-threads.log"; false; }; }; } ||
  { echo "test: the ThreadSanitizer run failed"; status=1; }

# Every other test of the ordinary build, then the roads' output.
(cd "$BUILD_DIR" && ctest --no-tests="$NO_TESTS" --output-on-failure -j"$JOBS" -LE '^e2e$' -E "$TIMED_TESTS" "$@") ||
  status=1
finish_background
exit $status
