# Sourced by the real-window tests, after `set -euo pipefail`: a fresh work folder ($work),
# removed at exit with the background processes listed in $pids (latest first, the command
# pipe on descriptor 4 closed before them); fail, which says why and shows every log in the work
# folder; and startWindowManager.
# usage: source WindowTestSupport.sh <name for the work folder>

work=$(mktemp -d "${TMPDIR:-/tmp}/$1-XXXXXX")
pids=()

cleanup() {
    exec 4>&- 2>/dev/null || true
    for ((i = ${#pids[@]} - 1; i >= 0; --i)); do
        kill "${pids[i]}" 2>/dev/null || true
        wait "${pids[i]}" 2>/dev/null || true
    done
    rm -rf "$work"
}
trap cleanup EXIT

fail() {
    echo "FAIL: $*" >&2
    for log in "$work"/*.log; do
        [ -s "$log" ] && { echo "--- $(basename "$log")" >&2; cat "$log" >&2; }
    done
    exit 1
}

# The display is a private Xvfb started by with-xvfb.sh on a random high number: a JUCE process
# with no DISPLAY falls back to :0, so a server there would catch other tests. A window manager
# comes first: without one, JUCE's window dies on atoms that do not exist yet.
startWindowManager() {
    [ -n "${DISPLAY:-}" ] || fail "no DISPLAY: run under tests/support/with-xvfb.sh"
    printf 'RandomPlacement\nNoTitle\n' >"$work/twmrc"
    twm -f "$work/twmrc" >"$work/twm.log" 2>&1 &
    pids+=($!)
    sleep 1
}
