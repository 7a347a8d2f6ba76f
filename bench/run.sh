#!/bin/sh
# The whole-process benchmarks: sheet, scan and find of a 256 MiB file without
# a font signature, against the floor program (read whole + one memchr pass),
# find also against grep searching one signature, the peak memory of sheet and
# find, scan of a 512 MiB file that is nothing but signatures (peak memory,
# time to its first line), and the peak memory of every command on a 5 GiB
# file with a font past 4 GiB; then the in-process benchmarks. Prints the
# median of each and the ratios against the goals.
#
#   sh bench/run.sh [BUILD_FOLDER]     (default: build; built there first)
set -eu
cd "$(dirname "$0")/.."
build=${1:-build}
runs=${RUNS:-9}
cmake --build "$build" -j2 --target glyphoscope-cli bench_floor bench_makeimage bench_inprocess >/dev/null

cli=$build/cli/glyphoscope-cli
floor=$build/bench/bench_floor
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT INT TERM
file=$work/nosignature.bin
"$build/bench/bench_makeimage" "$file" 256
size=$(stat -c %s "$file")

# Runs each named command once per round, rounds interleaved so that a slow
# spell of the machine hits all of them alike; the times (microseconds) go to
# $work/<name>.times.
time_rounds() {
    round=0
    while [ $round -lt "$runs" ]; do
        for name in floor show6x6 show8x8 show8x16 show16x32 scan find grep; do
            case $name in
                floor) set -- "$floor" "$file" 0 ;;
                show*) set -- "$cli" sheet "$file" --kind "${name#show}" --output "$work/sheet.png" ;;
                scan) set -- "$cli" scan "$file" ;;
                find) set -- "$cli" find "$file" ;;
                # The 8x8 kind's signature, as grep counts byte strings.
                grep) set -- grep -c -obUaP '\x00\x18\x3C\x18' "$file" ;;
            esac
            start=$(date +%s%N)
            "$@" >/dev/null 2>&1 || true
            end=$(date +%s%N)
            echo $(((end - start) / 1000)) >>"$work/$name.times"
        done
        round=$((round + 1))
    done
}

# The median of a command's times, in milliseconds.
median_ms() {
    sort -n "$work/$1.times" | awk '{ t[NR] = $1 } END { printf "%.1f", t[int((NR + 1) / 2)] / 1000 }'
}

ratio() { awk -v a="$1" -v b="$2" 'BEGIN { printf "%.2f", a / b }'; }
verdict() { awk -v r="$1" -v g="$2" 'BEGIN { print (r <= g) ? "met" : "MISSED" }'; }

cat "$file" >/dev/null  # warm the page cache
"$cli" sheet "$file" --kind 8x8 --output "$work/sheet.png" >/dev/null 2>&1 || true

time_rounds
echo "256 MiB file, page cache warm, median of $runs runs"
floor_ms=$(median_ms floor)
echo "floor (read + memchr)        $floor_ms ms"
fastest_show=999999
for kind in 6x6 8x8 8x16 16x32; do
    ms=$(median_ms "show$kind")
    r=$(ratio "$ms" "$floor_ms")
    printf 'sheet --kind %-6s          %s ms  = %s x floor (goal <= 1.5: %s)\n' "$kind" "$ms" "$r" "$(verdict "$r" 1.5)"
    fastest_show=$(awk -v a="$ms" -v b="$fastest_show" 'BEGIN { print (a < b) ? a : b }')
done
scan_ms=$(median_ms scan)
r=$(ratio "$scan_ms" "$fastest_show")
printf 'scan (all four kinds)        %s ms  = %s x fastest show (goal <= 2: %s)\n' "$scan_ms" "$r" "$(verdict "$r" 2)"

find_ms=$(median_ms find)
r=$(ratio "$find_ms" "$fastest_show")
printf 'find                         %s ms  = %s x fastest show (goal <= 2: %s)\n' "$find_ms" "$r" "$(verdict "$r" 2)"
grep_ms=$(median_ms grep)
r=$(ratio "$find_ms" "$grep_ms")
printf 'find / grep -c -obUaP        %s ms / %s ms = %s (goal <= 1: %s)\n' "$find_ms" "$grep_ms" "$r" "$(verdict "$r" 1)"

find_kib=$(/usr/bin/time -f %M "$cli" find "$file" 2>&1 >/dev/null | tail -n 1)
printf 'peak memory of find          %s KiB, limit 64 MiB = 65536 KiB: %s\n' "$find_kib" \
    "$( [ "$find_kib" -le 65536 ] && echo met || echo MISSED )"

peak_kib=$(/usr/bin/time -f %M "$cli" sheet "$file" --kind 8x8 --output "$work/sheet.png" 2>&1 >/dev/null | tail -n 1)
printf 'peak memory of sheet         %s KiB, limit 64 MiB = 65536 KiB: %s\n' "$peak_kib" \
    "$( [ "$peak_kib" -le 65536 ] && echo met || echo MISSED )"

# 512 MiB of back-to-back 8x8 signatures: 134 million matches, streamed.
dense=$work/signatures.bin
printf '\000\030\074\030' >"$dense"
doublings=0
while [ $doublings -lt 27 ]; do
    cat "$dense" "$dense" >"$dense.next" && mv "$dense.next" "$dense"
    doublings=$((doublings + 1))
done
dense_size=$(stat -c %s "$dense")
peak_kib=$(/usr/bin/time -f %M "$cli" scan "$dense" 2>&1 >/dev/null | tail -n 1)
printf 'peak memory of scan, 512 MiB of signatures   %s KiB, limit 64 MiB = 65536 KiB: %s\n' "$peak_kib" \
    "$( [ "$peak_kib" -le 65536 ] && echo met || echo MISSED )"
start=$(date +%s%N)
"$cli" scan "$dense" | head -c 1 >/dev/null
end=$(date +%s%N)
printf 'first line of that scan after               %s ms\n' "$(((end - start) / 1000000))"
rm -f "$dense"

# 5 GiB, sparse, with an 8x8 signature at 100000001 (the rest of the font
# blank): every command reads only what it needs.
big=$work/big.bin
truncate -s 5G "$big"
printf '\000\030\074\030' | dd of="$big" bs=1 seek=$((0x100000001)) conv=notrunc status=none
for command in "scan $big" "sheet $big --kind 8x8 --output $work/big.png" \
    "extract $big --kind 8x8 --offset 100000001 --output $work/big.psf" \
    "text $big --kind 8x8 --offset 0x100000001 --chars A"; do
    # shellcheck disable=SC2086
    peak_kib=$(/usr/bin/time -f %M "$cli" $command 2>&1 >/dev/null | tail -n 1)
    printf 'peak memory of %-8s on 5 GiB               %s KiB, limit 64 MiB = 65536 KiB: %s\n' "${command%% *}" \
        "$peak_kib" "$( [ "$peak_kib" -le 65536 ] && echo met || echo MISSED )"
done
rm -f "$big"
echo

"$build/bench/bench_inprocess" --benchmark_repetitions=9 --benchmark_report_aggregates_only=true

# The window, when it is built: a key held down to the sheet size limit.
if cmake --build "$build" -j2 --target heldkey_bench >/dev/null 2>&1; then
    echo
    QT_QPA_PLATFORM=offscreen "$build/bench/window/heldkey_bench" 2>/dev/null
fi
