#!/bin/sh
# Recall of `find` on real bitmap fonts that Debian 12 packages carry inside
# their programs, libraries and firmware: the rows of realfonts.tsv beside
# this script, each a font located without glyphoscope (symbols, the
# package's source, a picture) at its exact first byte in the file as the
# .deb ships it. For each row it prints what find said there:
#   hit    find printed exactly that kind at that offset
#   count  find printed a line at that offset, of another kind or count
#   near   find printed a line within NEAR bytes of that offset (default 64)
#   miss   nothing at or near it
# then every line find printed in those files that is at or near no row
# ("other": to be judged by hand), and the totals ("hits H of N").
#
#   sh bench/find/realfonts.sh [BUILD_FOLDER]     (default: build)
#
# The packages are fetched with apt-get download into a temporary folder and
# unpacked there; nothing is installed and nothing is built. Versions are not
# pinned: the one downloaded is printed, with a warning when it is not the
# table's (its offsets may then have moved).
set -eu
cd "$(dirname "$0")/../.."
build=${1:-build}
cli=$build/cli/glyphoscope-cli
table=bench/find/realfonts.tsv
near=${NEAR:-64}
[ -x "$cli" ] || { echo "realfonts: no $cli (build glyphoscope-cli first)" >&2; exit 1; }
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT INT TERM
mkdir "$work/root" "$work/out"

# Fetch and unpack each package of the table once.
for pkg in $(tail -n +2 "$table" | cut -f1 | sort -u); do
    want=$(awk -F'\t' -v p="$pkg" '$1 == p { print $2; exit }' "$table")
    if ! (cd "$work" && apt-get download "$pkg" >"$work/apt.log" 2>&1); then
        echo "realfonts: cannot download $pkg (no network or no such package?):" >&2
        tail -n 3 "$work/apt.log" >&2
        exit 1
    fi
    deb=$(ls "$work/${pkg}_"*.deb)
    got=$(dpkg-deb -f "$deb" Version)
    mkdir "$work/root/$pkg"
    dpkg-deb -x "$deb" "$work/root/$pkg"
    if [ "$got" = "$want" ]; then
        echo "package $pkg $got"
    else
        echo "package $pkg $got   WARNING: the table has $want"
    fi
done

# Run find once on each distinct file; its lines go to out/N (KIND OFFSET ...).
tail -n +2 "$table" | cut -f1,3 | sort -u >"$work/files"
n=0
while IFS="$(printf '\t')" read -r pkg path; do
    n=$((n + 1))
    file=$work/root/$pkg/$path
    if [ -f "$file" ]; then
        "$cli" find "$file" >"$work/out/$n" 2>"$work/out/$n.err" || true
    else
        echo "realfonts: $pkg has no $path" >&2
        : >"$work/out/$n"
    fi
    printf '%s\t%s\t%s\n' "$pkg" "$path" "$n" >>"$work/index"
done <"$work/files"

# Judge each row against the lines of its file, then list the lines no row
# explains. awk reads the index, then the table, then every find output.
echo
awk -F'\t' -v near="$near" -v out="$work/out" '
function hex(s,   i, c, v) {
    v = 0; s = toupper(s)
    for (i = 1; i <= length(s); i++) {
        c = index("0123456789ABCDEF", substr(s, i, 1))
        if (c == 0) return -1
        v = v * 16 + c - 1
    }
    return v
}
function abs(x) { return x < 0 ? -x : x }
FILENAME == ARGV[1] { idx[$1 "\t" $2] = $3; next }
FNR == 1 { next }
{
    key = $1 "\t" $3; f = idx[key]; off = hex($4); total++
    if (!(f in loaded)) {
        loaded[f] = 1; cnt[f] = 0
        while ((getline line < (out "/" f)) > 0) {
            split(line, w, " ")
            k = ++cnt[f]; lk[f, k] = w[1]; lo[f, k] = hex(w[2]); ltext[f, k] = line; used[f, k] = 0
        }
        close(out "/" f)
        files[++nfiles] = f; fname[f] = key
    }
    verdict = "miss"; what = ""
    for (k = 1; k <= cnt[f]; k++) {
        if (lo[f, k] == off && lk[f, k] == $5) { verdict = "hit"; what = ""; used[f, k] = 1; break }
    }
    if (verdict == "miss") for (k = 1; k <= cnt[f]; k++) {
        if (lo[f, k] == off) { verdict = "count"; what = lk[f, k]; used[f, k] = 1; break }
    }
    if (verdict == "miss") for (k = 1; k <= cnt[f]; k++) {
        if (lo[f, k] >= 0 && abs(lo[f, k] - off) <= near) {
            verdict = "near"; what = ltext[f, k]; used[f, k] = 1; break
        }
    }
    tally[verdict]++
    printf "%-5s  %s %s  %s %s%s\n", verdict, $1, $3, $4, $5, (what == "" ? "" : "   (find: " what ")")
}
END {
    print ""
    others = 0
    for (i = 1; i <= nfiles; i++) {
        f = files[i]; split(fname[f], pp, "\t")
        for (k = 1; k <= cnt[f]; k++) if (!used[f, k]) {
            printf "other  %s %s  %s\n", pp[1], pp[2], ltext[f, k]; others++
        }
    }
    print ""
    printf "hits %d of %d   (count %d, near %d, miss %d; other lines %d)\n",
        tally["hit"], total, tally["count"], tally["near"], tally["miss"], others
}' "$work/index" "$table"
