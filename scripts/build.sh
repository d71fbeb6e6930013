#!/usr/bin/env bash
# Configures and builds everything into FOLDER (build/ by default). CMake options given after
# the folder are set; without them the folder keeps the configuration it has (a fresh one gets
# the defaults), so start.sh, test.sh and a build of your own there never undo each other.
# Usage: build.sh [FOLDER [CMAKE_OPTION...]]
set -euo pipefail
cd "$(dirname "$0")/.."
./scripts/install-deps.sh
folder=${1:-build}
cmake -S . -B "$folder" "${@:2}" >/dev/null
cmake --build "$folder" -j"$(nproc)"
