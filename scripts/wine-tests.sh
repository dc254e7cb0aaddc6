#!/usr/bin/env bash
# Runs the Windows tests under Wine in a fresh 64-bit prefix on a private Xvfb display. Screenshots of the
# windows land in build/screenshots. Arguments are passed to every test program.
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/wine-lib.sh
trap wine_cleanup EXIT

bin=build/win32/bin
tests=(movra_win32_tests.exe movra_widgets_win32_tests.exe movra_app_win32_tests.exe)
# Always the programs of the sources as they are now: an edit since the last build is built first.
[ -f build/win32/CMakeCache.txt ] || cmake --preset win32 >/dev/null
cmake --build --preset win32 -j"$(nproc)" >/dev/null

start_xvfb
new_prefix "$PWD/build/wine-test"
echo "wine-tests: new prefix $WINEPREFIX on display $DISPLAY"

mkdir -p build/screenshots
MOVRA_SCREENSHOT_DIR=$(winepath -w "$PWD/build/screenshots")
export MOVRA_SCREENSHOT_DIR

# wine hands back the program's exit code; GoogleTest exits with 1 when any test failed.
status=0
rm -rf build/test-results
mkdir -p build/test-results
for t in "${tests[@]}"; do
  echo "wine-tests: $t"
  xml=$(winepath -w "$PWD/build/test-results/${t%.exe}.xml")
  wine "$bin/$t" --gtest_output="xml:$xml" "$@" || status=1
  wineserver -w
done
prefix_started=0
echo "wine-tests: screenshots in build/screenshots: $(cd build/screenshots && ls -- *.png 2>/dev/null | tr '\n' ' ')"

# One closing line for all the programs, from GoogleTest's own reports. A program that died before its
# report was complete counts as one failure, and the others still count.
ran=0 failed=0
for t in "${tests[@]}"; do
  xml="build/test-results/${t%.exe}.xml"
  head=$(grep -m1 -o '<testsuites [^>]*' "$xml" 2>/dev/null || true)
  if [ -z "$head" ] || ! grep -q '</testsuites>' "$xml"; then
    echo "wine-tests: $t left no complete report"
    failed=$((failed + 1))
    status=1
    continue
  fi
  ran=$((ran + $(sed -E 's/.* tests="([0-9]+)".*/\1/' <<<"$head")))
  failed=$((failed + $(sed -E 's/.* failures="([0-9]+)".*/\1/' <<<"$head")))
done
[ "$status" = 0 ] || [ "$failed" -gt 0 ] || failed=1
echo "wine: $((ran - failed)) passed, $failed failed"
exit "$status"
