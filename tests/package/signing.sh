#!/usr/bin/env bash
# Checks the release's signatures, made and taken over by scripts/sign.sh, on copies of the
# release folder, with a throw-away certificate authority, code-signing certificate and OpenPGP
# key: a release signed as make dist signs it (the program first, then the setup program and the
# package built around it), each file verified against that authority and failing once a byte is
# changed; the setup program and the package holding the signed program; the signatures put on
# the same files built again unsigned giving the signed release byte for byte, and a file that
# differs named by the comparison; SHA256SUMS.asc checked with gpgv; nothing signed without a
# certificate; a wrong password or a misplaced certificate refused. Usage: signing.sh [DIST_DIR]
set -u
here=$(cd "$(dirname "$0")" && pwd)
root=$(cd "$here/../.." && pwd)
# shellcheck source=../checks.sh
. "$here/../checks.sh"

dist=$(cd "${1:-$root/dist}" && pwd) || exit 1
version=$(sed -n 's/^CMAKE_PROJECT_VERSION:STATIC=//p' "$root/build/CMakeCache.txt")
work=$(mktemp -d)
export GNUPGHOME=$work/gnupg
trap 'gpgconf --kill gpg-agent 2>/dev/null; rm -rf "$work"' EXIT
# Whatever the caller signs with, these checks sign with their own.
unset ARRAYDEMO_SIGN_PKCS12 ARRAYDEMO_SIGN_PASSWORD ARRAYDEMO_SIGN_PASSWORD_FILE \
    ARRAYDEMO_SIGN_TIMESTAMP ARRAYDEMO_SIGN_NAME ARRAYDEMO_SIGN_URL ARRAYDEMO_SIGNATURES_FROM \
    ARRAYDEMO_GPG_KEY ARRAYDEMO_GPG_KEYRING
sign=$root/scripts/sign.sh
exe=arraydemo-$version-portable.exe
setup=arraydemo-$version-setup.exe
msi=arraydemo-$version.msi
windows="$exe $setup $msi"

# An authority, a code-signing certificate it signs, and another authority that signs nothing.
mkdir "$work/ca"
cat >"$work/ca/ext.cnf" <<'EOF'
[req]
distinguished_name=name
[name]
[authority]
basicConstraints=critical,CA:true
keyUsage=critical,keyCertSign,cRLSign
subjectKeyIdentifier=hash
[signer]
basicConstraints=critical,CA:false
keyUsage=critical,digitalSignature
extendedKeyUsage=codeSigning
subjectKeyIdentifier=hash
authorityKeyIdentifier=keyid
EOF
(
    cd "$work/ca" || exit 1
    for ca in ca other; do
        openssl req -x509 -newkey rsa:2048 -nodes -keyout "$ca.key" -out "$ca.pem" -days 2 \
            -subj "/CN=Throw-away $ca authority" -config ext.cnf -extensions authority
    done
    openssl req -newkey rsa:2048 -nodes -keyout signer.key -out signer.csr \
        -subj "/CN=Array demo test publisher/O=Array demo test"
    openssl x509 -req -in signer.csr -CA ca.pem -CAkey ca.key -CAcreateserial -days 2 \
        -extfile ext.cnf -extensions signer -out signer.pem
    printf 'a pass phrase\n' >password
    openssl pkcs12 -export -inkey signer.key -in signer.pem -certfile ca.pem -out signer.p12 \
        -passout file:password
) >"$work/ca/log" 2>&1
check "a throw-away code-signing certificate, as PKCS #12 with a password" test -s "$work/ca/signer.p12" ||
    cat "$work/ca/log"
signer() {
    ARRAYDEMO_SIGN_PKCS12=$work/ca/signer.p12 ARRAYDEMO_SIGN_PASSWORD_FILE=$work/ca/password "$@"
}
verifies() { osslsigncode verify -CAfile "$1" -in "$2" >"$work/verify.log" 2>&1; }
fails() { ! "$@"; }
flip() { # FILE OFFSET: one byte of FILE changed
    /usr/bin/python3 -c 'import sys
path, at = sys.argv[1], int(sys.argv[2])
data = bytearray(open(path, "rb").read())
data[at] ^= 0x20
open(path, "wb").write(data)' "$1" "$2"
}
# A byte each signature covers: one in the middle of a program; the first of the cabinet's
# reserved field in a package, the middle of which may lie in a sector no stream uses.
covered() {
    case "$1" in
        *.msi) /usr/bin/python3 -c 'import sys; print(open(sys.argv[1], "rb").read().index(b"MSCF") + 4)' "$1" ;;
        *) echo $(($(stat -c %s "$1") / 2)) ;;
    esac
}

