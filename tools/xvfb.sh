#!/usr/bin/env bash
# xvfb.sh COMMAND...: runs the command with DISPLAY on an X server of its own (Xvfb, with
# OpenGL in software), so that the window tests run the same on a desktop, a server and CI.
# The server keeps going between clients (-noreset) and ends with the command.
set -euo pipefail
fifo=$(mktemp -u)
mkfifo "$fifo"
Xvfb -displayfd 3 -screen 0 1920x1080x24 -nolisten tcp -noreset 3>"$fifo" >/dev/null 2>&1 &
server=$!
trap 'kill "$server" 2>/dev/null || true; wait "$server" 2>/dev/null || true; rm -f "$fifo"' EXIT
read -r -t 30 display <"$fifo" || { echo "xvfb.sh: the X server did not start" >&2; exit 1; }
DISPLAY=:$display "$@"
