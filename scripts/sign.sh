#!/usr/bin/env bash
# The release's signatures: Authenticode on the Windows program, its setup program and its
# package, OpenPGP on SHA256SUMS. What the environment gives decides what is done:
#   ARRAYDEMO_SIGN_PKCS12=FILE         a code-signing certificate and its key (PKCS #12), kept
#                                      outside the work tree
#   ARRAYDEMO_SIGN_PASSWORD_FILE=FILE  its password, the file's first line; or
#   ARRAYDEMO_SIGN_PASSWORD=PASSWORD   the password itself
#   ARRAYDEMO_SIGN_TIMESTAMP=URL       an RFC 3161 time-stamping server; none by default
#   ARRAYDEMO_SIGN_NAME, ARRAYDEMO_SIGN_URL  what the signature calls the program and where it
#                                      points; by default the project's name and web address
#   ARRAYDEMO_SIGNATURES_FROM=DIR      a published release whose signatures go on the same files
#                                      built again (scripts/verify-release.sh)
#   ARRAYDEMO_GPG_KEY=KEY              the OpenPGP key that signs SHA256SUMS, in gpg's GNUPGHOME
#   ARRAYDEMO_GPG_KEYRING=FILE         the keys SHA256SUMS.asc is checked against
# Usage:
#   sign.sh file [--once] IN OUT NAME  writes OUT: IN with the signature of the published
#       release's NAME, or else signed with the certificate, or else a copy; --once keeps a note
#       beside OUT and makes it again only when IN or what signs it changes
#   sign.sh sums DIR                   DIR/SHA256SUMS.asc, given a key
#   sign.sh check-sums DIR             DIR/SHA256SUMS.asc checked against the keyring, if both are
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
work=$(mktemp -d "${TMPDIR:-/tmp}/arraydemo-sign.XXXXXX")
trap 'rm -rf "$work"' EXIT

fail() {
    echo "sign: $*" >&2
    exit 1
}
sum() { sha256sum <"$1" | cut -d' ' -f1; }

# A file given for signing is somebody's secret: none is taken from the work tree, where git or
# a source archive could pick it up.
outside_tree() {
    local what=$1 file=$2 real
    if [ ! -f "$file" ] || [ ! -r "$file" ]; then fail "$what $file: no such readable file"; fi
    real=$(realpath -e "$file")
    case "$real" in
        "$root"/*) fail "$what $file is inside the work tree; keep it elsewhere" ;;
    esac
    printf '%s\n' "$real"
}

# The certificate and a file with its password, which osslsigncode reads itself: the password is
# never in a command line that ps shows.
certificate() {
    p12=$(outside_tree "the certificate" "$ARRAYDEMO_SIGN_PKCS12")
    if [ -n "${ARRAYDEMO_SIGN_PASSWORD_FILE:-}" ]; then
        password=$(outside_tree "the password file" "$ARRAYDEMO_SIGN_PASSWORD_FILE")
    elif [ -n "${ARRAYDEMO_SIGN_PASSWORD+set}" ]; then
        password=$work/password
        (umask 077 && printf '%s\n' "$ARRAYDEMO_SIGN_PASSWORD" >"$password")
    else
        fail "no password for $ARRAYDEMO_SIGN_PKCS12: set ARRAYDEMO_SIGN_PASSWORD_FILE or ARRAYDEMO_SIGN_PASSWORD"
    fi
    name=${ARRAYDEMO_SIGN_NAME:-$(sed -n 's/^set(ARRAYDEMO_NAME "\(.*\)")$/\1/p' "$root/CMakeLists.txt")}
    url=${ARRAYDEMO_SIGN_URL-$(sed -n 's/^set(ARRAYDEMO_WEB_ADDRESS "\(.*\)" CACHE.*/\1/p' "$root/CMakeLists.txt")}
}

sign_file() {
    local in=$1 out=$2 args
    args=(sign -pkcs12 "$p12" -readpass "$password" -h sha256 -n "$name")
    if [ -n "$url" ]; then args+=(-i "$url"); fi
    if [ -n "${ARRAYDEMO_SIGN_TIMESTAMP:-}" ]; then args+=(-ts "$ARRAYDEMO_SIGN_TIMESTAMP"); fi
    if ! osslsigncode "${args[@]}" -in "$in" -out "$out" >"$work/log" 2>&1; then
        sed 's/^/    /' "$work/log" >&2
        rm -f "$out"
        fail "signing $in with $ARRAYDEMO_SIGN_PKCS12 failed (is the password right?)"
    fi
}

# The published file's signature on the file built here: the same bytes as the published file
# when the file built here is the one it signs. When it is not, the result still carries the
# signature, so that the comparison shows what differs beside it.
transplant() {
    local in=$1 out=$2 label=$3 published=$4
    if ! osslsigncode extract-signature -in "$published" -out "$work/signature" >"$work/log" 2>&1 ||
        [ ! -s "$work/signature" ]; then
        cp "$in" "$out"
        return
    fi
    # osslsigncode 2.5 exits 1 here whenever the signer's chain is not in the system's
    # certificates, matching digest or not: what it writes is what counts.
    rm -f "$out"
    osslsigncode attach-signature -sigin "$work/signature" -in "$in" -out "$out" >"$work/log" 2>&1 || true
    if [ ! -s "$out" ]; then
        echo "sign: $label: the published signature does not go on the file built here; it stays unsigned"
        cp "$in" "$out"
    elif grep -q -E '^Calculated (message digest|DigitalSignature) .*MISMATCH' "$work/log"; then
        echo "sign: $label: the published signature is not of the file built here"
    else
        echo "sign: $label: the published signature put on the file built here"
    fi
}

