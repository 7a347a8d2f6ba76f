#!/bin/sh
# find on what files hold: a folder of "ROM images" (pieces of this machine's
# libraries, machine code, with fonts in a few), the same zipped, and the
# zip unzipped into a pipe. Prints the median seconds and peak memory of each
# run and the ratios:
#   two workers / one worker over the folder (goal: at most 0.6)
#   the zip / unzip -p into find - (members searched in parallel against one
#   stream searched through a window)
# and the peak memory of every run (goal: at most 64 MiB).
#
#   sh bench/find/containers.sh [BUILD_FOLDER]   (default: build; built there first)
#   RUNS=N   rounds of timing (default 5); ROMS=N images of 512 KiB (default 96)
set -eu
cd "$(dirname "$0")/../.."
build=${1:-build}
runs=${RUNS:-5}
roms=${ROMS:-96}
cmake --build "$build" -j2 --target glyphoscope-cli >/dev/null
cli=$(pwd)/$build/cli/glyphoscope-cli
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT INT TERM

# The images: 512 KiB of each of the largest libraries, every eighth with
# the tests' fonts inside.
mkdir "$work/roms"
i=0
for lib in $(ls -S /usr/lib/x86_64-linux-gnu/*.so* 2>/dev/null | head -n "$roms"); do
    rom=$(printf '%s/roms/rom%03d.img' "$work" "$i")
    head -c 524288 "$lib" >"$rom"
    if [ $((i % 8)) -eq 0 ]; then
        cat tests/data/vga8.8x8 tests/data/emutos.8x16 >>"$rom"
        head -c 65536 "$lib" >>"$rom"
    fi
    i=$((i + 1))
done
(cd "$work/roms" && zip -q -r ../roms.zip .)
bytes=$(du -sb "$work/roms" | cut -f1)

# Median of RUNS runs: "seconds peak_KiB".
measure() {
    for _ in $(seq "$runs"); do
        /usr/bin/time -f '%e %M' -o "$work/time" sh -c "$1" >/dev/null 2>&1
        cat "$work/time"
    done | sort -n | awk '{ t[NR] = $1; m[NR] = $2 } END { i = int((NR + 1) / 2); print t[i], m[i] }'
}

row() {  # name command
    set -- "$1" "$(measure "$2")"
    echo "$1 $2" | awk -v b="$bytes" '{ printf "%-34s %6.2f s %7.1f MiB/s  peak %5.1f MiB\n", $1, $2, b / 1048576 / $2, $3 / 1024 }'
    echo "$2" >"$work/$1"
}

echo "$i images, $((bytes / 1048576)) MiB; zip $(($(stat -c %s "$work/roms.zip") / 1048576)) MiB; $(nproc) processors"
row folder-1-worker "'$cli' find -r '$work/roms' --workers 1"
row folder-2-workers "'$cli' find -r '$work/roms' --workers 2"
row zip "'$cli' find '$work/roms.zip'"
row unzip-pipe "unzip -p '$work/roms.zip' | '$cli' find -"
row unzip-alone "unzip -p '$work/roms.zip' >/dev/null"
awk -v a="$(cut -d' ' -f1 "$work/folder-2-workers")" -v b="$(cut -d' ' -f1 "$work/folder-1-worker")" \
    'BEGIN { printf "two workers / one worker:  %.2f (goal <= 0.6)\n", a / b }'
awk -v a="$(cut -d' ' -f1 "$work/zip")" -v b="$(cut -d' ' -f1 "$work/unzip-pipe")" \
    'BEGIN { printf "zip / unzip -p | find -:   %.2f\n", a / b }'
# The same lines whichever way.
"$cli" find -r "$work/roms" --workers 1 | sed 's/^[^:]*: //' >"$work/a"
"$cli" find "$work/roms.zip" | sed 's/^[^:]*: //' >"$work/b"
cmp -s "$work/a" "$work/b" && echo "lines: the folder's and the zip's are the same ($(wc -l <"$work/a"))" ||
    echo "lines: the folder's and the zip's differ"
