#!/usr/bin/env bash
# The tests: set up a Debian 12 machine, build everything with the tests, run them. Each step
# prints one line and the tests print their summary; CMake's output is in build-logs/, and a
# failing compile or test prints its own output in full.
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
sanitize=${BRENOR_SANITIZE_TESTS:-1}
# With the sanitized pass below, the unit, editor, CLAP and bare VST2 and VST3 host test
# programs are built and run only there, so the largest part of the build is compiled once, not
# twice. The plain tree builds the plug-ins, the tools and the tests that need them (render host,
# real window, layering probes, the scripts' tests).
if [ "$sanitize" = 1 ]; then unit_tests=OFF; else unit_tests=ON; fi
# The test build turns a compiler warning in our own code into an error.
step "Configuring build-tests (Debug, with the tests)"
configure build-tests -DCMAKE_BUILD_TYPE=Debug -DBRENOR_BUILD_TESTS=ON -DBRENOR_UNIT_TESTS=$unit_tests
step "Building the plug-ins, the tools and the tests"
build build-tests -j "$jobs"
step "Running the tests"
run_ctest --test-dir build-tests -j "$jobs" "$@"

# Both plug-in formats in a real host: Debian's Ardour 7, headless (about a minute).
if [ "$host_test" = 1 ]; then
    step "Playing both formats in Ardour"
    tools/host-test.sh build-tests
fi

# The unit tests, the editor's tests and the CLAP, VST2 and VST3 plug-ins' tests under
# AddressSanitizer and UndefinedBehaviorSanitizer: memory faults that the plain build survives
# by luck would crash a host. The VST2 and VST3 plug-ins add only their wrappers to the shared
# code the CLAP tests build. BRENOR_SANITIZE_TESTS=0 skips it and runs those tests in the plain
# pass instead. The sanitized tree does not build the render host and its tests, the real
# window, the layering probes or the scripts' tests: those ran in the plain pass.
plain_only='RenderHost|brenor_render_tests|EditorInRealWindow|Layering|HostTestScript'
if [ "$sanitize" = 1 ]; then
    step "Configuring build-asan (Debug, address and undefined-behaviour sanitizers)"
    configure build-asan -DCMAKE_BUILD_TYPE=Debug -DBRENOR_BUILD_TESTS=ON -DBRENOR_SANITIZE=ON
    step "Building the tests with the sanitizers"
    build build-asan -j "$jobs" --target brenor_tests brenor_gui_tests brenor_clap_tests brenor_clap_gui_tests \
        brenor_vst2_tests brenor_vst3_tests
    step "Running the tests with the sanitizers"
    run_ctest --test-dir build-asan -j "$jobs" -E "$plain_only" "$@"
fi
step "Done"
