#!/usr/bin/env bash
# Makes docs/editor.png, the README's picture of the editor: builds the VST3 and the editor
# host in build-tests/, runs the real-window test (a virtual X display with a small window
# manager) and keeps its picture of the editor as it opened, reduced to 256 colours.
set -euo pipefail
cd "$(dirname "$0")/.."
source tools/quiet-steps.sh

step "Configuring build-tests (Debug, with the tests)"
configure build-tests -DCMAKE_BUILD_TYPE=Debug -DBRENOR_BUILD_TESTS=ON
step "Building the VST3 and the editor host"
build build-tests --target Brenor_VST3 editor-host
step "Opening the editor in a real window"
run_ctest --test-dir build-tests -R '^EditorInRealWindow\.KnobDragAndCornerResize$'
step "Writing docs/editor.png"
mkdir -p docs
pngtopnm build-tests/tests/window/editor-window-opened.png | pnmquant 256 2>/dev/null | pnmtopng -compression 9 >docs/editor.png
pngtopnm docs/editor.png >"$logs/editor.pnm"
size=$(pnmfile "$logs/editor.pnm" | sed 's/.*, \([0-9]* by [0-9]*\).*/\1/')
echo "docs/editor.png: $size pixels, $(($(stat -c %s docs/editor.png) / 1024)) KB"
