#!/usr/bin/env bash
# Fails when a C++ file changed on this branch is not formatted by the repository's
# .clang-format, and when it cannot look (no git, no clang-format, a BASE that is no commit).
# "Changed" is measured against where the branch left main; on main itself (or in a clone
# without main) against the previous commit. In a clone of one commit, where there is nothing to
# compare with, every tracked C++ file is checked. Uncommitted changes count too.
# Usage: check-format.sh [BASE_COMMIT]
set -euo pipefail
cd "$(dirname "$0")/.."

fail() {
    echo "check-format: $*" >&2
    exit 1
}
command -v git >/dev/null || fail "git is not installed, so nothing can be checked"
command -v clang-format >/dev/null || fail "clang-format is not installed"
git rev-parse --is-inside-work-tree >/dev/null 2>&1 || fail "$PWD is not a git work tree"

base=${1:-}
if [[ -n $base ]]; then
    git rev-parse -q --verify "$base^{commit}" >/dev/null || fail "$base is not a commit"
else
    for candidate in origin/main main; do
        if git rev-parse -q --verify "$candidate^{commit}" >/dev/null; then
            base=$(git merge-base HEAD "$candidate") || fail "HEAD and $candidate share no commit"
            break
        fi
    done
    if [[ -z $base || $base == "$(git rev-parse HEAD)" ]]; then
        base=$(git rev-parse -q --verify 'HEAD~1^{commit}' || true)
    fi
fi

if [[ -n $base ]]; then
    what="changed C++ file(s)"
    list=$(git diff --name-only --diff-filter=ACMR "$base" -- '*.cpp' '*.h') \
        || fail "git diff against $base failed"
else
    what="C++ file(s), every tracked one (no earlier commit to compare with),"
    list=$(git ls-files -- '*.cpp' '*.h') || fail "git ls-files failed"
fi
mapfile -t files <<<"$list"
[[ -z $list ]] && files=()
if ((${#files[@]} == 0)); then
    echo "check-format: no changed C++ files"
    exit 0
fi
if clang-format --dry-run -Werror "${files[@]}"; then
    echo "check-format: ${#files[@]} $what formatted"
else
    fail "run clang-format -i on the files above"
fi
