#!/usr/bin/env bash
# Opens the built VST3's editor in a real window under each HOME the plug-in cannot use (empty,
# "~", "~/x", relative), each time in a fresh working folder, and checks that the editor opens
# and closes and that nothing appears in the working folder. The framework's dark-mode probe and
# display scale lookup start gsettings when no XSETTINGS service answers, as on this bare X
# server with twm; gsettings writes .cache/dconf below whatever HOME says. A last run under a
# usable HOME must find that file there: it shows the probe took the gsettings path, and that
# gsettings still runs when HOME is usable.
#
# usage: UnusableHomeWindowTest.sh <editor-host> <plugin.vst3>
# Needs Xvfb, twm and gsettings with its dconf back end (tools/setup-debian.sh installs them).
set -euo pipefail

host=$1 plugin=$2
source "$(dirname "$0")/WindowTestSupport.sh" brenor-home-window

[ -x /usr/bin/gsettings ] || fail "no /usr/bin/gsettings: the probe this test watches would not run"
startWindowManager

# Opens and closes the editor with HOME set to $1, in the working folder $2. GLib's own places
# are unset so that gsettings writes below HOME; the plug-in's settings go to the test's folder
# when HOME is empty (the password database's home is then the plug-in's).
openAndClose() {
    local home=$1 folder=$2 out="$work/host.out"
    rm -f "$work/commands" && mkfifo "$work/commands"
    (cd "$folder" && exec env -u XDG_RUNTIME_DIR -u XDG_CACHE_HOME -u XDG_DATA_HOME XDG_CONFIG_HOME="$work/config" \
        HOME="$home" "$host" --plugin "$plugin" --watch Volume <"$work/commands" >"$out" 2>"$work/host.log") &
    local hostPid=$!
    pids+=("$hostPid")
    exec 4>"$work/commands"
    for ((i = 0; i < 300; ++i)); do
        grep -q '^editor ' "$out" 2>/dev/null && break
        kill -0 "$hostPid" 2>/dev/null || break
        sleep 0.1
    done
    grep -q '^editor ' "$out" || fail "HOME='$home': the editor did not open"
    echo close >&4
    exec 4>&-
    wait "$hostPid" || fail "HOME='$home': the host ended with an error"
    unset 'pids[-1]'
    grep -q '^closed' "$out" || fail "HOME='$home': the editor did not close"
    ! grep -q 'JUCE Assertion failure' "$work/host.log" || fail "HOME='$home': a framework assertion failed"
}

# The "~" are meant literally: HOME itself begins with "~".
# shellcheck disable=SC2088
for home in "" "~" "~/x" "relative"; do
    folder=$(mktemp -d "$work/working-XXXXXX")
    openAndClose "$home" "$folder"
    written=$(cd "$folder" && find . -mindepth 1)
    [ -z "$written" ] || fail "HOME='$home': written into the working folder: $(tr '\n' ' ' <<<"$written")"
    echo "HOME='$home': the editor opened, nothing written into the working folder"
done

folder=$(mktemp -d "$work/working-XXXXXX")
mkdir "$work/home"
openAndClose "$work/home" "$folder"
[ -e "$work/home/.cache/dconf/user" ] ||
    fail "no .cache/dconf/user below a usable HOME: gsettings did not run (an XSETTINGS service answered?)"
[ -z "$(cd "$folder" && find . -mindepth 1)" ] || fail "a usable HOME: written into the working folder"
echo "a usable HOME: gsettings ran and wrote below it"
