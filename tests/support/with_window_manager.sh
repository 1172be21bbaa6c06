#!/usr/bin/env bash
# Runs a test program on a display of its own with a window manager, as a user's desktop has:
# a private Xvfb server and openbox on it. Tests that only hold under a window manager (where
# a window comes back after it was hidden, real clicks) run through this; without Xvfb or
# openbox on the machine the program is run on the offscreen platform, where such tests skip.
# Usage: with_window_manager.sh <test program> [args...]
set -euo pipefail
if ! command -v Xvfb >/dev/null || ! command -v openbox >/dev/null; then
  export QT_QPA_PLATFORM=offscreen
  exec "$@"
fi
run_dir="$(mktemp -d)"
cleanup() {
  [ -n "${wm_pid:-}" ] && kill "$wm_pid" 2>/dev/null || true
  [ -n "${xvfb_pid:-}" ] && kill "$xvfb_pid" 2>/dev/null || true
  rm -rf "$run_dir"
}
trap cleanup EXIT
# Xvfb picks a free display number itself and writes it to the file descriptor given.
exec 3>"$run_dir/display"
Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp >/dev/null 2>&1 &
xvfb_pid=$!
for _ in $(seq 100); do [ -s "$run_dir/display" ] && break; sleep 0.05; done
export DISPLAY=":$(head -n1 "$run_dir/display")"
export HOME="$run_dir"  # openbox keeps its session files there
openbox >/dev/null 2>&1 &
wm_pid=$!
# The window manager has taken the display once it owns the screen's selection.
for _ in $(seq 100); do
  xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q "window id" && break
  sleep 0.05
done
export QT_QPA_PLATFORM=xcb
"$@"
