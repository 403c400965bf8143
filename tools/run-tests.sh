#!/usr/bin/env bash
# The tests: set up a Debian 12 machine, build everything with the tests, run them. Each step
# prints one line and the tests print their summary; the tools' full output is in build-logs/,
# and a failing compile or test prints its own output in full.
set -euo pipefail
cd "$(dirname "$0")/.."
source tools/quiet-steps.sh

# BRENOR_HOST_TEST=0 skips the real-host pass below and the Ardour packages it needs.
host_test=${BRENOR_HOST_TEST:-1}
step "Setting up Debian packages"
if [ "$host_test" = 1 ]; then
    tools/setup-debian.sh --host
else
    tools/setup-debian.sh
fi

# Formatting first: cheap, and a formatting fault fails the run before anything is built.
step "Checking the formatting"
tools/check-format.sh

jobs=$(nproc)
# The test build turns a compiler warning in our own code into an error.
step "Configuring build-tests (Debug, with the tests)"
configure build-tests -DCMAKE_BUILD_TYPE=Debug -DBRENOR_BUILD_TESTS=ON
step "Building the plug-ins, the tools and the tests"
build build-tests -j "$jobs"
step "Running the tests"
run_ctest --test-dir build-tests -j "$jobs" "$@"

# Both plug-in formats in a real host: Debian's Ardour 7, headless (about a minute).
if [ "$host_test" = 1 ]; then
    step "Playing both formats in Ardour"
    tools/host-test.sh build-tests
fi

# The unit tests, the editor's tests and the CLAP plug-in's tests again under AddressSanitizer and
# UndefinedBehaviorSanitizer: memory faults that the plain build survives by luck would crash a
# host. BRENOR_SANITIZE_TESTS=0 skips it (the sanitized JUCE build takes about five minutes on
# two cores).
# Left to the plain pass above: what the sanitized build does not build (the render host and
# its tests, the real window, the layering probes, the scripts' tests) and the measurements
# that render seconds of sound through kernels the other sanitized tests run as well (every
# factory sound, envelope times at every rate, the filter modes' and the EQ's responses,
# aliasing across the keyboard, long silences): about a third of the unit tests' time, for
# nothing the sanitizers would find there. Tests of edge cases (extreme controls, non-finite
# state, tuning) stay in both passes.
plain_only='RenderHost|brenor_render_tests|EditorInRealWindow|Layering|HostTestScript'
measurements='(^|/)(FactorySound|SilentBlock|EnvelopeTimeRender|FilterModeLevel|EqCentreGain|OscillatorAliasing)\.'
if [ "${BRENOR_SANITIZE_TESTS:-1}" = 1 ]; then
    step "Configuring build-asan (Debug, address and undefined-behaviour sanitizers)"
    configure build-asan -DCMAKE_BUILD_TYPE=Debug -DBRENOR_BUILD_TESTS=ON -DBRENOR_SANITIZE=ON
    step "Building the tests with the sanitizers"
    build build-asan -j "$jobs" --target brenor_tests brenor_gui_tests brenor_clap_tests brenor_clap_gui_tests
    step "Running the tests with the sanitizers"
    run_ctest --test-dir build-asan -j "$jobs" -E "$plain_only|$measurements" "$@"
fi
step "Done"
