#!/bin/sh
# Stands between with_window_manager.sh and with_session_bus.sh, which puts whatever it runs on
# the offscreen platform: the platform that with_window_manager.sh chose (xcb on its own Xvfb,
# offscreen on a machine without one) is handed on as VELMORA_TEST_PLATFORM.
VELMORA_TEST_PLATFORM="${QT_QPA_PLATFORM:-offscreen}" exec "$@"
