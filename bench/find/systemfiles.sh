#!/bin/sh
# False lines of `find` on the ordinary files of this machine: programs,
# libraries, data. Hardly a font lives there (giflib carries an 8x8 font of
# the ASCII characters to draw text into pictures), so each line `find`
# prints is to be looked at: nearly all would be false. Prints each line,
# then the totals by method and the bytes read.
#
#   sh bench/find/systemfiles.sh [BUILD_FOLDER [FOLDER...]]   (CLI=PROGRAM to run another build's)
#       (default: build; /usr/lib /usr/share /usr/bin /usr/sbin /usr/libexec /usr/include /opt)
set -eu
cd "$(dirname "$0")/../.."
build=${1:-build}
[ $# -gt 0 ] && shift
[ $# -eq 0 ] && set -- /usr/lib /usr/share /usr/bin /usr/sbin /usr/libexec /usr/include /opt
# CLI=path runs another build's program (an older one, to compare).
if [ -z "${CLI:-}" ]; then
    cmake --build "$build" -j2 --target glyphoscope-cli >/dev/null
    CLI=$build/cli/glyphoscope-cli
fi
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT INT TERM
# A one-byte file (too short for a font: no line) heads every batch, so
# that every line starts with its file's name.
printf x >"$work/short"
# Regular files only, each once however many names it has; not the console
# fonts the tests install (real fonts: find lists them).
for folder in "$@"; do
    [ -d "$folder" ] && find "$folder" -xdev \( -path /usr/share/consolefonts -o -path /usr/share/kbd \) -prune \
        -o -type f -printf '%D:%i %s %p\n'
done |
    sort -u -k1,1 >"$work/files"
files=$(wc -l <"$work/files")
bytes=$(awk '{ s += $2 } END { printf "%.0f", s }' "$work/files")
cut -d' ' -f3- "$work/files" | tr '\n' '\0' >"$work/names"
start=$(date +%s)
# A file that cannot be read is reported on standard error and skipped.
xargs -0 -n 200 "$CLI" find "$work/short" <"$work/names" >"$work/lines" 2>"$work/errors" || true
seconds=$(( $(date +%s) - start ))
cat "$work/lines"
echo
echo "files $files, bytes $bytes ($((bytes >> 20)) MiB), $seconds s"
echo "notes and unreadable files: $(wc -l <"$work/errors")"
sed 's/^/  /' "$work/errors"
for method in signature shape header; do
    echo "$method lines: $(grep -c " [0-9A-F]* $method" "$work/lines" || true)"
done
echo "false lines: $(wc -l <"$work/lines")"
