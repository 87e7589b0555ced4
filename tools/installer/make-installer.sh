#!/bin/sh
# make-installer.sh TREE OUTPUT
# Packs the install tree TREE (what `cmake --install --prefix TREE` laid out) behind
# installer-header.sh into the self-extracting installer OUTPUT. When VELMO_SIGNING_KEY
# names an Ed25519 private key (PEM), OUTPUT.sig gets the detached signature, Base64 of its
# 64 bytes: what the update description's `sig` attribute carries. The key is never kept
# in the repository.
set -eu
[ $# -eq 2 ] || { echo "usage: $0 TREE OUTPUT" >&2; exit 2; }
tree="$1"
out="$2"
here="$(cd "$(dirname "$0")" && pwd)"
[ -x "$tree/bin/velmo" ] || { echo "$tree/bin/velmo missing: install first" >&2; exit 1; }

tmp="$out.tmp.$$"
trap 'rm -f "$tmp"' EXIT
cat "$here/installer-header.sh" >"$tmp"
# Sorted names and fixed owners and times: the same tree gives the same archive.
# The top folders by name, not ".": extracting must not touch the prefix folder itself.
(cd "$tree" && tar --sort=name --owner=0 --group=0 --numeric-owner --mtime='@0' \
    -cf - $(ls -A)) | gzip -n -9 >>"$tmp"
chmod 755 "$tmp"
mv "$tmp" "$out"
trap - EXIT
echo "installer: $out"

rm -f "$out.sig"
if [ -n "${VELMO_SIGNING_KEY:-}" ]; then
    openssl pkeyutl -sign -rawin -inkey "$VELMO_SIGNING_KEY" -in "$out" | base64 -w0 >"$out.sig"
    echo "signature: $out.sig"
else
    echo "not signed: set VELMO_SIGNING_KEY to the release key's PEM file to sign it" >&2
fi
