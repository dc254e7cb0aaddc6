#!/usr/bin/env bash
# Start-up figures under Wine: each program from process start until its main window is idle, beside an
# empty Win32 window program built by the same toolchain (the floor), and the size of each exe.
# Usage: scripts/startup.sh [RUNS]   (default 15)
set -euo pipefail
cd "$(dirname "$0")/.."
runs=${1:-15}
cmake --build --preset win32 -j"$(nproc)" >/dev/null
source scripts/wine-lib.sh
trap wine_cleanup EXIT
start_xvfb
new_prefix "$PWD/build/wine-startup"
wine reg add 'HKCU\Software\Halvern\ZorVEX' /f >/dev/null
setup="$WINEPREFIX/drive_c/setup"
mkdir -p "$setup" "$WINEPREFIX/drive_c/zorvex"
cp build/win32/bin/{movra_install.exe,Movra_praktijkgegevens.exe,movra.bmp,movra_empty_window.exe} "$setup/"

out=$(wine build/win32/bin/movra_startup_probe.exe "$runs" \
  'Empty' 'C:\setup\movra_empty_window.exe' \
  'Installatie koppeling Zorvex - Movra webapplicatie  v1.0a' 'C:\setup\movra_install.exe' \
  'Movra Praktijkgegevens  v1.0a' 'C:\setup\Movra_praktijkgegevens.exe' | tr -d '\r')
echo "$out"
floor=$(awk -F'\t' 'NR==1 {print $2+0}' <<<"$out")
awk -F'\t' -v floor="$floor" 'NR>1 {printf "%s: %.2fx the empty window\n", $1, ($2+0)/floor}' <<<"$out"
for f in movra_install.exe Movra_praktijkgegevens.exe movra_empty_window.exe; do
  size=$(stat -c %s "build/win32/bin/$f")
  awk -v f="$f" -v s="$size" 'BEGIN {printf "%s: %d bytes (%.0f KiB)\n", f, s, s / 1024}'
done
