#!/usr/bin/env bash
# The tests: set up a Debian 12 machine, build everything with the tests, run them.
set -euo pipefail
cd "$(dirname "$0")/.."

tools/setup-debian.sh

jobs=$(nproc)
cmake -S . -B build-tests -G Ninja -DCMAKE_BUILD_TYPE=Debug -DBRENOR_BUILD_TESTS=ON
cmake --build build-tests -j "$jobs"
ctest --test-dir build-tests -j "$jobs" --output-on-failure "$@"
