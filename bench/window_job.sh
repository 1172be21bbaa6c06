#!/usr/bin/env bash
# Runs window_job_bench against the build's pellorin (the program that is installed, not its
# test variant) on a private session bus, on a private X display with a window manager where
# pellorin's window is drawn and clicked, as on a desktop. The tests' scripts set both up.
# Usage: bench/window_job.sh [BUILD_FOLDER] [benchmark options...]
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
build="$root/build"
if [ $# -gt 0 ] && [ -d "$1" ]; then build="$(cd "$1" && pwd)"; shift; fi
exec "$root/tests/support/with_window_manager.sh" "$root/tests/progress_server/on_display.sh" \
  "$root/tests/support/with_session_bus.sh" "$build/progress_server/pellorin" registered \
  "$build/bench/window_job_bench" "$@"
