#!/usr/bin/env bash
# Checks that every C++ file of engine/ classes/ tests/ bench/ fuzz/ tools/
# libs/ is formatted as the root .clang-format says (clang-format 14).
#   scripts/check-format.sh         lists the files that differ, fails if any
#   scripts/check-format.sh --fix   rewrites them in place
# Further arguments name the files to check instead of the whole tree.
set -euo pipefail
cd "$(dirname "$0")/.."
CLANG_FORMAT=${CLANG_FORMAT:-$(command -v clang-format-14 || command -v clang-format || true)}
if [ -z "$CLANG_FORMAT" ]; then
  echo "check-format: clang-format is not installed (scripts/setup.sh installs it)" >&2
  exit 2
fi
fix=0
if [ "${1:-}" = "--fix" ]; then
  fix=1
  shift
fi
if [ $# -gt 0 ]; then
  files=("$@")
else
  mapfile -d '' files < <(find engine classes tests bench fuzz tools libs -type f \
    \( -name '*.cpp' -o -name '*.cc' -o -name '*.c' -o -name '*.h' -o -name '*.hpp' \) -print0 | sort -z)
fi
if [ "$fix" = 1 ]; then
  printf '%s\0' "${files[@]}" | xargs -0 -n 50 "$CLANG_FORMAT" -i --style=file
  exit 0
fi
# Batches of files in parallel; clang-format names each differing file in
# its "code should be clang-formatted" errors.
report=$(printf '%s\0' "${files[@]}" |
  xargs -0 -n 50 -P "$(nproc)" "$CLANG_FORMAT" --dry-run --Werror --style=file 2>&1 >/dev/null |
  sed -n 's/^\([^:]*\):[0-9]*:[0-9]*: error: code should be clang-formatted.*/\1/p' | sort -u || true)
if [ -n "$report" ]; then
  echo "$report"
  echo "check-format: $(echo "$report" | wc -l) file(s) differ from .clang-format;" \
    "scripts/check-format.sh --fix rewrites them" >&2
  exit 1
fi
echo "check-format: ${#files[@]} files formatted"
