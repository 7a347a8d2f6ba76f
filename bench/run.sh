#!/bin/sh
# The whole-process benchmarks: sheet, scan and find of a 256 MiB file without
# a font signature, against the floor program (read whole + one memchr pass),
# find also against grep searching one signature; find of four 256 MiB files
# (random bytes, zeros, machine code, English text), each against the floor on
# that file, and its peak memory on each; scan of a 512 MiB file that is
# nothing but signatures (peak memory, time to its first line), and the peak
# memory of every command on a 5 GiB file with a font past 4 GiB; then the
# in-process benchmarks. Prints the median of each and the ratios against the
# goals.
#
#   sh bench/run.sh [BUILD_FOLDER]     (default: build; built there first)
#   RUNS=N          rounds of timing (default 9)
#   ONLY=find       only the find rows: the four files (by default and with
#                   each worker count), grep and peak memory
set -eu
cd "$(dirname "$0")/.."
build=${1:-build}
runs=${RUNS:-9}
only=${ONLY:-}
case $only in
    '' | find) ;;
    *) echo "ONLY is find or unset" >&2 && exit 2 ;;
esac
targets="glyphoscope-cli bench_floor bench_makeimage"
[ -n "$only" ] || targets="$targets bench_inprocess"
# shellcheck disable=SC2086
cmake --build "$build" -j2 --target $targets >/dev/null

cli=$build/cli/glyphoscope-cli
floor=$build/bench/bench_floor
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT INT TERM
size=$((256 << 20))
inputs="random zeros code text"

# Writes $work/NAME.bin: exactly $size bytes of what the command after NAME
# prints, over again as often as it takes.
fill() {
    out=$work/$1.bin
    shift
    "$@" | head -c "$size" >"$out.once"
    if [ ! -s "$out.once" ]; then
        echo "nothing to make $out of" >&2
        exit 1
    fi
    while cat "$out.once"; do :; done | head -c "$size" >"$out"
    rm "$out.once"
}

# Regular files only: a link would repeat the file it names. A cat cut off by
# the head of fill ends the list.
cat_files() {
    for path in "$@"; do
        if [ -f "$path" ] && [ ! -L "$path" ]; then cat "$path" || return; fi
    done
}

