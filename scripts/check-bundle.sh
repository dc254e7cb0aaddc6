#!/usr/bin/env bash
# The release bundle holds exactly the installer, the editor and the bitmap, each the file the build made,
# and a second build of the same commit in another folder gives the same bytes.
set -euo pipefail
cd "$(dirname "$0")/.."
bundle=build/win32/movra-koppeling-1.0.zip
cmake --build --preset win32 --target release_bundle >/dev/null
listing=$(cmake -E tar tf "$bundle" | sort | tr '\n' ' ')
expected="Movra_praktijkgegevens.exe movra.bmp movra_install.exe "
if [ "$listing" != "$expected" ]; then
  echo "bundle: expected [$expected], found [$listing]"
  echo "bundle: 0 passed, 1 failed"
  exit 1
fi
unpacked=$(mktemp -d)
trap 'rm -rf "$unpacked"' EXIT
(cd "$unpacked" && cmake -E tar xf "$OLDPWD/$bundle")
for f in movra_install.exe Movra_praktijkgegevens.exe movra.bmp; do
  if ! cmp -s "$unpacked/$f" "build/win32/bin/$f"; then
    echo "bundle: $f differs from build/win32/bin/$f"
    echo "bundle: 0 passed, 1 failed"
    exit 1
  fi
done

# A second build of the same sources, in a folder of its own and without the tests.
again=build/win32-again
cmake --preset win32 -B "$again" -DMOVRA_TESTS=OFF >/dev/null
cmake --build "$again" -j"$(nproc)" --target release_bundle >/dev/null
for f in bin/movra_install.exe bin/Movra_praktijkgegevens.exe bin/movra.bmp movra-koppeling-1.0.zip; do
  if ! cmp -s "build/win32/$f" "$again/$f"; then
    echo "bundle: two builds of the same sources differ in $f"
    echo "bundle: 0 passed, 1 failed"
    exit 1
  fi
done
echo "bundle: $bundle holds $listing; a second build gives the same bytes"
