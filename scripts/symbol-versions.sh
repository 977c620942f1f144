#!/usr/bin/env bash
# The symbol versions ELF files ask for, as the run-time linker checks them at load: their
# version references (objdump -p), and what a library defines.
#
#   symbol-versions.sh newest PREFIX FILE [--defined]
#       the newest PREFIX_x.y that FILE asks for (with --defined: that FILE provides)
#   symbol-versions.sh above FOLDER PREFIX LIMIT [PREFIX LIMIT]...
#       one line for each ELF file under FOLDER that asks for a PREFIX_x.y newer than LIMIT:
#       its path under FOLDER, then what it asks for; nothing when none does
set -euo pipefail

versions() { # FILE references|definitions
    objdump -p "$1" | awk -v want="$2" '
        /^Version definitions:/ { part = "definitions"; next }
        /^Version References:/ { part = "references"; next }
        /^$/ { part = "" }
        part == want && want == "references" && $1 ~ /^0x/ { print $4 }
        part == want && want == "definitions" && $1 ~ /^[0-9]+$/ && NF >= 4 { print $4 }'
}
newest() { # PREFIX FILE [--defined]
    local what=references
    [ "${3:-}" = --defined ] && what=definitions
    versions "$2" "$what" | { grep -E "^${1}_[0-9.]+\$" || true; } | sed "s/^${1}_//" | sort -uV |
        tail -n 1
}
newer() { [ "$1" != "$2" ] && [ "$(printf '%s\n%s\n' "$1" "$2" | sort -V | tail -n 1)" = "$1" ]; }
is_elf() { [ "$(head -c 4 "$1" | od -An -c | tr -d ' ')" = '177ELF' ]; }

case ${1:-} in
newest)
    newest "$2" "$3" "${4:-}"
    ;;
above)
    folder=$2
    shift 2
    while IFS= read -r -d '' f; do
        is_elf "$f" || continue
        asks=()
        for ((i = 1; i < $#; i += 2)); do
            prefix=${!i}
            j=$((i + 1))
            limit=${!j}
            v=$(newest "$prefix" "$f")
            if [ -n "$v" ] && newer "$v" "$limit"; then
                asks+=("${prefix}_$v")
            fi
        done
        [ ${#asks[@]} -eq 0 ] || echo "${f#"$folder"/} ${asks[*]}"
    done < <(find "$folder" -type f -print0 | LC_ALL=C sort -z)
    ;;
*)
    sed -n '2,/^set/p' "$0" | sed '$d' >&2
    exit 2
    ;;
esac
