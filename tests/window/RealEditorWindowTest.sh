#!/usr/bin/env bash
# Opens the built VST3's editor in a real window on a virtual X display, drags one knob
# with the pointer and checks that its parameter moved, draws a modulation cable from "LFO 1"
# to the filter 1 cutoff with two clicks and checks that the plug-in's state gained the
# connection, drags the resizer corner and checks the new size keeps the design's proportions
# and is stored as the scale, saves a screenshot, and closes the editor. A picture of the
# editor as it opened, cut to its window, is saved first (<screenshot>-opened.png).
#
# usage: RealEditorWindowTest.sh <editor-host> <plugin.vst3> <screenshot.png> <knob x> <knob y> <parameter>
#        [<tab x> <tab y> [<browser icon x> <browser icon y>]]
# The knob's position is its centre in the editor's 1136 x 900 design pixels; with a tab's
# position, that tab of the page area is clicked first (for a knob on one of its pages; "-"
# for none). With the browser icon's position, the preset browser is opened last, checked to
# cover the panel, photographed (<screenshot>-browser.png) and left open as the editor closes.
set -euo pipefail

host=$1 plugin=$2 screenshot=$3 knobX=$4 knobY=$5 parameter=$6 tabX=${7:-} tabY=${8:-}
browserX=${9:-} browserY=${10:-}
[ "$tabX" = - ] && tabX=""
source "$(dirname "$0")/WindowTestSupport.sh" brenor-window

# The host's reports of kind $1 ("editor", "value", ...; the key, then numbers), each from its
# key to the end of its line: other output can come first on the same line, such as the bell
# (\a) a click outside a modal box prints.
reports() {
    grep -a -o "\b$1\( [-0-9.e+ ]*\)\?\$" "$work/host.out" 2>/dev/null || true
}

# Wait up to $3 tenths of a second for $2 reports of kind $1 in the host's output.
await() {
    for ((i = 0; i < $3; ++i)); do
        [ "$(reports "$1" | wc -l)" -ge "$2" ] && return 0
        sleep 0.1
    done
    return 1
}

# Presses the left button at ($1, $2), moves by ($3, $4) in eight steps and releases.
drag() {
    xdotool mousemove "$1" "$2"
    sleep 0.3
    xdotool mousedown 1
    for step in 1 2 3 4 5 6 7 8; do
        xdotool mousemove $(($1 + $3 * step / 8)) $(($2 + $4 * step / 8))
        sleep 0.05
    done
    xdotool mouseup 1
    sleep 0.5
}

startWindowManager

mkfifo "$work/commands"
HOME="$work" "$host" --plugin "$plugin" --watch "$parameter" <"$work/commands" >"$work/host.out" 2>"$work/host.log" &
pids+=($!)
hostPid=$!
exec 4>"$work/commands"

await editor 1 300 || fail "the editor did not open"
read -r _ x y width height < <(reports editor | head -n 1)
before=$(reports value | head -n 1 | cut -d' ' -f2)

# The editor as it opens, cut out of the screen once its timers have shown the tuning status
# (<screenshot>-opened.png; the README's picture is made from it).
sleep 1
xwd -root -silent | xwdtopnm 2>/dev/null | pnmcut -left "$x" -top "$y" -width "$width" -height "$height" |
    pnmtopng >"${screenshot%.png}-opened.png" || fail "no screenshot of the opened editor"

# A design position on the screen, at the editor's scale.
screenX() { awk -v o="$x" -v k="$1" -v w="$width" 'BEGIN { printf "%d", o + k * w / 1136 }'; }
screenY() { awk -v o="$y" -v k="$1" -v h="$height" 'BEGIN { printf "%d", o + k * h / 900 }'; }

# A click on a design position.
clickAt() {
    xdotool mousemove "$(screenX "$1")" "$(screenY "$2")"
    sleep 0.3
    xdotool click 1
    sleep 0.5
}

if [ -n "$tabX" ]; then
    clickAt "$tabX" "$tabY"
fi

px=$(screenX "$knobX")
py=$(screenY "$knobY")

drag "$px" "$py" 0 -64