# The setup program and the package built around a program as the build builds them, from its
# configured scripts, into a folder, dated as the release is: its program's link time, which a
# later commit does not change.
SOURCE_DATE_EPOCH=$(/usr/bin/python3 -c 'import struct, sys
head = open(sys.argv[1], "rb").read(4096)
print(struct.unpack_from("<I", head, struct.unpack_from("<I", head, 0x3C)[0] + 8)[0])' "$dist/$exe")
export SOURCE_DATE_EPOCH
packages() { # EXE FOLDER
    mkdir -p "$2/files"
    cp "$1" "$2/files/arraydemo.exe"
    cmake -DFILES="$2/files/arraydemo.exe" -P "$root/cmake/release-date.cmake" &&
        makensis -V2 -INPUTCHARSET UTF8 -DEXE="$2/files/arraydemo.exe" -DOUTFILE="$2/$setup" \
            "$root/build-windows/app/windows/installer.nsi" &&
        cmake -DVERSION="$version" -DEXE="$1" -DOUTPUT="$2/$msi" \
            -P "$root/build-windows/app/windows/msi.cmake"
} >"$work/packages.log" 2>&1
# The rest of a release beside its Windows files, and its sums.
complete() { # FOLDER
    for name in $(cd "$dist" && ls); do
        [ -e "$1/$name" ] || [ "$name" = SHA256SUMS ] || [ "$name" = SHA256SUMS.asc ] ||
            cp "$dist/$name" "$1/$name"
    done
    (cd "$1" && export LC_ALL=C && sha256sum -- arraydemo* >SHA256SUMS)
}

# --- Nothing is signed without a certificate ---------------------------------------------------
mkdir "$work/plain"
for name in $windows; do
    bash "$sign" file "$dist/$name" "$work/plain/$name" "$name"
    check "without a certificate $name comes out as it went in" cmp -s "$dist/$name" "$work/plain/$name"
done
cp "$dist/SHA256SUMS" "$work/plain/"
bash "$sign" sums "$work/plain"
check "  and without a key SHA256SUMS has no signature" test ! -e "$work/plain/SHA256SUMS.asc"
packages "$dist/$exe" "$work/unsigned"
check "the setup program and the package built here around the release's program are the release's" \
    bash -c "cmp -s '$dist/$setup' '$work/unsigned/$setup' && cmp -s '$dist/$msi' '$work/unsigned/$msi'" ||
    tail -n 20 "$work/packages.log"

# --- A release signed as make dist signs it -----------------------------------------------------
mkdir "$work/published"
signer bash "$sign" file "$dist/$exe" "$work/published/$exe" "$exe"
packages "$work/published/$exe" "$work/built"
for name in $setup $msi; do
    signer bash "$sign" file "$work/built/$name" "$work/published/$name" "$name"
done
complete "$work/published"
mkdir -m 700 "$GNUPGHOME"
gpg --batch --passphrase '' --quick-gen-key 'Array demo test <test@arraydemo.invalid>' ed25519 sign never \
    >"$work/gpg.log" 2>&1
key=$(gpg --batch --with-colons --list-keys 2>/dev/null | awk -F: '$1 == "fpr" { print $10; exit }')
gpg --batch --export "$key" >"$work/key.gpg"
gpg --batch --armor --export "$key" >"$work/key.asc"
ARRAYDEMO_GPG_KEY=$key bash "$sign" sums "$work/published"
check "a throw-away OpenPGP key signs SHA256SUMS" grep -q -- '-----BEGIN PGP SIGNATURE-----' \
    "$work/published/SHA256SUMS.asc"

for name in $windows; do
    check "$name is signed, and verifies against the authority" verifies "$work/ca/ca.pem" "$work/published/$name"
    check "  with the project's name and address" equal "$(grep -c -x -E \
        '[[:space:]]*(Text description: Array demo|URL description: https://arraydemo.org)[[:space:]]*' \
        "$work/verify.log")" 2
    check "  but not against another authority" fails verifies "$work/ca/other.pem" "$work/published/$name"
    cp "$work/published/$name" "$work/changed"
    flip "$work/changed" "$(covered "$work/changed")"
    check "  and fails once one byte of it is changed" fails verifies "$work/ca/ca.pem" "$work/changed"
done
mkdir "$work/setup-files" "$work/msi-files"
7zz x -y -o"$work/setup-files" "$work/published/$setup" >/dev/null
check "the signed setup program holds the signed program" cmp -s "$work/setup-files/arraydemo.exe" \
    "$work/published/$exe"
(cd "$work/msi-files" && msiextract "$work/published/$msi" >/dev/null)
check "so does the signed package" cmp -s "$(find "$work/msi-files" -name arraydemo.exe)" \
    "$work/published/$exe"
rm -rf "$work/setup-files"
mkdir "$work/setup-files"
7zz x -y -o"$work/setup-files" "$dist/$setup" >/dev/null
check "the release's setup program holds the release's program" cmp -s \
    "$work/setup-files/arraydemo.exe" "$dist/$exe"

# --- Signing that cannot be done fails, and writes nothing --------------------------------------
while IFS='|' read -r what pkcs12 password message; do
    rm -f "$work/refused.exe"
    ARRAYDEMO_SIGN_PKCS12=$pkcs12 ARRAYDEMO_SIGN_PASSWORD=$password \
        bash "$sign" file "$dist/$exe" "$work/refused.exe" "$exe" >"$work/refused.log" 2>&1
    check "$what fails" equal "$?" 1
    check "  saying why" grep -q -- "$message" "$work/refused.log"
    check "  without showing the password" fails grep -q -F -- "$password" "$work/refused.log"
    check "  and writes no program" test ! -e "$work/refused.exe"
done <<EOF
a wrong password|$work/ca/signer.p12|not the pass phrase|is the password right
a missing certificate|$work/ca/none.p12|not the pass phrase|no such readable file
a certificate inside the work tree|$root/README.md|not the pass phrase|inside the work tree
EOF

# --- The signatures taken over by the same files built again ------------------------------------
# As make verify-release rebuilds: the program gets the published program's signature before the
# setup program and the package are built around it, then they get theirs.
rebuild() { # FOLDER, from the unsigned release's program; CHANGE names a file changed before
    mkdir -p "$1" "$1.built"
    ARRAYDEMO_SIGNATURES_FROM=$work/published bash "$sign" file "$dist/$exe" "$1/$exe" "$exe"
    packages "$1/$exe" "$1.built"
    if [ -n "${CHANGE:-}" ]; then flip "$1.built/$CHANGE" "$(covered "$1.built/$CHANGE")"; fi
    for name in $setup $msi; do
        ARRAYDEMO_SIGNATURES_FROM=$work/published bash "$sign" file "$1.built/$name" "$1/$name" "$name"
    done
    complete "$1"
    cp "$work/published/SHA256SUMS.asc" "$1/"
} >"$work/rebuild.log" 2>&1
compare() { ARRAYDEMO_REPORT_LINES=5 bash "$root/scripts/compare-release.sh" "$work/published" "$1" >"$work/report" 2>&1; }
named() { sed -n 's/^release: \(.* differs\|only in [^:]*: .*\)$/\1/p' "$work/report"; }

rebuild "$work/same"
compare "$work/same"
check "the published signatures on the release built again give the signed release" equal "$?" 0
check "  byte for byte" grep -q "^release: the same, $(find "$work/published" -type f | wc -l) files, byte for byte$" \
    "$work/report"
CHANGE=$msi rebuild "$work/other"
compare "$work/other"
check "a package built again otherwise fails the comparison" equal "$?" 1
check "  which names that package and the sums alone" equal "$(named | paste -sd' ')" \
    "SHA256SUMS differs $msi differs"
check "  after saying that the signature is not of it" grep -q \
    "^sign: $msi: the published signature is not of the file built here$" "$work/rebuild.log"
mkdir "$work/again"
for name in $windows; do
    ARRAYDEMO_SIGNATURES_FROM=$dist bash "$sign" file "$dist/$name" "$work/again/$name" "$name"
done
check "an unsigned release's files built again stay unsigned" bash -c \
    "cd '$dist' && for f in $windows; do cmp -s \$f '$work/again/'\$f || exit 1; done"

# --- SHA256SUMS.asc ----------------------------------------------------------------------------
check_sums() { ARRAYDEMO_GPG_KEYRING=$1 bash "$sign" check-sums "$2" >"$work/sums.log" 2>&1; }
check "SHA256SUMS.asc verifies with gpgv against the key" check_sums "$work/key.gpg" "$work/published"
check "  and against the key exported as text" check_sums "$work/key.asc" "$work/published"
check "  which says so" grep -q '^release: SHA256SUMS.asc is a good signature' "$work/sums.log"
cp -a "$work/published" "$work/tampered"
flip "$work/tampered/SHA256SUMS" 0
check "a changed SHA256SUMS fails against it" fails check_sums "$work/key.gpg" "$work/tampered"
gpg --batch --passphrase '' --quick-gen-key 'Someone else <else@arraydemo.invalid>' ed25519 sign never \
    >>"$work/gpg.log" 2>&1
gpg --batch --export 'else@arraydemo.invalid' >"$work/else.gpg"
check "SHA256SUMS.asc fails against another key" fails check_sums "$work/else.gpg" "$work/published"
ARRAYDEMO_GPG_KEYRING='' bash "$sign" check-sums "$work/published" >"$work/sums.log" 2>&1
check "with no keyring it is reported as not checked" grep -q '^release: SHA256SUMS.asc not checked' \
    "$work/sums.log"

summary signing
