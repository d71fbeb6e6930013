#!/usr/bin/env bash
# Installs the Debian packages the build and the tests need; does nothing when they are there.
set -euo pipefail
packages=(cmake g++ make qt6-base-dev libqt6svg6 qt6-translations-l10n libgl1-mesa-dev libgtest-dev libgmock-dev libssl-dev
          libgf-complete-dev zlib1g-dev par2
          xdg-utils desktop-file-utils shared-mime-info libfile-mimeinfo-perl libglib2.0-bin
          strace e2fsprogs fuse2fs mount appstream librsvg2-bin dpkg-dev file clang-format)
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