# English prose, the same on every run of this machine: the licenses, every
# package's copyright file and its changelogs, gunzipped, each by name.
english() {
    cat_files /usr/share/common-licenses/* /usr/share/doc/*/copyright
    for path in /usr/share/doc/*/changelog*.gz; do gzip -dc "$path" || return; done
}

# The benchmark inputs; names sorted bytewise, whatever the locale.
make_inputs() (
    export LC_ALL=C
    "$build/bench/bench_makeimage" "$work/random.bin" 256
    head -c "$size" /dev/zero >"$work/zeros.bin"
    # Machine code: the system's shared libraries end to end, by name.
    fill code cat_files /usr/lib/*-linux-gnu/*.so*
    fill text english
)
make_inputs
file=$work/random.bin

# The command a name stands for: floor-INPUT and find-INPUT on $work/INPUT.bin,
# the others on the random file. The floor looks for zero bytes in the random
# file, as it always has, and elsewhere for 0xA7, one of the rarest bytes of
# machine code and absent from zeros and nearly so from text: a pass that
# stops seldom, as fast as the floor gets.
run_named() {
    case $1 in
        floor-random) "$floor" "$file" 0 ;;
        floor-*) "$floor" "$work/${1#floor-}.bin" 0xA7 ;;
        find-*@*) input=${1#find-} && "$cli" find "$work/${input%@*}.bin" --workers "${1#*@}" ;;
        find-*) "$cli" find "$work/${1#find-}.bin" ;;
        show*) "$cli" sheet "$file" --kind "${1#show}" --output "$work/sheet.png" ;;
        scan) "$cli" scan "$file" ;;
        # The 8x8 kind's signature, as grep counts byte strings.
        grep) grep -c -obUaP '\x00\x18\x3C\x18' "$file" ;;
    esac
}

# Runs each named command once per round, rounds interleaved so that a slow
# spell of the machine hits all of them alike; the times (microseconds) go to
# $work/<name>.times.
time_rounds() {
    round=0
    while [ $round -lt "$runs" ]; do
        for name in "$@"; do
            # The floor's 256 MiB, freed for a few seconds, goes back to the
            # host and comes back slowly: an untimed run just before keeps it.
            case $name in floor-*) run_named "$name" >/dev/null 2>&1 || true ;; esac
            start=$(date +%s%N)
            run_named "$name" >/dev/null 2>&1 || true
            end=$(date +%s%N)
            echo $(((end - start) / 1000)) >>"$work/$name.times"
        done
        round=$((round + 1))
    done
}

# The worker counts find is timed with besides its default (one per
# processor this process may run on): powers of two up to that.
processors=$(nproc)
worker_counts=
count=1
while [ "$count" -lt "$processors" ]; do
    worker_counts="$worker_counts $count"
    count=$((count * 2))
done

# Each input's floor and find, by default and with each worker count, side
# by side in every round.
find_names() {
    for input in $inputs; do
        printf 'floor-%s find-%s ' "$input" "$input"
        for count in $worker_counts; do printf 'find-%s@%s ' "$input" "$count"; done
    done
}

# The median of a command's times, in milliseconds.
median_ms() {
    sort -n "$work/$1.times" | awk '{ t[NR] = $1 } END { printf "%.1f", t[int((NR + 1) / 2)] / 1000 }'
}

ratio() { awk -v a="$1" -v b="$2" 'BEGIN { printf "%.2f", a / b }'; }
verdict() { awk -v r="$1" -v g="$2" 'BEGIN { print (r <= g) ? "met" : "MISSED" }'; }

# The peak memory (KiB) of a command, and whether it is within 64 MiB.
peak_kib() { /usr/bin/time -f %M "$@" 2>&1 >/dev/null | tail -n 1; }
within_limit() {
    case $1 in
        '' | *[!0-9]*) echo "MISSED (no figure: the command was stopped)" ;;
        *) [ "$1" -le 65536 ] && echo met || echo MISSED ;;
    esac
}

# find on each input against the floor on it, against grep on the random
# file, and its peak memory on each.
find_rows() {
    for input in $inputs; do
        printf 'floor, %-7s               %s ms\n' "$input" "$(median_ms "floor-$input")"
    done
    for input in $inputs; do
        ms=$(median_ms "find-$input")
        r=$(ratio "$ms" "$(median_ms "floor-$input")")
        # Random bytes and text hold little that looks like a font: there
        # find is to cost no more than the floor itself.
        goal=2
        case $input in random | text) goal=1 ;; esac
        printf 'find, %-7s                %s ms  = %s x floor (goal <= %s: %s)\n' "$input" "$ms" "$r" "$goal" \
            "$(verdict "$r" "$goal")"
    done
    worker_rows
    find_ms=$(median_ms find-random)
    grep_ms=$(median_ms grep)
    r=$(ratio "$find_ms" "$grep_ms")
    printf 'find / grep -c -obUaP        %s ms / %s ms = %s (goal <= 1: %s)\n' "$find_ms" "$grep_ms" "$r" "$(verdict "$r" 1)"
    for input in $inputs; do
        kib=$(peak_kib "$cli" find "$work/$input.bin")
        printf 'peak memory of find, %-7s %s KiB, limit 64 MiB = 65536 KiB: %s\n' "$input" "$kib" "$(within_limit "$kib")"
    done
}

# find's time with each worker count and by default, in ms and x floor; the
# default against the best count (goal: within 1.15 x), and whether a count
# is slower than one with fewer workers (beyond 5 %, the noise of a run).
worker_rows() {
    printf 'find --workers N on %s processors, ms (x floor):\n' "$processors"
    printf '  %-7s' ''
    for count in $worker_counts; do printf ' %14s' "$count"; done
    printf ' %14s\n' "default"
    for input in $inputs; do
        floor_ms=$(median_ms "floor-$input")
        best=$(median_ms "find-$input")
        slower=
        previous=
        printf '  %-7s' "$input"
        for count in $worker_counts; do
            ms=$(median_ms "find-$input@$count")
            printf ' %7s (%4s)' "$ms" "$(ratio "$ms" "$floor_ms")"
            best=$(awk -v a="$ms" -v b="$best" 'BEGIN { print (a < b) ? a : b }')
            [ -n "$previous" ] && awk -v a="$ms" -v b="$previous" 'BEGIN { exit !(a > 1.05 * b) }' && slower="$slower $count"
            previous=$ms
        done
        ms=$(median_ms "find-$input")
        printf ' %7s (%4s)\n' "$ms" "$(ratio "$ms" "$floor_ms")"
        r=$(ratio "$ms" "$best")
        printf '  %-7s default / best %s (goal <= 1.15: %s); slower than fewer workers: %s\n' "" "$r" \
            "$(verdict "$r" 1.15)" "${slower:-none}"
    done
}

for input in $inputs; do cat "$work/$input.bin" >/dev/null; done  # warm the page cache

if [ "$only" = find ]; then
    # shellcheck disable=SC2046
    time_rounds $(find_names) grep
    echo "256 MiB files, page cache warm, median of $runs runs"
    find_rows
    exit 0
fi

"$cli" sheet "$file" --kind 8x8 --output "$work/sheet.png" >/dev/null 2>&1 || true
# shellcheck disable=SC2046
time_rounds show6x6 show8x8 show8x16 show16x32 scan $(find_names) grep
echo "256 MiB files, page cache warm, median of $runs runs"
floor_ms=$(median_ms floor-random)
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
find_ms=$(median_ms find-random)
r=$(ratio "$find_ms" "$fastest_show")
printf 'find                         %s ms  = %s x fastest show (goal <= 2: %s)\n' "$find_ms" "$r" "$(verdict "$r" 2)"
find_rows

kib=$(peak_kib "$cli" sheet "$file" --kind 8x8 --output "$work/sheet.png")
printf 'peak memory of sheet         %s KiB, limit 64 MiB = 65536 KiB: %s\n' "$kib" "$(within_limit "$kib")"

# 512 MiB of back-to-back 8x8 signatures: 134 million matches, streamed.
dense=$work/signatures.bin
printf '\000\030\074\030' >"$dense"
doublings=0
while [ $doublings -lt 27 ]; do
    cat "$dense" "$dense" >"$dense.next" && mv "$dense.next" "$dense"
    doublings=$((doublings + 1))
done
kib=$(peak_kib "$cli" scan "$dense")
printf 'peak memory of scan, 512 MiB of signatures   %s KiB, limit 64 MiB = 65536 KiB: %s\n' "$kib" "$(within_limit "$kib")"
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
    kib=$(peak_kib "$cli" $command)
    printf 'peak memory of %-8s on 5 GiB               %s KiB, limit 64 MiB = 65536 KiB: %s\n' "${command%% *}" \
        "$kib" "$(within_limit "$kib")"
done
rm -f "$big"
echo

"$build/bench/bench_inprocess" --benchmark_repetitions=9 --benchmark_report_aggregates_only=true

# The window, when it is built: a key held down to the sheet size limit.
if cmake --build "$build" -j2 --target heldkey_bench >/dev/null 2>&1; then
    echo
    QT_QPA_PLATFORM=offscreen "$build/bench/window/heldkey_bench" 2>/dev/null
fi
