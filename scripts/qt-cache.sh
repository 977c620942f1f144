# shellcheck shell=bash
# Shared by the scripts that build a Qt once per machine into the cache (qt-mingw.sh,
# qt-linux.sh): a packed build of the same key taken from ARRAYDEMO_CACHE_ARCHIVES, and a Debian
# source package fetched through apt without touching the machine's own apt configuration.
# Sourced; the caller defines log.

# have_prefix PREFIX [--key]: succeeds, having printed PREFIX, when only the key is asked for,
# when PREFIX holds a finished build, or when a packed one could be unpacked there (below).
have_prefix() {
    local prefix=$1
    if [ "${2:-}" = --key ] || [ -f "$prefix/.complete" ]; then
        echo "$prefix"
        return 0
    fi
    mkdir -p "$(dirname "$prefix")"
    unpack_packed "$prefix" || return 1
    echo "$prefix"
}

# unpack_packed PREFIX: when ARRAYDEMO_CACHE_ARCHIVES holds NAME.tar.xz of PREFIX's folder NAME,
# listed in its SHA256SUMS with a matching sum and holding a finished build, moves it to PREFIX
# and succeeds; otherwise says why (where there is an archive) and fails, and the caller builds.
unpack_packed() {
    local prefix=$1 name archives sums unpacked
    name=$(basename "$prefix")
    archives=${ARRAYDEMO_CACHE_ARCHIVES:-}
    [ -n "$archives" ] && [ -f "$archives/$name.tar.xz" ] || return 1
    sums=$(grep -E "^[0-9a-f]{64}  $name\.tar\.xz\$" "$archives/SHA256SUMS" 2>/dev/null || true)
    unpacked=$(mktemp -d "$(dirname "$prefix")/unpack-XXXXXX")
    if [ -z "$sums" ]; then
        log "$archives/SHA256SUMS does not list $name.tar.xz; building from source"
    elif ! (cd "$archives" && echo "$sums" | sha256sum --check --quiet --strict - >&2); then
        log "$archives/$name.tar.xz does not match its sum; building from source"
    elif ! tar -C "$unpacked" -xJf "$archives/$name.tar.xz" >&2 || [ ! -f "$unpacked/$name/.complete" ]; then
        log "$archives/$name.tar.xz does not hold a finished $name; building from source"
    else
        rm -rf "$prefix"
        mv "$unpacked/$name" "$prefix"
        rm -rf "$unpacked"
        log "unpacked $archives/$name.tar.xz: $prefix"
        return 0
    fi
    rm -rf "$unpacked"
    return 1
}

# fetch_source WORK PACKAGE VERSION FOLDER: Debian 12's source package PACKAGE=VERSION unpacked
# into FOLDER, fetched through apt with lists of its own under WORK/apt, so that the machine's
# apt configuration stays as it is; apt checks it against the signed Sources index.
fetch_source() {
    local work=$1 package=$2 version=$3 folder=$4 opts
    mkdir -p "$work/apt/lists/partial" "$work/download"
    opts=(-o "Dir::Etc::SourceList=$work/apt/sources.list" -o Dir::Etc::SourceParts=/dev/null
        -o "Dir::State::Lists=$work/apt/lists" -o Debug::NoLocking=1 -qq)
    if [ "$(id -u)" -eq 0 ]; then
        opts+=(-o APT::Sandbox::User=root) # the private lists are root's; apt would warn
    fi
    if [ ! -f "$work/apt/sources.list" ]; then
        echo "deb-src [signed-by=/usr/share/keyrings/debian-archive-keyring.gpg] http://deb.debian.org/debian bookworm main" \
            >"$work/apt/sources.list"
        apt-get "${opts[@]}" update >&2
    fi
    log "fetching $package $version source through apt"
    (cd "$work/download" && apt-get "${opts[@]}" --download-only source "$package=$version" >&2)
    # Debian's patches unpack with warnings about their own layout; shown only when it fails.
    dpkg-source --no-check -x "$work/download/${package}_${version}.dsc" "$folder" \
        >"$work/unpack-$package.log" 2>&1 || { cat "$work/unpack-$package.log" >&2; return 1; }
}
