#!/usr/bin/env bash
# Benchmarks of the shared core, built optimised and without sanitizers.
set -euo pipefail
cd "$(dirname "$0")/.."
cmake --preset bench >/dev/null
cmake --build --preset bench -j"$(nproc)" >/dev/null
./build/bench/bench/movra_core_bench "$@"
