#!/usr/bin/env bash
# The tests: set up a Debian 12 machine, build everything with the tests, run them.
set -euo pipefail
cd "$(dirname "$0")/.."

# BRENOR_HOST_TEST=0 skips the real-host pass below and the Ardour packages it needs.
host_test=${BRENOR_HOST_TEST:-1}
if [ "$host_test" = 1 ]; then
    tools/setup-debian.sh --host
else
    tools/setup-debian.sh
fi

# Formatting first: cheap, and a formatting fault fails the run before anything is built.
tools/check-format.sh

jobs=$(nproc)
cmake -S . -B build-tests -G Ninja -DCMAKE_BUILD_TYPE=Debug -DBRENOR_BUILD_TESTS=ON
cmake --build build-tests -j "$jobs"
ctest --test-dir build-tests -j "$jobs" --output-on-failure "$@"

# Both plug-in formats in a real host: Debian's Ardour 7, headless (about a minute).
if [ "$host_test" = 1 ]; then
    tools/host-test.sh build-tests
fi

# The unit tests, the editor's tests and the CLAP plug-in's tests again under AddressSanitizer and
# UndefinedBehaviorSanitizer: memory faults that the plain build survives by luck would crash a
# host. BRENOR_SANITIZE_TESTS=0 skips it (the sanitized JUCE build takes about five minutes on
# two cores).
if [ "${BRENOR_SANITIZE_TESTS:-1}" = 1 ]; then
    cmake -S . -B build-asan -G Ninja -DCMAKE_BUILD_TYPE=Debug -DBRENOR_BUILD_TESTS=ON -DBRENOR_SANITIZE=ON
    cmake --build build-asan -j "$jobs" --target brenor_tests brenor_gui_tests brenor_clap_tests brenor_clap_gui_tests
    ctest --test-dir build-asan -j "$jobs" --output-on-failure -E "RenderHost|brenor_render_tests|EditorInRealWindow|Layering" "$@"
fi
