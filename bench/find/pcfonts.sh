#!/bin/sh
# Recall and false lines of `find` on PC fonts stored glyph after glyph:
# Debian's console fonts (console-setup-linux, console-data) of every cell
# find searches, all 256 glyphs, the first 128 and the 96 from the space,
# planted at an odd offset in slices of real files (a library, a program,
# text, zeros). Prints every miss and false line, then the totals.
#
#   sh bench/find/pcfonts.sh [BUILD_FOLDER]     (default: build)
#
# The packages are fetched with apt-get download into a temporary folder and
# unpacked there; nothing is installed.
set -eu
cd "$(dirname "$0")/../.."
build=${1:-build}
cmake --build "$build" -j2 --target glyphoscope-cli >/dev/null
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT INT TERM
(cd "$work" && apt-get download console-setup-linux console-data >/dev/null 2>&1)
for deb in "$work"/*.deb; do dpkg-deb -x "$deb" "$work/root"; done
head -c 200000 /dev/zero >"$work/zeros"
python3 bench/find/pcfonts.py "$build/cli/glyphoscope-cli" "$work/root/usr/share/consolefonts" \
    /usr/lib/x86_64-linux-gnu/libc.so.6 /usr/bin/cmake /usr/share/common-licenses/GPL-3 "$work/zeros"
