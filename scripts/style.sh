#!/usr/bin/env bash
# Checks the house style that tools can hold: the layout of every C++ file (.clang-format) and
# the naming rules (.clang-tidy), over the build folder's compile commands (run ./test.sh or
# configure build/ first). Prints what is off and fails; silent and 0 when all holds.
set -euo pipefail
cd "$(dirname "$0")/.."

mapfile -t sources < <(git ls-files '*.h' '*.cpp')
clang-format --dry-run --Werror "${sources[@]}"

mapfile -t units < <(git ls-files '*.cpp' | grep -v '^fuzz/')
report=$(printf '%s\n' "${units[@]}" |
  xargs -P "$(nproc)" -n 8 clang-tidy -p build --quiet 2>/dev/null | grep -E 'warning:|error:' |
  sort -u || true)
if [ -n "$report" ]; then
  echo "$report"
  exit 1
fi
