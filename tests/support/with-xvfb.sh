#!/usr/bin/env bash
# Runs a command on a private Xvfb display that lives as long as the command. Xvfb picks a
# free display number itself (-displayfd), so runs side by side never collide.
set -euo pipefail

fifo=$(mktemp -u)
mkfifo "$fifo"
Xvfb -displayfd 3 -noreset -nolisten tcp -screen 0 1600x1200x24 3>"$fifo" 2>/dev/null &
xvfb=$!
trap 'kill "$xvfb" 2>/dev/null || true; wait "$xvfb" 2>/dev/null || true; rm -f "$fifo"' EXIT

display=""
read -r -t 20 display <"$fifo" || true
if [ -z "$display" ]; then
    echo "with-xvfb: Xvfb did not start" >&2
    exit 1
fi

DISPLAY=":$display" "$@"
