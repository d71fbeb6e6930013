#!/usr/bin/env bash
# Configures and builds everything into build/.
set -euo pipefail
cd "$(dirname "$0")/.."
./scripts/install-deps.sh
# CI fails on any new warning.
werror=OFF
[[ "${CI:-}" == true ]] && werror=ON
cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo -DKARVELIN_WERROR="$werror" >/dev/null
cmake --build build -j"$(nproc)"
