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
    HOME=$home tools/ardour-render.sh --strict --quiet --timeout 60 --param "midi lock=1" --param "Pan=0.3" \
        "$1" "$work/$(basename "$1").wav" C4:0:1.5 E4:0:1.5 G4:0:1.5 A4:1.5:1 2>&1 | tee "$work/render.log"
    return "${PIPESTATUS[0]}"
}

# Ardour 7.3 now and then stalls at the start of an export, inside its own engine and butler
# threads with no plug-in code running (seen about once in fifteen runs on a busy machine).
# Such a stall is retried once, and said so; any other failure counts at once.
status=0
for plugin in "$home/.vst3/Brenor.vst3" "$home/.vst/Brenor.so"; do
    if render "$plugin"; then
        continue
    fi
    if grep -q "export: Ardour did not finish" "$work/render.log"; then
        echo "host-test: Ardour stalled in its export of $(basename "$plugin"); trying once more" >&2
        render "$plugin" && continue
    fi
    status=1
done
exit $status
