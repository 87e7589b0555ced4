#!/bin/sh
# installer_archive.sh MAKE_INSTALLER
# Makes an installer from a small install tree with a key made here, checks its manifest
# and both signatures, installs it silently into a prefix and checks what landed there.
set -eu
make_installer="$1"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }

tree="$work/tree"
mkdir -p "$tree/bin" "$tree/share/velmo/skin/Default" "$tree/share/applications"
printf '#!/bin/sh\necho new velmo\n' >"$tree/bin/velmo"
chmod 755 "$tree/bin/velmo"
echo '<skin/>' >"$tree/share/velmo/skin/Default/skin.xml"
printf '[Desktop Entry]\nName=Velmo\nExec=velmo %%U\n' >"$tree/share/applications/velmo.desktop"

openssl genpkey -algorithm ed25519 -out "$work/key.pem" 2>/dev/null
VELMO_SIGNING_KEY="$work/key.pem" sh "$make_installer" "$tree" "$work/velmo.run" 1.0.1 >/dev/null
[ -x "$work/velmo.run" ] || fail "installer not executable"
expected="velmo-update-manifest 1
version 1.0.1.0
file velmo.run
sha256 $(sha256sum "$work/velmo.run" | cut -d' ' -f1)"
[ "$(cat "$work/velmo.run.manifest")" = "$expected" ] || fail "manifest: $(cat "$work/velmo.run.manifest")"
openssl pkey -in "$work/key.pem" -pubout -out "$work/pub.pem"
verify() {  # verify SIGNATURE_FILE SIGNED_FILE
    base64 -d "$1" >"$work/sig.raw"
    [ "$(wc -c <"$work/sig.raw")" -eq 64 ] || fail "$1 is not 64 bytes"
    openssl pkeyutl -verify -rawin -pubin -inkey "$work/pub.pem" -sigfile "$work/sig.raw" \
        -in "$2" >/dev/null || fail "$1 does not verify"
}
{ printf 'velmo-signed-manifest\n'; cat "$work/velmo.run.manifest"; } >"$work/signed"
verify "$work/velmo.run.manifest.sig" "$work/signed"
verify "$work/velmo.run.sig" "$work/velmo.run"
if sh "$make_installer" "$tree" "$work/bad.run" 1.x >/dev/null 2>&1; then fail "a bad version accepted"; fi

# An existing prefix holding an older player and a file of the user's.
prefix="$work/prefix"
mkdir -p "$prefix/bin" "$prefix/own"
echo old >"$prefix/bin/velmo"
echo mine >"$prefix/own/notes"
chmod 700 "$prefix"
out="$("$work/velmo.run" --silent --prefix "$prefix" </dev/null 2>&1)" || fail "install failed: $out"
[ -z "$out" ] || fail "--silent printed: $out"
[ "$("$prefix/bin/velmo")" = "new velmo" ] || fail "bin/velmo not replaced"
[ -f "$prefix/share/velmo/skin/Default/skin.xml" ] || fail "skin missing"
[ "$(cat "$prefix/own/notes")" = mine ] || fail "a file of the user's was touched"
[ "$(stat -c %a "$prefix")" = 700 ] || fail "the prefix folder's mode changed"
grep -qx "Exec=$prefix/bin/velmo %U" "$prefix/share/applications/velmo.desktop" ||
    fail "desktop entry does not name the installed program"

# Bad arguments install nothing.
if "$work/velmo.run" --silent --prefix </dev/null >/dev/null 2>&1; then fail "--prefix without a folder accepted"; fi
if "$work/velmo.run" --bogus </dev/null >/dev/null 2>&1; then fail "unknown option accepted"; fi
echo "installer archive: ok"
