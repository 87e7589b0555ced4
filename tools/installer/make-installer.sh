#!/bin/sh
# make-installer.sh TREE OUTPUT VERSION
# Packs the install tree TREE (what `cmake --install --prefix TREE` laid out) behind
# installer-header.sh into the self-extracting installer OUTPUT, and writes the release
# manifest OUTPUT.manifest beside it: the VERSION (dotted, up to four parts), OUTPUT's file
# name and its SHA-256. When VELMO_SIGNING_KEY names an Ed25519 private key (PEM), two
# detached signatures follow, each Base64 of its 64 bytes:
#   OUTPUT.manifest.sig  over "velmo-signed-manifest\n" followed by the manifest: what
#                        players check (the update description's `manifest` element);
#   OUTPUT.sig           over the installer's bytes alone: what players of the older
#                        rules check (the `file` element's `sig`).
# The key is never kept in the repository.
set -eu
[ $# -eq 3 ] || { echo "usage: $0 TREE OUTPUT VERSION" >&2; exit 2; }
tree="$1"
out="$2"
version="$3"
here="$(cd "$(dirname "$0")" && pwd)"
[ -x "$tree/bin/velmo" ] || { echo "$tree/bin/velmo missing: install first" >&2; exit 1; }
echo "$version" | grep -Eqx '[0-9]{1,5}(\.[0-9]{1,5}){0,3}' ||
    { echo "version must be dotted numbers (1.0.1.0): $version" >&2; exit 2; }

tmp="$out.tmp.$$"
trap 'rm -f "$tmp" "$out.signed.$$"' EXIT
cat "$here/installer-header.sh" >"$tmp"
# Sorted names and fixed owners and times: the same tree gives the same archive.
# The top folders by name, not ".": extracting must not touch the prefix folder itself.
(cd "$tree" && tar --sort=name --owner=0 --group=0 --numeric-owner --mtime='@0' \
    -cf - $(ls -A)) | gzip -n -9 >>"$tmp"
chmod 755 "$tmp"
mv "$tmp" "$out"
echo "installer: $out"

# The version is written with all four parts, as the player reads it.
full="$(echo "$version.0.0.0" | cut -d. -f1-4 | awk -F. '{ printf "%d.%d.%d.%d", $1, $2, $3, $4 }')"
{
    echo "velmo-update-manifest 1"
    echo "version $full"
    echo "file $(basename "$out")"
    echo "sha256 $(sha256sum "$out" | cut -d' ' -f1)"
} >"$out.manifest"
echo "manifest: $out.manifest"

rm -f "$out.sig" "$out.manifest.sig"
if [ -n "${VELMO_SIGNING_KEY:-}" ]; then
    sign() { openssl pkeyutl -sign -rawin -inkey "$VELMO_SIGNING_KEY" -in "$1" | base64 -w0; }
    { printf 'velmo-signed-manifest\n'; cat "$out.manifest"; } >"$out.signed.$$"
    sign "$out.signed.$$" >"$out.manifest.sig"
    sign "$out" >"$out.sig"
    echo "signatures: $out.manifest.sig $out.sig"
else
    echo "not signed: set VELMO_SIGNING_KEY to the release key's PEM file to sign it" >&2
fi
