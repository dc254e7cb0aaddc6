#!/usr/bin/env bash
# Every test: set-up (idempotent), the native tests with sanitizers, then the Windows tests under Wine.
set -euo pipefail
cd "$(dirname "$0")/.."

./scripts/setup.sh
ctest --preset native
./scripts/wine-tests.sh
