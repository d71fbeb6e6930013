#!/usr/bin/env bash
# Fails when a C++ file changed on this branch is not formatted by the repository's
# .clang-format. "Changed" is measured against where the branch left main; on main itself (or
# in a clone without main) against the previous commit, and against nothing in a clone of one
# commit, where every file is checked. Uncommitted changes count too.
# Usage: check-format.sh [BASE_COMMIT]
set -euo pipefail
cd "$(dirname "$0")/.."

base=${1:-}
if [[ -z $base ]]; then
    for candidate in origin/main main; do
        if git rev-parse -q --verify "$candidate^{commit}" >/dev/null; then
            base=$(git merge-base HEAD "$candidate" || true)
            break
        fi
    done
    if [[ -z $base || $base == "$(git rev-parse HEAD)" ]]; then
        base=$(git rev-parse -q --verify 'HEAD~1^{commit}' || true)
    fi
fi

if [[ -n $base ]]; then
    mapfile -t files < <(git diff --name-only --diff-filter=ACMR "$base" -- '*.cpp' '*.h')
else
    mapfile -t files < <(git ls-files -- '*.cpp' '*.h')
fi
if ((${#files[@]} == 0)); then
    echo "check-format: no changed C++ files"
    exit 0
fi
if clang-format --dry-run -Werror "${files[@]}"; then
    echo "check-format: ${#files[@]} changed C++ file(s) formatted"
else
    echo "check-format: run clang-format -i on the files above" >&2
    exit 1
fi
