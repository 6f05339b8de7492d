#!/usr/bin/env bash
# Installs what is missing and builds everything (scripts/setup.sh); when clang is installed,
# builds the fuzz harnesses and runs each for a few seconds; builds the tests
# again under AddressSanitizer and UndefinedBehaviorSanitizer (in build-asan)
# and runs the unit tests and the end-to-end fault roads there; then runs
# every test of the ordinary build (last, so the test summary closes the
# output). Any failure of any part fails the script, after every part ran.
# Arguments go to every ctest run (e.g. -R Summary).
# NUMIKO_SANITIZE_SUITE=0 leaves the sanitizer runs out (docs/testing.md).
set -euo pipefail
cd "$(dirname "$0")/.."
ROOT=$(pwd)
BUILD_DIR=${NUMIKO_BUILD_DIR:-$ROOT/build}
JOBS=${NUMIKO_JOBS:-$(nproc)}
status=0
bash scripts/setup.sh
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
# runs every test except the end-to-end roads, then the roads above. Any
# finding stops its test with a failure (-fno-sanitize-recover=all).
sanitized_suite() {
  local name=$1 sanitizers=$2
  shift 2
  local dir=$ROOT/build-$name
  # (set -e does not hold inside a function called with ||: every step says how it fails)
  cmake -S "$ROOT" -B "$dir" -DNUMIKO_SANITIZE="$sanitizers" -DCMAKE_BUILD_TYPE=Sanitize >/dev/null || return 1
  cmake --build "$dir" -j"$JOBS" --target numiko-tests || return 1
  (cd "$dir" && ctest --no-tests=error --output-on-failure -j"$JOBS" --timeout 900 -LE '^e2e$' "$@") || return 1
  (cd "$dir" && ctest --no-tests=error --output-on-failure -j"$JOBS" --timeout 900 -L '^e2e$' \
                 -R "$SANITIZED_E2E" "$@") || return 1
}

if [ "${NUMIKO_SANITIZE_SUITE:-1}" = 1 ]; then
  sanitized_suite asan address,undefined "$@" || { echo "test: the asan suite failed"; status=1; }
fi

# The class link's tests under ThreadSanitizer. The link needs neither the
# engine nor the rest of the program, so this builds only the link and its
# tests, not the whole program.
TSAN_DIR=${NUMIKO_TSAN_BUILD_DIR:-$ROOT/build-tsan}
{ cmake -S "$ROOT" -B "$TSAN_DIR" -DNUMIKO_SANITIZE=thread -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null &&
  cmake --build "$TSAN_DIR" -j"$JOBS" --target test-classroom &&
  "$TSAN_DIR/tests/test-classroom" --gtest_brief=1; } || { echo "test: the class link under ThreadSanitizer failed"; status=1; }

# Only the tests that measure the process's memory or wait on the wall clock
# may lose to a loaded machine: they, and only they, run once more when they
# fail. Every other test runs once, so a flaky test shows.
TIMED_TESTS='^(ScriptTest\.RepeatedScriptStartsDoNotAccumulateMemory'
TIMED_TESTS+='|HttpClientTest\.DestroyingTheClientReleasesEveryWaitingTarget'
TIMED_TESTS+='|BookDownload\.LeavingDuringADownloadStopsTheLoader'
TIMED_TESTS+='|ImageLoader\.StopAndDestructionEndARunningTransferPromptly'
TIMED_TESTS+='|StandinFaults\.(SlowReplyAndCountedSwitches|StopCutsASlowReplyShort|LoadfilesThrottledBelowAKilobytePerSecond)'
TIMED_TESTS+=')$'
(cd "$BUILD_DIR" && ctest --no-tests=ignore --output-on-failure -j"$JOBS" "$@" -R "$TIMED_TESTS" \
   --repeat until-pass:2) || status=1
(cd "$BUILD_DIR" && ctest --no-tests=error --output-on-failure -j"$JOBS" -E "$TIMED_TESTS" "$@") || status=1
exit $status
