#!/usr/bin/env bash
# Every test: set-up (idempotent; every build treats a warning as an error), the source format, the include
# check (no include cycle, no include from a lower layer up), the native tests with sanitizers, the optimised
# benchmark build (built, not run: its warnings differ from the debug build's), a bounded fuzzing pass, the
# release bundle's contents, a signed build verified, then the Windows tests under Wine.
set -euo pipefail
cd "$(dirname "$0")/.."

./scripts/setup.sh
./scripts/check-format.sh
python3 scripts/check-includes.py
ctest --preset native
cmake --preset bench >/dev/null
cmake --build --preset bench -j"$(nproc)" >/dev/null
./scripts/fuzz.sh
./scripts/check-bundle.sh
./scripts/check-signing.sh
./scripts/wine-tests.sh
