#!/usr/bin/env bash
# The tests that race other threads against the audio thread, built with ThreadSanitizer
# (build-tsan/) and run: any data race or lock-order problem it reports fails the run.
# BRENOR_SETUP=0 skips the Debian set-up (for callers that ran it already).
set -euo pipefail
cd "$(dirname "$0")/.."

if [ "${BRENOR_SETUP:-1}" = 1 ]; then
    tools/setup-debian.sh
fi

# One regular expression over the test names: every test that starts a thread of its own, and
# the CLAP plug-in's tests, where the host's threads, the audio thread and the framework's
# message thread meet.
threading_tests='^Clap|AudioThreadUnderEdits|ModMatrixConcurrency|ConcurrentParameterChange|ArpSeqSwitchRace|HandOver\.AProducerThread|StepSequencerSharedSteps|FreeEnvelope\.AudioThreadNeverSeesAHalfMadeList|FactoryBank\.StartsInOneProcessWaitForAnothersInstallOnceInAll|EffectRates\.RateChangesDuringAutomation'

jobs=$(nproc)
cmake -S . -B build-tsan -G Ninja -DCMAKE_BUILD_TYPE=Debug -DBRENOR_BUILD_TESTS=ON -DBRENOR_SANITIZE=thread
cmake --build build-tsan -j "$jobs" --target brenor_tests brenor_clap_tests
# A report ends the test process at once, so the failing test names it.
TSAN_OPTIONS="halt_on_error=1 second_deadlock_stack=1 ${TSAN_OPTIONS:-}" \
    ctest --test-dir build-tsan -j "$jobs" --output-on-failure -R "$threading_tests" "$@"
