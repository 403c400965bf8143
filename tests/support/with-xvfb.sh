#!/usr/bin/env bash
# Runs a command on a private Xvfb display that lives as long as the command. The display
# number is a random free one well above :0, because a JUCE program with no DISPLAY falls back
# to :0 and would otherwise connect to this short-lived server.
set -euo pipefail

fifo=$(mktemp -u)
mkfifo "$fifo"
xvfb=""
trap '[ -n "$xvfb" ] && { kill "$xvfb" 2>/dev/null || true; wait "$xvfb" 2>/dev/null || true; }; rm -f "$fifo"' EXIT

display=""
for attempt in 1 2 3 4 5 6 7 8; do
    candidate=$((1000 + RANDOM % 30000))
    [ -e "/tmp/.X${candidate}-lock" ] || [ -e "/tmp/.X11-unix/X${candidate}" ] && continue
    # -displayfd reports the number once the server accepts connections.
    Xvfb ":$candidate" -displayfd 3 -noreset -nolisten tcp -screen 0 1600x1200x24 3>"$fifo" 2>/dev/null &
    xvfb=$!
    if read -r -t 20 display <"$fifo" && [ -n "$display" ]; then
        break
    fi
    kill "$xvfb" 2>/dev/null || true
    wait "$xvfb" 2>/dev/null || true
    xvfb=""
    display=""
done

if [ -z "$display" ]; then
    echo "with-xvfb: Xvfb did not start" >&2
    exit 1
fi

DISPLAY=":$display" "$@"
