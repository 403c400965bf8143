#!/usr/bin/env bash
# The CPU budget: set up a Debian 12 machine, build the benchmarks in Release and print the
# table of the workloads and inner loops (arguments go to brenor_cpu, e.g. --runs 11). The
# preset-listing bench (build-bench/bench/brenor_gui_bench) and the XML reading bench
# (build-bench/bench/brenor_xml_bench) are built too.
# Other work on the machine makes timings noisy: the medians of interleaved runs help, a quiet
# machine helps more.
set -euo pipefail
cd "$(dirname "$0")/.."

tools/setup-debian.sh

cmake -S . -B build-bench -G Ninja -DCMAKE_BUILD_TYPE=Release -DBRENOR_BUILD_TESTS=ON > /dev/null
cmake --build build-bench --target brenor_cpu brenor_bench brenor_gui_bench brenor_xml_bench
build-bench/bench/brenor_cpu "$@"
