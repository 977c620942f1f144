# shellcheck shell=bash
# Sourced by the shell test scripts: named checks, counted, and the closing line ctest shows.
passed=0
failed=0

check() { # name, then a command that succeeds when the check holds; fails when it fails
    local name=$1
    shift
    if "$@"; then
        passed=$((passed + 1))
        echo "PASS  $name"
    else
        failed=$((failed + 1))
        echo "FAIL  $name"
        return 1
    fi
}

equal() { # actual expected
    [ "$1" = "$2" ] || {
        echo "      got '$1', want '$2'" >&2
        return 1
    }
}

summary() { # prefix; the script's status
    echo "$1: $passed passed, $failed failed"
    [ "$failed" = 0 ]
}

outline() { # the log of a suite run inside this one: its failures and notes, with their details
    awk '/^(FAIL|NOTE)/ { print; detail = 1; next }
         /^      / && detail { print; next }
         { detail = 0 }
         /^[a-z0-9-]+: [0-9]+ passed, [0-9]+ failed$/ { print }' "$1" | sed 's/^/      /'
}
