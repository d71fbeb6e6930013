#!/usr/bin/env bash
# Builds Karvelin and runs every test through CTest. In CI (CI=true) it first checks the
# formatting of the changed sources and, on a machine with at least 8 cores, runs the suite
# again under the sanitizers.
set -euo pipefail
cd "$(dirname "$0")/.."
./scripts/install-deps.sh
[[ "${CI:-}" == true ]] && ./scripts/check-format.sh
./scripts/build.sh
(cd build && ctest --output-on-failure -j"$(nproc)")
if [[ "${CI:-}" == true ]] && (($(nproc) >= 8)); then
    # About a minute on 15 cores; on fewer it would take CI past its time.
    cmake --preset asan >/dev/null
    cmake --build --preset asan -j"$(nproc)"
    ctest --preset asan -j"$(nproc)"
fi
