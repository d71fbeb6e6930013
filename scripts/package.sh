#!/usr/bin/env bash
# Builds the Debian package build-deb/karvelin_<version>_<arch>.deb: a release build with
# Debian's hardening flags, in a folder of its own so the development build keeps its flags.
set -euo pipefail
cd "$(dirname "$0")/.."
./scripts/install-deps.sh
export DEB_BUILD_MAINT_OPTIONS=hardening=+all
cmake -S . -B build-deb -DCMAKE_BUILD_TYPE=RelWithDebInfo -DKARVELIN_BUILD_TESTS=OFF \
      -DCMAKE_CXX_FLAGS="$(dpkg-buildflags --get CPPFLAGS) $(dpkg-buildflags --get CXXFLAGS)" \
      -DCMAKE_EXE_LINKER_FLAGS="$(dpkg-buildflags --get LDFLAGS)" >/dev/null
cmake --build build-deb -j"$(nproc)"
cd build-deb
cpack -G DEB
