#!/usr/bin/env bash
# Installs what the builds and tests need on a fresh Debian 12 machine (as root), then builds both presets.
# Safe to run again: every step checks or is idempotent.
set -euo pipefail
cd "$(dirname "$0")/.."

packages=(cmake g++ python3 clang-format googletest libgtest-dev libbenchmark-dev clang libclang-rt-14-dev g++-mingw-w64-i686 xvfb xauth wine wine64 wine32:i386 x11-utils imagemagick osslsigncode openssl)

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
  if [ "$(id -u)" != 0 ]; then
    echo "setup: these packages are missing and only root can install them: ${missing[*]}" >&2
    echo "setup: run ./scripts/setup.sh as root (or sudo), or install them first" >&2
    exit 1
  fi
  if ! dpkg --print-foreign-architectures | grep -qx i386; then
    dpkg --add-architecture i386
  fi
  export DEBIAN_FRONTEND=noninteractive
  apt-get update -q
  apt-get install -y -q --no-install-recommends "${missing[@]}"
fi

if [ "${SETUP_SKIP_BUILD:-0}" != 1 ]; then
  cmake --preset native
  cmake --build --preset native -j"$(nproc)"
  cmake --preset win32
  cmake --build --preset win32 -j"$(nproc)"
fi
