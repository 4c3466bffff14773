#!/usr/bin/env bash
# Start-up to a mapped window and to its first picture on the screen: the program beside a
# bare Qt window and a bare window with one label, under a private Xvfb.
#   bench/startup.sh BUILD_FOLDER [DISPLAY_NUMBER] [RUNS]
# The two programs are started in turn, one run each, so that both meet the same load
# when the machine is shared; each figure is the median of its runs. Beside the elapsed
# time, the processor time the program had used when its window was mapped: it rises far
# less than the elapsed time when other work shares the machine.
set -euo pipefail
build=${1:?usage: bench/startup.sh BUILD_FOLDER [DISPLAY_NUMBER] [RUNS]}
number=${2:-99}
runs=${3:-15}
work=$(mktemp -d)
# A desktop session's runtime folder is in memory (/run/user/ID); the program's
# single-instance lock is written there, flushed to disk if the folder were on one.
runtime=$(mktemp -d -p /dev/shm 2>/dev/null || mktemp -d)
Xvfb ":$number" -screen 0 1024x768x24 -nolisten tcp -noreset >/dev/null 2>&1 &
xvfb=$!
trap 'kill $xvfb 2>/dev/null || true; rm -rf "$work" "$runtime"' EXIT
sleep 1
export DISPLAY=":$number" XDG_CONFIG_HOME="$work/config" XDG_RUNTIME_DIR="$runtime"
mkdir -p "$XDG_CONFIG_HOME"
chmod 700 "$XDG_RUNTIME_DIR"
# The bare window is the yardstick; the label window shows what laying out any text costs.
programs=("$build/bench/orrisdeck_bare_window" "$build/bench/orrisdeck_label_window"
    "$build/bin/orrisdeck")
for ((run = 1; run <= runs; ++run)); do
    for index in "${!programs[@]}"; do
        # "run 1: 52.3 ms, 25396 kB, 40.1 ms processor, 58.1 ms painted"
        "$build/bench/orrisdeck_map_time" 1 "${programs[$index]}" |
            awk '/^run/ { print $3, $5, $7, $10 }' >>"$work/times$index"
    done
done
median() { sort -g | awk '{ v[NR] = $1 } END { print v[int((NR + 1) / 2)] }'; }
bare=$(cut -d' ' -f1 "$work/times0" | median)
bareProcessor=$(cut -d' ' -f3 "$work/times0" | median)
barePainted=$(cut -d' ' -f4 "$work/times0" | median)
for index in "${!programs[@]}"; do
    time=$(cut -d' ' -f1 "$work/times$index" | median)
    memory=$(cut -d' ' -f2 "$work/times$index" | median)
    processor=$(cut -d' ' -f3 "$work/times$index" | median)
    painted=$(cut -d' ' -f4 "$work/times$index" | median)
    awk -v name="$(basename "${programs[$index]}")" -v t="$time" -v m="$memory" -v b="$bare" \
        -v p="$processor" -v bp="$bareProcessor" -v d="$painted" -v bd="$barePainted" 'BEGIN {
            printf "%-22s %6.1f ms to the mapped window (%.2f x), %5.1f ms processor (%.2f x), %6.1f ms to the painted window (%.2f x), %6d kB peak memory\n",
                name, t, t / b, p, p / bp, d, d / bd, m }'
done
