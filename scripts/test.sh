#!/usr/bin/env bash
# Builds Karvelin into build/ and runs every test through CTest, listing any test skipped for
# a missing program. In CI (CI=true) it checks the formatting first, builds a release with
# warnings as errors into build-ci/ instead, and fails on any skipped test; on a machine with
# at least 8 cores it also runs clang-tidy, the suite under the sanitizers, every fuzzer for
# 20 s, and the Windows build's tests under Wine.
set -euo pipefail
cd "$(dirname "$0")/.."
./scripts/install-deps.sh --tests
ci=false
[[ "${CI:-}" == true ]] && ci=true

# Runs CTest with the given arguments in FOLDER and lists what it skipped; in CI a skip fails.
run_tests() {
    local folder=$1
    shift
    local status=0
    ctest --output-on-failure -j"$(nproc)" --output-junit ctest-results.xml "$@" || status=$?
    if ! ./scripts/check-skips.sh "$folder/ctest-results.xml" && $ci; then
        status=1
    fi
    return "$status"
}

if ! $ci; then
    ./scripts/build.sh build
    run_tests build --test-dir build
    exit
fi

./scripts/check-format.sh
./scripts/build.sh build-ci -DCMAKE_BUILD_TYPE=Release -DKARVELIN_WERROR=ON
run_tests build-ci --test-dir build-ci
if (($(nproc) < 8)); then
    # Each takes minutes on 15 cores; on fewer they would take CI past its time.
    echo "CI on $(nproc) cores: clang-tidy, the sanitizers, the fuzzers and the Windows build" \
         "need 8 and did not run"
    exit
fi
./scripts/clang-tidy.sh build-ci
cmake --preset asan >/dev/null
cmake --build --preset asan -j"$(nproc)"
run_tests build-asan --preset asan
FUZZ_SECONDS=20 tests/fuzz/run.sh
# Two minutes or so: the Windows build with mingw-w64, its tests under Wine.
./scripts/test-windows.sh
