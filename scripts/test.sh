#!/usr/bin/env bash
# Installs what is missing and builds everything; when clang is installed,
# builds the fuzz harnesses and runs each for a few seconds; then runs every
# test (last, so the test summary closes the output).
# NUMIKO_SANITIZE_SUITE=1 also builds the suite with AddressSanitizer and
# UndefinedBehaviorSanitizer (in build-asan) and runs it (docs/testing.md).
set -euo pipefail
cd "$(dirname "$0")/.."
ROOT=$(pwd)
BUILD_DIR=${NUMIKO_BUILD_DIR:-$ROOT/build}
JOBS=${NUMIKO_JOBS:-$(nproc)}
bash scripts/setup.sh
if command -v clang++ >/dev/null 2>&1; then
  FUZZ_DIR=${NUMIKO_FUZZ_BUILD_DIR:-$ROOT/build-fuzz}
  CC=clang CXX=clang++ cmake -S "$ROOT" -B "$FUZZ_DIR" -DNUMIKO_FUZZ=ON -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
  cmake --build "$FUZZ_DIR" -j"$JOBS" --target fuzz-all
  bash scripts/fuzz-smoke.sh "$FUZZ_DIR" "${NUMIKO_FUZZ_SECONDS:-3}"
else
  echo "test: clang++ not installed, fuzz smoke run skipped"
fi

if [ "${NUMIKO_SANITIZE_SUITE:-0}" = 1 ]; then
  ASAN_DIR=${NUMIKO_ASAN_BUILD_DIR:-$ROOT/build-asan}
  cmake -S "$ROOT" -B "$ASAN_DIR" -DNUMIKO_SANITIZE=address,undefined -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
  cmake --build "$ASAN_DIR" -j"$JOBS"
  (cd "$ASAN_DIR" && ctest --no-tests=error --output-on-failure -j"$JOBS" --timeout 900 "$@")
fi

# The class link's tests under ThreadSanitizer. The link needs neither the
# engine nor the rest of the program, so this builds only the link and its
# tests, not the whole program.
TSAN_DIR=${NUMIKO_TSAN_BUILD_DIR:-$ROOT/build-tsan}
cmake -S "$ROOT" -B "$TSAN_DIR" -DNUMIKO_SANITIZE=thread -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build "$TSAN_DIR" -j"$JOBS" --target test-classroom
"$TSAN_DIR/tests/test-classroom" --gtest_brief=1

# A test that fails is run once more before it counts: two of them measure the
# process's memory or wait on the wall clock and can lose to a loaded machine.
(cd "$BUILD_DIR" && ctest --no-tests=error --output-on-failure --repeat until-pass:2 -j"$JOBS" "$@")
