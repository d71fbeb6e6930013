#!/usr/bin/env bash
# Runs clang-tidy with the checks of .clang-tidy over every C++ source of ours that BUILD_FOLDER
# compiles (its compile_commands.json) and over our headers they include. Fails on any finding,
# and when it cannot look (no clang-tidy, no compile_commands.json).
# Usage: clang-tidy.sh [BUILD_FOLDER]        build-ci/ by default
set -euo pipefail
cd "$(dirname "$0")/.."
folder=${1:-build-ci}

fail() {
    echo "clang-tidy: $*" >&2
    exit 1
}
command -v run-clang-tidy >/dev/null || fail "run-clang-tidy (package clang-tidy) is not installed"
[[ -f $folder/compile_commands.json ]] || fail "$folder/compile_commands.json is missing: build there first"

ours="^$PWD/(src|tests|bench)/"
if ! run-clang-tidy -p "$folder" -j "$(nproc)" -quiet -header-filter="$ours" "$ours" \
        >"$folder/clang-tidy.log" 2>&1; then
    # run-clang-tidy always colours; headers' findings come once for each file including them.
    sed 's/\x1b\[[0-9;]*m//g' "$folder/clang-tidy.log" | grep -E '(warning|error):' | sort -u >&2 || true
    fail "findings above (the whole output is in $folder/clang-tidy.log)"
fi
echo "clang-tidy: no findings"