# The centres of the "LFO 1" source and the "Filter1Cutoff" target connectors.
clickAt 880 592
clickAt 720 312

# The resizer corner, 18 pixels square at the bottom right, pulled out and down.
drag $((x + width - 6)) $((y + height - 6)) 150 40
newWidth=$width newHeight=$height
for ((i = 0; i < 20 && newWidth == width; ++i)); do
    echo report >&4
    await editor $((i + 2)) 300 || fail "no size reported after resizing"
    read -r _ _ _ newWidth newHeight < <(reports editor | tail -n 1)
    [ "$newWidth" -eq "$width" ] && sleep 0.25
done
echo "editor: ${width}x${height} -> ${newWidth}x${newHeight}"
[ "$newWidth" -gt "$width" ] || fail "the corner did not enlarge the editor (${width}x${height} -> ${newWidth}x${newHeight})"
awk -v w="$newWidth" -v h="$newHeight" 'BEGIN { r = w / h; exit !(r > 1136 / 900 - 0.01 && r < 1136 / 900 + 0.01) }' ||
    fail "${newWidth}x${newHeight} lost the design's proportions"
stored=$(sed -n 's/.*name="scale" val="\([^"]*\)".*/\1/p' "$work/.config/Marnwell/Brenor.xml")
awk -v s="$stored" -v w="$newWidth" 'BEGIN { exit !(s > w / 1136 - 0.001 && s < w / 1136 + 0.001) }' ||
    fail "stored scale '$stored' does not match the width $newWidth"

xwd -root -silent | xwdtopnm 2>/dev/null | pnmtopng >"$screenshot" || fail "no screenshot"

if [ -n "$browserX" ]; then
    # Design positions at the new size.
    width=$newWidth height=$newHeight
    clickAt "$browserX" "$browserY"
    # The browser builds its table on first opening: on a loaded machine that can take a while,
    # so the screen is read until it shows the browser (or half a minute has passed).
    # Design (400, 154): the browser's left panel between the search band and the chips.
    for ((i = 0; i < 60; ++i)); do
        xwd -root -silent | xwdtopnm 2>/dev/null >"$work/browser.pnm" || fail "no screenshot of the browser"
        pixel=$(pnmcut -left "$(screenX 400)" -top "$(screenY 154)" -width 1 -height 1 <"$work/browser.pnm" |
            pnmdepth 255 2>/dev/null | pnmtoplainpnm | tail -n +4 | tr -s ' \n' ' ' | sed 's/^ *//; s/ *$//')
        [ "$pixel" = "24 24 24" ] && break
        sleep 0.5
    done
    pnmtopng <"$work/browser.pnm" >"${screenshot%.png}-browser.png"
    [ "$pixel" = "24 24 24" ] || fail "the browser did not open over the panel (pixel '$pixel')"
fi

echo close >&4
exec 4>&-
for ((i = 0; i < 200; ++i)); do
    kill -0 "$hostPid" 2>/dev/null || break
    sleep 0.1
done
wait "$hostPid" || fail "the host ended with an error"
[ -n "$(reports closed)" ] || fail "the editor did not close"
# A Debug build reports a failed framework assertion on its error stream and carries on.
! grep -q 'JUCE Assertion failure' "$work/host.log" || fail "a framework assertion failed"
after=$(reports value | tail -n 1 | cut -d' ' -f2)
connectionsBefore=$(reports connections | head -n 1 | cut -d' ' -f2)
connectionsAfter=$(reports connections | tail -n 1 | cut -d' ' -f2)

echo "$parameter: $before -> $after (screenshot $screenshot)"
awk -v b="$before" -v a="$after" 'BEGIN { exit !(a > b + 0.1) }' ||
    fail "dragging the knob up did not raise $parameter ($before -> $after)"
echo "connections: $connectionsBefore -> $connectionsAfter"
[ "$connectionsBefore" -ge 0 ] && [ "$connectionsAfter" -eq $((connectionsBefore + 1)) ] ||
    fail "the cable from LFO 1 to the filter 1 cutoff did not add a connection ($connectionsBefore -> $connectionsAfter)"
