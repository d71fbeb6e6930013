#!/usr/bin/env bash
# Completes karvelin-cli command lines in a scratch folder and compares the offers.
# Usage: bash_completion_test.sh COMPLETION_FILE
set -uo pipefail
# The completion asks compopt, which only works while readline completes; here it is a no-op.
compopt() { :; }
source "$1"

folder=$(mktemp -d)
trap 'rm -rf "$folder"' EXIT
cd "$folder" || exit 1
mkdir -p disks
touch film.avi film.KVL film.001 film.002 film.sha256 film.par2 notes.txt

failures=0
# expect "WORDS..." -- OFFERS...: the last word is the one being completed.
expect() {
    local -a words=() offers=()
    while [[ $1 != -- ]]; do words+=("$1"); shift; done
    shift
    offers=("$@")
    COMP_WORDS=("${words[@]}")
    COMP_CWORD=$((${#words[@]} - 1))
    COMPREPLY=()
    _karvelin_cli
    local got expected
    got=$(printf '%s\n' "${COMPREPLY[@]}" | sort)
    expected=$(printf '%s\n' "${offers[@]}" | sort)
    if [[ $got != "$expected" ]]; then
        echo "FAIL: ${words[*]}"
        echo "  expected: $(echo $expected)"
        echo "  got:      $(echo $got)"
        failures=$((failures + 1))
    fi
}

expect karvelin-cli '' -- split join verify repair --help --version --lang
expect karvelin-cli --lang '' -- de en
expect karvelin-cli --lang en '' -- split join verify repair --help --version
expect karvelin-cli --lang de join '' -- disks film.KVL film.001 film.002 film.sha256
expect karvelin-cli --lang de join film.KVL --y -- --yes
expect karvelin-cli j -- join
expect karvelin-cli join '' -- disks film.KVL film.001 film.002 film.sha256
expect karvelin-cli verify film.0 -- film.001 film.002
expect karvelin-cli repair film. -- film.KVL film.001 film.002 film.sha256 film.par2
expect karvelin-cli split film.avi --size 1M --r -- --recovery
expect karvelin-cli split n -- notes.txt
expect karvelin-cli split film.avi --to '' -- disks
expect karvelin-cli split film.avi --size CD -- 'CDROM\ 650MB' 'CDROM\ 700MB'
expect karvelin-cli split film.avi --size 5.25 -- '5.25\"\ HD' '5.25\"\ DD'
# Inside an open quote the offer goes after the quote, as that quote needs it.
expect karvelin-cli split film.avi --size "'CD" -- 'CDROM 650MB' 'CDROM 700MB'
expect karvelin-cli split film.avi --size "'3.5\" HD " -- '3.5" HD 1,7MB'
expect karvelin-cli split film.avi --size '"5.25\"' -- '5.25\" HD' '5.25\" DD'
expect karvelin-cli split film.avi --size '"DVD' -- 'DVD 4,7GB' 'DVD DL 8,5GB'
expect karvelin-cli split film.avi --size 'FAT32\ ' -- 'FAT32\ 4GB'
expect karvelin-cli split film.avi --size = B -- 'BD\ 25GB'
expect karvelin-cli split film.avi --to = '' -- disks
expect karvelin-cli split "'film" -- "film.avi" "film.KVL" "film.001" "film.002" "film.sha256" "film.par2"
expect karvelin-cli --lang = en split film.avi --size 1M --n -- --no-batch --no-checksum
expect karvelin-cli split film.avi --size = 1M '' -- --to --no-batch --no-checksum --recovery
expect karvelin-cli split film.avi --size 1456128 '' -- --to --no-batch --no-checksum --recovery
expect karvelin-cli split film.avi --count 3 --n -- --no-batch --no-checksum
expect karvelin-cli repair film.0 -- film.001 film.002
expect karvelin-cli split film.avi --recovery 2 --no- -- --no-batch --no-checksum
expect karvelin-cli join film.KVL '' -- --ext --to --delete --yes --from-000
expect karvelin-cli join film.KVL --yes --d -- --delete

if ((failures)); then
    echo "$failures completion(s) wrong"
    exit 1
fi
echo "all completions as expected"
