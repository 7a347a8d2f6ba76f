#!/bin/sh
# Recall and false lines of `find` on a corpus of real fonts: Debian's console
# fonts (console-setup-linux, console-data) and the X11 4x6 font
# (xfonts-base, through pcf2bdf when it is installed), each laid out as a TOS
# font by the Atari's character set and as the file has it, with and without
# characters 0..31 redrawn, planted at an odd offset in slices of real files
# (libraries, programs, text, each also deflated, zeros, noise);
# and the files alone. Prints every miss and false line, then the totals.
#
#   sh bench/find/findcorpus.sh [BUILD_FOLDER]     (default: build)
#
# The packages are fetched with apt-get download into a temporary folder and
# unpacked there; nothing is installed.
set -eu
cd "$(dirname "$0")/../.."
build=${1:-build}
cmake --build "$build" -j2 --target bench_findcorpus >/dev/null
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT INT TERM
(cd "$work" && apt-get download console-setup-linux console-data xfonts-base >/dev/null 2>&1)
for deb in "$work"/*.deb; do dpkg-deb -x "$deb" "$work/root"; done
fonts=$work/root/usr/share/consolefonts
if command -v pcf2bdf >/dev/null; then
    pcf2bdf -o "$work/4x6.bdf" "$work/root/usr/share/fonts/X11/misc/4x6.pcf.gz"
fi

# Latin, Cyrillic and Greek sets of every family of 8, 14, 15, 16, 28 and 32
# lines, and the older fonts of console-data with 6, 8 and 16 lines.
set -- $(ls "$fonts" | grep -E '^(Lat15|Uni2|CyrSlav|Greek)-(VGA8|VGA14|VGA16|Fixed14|Fixed15|Fixed16|Terminus14|Terminus16|TerminusBold16|TerminusBoldVGA16|VGA28x16|VGA32x16|Terminus28x14|Terminus32x16|TerminusBold32x16)\.psf|^(iso0[1-9]\.f(08|16)|lat[0-9]*-(08|16)|cp850-8x8|koi8-8x8|ruscii_8x8|alt-8x8|default8x16|gr8x6|lat9w-08|Mik_8x16)' |
    sed "s|^|$fonts/|")
[ -f "$work/4x6.bdf" ] && set -- "$@" "$work/4x6.bdf"

# (PSF files are fonts find lists by their headers and their glyphs'
# look: bench/find/pcfonts.sh measures those.)
fillers=""
for file in /usr/lib/x86_64-linux-gnu/libc.so.6 /usr/lib/x86_64-linux-gnu/libstdc++.so.6 /usr/bin/cmake \
    /usr/lib/x86_64-linux-gnu/libQt6Core.so.6 /usr/lib/x86_64-linux-gnu/libQt6Widgets.so.6 \
    /usr/lib/x86_64-linux-gnu/libLLVM-14.so.1 /usr/share/doc/kbd/font-formats/font-formats-3.html \
    /usr/share/common-licenses/GPL-3 /usr/share/X11/locale/en_US.UTF-8/Compose; do
    [ -f "$file" ] && fillers="$fillers $file"
done
# shellcheck disable=SC2086
"$build/bench/bench_findcorpus" measure "$@" -- $fillers
