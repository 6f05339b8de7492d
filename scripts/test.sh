#!/usr/bin/env bash
# Installs what is missing, builds everything and runs every test.
set -euo pipefail
cd "$(dirname "$0")/.."
ROOT=$(pwd)
BUILD_DIR=${NUMIKO_BUILD_DIR:-$ROOT/build}
bash scripts/setup.sh
cd "$BUILD_DIR"
ctest --no-tests=error --output-on-failure -j"${NUMIKO_JOBS:-$(nproc)}" "$@"
