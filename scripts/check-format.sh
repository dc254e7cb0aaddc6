#!/usr/bin/env bash
# Every C++ source and header the repository tracks is formatted as .clang-format says.
set -euo pipefail
cd "$(dirname "$0")/.."
if ! git ls-files -z '*.cpp' '*.h' | xargs -0 clang-format --dry-run -Werror; then
  echo "format: run clang-format -i on the files above"
  echo "format: 0 passed, 1 failed"
  exit 1
fi
echo "format: $(git ls-files '*.cpp' '*.h' | wc -l) files formatted as .clang-format says"
