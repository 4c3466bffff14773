#!/usr/bin/env bash
# Start-up to a mapped window: the program beside a bare Qt window, under a private Xvfb.
#   bench/startup.sh BUILD_FOLDER [DISPLAY_NUMBER] [RUNS]
set -euo pipefail
build=${1:?usage: bench/startup.sh BUILD_FOLDER [DISPLAY_NUMBER] [RUNS]}
number=${2:-99}
runs=${3:-15}
work=$(mktemp -d)
Xvfb ":$number" -screen 0 1024x768x24 -nolisten tcp >/dev/null 2>&1 &
xvfb=$!
trap 'kill $xvfb 2>/dev/null; rm -rf "$work"' EXIT
sleep 1
export DISPLAY=":$number" XDG_CONFIG_HOME="$work/config" XDG_RUNTIME_DIR="$work/runtime"
mkdir -p "$XDG_CONFIG_HOME" "$XDG_RUNTIME_DIR"
chmod 700 "$XDG_RUNTIME_DIR"
for program in "$build/bench/orrisdeck_bare_window" "$build/bin/orrisdeck"; do
    echo "== $(basename "$program")"
    "$build/bench/orrisdeck_map_time" "$runs" "$program" | tail -n 1
done
