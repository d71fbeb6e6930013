#!/usr/bin/env bash
# Builds the core, karvelin-cli.exe and the portable tests for Windows with mingw-w64 into
# build-mingw64/ and runs them under Wine: the tests through CTest, then the program's own round
# trips (tests/windows/round_trips.py). Where mingw-w64 or Wine is missing it says so and skips.
set -euo pipefail
cd "$(dirname "$0")/.."
for tool in x86_64-w64-mingw32-g++-posix wine wineboot wineserver python3; do
    if ! command -v "$tool" >/dev/null; then
        echo "skipped: the Windows build and its tests, since $tool is not installed"
        # CI has installed every tool the tests use; there a skip is a failure.
        [[ ${CI:-} == true ]] && exit 1
        exit 0
    fi
done
# A prefix of its own, without the .NET and browser add-ons that no test needs.
export WINEPREFIX="$PWD/build-mingw64/wine" WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
cmake --preset mingw64 >/dev/null
cmake --build --preset mingw64 -j"$(nproc)"
wineboot -i >/dev/null 2>&1
wineserver -w
ctest --preset mingw64 -j"$(nproc)"
# The round trips mount a floppy in a namespace of their own, with a wineserver of their own.
wineserver -w
tests/windows/round_trips.py build-mingw64/karvelin-cli.exe build-mingw64/round-trips
