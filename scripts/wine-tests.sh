#!/usr/bin/env bash
# Runs the Windows tests under Wine: a fresh 64-bit prefix (so that a 32-bit program meets the registry
# redirection of a 64-bit Windows), a private Xvfb display, and the test program's own exit status.
# Arguments are passed to the test program, e.g. --gtest_filter=Win32Files.*
set -euo pipefail
cd "$(dirname "$0")/.."

tests=${MOVRA_WIN32_TESTS:-build/win32/tests/win32/movra_win32_tests.exe}
if [ ! -f "$tests" ]; then
  echo "wine-tests: $tests not found; build it with: cmake --preset win32 && cmake --build --preset win32" >&2
  exit 1
fi

export WINEPREFIX="$PWD/build/wine-test"
export WINEDEBUG=-all
export WINEDLLOVERRIDES="mscoree=;mshtml="
export WINEARCH=win64

xvfb_pid=
prefix_started=0
cleanup() {
  # Only the wineserver of our own prefix is told to stop; other prefixes keep running.
  if [ "$prefix_started" = 1 ]; then
    wineserver -k 2>/dev/null || true
  fi
  if [ -n "$xvfb_pid" ]; then
    kill "$xvfb_pid" 2>/dev/null || true
    wait "$xvfb_pid" 2>/dev/null || true
  fi
}
trap cleanup EXIT

# A display number nobody holds; another run may take the same number at the same moment, so a display
# that does not come up sends us on to the next number.
display=77
while :; do
  if [ -e "/tmp/.X${display}-lock" ] || [ -e "/tmp/.X11-unix/X${display}" ]; then
    display=$((display + 1))
    continue
  fi
  Xvfb ":${display}" -screen 0 1280x1024x24 -nolisten tcp >/dev/null 2>&1 &
  xvfb_pid=$!
  for _ in $(seq 100); do
    if [ -e "/tmp/.X11-unix/X${display}" ] || ! kill -0 "$xvfb_pid" 2>/dev/null; then
      break
    fi
    sleep 0.05
  done
  if kill -0 "$xvfb_pid" 2>/dev/null && [ -e "/tmp/.X11-unix/X${display}" ]; then
    break
  fi
  wait "$xvfb_pid" 2>/dev/null || true
  xvfb_pid=
  display=$((display + 1))
  if [ "$display" -gt 177 ]; then
    echo "wine-tests: no free X display between :77 and :177" >&2
    exit 1
  fi
done
export DISPLAY=":${display}"

rm -rf "$WINEPREFIX"
mkdir -p "$(dirname "$WINEPREFIX")"
prefix_started=1
echo "wine-tests: new prefix $WINEPREFIX on display $DISPLAY"
wineboot -i
wineserver -w
# The registry view tests mean nothing in a 32-bit prefix.
if ! grep -q '^#arch=win64' "$WINEPREFIX/system.reg"; then
  echo "wine-tests: $WINEPREFIX is not a 64-bit prefix" >&2
  exit 1
fi

# wine hands back the program's exit code; GoogleTest exits with 1 when any test failed.
status=0
wine "$tests" "$@" || status=$?
wineserver -w
prefix_started=0
echo "wine-tests: exit status $status"
exit "$status"
