#!/bin/sh
# The hardening run CI makes after the tests: the whole test suite built
# with AddressSanitizer and UndefinedBehaviorSanitizer, then each libFuzzer
# target for a minute, starting from the seed corpus in fuzz/corpus/.
# Builds go to build-sanitize/ and build-fuzz/; what the fuzzers find goes
# to a temporary folder, which is kept and named when there is a finding.
# The packages come from scripts/setup.sh, which scripts/test.sh runs first.
set -eu
cd "$(dirname "$0")/.."
if ! command -v clang++ >/dev/null || [ -z "$(clang++ -print-file-name=libclang_rt.fuzzer-x86_64.a | grep /)" ]; then
    echo "clang and its libFuzzer runtime are missing: run scripts/setup.sh first" >&2
    exit 1
fi

# -O1 keeps the build quick and the reports' stacks whole.
cmake -S . -B build-sanitize -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_CXX_FLAGS_RELWITHDEBINFO="-O1 -g" \
    -DCMAKE_C_FLAGS_RELWITHDEBINFO="-O1 -g" -DGLYPHOSCOPE_BENCHMARKS=OFF -DGLYPHOSCOPE_SANITIZE=ON >/dev/null
cmake --build build-sanitize -j2
(
    cd build-sanitize
    ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 UBSAN_OPTIONS=print_stacktrace=1 \
        QT_QPA_PLATFORM=offscreen ctest --output-on-failure -j2
)

CC=clang CXX=clang++ cmake -S . -B build-fuzz -DCMAKE_BUILD_TYPE=RelWithDebInfo -DGLYPHOSCOPE_FUZZERS=ON \
    -DGLYPHOSCOPE_SANITIZE=ON -DGLYPHOSCOPE_TESTS=OFF -DGLYPHOSCOPE_WINDOW=OFF -DGLYPHOSCOPE_BENCHMARKS=OFF >/dev/null
cmake --build build-fuzz -j2 --target fuzzers

findings=$(mktemp -d)
for fuzzer in $(cat build-fuzz/fuzz/fuzzers.txt); do
    target=${fuzzer#fuzz_}
    mkdir -p "$findings/$target/corpus"
    echo "Fuzzing $target for 60 s"
    # New inputs go to the temporary corpus named first; the shipped seeds
    # are only read. Any crash, hang (over 10 s), leak or memory blow-up
    # stops the run with a non-zero status.
    if ! build-fuzz/fuzz/fuzz_$target -max_total_time=60 -timeout=10 -rss_limit_mb=2560 \
        -artifact_prefix="$findings/$target/" -print_final_stats=1 \
        "$findings/$target/corpus" "fuzz/corpus/$target" >"$findings/$target/log" 2>&1; then
        tail -n 40 "$findings/$target/log"
        echo "fuzz_$target found a problem; its input and log are in $findings/$target/"
        exit 1
    fi
    grep -E "^Done|stat::number_of_executed_units" "$findings/$target/log"
done
rm -rf "$findings"
