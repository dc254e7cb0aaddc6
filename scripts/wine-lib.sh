# Shared by the scripts that run our programs under Wine; source it, don't run it.
# A private Xvfb display (started only when no display is given) and a 64-bit prefix inside build/.

export WINEDEBUG=-all
export WINEDLLOVERRIDES="mscoree=;mshtml="
export WINEARCH=win64

xvfb_pid=
prefix_started=0

wine_cleanup() {
  # Only the wineserver of our own prefix is told to stop; other prefixes keep running.
  if [ "$prefix_started" = 1 ]; then
    wineserver -k 2>/dev/null || true
  fi
  if [ -n "$xvfb_pid" ]; then
    kill "$xvfb_pid" 2>/dev/null || true
    wait "$xvfb_pid" 2>/dev/null || true
  fi
}

# Starts Xvfb on a display number nobody holds and exports DISPLAY. Another run may take the same number
# at the same moment, so a display that does not come up sends us on to the next number.
start_xvfb() {
  local display=77
  while :; do
    if [ -e "/tmp/.X${display}-lock" ] || [ -e "/tmp/.X11-unix/X${display}" ]; then
      display=$((display + 1))
      continue
    fi
    # Large enough for the installer at 144 DPI (1275x1281) with room around it.
    Xvfb ":${display}" -screen 0 2560x1600x24 -nolisten tcp >/dev/null 2>&1 &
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
      echo "no free X display between :77 and :177" >&2
      return 1
    fi
  done
  export DISPLAY=":${display}"
}

# new_prefix DIR: a fresh 64-bit prefix, so that a 32-bit program meets the registry redirection of a
# 64-bit Windows.
new_prefix() {
  export WINEPREFIX="$1"
  rm -rf "$WINEPREFIX"
  mkdir -p "$(dirname "$WINEPREFIX")"
  prefix_started=1
  wineboot -i
  # Without a window manager Wine would wait for one at every show; drawn by Wine itself, the windows
  # also show their title bars in screenshots.
  wine reg add 'HKCU\Software\Wine\X11 Driver' /v Managed /d N /f >/dev/null
  wineserver -w
  if ! grep -q '^#arch=win64' "$WINEPREFIX/system.reg"; then
    echo "$WINEPREFIX is not a 64-bit prefix" >&2
    return 1
  fi
}