file_command() {
    local once=false
    if [ "${1:-}" = --once ]; then
        once=true
        shift
    fi
    [ $# -eq 3 ] || fail "usage: sign.sh file [--once] IN OUT NAME"
    local in=$1 out=$2 label=$3 mode published note tmp
    [ -f "$in" ] || fail "no $in"
    # A release's own signatures, where given, win over a certificate: they are what makes the
    # same release.
    if [ -n "${ARRAYDEMO_SIGNATURES_FROM:-}" ]; then
        published=$ARRAYDEMO_SIGNATURES_FROM/$label
        if [ -f "$published" ]; then
            mode="from $(sum "$published")"
        else
            # The comparison names the file that only one release has.
            echo "sign: $label: none in $ARRAYDEMO_SIGNATURES_FROM to take a signature from"
            mode=copy
        fi
    elif [ -n "${ARRAYDEMO_SIGN_PKCS12:-}" ]; then
        certificate
        mode="sign $(sum "$p12") $name $url ${ARRAYDEMO_SIGN_TIMESTAMP:-}"
    else
        mode=copy
    fi
    mkdir -p "$(dirname "$out")"
    note=$out.made
    if $once; then
        # Two builds at once (make -j windows-installer windows-msi) take turns, and the second
        # keeps what the first signed: both packages take the same program.
        exec 9>"$out.lock"
        flock 9
        if [ -f "$out" ] && [ "$(cat "$note" 2>/dev/null)" = "$(sum "$in") $mode" ]; then
            return
        fi
        rm -f "$note"
    fi
    # osslsigncode writes no file that is there already.
    tmp=$out.$$.new
    rm -f "$tmp"
    case "$mode" in
        sign*) sign_file "$in" "$tmp" ;;
        from*) transplant "$in" "$tmp" "$label" "$published" ;;
        *) cp "$in" "$tmp" ;;
    esac
    # An unchanged file keeps its date: nothing built from it is built again.
    if cmp -s "$tmp" "$out"; then
        rm -f "$tmp"
    else
        chmod 0644 "$tmp"
        mv -f "$tmp" "$out"
    fi
    if $once; then
        echo "$(sum "$in") $mode" >"$note"
    fi
}

sums_command() {
    local dir=$1
    [ -f "$dir/SHA256SUMS" ] || fail "no $dir/SHA256SUMS"
    [ -n "${ARRAYDEMO_GPG_KEY:-}" ] || return 0
    rm -f "$dir/SHA256SUMS.asc"
    if ! gpg --batch --yes --armor --digest-algo SHA256 --local-user "$ARRAYDEMO_GPG_KEY" \
        --output "$dir/SHA256SUMS.asc" --detach-sign "$dir/SHA256SUMS" 2>"$work/log"; then
        sed 's/^/    /' "$work/log" >&2
        rm -f "$dir/SHA256SUMS.asc"
        fail "signing SHA256SUMS with the key $ARRAYDEMO_GPG_KEY failed"
    fi
}

check_sums_command() {
    local dir=$1 keyring
    [ -f "$dir/SHA256SUMS.asc" ] || return 0
    if [ -z "${ARRAYDEMO_GPG_KEYRING:-}" ]; then
        echo "release: SHA256SUMS.asc not checked: ARRAYDEMO_GPG_KEYRING names no keyring"
        return 0
    fi
    [ -f "$ARRAYDEMO_GPG_KEYRING" ] || fail "no keyring $ARRAYDEMO_GPG_KEYRING"
    keyring=$(realpath -e "$ARRAYDEMO_GPG_KEYRING")
    # gpgv reads keys in binary only; a key exported with --armor is taken too.
    if grep -q -- '-----BEGIN PGP PUBLIC KEY BLOCK-----' "$keyring"; then
        gpg --batch --dearmor <"$keyring" >"$work/keyring.gpg"
        keyring=$work/keyring.gpg
    fi
    if gpgv --keyring "$keyring" "$dir/SHA256SUMS.asc" "$dir/SHA256SUMS" >"$work/log" 2>&1; then
        echo "release: SHA256SUMS.asc is a good signature of SHA256SUMS by a key of $ARRAYDEMO_GPG_KEYRING"
    else
        sed 's/^/    /' "$work/log" >&2
        fail "SHA256SUMS.asc is no good signature of SHA256SUMS by a key of $ARRAYDEMO_GPG_KEYRING"
    fi
}

command=${1:-}
shift || true
case "$command" in
    file) file_command "$@" ;;
    sums) [ $# -eq 1 ] || fail "usage: sign.sh sums DIR"; sums_command "$1" ;;
    check-sums) [ $# -eq 1 ] || fail "usage: sign.sh check-sums DIR"; check_sums_command "$1" ;;
    *) fail "usage: sign.sh file|sums|check-sums ..." ;;
esac
