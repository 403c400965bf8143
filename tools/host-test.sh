#!/usr/bin/env bash
# Plays the built plug-ins in a real host: both formats, installed into a throw-away HOME as
# a user would install them, go through Debian's Ardour 7 headless (tools/ardour-render.sh):
# a session with a MIDI track is built, a parameter set, the session saved and reloaded with
# every parameter compared, the notes exported and their pitches checked.
#
#   tools/host-test.sh [BUILD_DIR]     (default build-tests; Debug or Release artefacts)
#
# Needs the packages tools/setup-debian.sh --host installs.
set -euo pipefail
cd "$(dirname "$0")/.."

build=${1:-build-tests}
artefacts=""
for config in Debug Release RelWithDebInfo; do
    if [ -d "$build/plugin/Brenor_artefacts/$config/VST3/Brenor.vst3" ]; then
        artefacts=$build/plugin/Brenor_artefacts/$config
        break
    fi
done
if [ -z "$artefacts" ] || [ ! -f "$artefacts/VST/Brenor.so" ]; then
    echo "host-test: no built plug-ins under $build" >&2
    exit 2
fi

# BRENOR_ARDOUR_RENDER names a stand-in for the renderer (the test of the retries below uses one).
ardour_render=${BRENOR_ARDOUR_RENDER:-tools/ardour-render.sh}

work=$(mktemp -d "${TMPDIR:-/tmp}/brenor-host-test.XXXXXX")
trap 'rm -rf "$work"' EXIT
home=$work/home
mkdir -p "$home/.vst3" "$home/.vst"
cp -r "$artefacts/VST3/Brenor.vst3" "$home/.vst3/"
cp "$artefacts/VST/Brenor.so" "$home/.vst/"

# A chord, then a single note for the pitch check. "midi lock" is one of the controls only the
# host state keeps; "Pan" an ordinary one. --strict fails on any parameter that does not
# survive the save and reload, a missing chord note or a pitch off by more than 50 cents.
render() {
    HOME=$home "$ardour_render" --strict --quiet --timeout 60 --param "midi lock=1" --param "Pan=0.3" \
        "$1" "$work/$(basename "$1").wav" C4:0:1.5 E4:0:1.5 G4:0:1.5 A4:1.5:1 >"$work/render.log" 2>&1
}

# Ardour 7.3 now and then stalls at the start of an export, inside its own engine and butler
# threads with no plug-in code running (seen about once in fifteen runs on a busy machine):
# the export step runs out of time without its progress ever leaving 0 %. Only that is
# retried, up to three times; any other failure (a wrong pitch, a lost parameter, a crash,
# an export that hangs after it started) counts at once.
max_retries=3
stalled_at_export_start() {
    grep -q "export: Ardour did not finish" "$work/render.log" &&
        ! grep -oE "Exporting Audio [0-9.]+%" "$work/render.log" | grep -qv "Exporting Audio 0.0%"
}

status=0
total_retries=0
for plugin in "$home/.vst3/Brenor.vst3" "$home/.vst/Brenor.so"; do
    name=$(basename "$plugin")
    retries=0
    while ! render "$plugin"; do
        if ! stalled_at_export_start || [ "$retries" -ge "$max_retries" ]; then
            cat "$work/render.log"
            if stalled_at_export_start; then
                echo "host-test: $name: Ardour stalled at the start of its export $((retries + 1)) times in a row"
            fi
            echo "host-test: $name: FAILED"
            status=1
            continue 2
        fi
        retries=$((retries + 1))
        echo "host-test: $name: Ardour stalled at the start of its export; retry $retries of $max_retries"
    done
    total_retries=$((total_retries + retries))
    grep "OK:" "$work/render.log" || true
    echo "host-test: $name: passed, $retries retries"
done
if [ "$status" = 0 ]; then
    echo "host-test: both formats passed in Ardour ($total_retries retries for Ardour's export stall)"
fi
exit $status
