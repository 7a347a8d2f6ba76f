#!/bin/sh
# Whole-process start of the window, from exec to the window shown and idle,
# on the offscreen platform: prints the median of 15 runs in milliseconds.
# usage: bench/window/startup.sh [build folder]
set -eu
build=${1:-build}
program=$build/app/glyphoscope
runs=15
times=""
for i in $(seq $runs); do
    start=$(date +%s%N)
    QT_QPA_PLATFORM=offscreen GLYPHOSCOPE_QUIT_WHEN_SHOWN=1 "$program"
    end=$(date +%s%N)
    times="$times $(( (end - start) / 1000000 ))"
done
median=$(echo $times | tr ' ' '\n' | sort -n | sed -n "$(( (runs + 1) / 2 ))p")
echo "glyphoscope start to window shown: median ${median} ms over $runs runs (goal: <= 300 ms)"
