#!/usr/bin/env bash
# Builds everything and starts the installer on a demo Windows machine: a Wine prefix in build/wine-demo
# where Zorvex is installed (its key under HKEY_CURRENT_USER), C:\zorvex holds five database files, and
# the stand-in link application and movra.bmp lie beside the installer in C:\setup.
# With a display the installer opens there; without one it runs under Xvfb, a screenshot of its main
# window is saved and its path printed, and the program is closed.
set -euo pipefail
cd "$(dirname "$0")/.."
./scripts/setup.sh
source scripts/wine-lib.sh
trap wine_cleanup EXIT

headless=0
if [ -z "${DISPLAY:-}" ] || ! xdpyinfo >/dev/null 2>&1; then
  headless=1
  start_xvfb
fi
new_prefix "$PWD/build/wine-demo"

drive_c="$WINEPREFIX/drive_c"
wine reg add 'HKCU\Software\Halvern\ZorVEX' /f >/dev/null
mkdir -p "$drive_c/zorvex" "$drive_c/setup"
for n in 1 2 3 4 5; do printf 'demo' > "$drive_c/zorvex/ZORVEX$n.DAT"; done
cp build/win32/bin/movra_install.exe build/win32/bin/Movra_praktijkgegevens.exe \
   build/win32/bin/Movra_zorvex_koppelapplicatie.exe build/win32/bin/movra.bmp "$drive_c/setup/"

if [ "$headless" = 0 ]; then
  echo "demo: starting the installer on $DISPLAY"
  wine 'C:\setup\movra_install.exe'
  exit 0
fi

wine 'C:\setup\movra_install.exe' &
title='Installatie koppeling Zorvex - Movra webapplicatie  v1.0a'
window=
for _ in $(seq 200); do
  window=$(xwininfo -root -tree 2>/dev/null | grep -F "\"$title\"" | awk '{print $1}' | head -n 1 || true)
  [ -n "$window" ] && break
  sleep 0.1
done
if [ -z "$window" ]; then
  echo "demo: the installer's main window did not appear" >&2
  exit 1
fi
sleep 2  # let the start-up sequence finish drawing
mkdir -p build/screenshots
shot="$PWD/build/screenshots/demo_installer.png"
import -window "$window" "$shot"
echo "demo: screenshot of the installer's main window: $shot"
wineserver -k
