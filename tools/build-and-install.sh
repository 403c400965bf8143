#!/usr/bin/env bash
# The main job: set up a Debian 12 machine, build the plug-ins (VST3, VST2, CLAP) in Release,
# install them for the current user and render a short phrase of the default sound into demo.wav.
set -euo pipefail
cd "$(dirname "$0")/.."

tools/setup-debian.sh

cmake -S . -B build-release -G Ninja -DCMAKE_BUILD_TYPE=Release
cmake --build build-release

artefacts=build-release/plugin/Brenor_artefacts/Release
mkdir -p "$HOME/.vst3" "$HOME/.vst" "$HOME/.clap"
rm -rf "$HOME/.vst3/Brenor.vst3"
cp -r "$artefacts/VST3/Brenor.vst3" "$HOME/.vst3/"
cp "$artefacts/VST/Brenor.so" "$HOME/.vst/Brenor.so"
cp "$artefacts/CLAP/Brenor.clap" "$HOME/.clap/Brenor.clap"
echo "Installed $HOME/.vst3/Brenor.vst3, $HOME/.vst/Brenor.so and $HOME/.clap/Brenor.clap"

if [ -x build-release/tools/render/render ]; then
    build-release/tools/render/render --plugin "$HOME/.vst3/Brenor.vst3" --demo --out demo.wav
fi
