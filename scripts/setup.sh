#!/bin/sh
# Installs the Debian packages the build and the tests need (only those that
# are missing) and builds into build/: the targets named as arguments, or
# everything. Used by run.sh (the window alone) and test.sh (everything).
set -eu
cd "$(dirname "$0")/.."

packages="g++ cmake make pkg-config zlib1g-dev libharfbuzz-dev libwoff-dev libfontconfig-dev libicu-dev qt6-base-dev libgl-dev libxkbcommon-dev libxkbcommon-x11-dev \
libxcb1-dev googletest libgtest-dev \
libbenchmark-dev pngcheck kbd xfonts-utils fontconfig desktop-file-utils groff-base dpkg-dev file \
clang libclang-rt-14-dev time console-setup-linux console-data \
libarchive-dev liblzma-dev libzstd-dev libbz2-dev liblz4-dev lz4 libarchive-tools p7zip-full zip unzip xz-utils bzip2 zstd mtools hatari python3 \
libfreetype-dev opentype-sanitizer python3-fonttools libpng-dev pcf2bdf xfonts-base python3-pil pango1.0-tools chromium"

missing=""
for package in $packages; do
    if ! dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q "ok installed"; then
        missing="$missing $package"
    fi
done
if [ -n "$missing" ]; then
    echo "Installing:$missing"
    export DEBIAN_FRONTEND=noninteractive
    apt-get update -qq
    # shellcheck disable=SC2086
    apt-get install -y -qq --no-install-recommends $missing
fi

cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
if [ $# -gt 0 ]; then
    echo "Building $* (the first time takes a few minutes)..."
    # shellcheck disable=SC2068
    cmake --build build -j2 --target $@
else
    echo "Building the programs, tests and benchmarks (the first time takes over ten minutes)..."
    cmake --build build -j2
fi
