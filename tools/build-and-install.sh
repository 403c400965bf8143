#!/usr/bin/env bash
# The main job: set up a Debian 12 machine, build the plug-ins (VST3, VST2, CLAP) in Release,
# install them for the current user and render a short phrase of the default sound into demo.wav.
# Each step prints one line; CMake's output is in build-logs/, and a step that fails prints its
# own output in full.
set -euo pipefail
cd "$(dirname "$0")/.."
source tools/quiet-steps.sh

step "Setting up Debian packages"
tools/setup-debian.sh

step "Configuring build-release (Release)"
configure build-release -DCMAKE_BUILD_TYPE=Release

step "Building the plug-ins and the render host"
build build-release

step "Installing"
artefacts=build-release/plugin/Brenor_artefacts/Release
mkdir -p "$HOME/.vst3" "$HOME/.vst" "$HOME/.clap"
rm -rf "$HOME/.vst3/Brenor.vst3"
cp -r "$artefacts/VST3/Brenor.vst3" "$HOME/.vst3/"
cp "$artefacts/VST/Brenor.so" "$HOME/.vst/Brenor.so"
cp "$artefacts/CLAP/Brenor.clap" "$HOME/.clap/Brenor.clap"
echo "Installed $HOME/.vst3/Brenor.vst3, $HOME/.vst/Brenor.so and $HOME/.clap/Brenor.clap"

if [ -x build-release/tools/render/render ]; then
    step "Rendering the default sound into demo.wav"
    build-release/tools/render/render --plugin "$HOME/.vst3/Brenor.vst3" --demo --out demo.wav
fi
