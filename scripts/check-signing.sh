#!/usr/bin/env bash
# A signed build: a throw-away self-signed certificate signs both programs in a build of their own, and
# osslsigncode verifies each program, in the build folder and in the release zip, against that certificate.
set -euo pipefail
cd "$(dirname "$0")/.."

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
# Only this script's run knows the key and its password; both go with the temporary folder.
openssl rand -hex 16 >"$work/password"
openssl req -x509 -newkey rsa:2048 -sha256 -days 2 -nodes -subj "/CN=Movra test signing" \
  -addext "keyUsage=critical,digitalSignature" -addext "extendedKeyUsage=codeSigning" \
  -keyout "$work/key.pem" -out "$work/cert.pem" 2>/dev/null
openssl pkcs12 -export -inkey "$work/key.pem" -in "$work/cert.pem" -passout "file:$work/password" \
  -out "$work/signing.p12"

signed=build/win32-signed
cmake --preset win32 -B "$signed" -DMOVRA_TESTS=OFF -DMOVRA_SIGN_PKCS12="$work/signing.p12" \
  -DMOVRA_SIGN_PASSWORD_FILE="$work/password" >/dev/null
cmake --build "$signed" -j"$(nproc)" --target release_bundle >/dev/null

unpacked="$work/unpacked"
mkdir "$unpacked"
(cd "$unpacked" && cmake -E tar xf "$OLDPWD/$signed/movra-koppeling-1.0.zip")
passed=0 failed=0
for program in "$signed/bin/movra_install.exe" "$signed/bin/Movra_praktijkgegevens.exe" \
  "$unpacked/movra_install.exe" "$unpacked/Movra_praktijkgegevens.exe"; do
  if osslsigncode verify -CAfile "$work/cert.pem" -in "$program" >"$work/verify.log" 2>&1; then
    passed=$((passed + 1))
  else
    echo "signing: $program does not verify:"
    cat "$work/verify.log"
    failed=$((failed + 1))
  fi
done
# The unsigned build beside it must not have been touched by the signed one.
if osslsigncode verify -CAfile "$work/cert.pem" -in build/win32/bin/movra_install.exe >/dev/null 2>&1; then
  echo "signing: the unsigned build's installer carries a signature"
  failed=$((failed + 1))
else
  passed=$((passed + 1))
fi
echo "signing: $passed passed, $failed failed"
[ "$failed" = 0 ]
