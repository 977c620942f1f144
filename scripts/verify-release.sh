#!/usr/bin/env bash
# Builds the release a second time from the same source, in a folder of its own elsewhere, under
# another umask, time zone and locale and without the tests, and compares it with DIST (dist/ by
# default) file by file: scripts/compare-release.sh names each file that differs and shows how.
# The source is the checkout's commit, with whatever the work tree changes in it on top, dated
# as the first build was. Usage: verify-release.sh [DIST]
# A signed release is built again unsigned and takes DIST's signatures (scripts/sign.sh): the
# program's before the setup program and the package are built around it, then theirs, so that
# it is DIST byte for byte when the same source gave it. SHA256SUMS.asc cannot be built: it is
# taken from DIST, and checked with gpgv against the keys in ARRAYDEMO_GPG_KEYRING where that is
# given.
# ARRAYDEMO_VERIFY_DIR keeps the second build there instead of in a temporary folder.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
dist=$(cd "${1:-$root/dist}" && pwd)
if [ ! -f "$dist/SHA256SUMS" ]; then
    echo "verify-release: no release in $dist; make dist builds it" >&2
    exit 1
fi
SOURCE_DATE_EPOCH=$(bash "$root/scripts/release-date.sh")
export SOURCE_DATE_EPOCH

if [ -n "${ARRAYDEMO_VERIFY_DIR:-}" ]; then
    work=$ARRAYDEMO_VERIFY_DIR
    rm -rf "$work"
    mkdir -p "$work"
else
    work=$(mktemp -d "${TMPDIR:-/tmp}/arraydemo-verify.XXXXXX")
    trap 'rm -rf "$work"' EXIT
fi
# Another folder's name and depth than the first build's.
source=$work/second/source
git clone -q --shared --no-checkout "$root" "$source"
git -C "$source" checkout -q --detach "$(git -C "$root" rev-parse HEAD)"
# What the work tree changes: files it adds or alters, and those it deletes.
changed=$(cd "$root" && git ls-files -m -o --exclude-standard | wc -l)
if [ "$changed" -gt 0 ]; then
    echo "verify-release: the work tree changes $changed files; the second build uses them too"
    (cd "$root" && git ls-files -z -m -o --exclude-standard |
        while IFS= read -r -d '' f; do [ -e "$f" ] && printf '%s\0' "$f"; done |
        tar --null -T - -cf -) | tar -C "$source" -xf -
    (cd "$root" && git ls-files -z -d) | (cd "$source" && xargs -0 -r rm -f --)
fi
# A folder in which web/node_modules is missing is no different to the build, which needs no npm.

# Settings unlike the first build's, whatever those were.
if [ "$(umask)" = 0002 ]; then second_umask=0022; else second_umask=0002; fi
if [ "$(date +%z)" = +1400 ]; then second_tz=America/Adak; else second_tz=Pacific/Kiritimati; fi
second_locale=$(locale -a 2>/dev/null | grep -v -i -x -E 'c|posix|c\.utf-?8' | head -n 1 || true)
second_locale=${second_locale:-C.UTF-8}
echo "verify-release: building the release again in $source (umask $second_umask, TZ=$second_tz," \
    "LC_ALL=$second_locale, dated $SOURCE_DATE_EPOCH)"
log=$work/second/build.log
# It signs nothing itself, whatever this run was given to sign with.
if ! (cd "$source" && umask "$second_umask" && TZ=$second_tz LC_ALL=$second_locale \
    make dist TESTS=OFF JOBS="${JOBS:-$(nproc)}" WERROR="${WERROR:-OFF}" ARRAYDEMO_SIGNATURES_FROM="$dist" \
    ARRAYDEMO_SIGN_PKCS12= ARRAYDEMO_SIGN_PASSWORD= ARRAYDEMO_SIGN_PASSWORD_FILE= ARRAYDEMO_GPG_KEY=) \
    >"$log" 2>&1; then
    tail -n 40 "$log" >&2
    echo "verify-release: the second build failed; its log: $log" >&2
    trap - EXIT
    exit 1
fi
sed -n 's/^sign: /verify-release: /p' "$log"
status=0
if [ -f "$dist/SHA256SUMS.asc" ]; then
    cp "$dist/SHA256SUMS.asc" "$source/dist/"
    bash "$root/scripts/sign.sh" check-sums "$dist" || status=1
fi
bash "$root/scripts/compare-release.sh" "$dist" "$source/dist" || status=1
exit $status
