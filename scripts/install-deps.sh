#!/usr/bin/env bash
# Installs the Debian packages the build and the program need, and with --tests also every tool the tests and
# the CI checks use; does nothing when they are there. One package a line.
# Usage: install-deps.sh [--tests]
set -euo pipefail

build_packages=(
  cmake
  desktop-file-utils
  dpkg-dev
  g++
  libgf-complete-dev
  libgl1-mesa-dev
  libgmock-dev
  libgtest-dev
  libqt6svg6
  libssl-dev
  librsvg2-bin
  make
  qt6-base-dev
  qt6-translations-l10n
  shared-mime-info
  xdg-utils
  zlib1g-dev
)
test_packages=(
  appstream
  clang
  clang-format
  clang-tidy
  dosfstools
  e2fsprogs
  file
  fuse2fs
  g++-mingw-w64-x86-64-posix
  git
  groff-base
  libclang-rt-14-dev
  libfile-mimeinfo-perl
  libglib2.0-bin
  libz-mingw-w64-dev
  lintian
  mount
  par2
  strace
)

case "${1:-}" in
  "") packages=("${build_packages[@]}") ;;
  --tests) packages=("${build_packages[@]}" "${test_packages[@]}") ;;
  *) echo "usage: $0 [--tests]" >&2; exit 2 ;;
esac
# The batch files' tests run them in Wine's cmd, where the distribution has Wine.
if [[ ${1:-} == --tests ]]; then
  for package in wine wine64; do
    apt-cache policy "$package" 2>/dev/null | grep -q 'Candidate: [0-9]' && packages+=("$package")
  done
fi

missing=()
for package in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q "install ok installed" \
    || missing+=("$package")
done
if ((${#missing[@]})); then
  export DEBIAN_FRONTEND=noninteractive
  apt-get update -qq
  apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi
