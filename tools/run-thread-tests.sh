#!/usr/bin/env bash
# The tests that race other threads against the audio thread, built with ThreadSanitizer
# (build-tsan/) and run: any data race or lock-order problem it reports fails the run.
# Each step prints one line and the tests print their summary; CMake's output is in
# build-logs/, and a failing step or test prints its own output in full (a race's report too).
# BRENOR_SETUP=0 skips the Debian set-up (for callers that ran it already).
set -euo pipefail
cd "$(dirname "$0")/.."
source tools/quiet-steps.sh

if [ "${BRENOR_SETUP:-1}" = 1 ]; then
    step "Setting up Debian packages"
    tools/setup-debian.sh
fi

# One regular expression over the test names: every test that starts a thread of its own, and
# the CLAP plug-in's tests, where the host's threads, the audio thread and the framework's
# message thread meet.
threading_tests='^Clap|AudioThreadUnderEdits|ModMatrixConcurrency|ConcurrentParameterChange|ArpSeqSwitchRace|HandOver\.AProducerThread|StepSequencerSharedSteps|FreeEnvelope\.AudioThreadNeverSeesAHalfMadeList|FactoryBank\.StartsInOneProcessWaitForAnothersInstallOnceInAll|EffectRates\.RateChangesDuringAutomation|ParameterStateTimer'

jobs=$(nproc)
step "Configuring build-tsan (Debug, ThreadSanitizer)"
configure build-tsan -DCMAKE_BUILD_TYPE=Debug -DBRENOR_BUILD_TESTS=ON -DBRENOR_SANITIZE=thread
step "Building the unit and CLAP tests with ThreadSanitizer"
build build-tsan -j "$jobs" --target brenor_tests brenor_clap_tests
step "Running the threading tests with ThreadSanitizer"
# A report ends the test process at once, so the failing test names it, and the report is part
# of that test's output, which run_ctest prints in full.
export TSAN_OPTIONS="halt_on_error=1 second_deadlock_stack=1 ${TSAN_OPTIONS:-}"
run_ctest --test-dir build-tsan -j "$jobs" -R "$threading_tests" "$@"
step "Done"
