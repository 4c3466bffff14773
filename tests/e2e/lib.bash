# Shared helpers for the scripted runs of the real program under Xvfb.
# Sourced by the e2e scripts; $1 of the script is the program to run.

set -euo pipefail

PROGRAM=$1
WORK=$(mktemp -d)
export XDG_CONFIG_HOME=$WORK/config
export XDG_RUNTIME_DIR=$WORK/runtime
export ORRISDECK_MESSAGE_LOG=$WORK/messages.log
export QT_QPA_PLATFORM=xcb
mkdir -p "$XDG_CONFIG_HOME" "$XDG_RUNTIME_DIR"
chmod 700 "$XDG_RUNTIME_DIR"
XVFB_PIDS=()
APP_PIDS=()

cleanup() {
    for pid in "${APP_PIDS[@]}" "${XVFB_PIDS[@]}"; do
        kill "$pid" 2>/dev/null || true
    done
    wait 2>/dev/null || true
    rm -rf "$WORK"
}
trap cleanup EXIT

fail() {
    echo "FAIL: $*" >&2
    # The screen as it was, kept beyond the run's temporary folder.
    local screen
    screen=${ORRISDECK_FAIL_SHOTS:-${TMPDIR:-/tmp}}/e2e-fail-$(basename "$0" .sh)-$$.png
    import -window root "$screen" 2>/dev/null && echo "the screen at the failure: $screen" >&2
    [ -f "$ORRISDECK_MESSAGE_LOG" ] && { echo "messages shown:" >&2; cat "$ORRISDECK_MESSAGE_LOG" >&2; }
    # What the program printed (a crash report, a fatal message) goes with the test's output.
    local log
    for log in "$WORK"/program.*.log; do
        [ -s "$log" ] && { echo "output of the program ($log):" >&2; tail -n 60 "$log" >&2; }
    done
    exit 1
}

# start_screen WIDTHxHEIGHT: starts a virtual screen and exports DISPLAY for it.
start_screen() {
    local fifo=$WORK/displayfd.$RANDOM
    mkfifo "$fifo"
    # -noreset: without it the server resets whenever its last client leaves, and a
    # program connecting during that reset (right after an xdotool call) is refused.
    Xvfb -displayfd 3 -screen 0 "${1}x24" -nolisten tcp -noreset 3>"$fifo" >/dev/null 2>&1 &
    XVFB_PIDS+=($!)
    local number
    read -r -t 20 number <"$fifo" || fail "Xvfb did not start"
    rm -f "$fifo"
    export DISPLAY=:$number
}

# start_program ARGS...: starts the program in the background; its pid is in APP_PID.
start_program() {
    "$PROGRAM" "$@" >"$WORK/program.$RANDOM.log" 2>&1 &
    APP_PID=$!
    APP_PIDS+=("$APP_PID")
}

# find_window TITLE: prints the id of the newest visible window whose title is exactly
# TITLE (xdotool's own name match ignores case, and "ORRISDECK" is not "Orrisdeck").
find_window() {
    local window found=""
    for window in $(xdotool search --onlyvisible --name "^$1\$" 2>/dev/null); do
        [ "$(xdotool getwindowname "$window" 2>/dev/null)" = "$1" ] && found=$window
    done
    [ -n "$found" ] && echo "$found"
}

# wait_for_window TITLE: waits (bounded) until a window with that exact title is mapped.
wait_for_window() {
    local i
    for i in $(seq 1 200); do
        find_window "$1" >/dev/null && return 0
        sleep 0.1
    done
    return 1
}

# wait_for_message TEXT [SECONDS]: waits (at most SECONDS, 10 unless given) until a message
# containing TEXT was shown.
wait_for_message() {
    local i
    for i in $(seq 1 $((${2:-10} * 10))); do
        if [ -f "$ORRISDECK_MESSAGE_LOG" ] && grep -qF -- "$1" "$ORRISDECK_MESSAGE_LOG"; then
            return 0
        fi
        sleep 0.1
    done
    return 1
}

# wait_for_exit PID: waits (bounded) until the process ended; its exit code is in EXIT_CODE.
# Sanitizer builds start and end slowly, hence the generous bound.
wait_for_exit() {
    local i
    for i in $(seq 1 300); do
        if ! kill -0 "$1" 2>/dev/null; then
            set +e
            wait "$1"
            EXIT_CODE=$?
            set -e
            return 0
        fi
        sleep 0.1
    done
    return 1
}

# wait_for_keyboard TITLE: waits until the window of that title is mapped and has the
# keyboard. A dialog is mapped before it takes the focus; keys sent in between are lost,
# and a path typed then arrives cut short.
wait_for_keyboard() {
    local window i
    wait_for_window "$1" || fail "no window titled $1"
    window=$(find_window "$1") || fail "no window titled $1"
    for i in $(seq 1 100); do
        [ "$(xdotool getwindowfocus 2>/dev/null)" = "$window" ] && return 0
        sleep 0.05
    done
    fail "$1 did not take the keyboard"
}

# type_into TITLE TEXT: types TEXT into the window of that title once it has the keyboard.
type_into() {
    wait_for_keyboard "$1"
    xdotool type --delay 10 "$2"
}

# gone TITLE: waits (bounded) until no window of that title is shown.
gone() {
    local i
    for i in $(seq 1 50); do
        find_window "$1" >/dev/null || return 0
        sleep 0.1
    done
    return 1
}

# accept_folder TITLE: takes the folder a folder picker shows, with Return, and waits until
# the picker has closed. The scripts open pickers on the folder they want (through the
# stored settings) rather than type a path: a path typed into the picker races its
# completer, and a completion taken by the same Return enters a folder and empties the
# name box, which then chooses the folder entered.
accept_folder() {
    wait_for_keyboard "$1"
    xdotool key Return
    gone "$1" || fail "$1 did not close"
}

# activate TITLE: gives the newest visible window of that title the keyboard. Without a
# window manager Qt takes the focus on a click, so click into a corner of the window.
activate() {
    local window x y
    wait_for_window "$1" || fail "no window titled $1"
    window=$(find_window "$1") || fail "no window titled $1"
    x=$(xwininfo -id "$window" | awk '/Absolute upper-left X/ {print $4}')
    y=$(xwininfo -id "$window" | awk '/Absolute upper-left Y/ {print $4}')
    xdotool mousemove $((x + 3)) $((y + 3)) click 1
    sleep 0.3
}

# answer PID KEY: answers the message box of process PID with a key and waits until the
# box is gone; a key that arrives before the box takes input is sent again.
answer() {
    local i
    for i in 1 2 3 4 5; do
        activate Orrisdeck
        xdotool key "$2"
        sleep 1
        if ! kill -0 "$1" 2>/dev/null || ! find_window Orrisdeck >/dev/null; then
            return 0
        fi
    done
    fail "the message box did not take the key $2"
}

# frame_log_figures LOG: the figures of a player's frame log: slides begun, frames drawn, the
# longest gap between two frames while something moved (and how many were over 50 ms), and
# how long after its due time the latest slide began.
frame_log_figures() {
    awk '
        /^slide/ { late = ($6 - $4) * 1000; if (late > maxLate) maxLate = late; slides++; last = ""; next }
        /^still/ { last = ""; next }
        /^frame/ { if (last != "") { gap = ($2 - last) * 1000; if (gap > maxGap) maxGap = gap; if (gap > 50) over++ }
                   last = $2; frames++ }
        END { printf "slides %d, frames %d, longest gap while moving %.1f ms (%d over 50 ms), latest slide start %.1f ms after due\n",
                     slides, frames, maxGap, over, maxLate }' "$1"
}

# write_settings KEY=VALUE...: the program's settings file, holding just these settings.
write_settings() {
    local file=$XDG_CONFIG_HOME/Quenneth/Orrisdeck.conf
    mkdir -p "$(dirname "$file")"
    printf '[General]\n' >"$file"
    printf '%s\n' "$@" >>"$file"
}

# pixel IMAGE X Y: the pixel's "red green blue", each 0 to 255.
pixel() {
    convert "$1" -crop "1x1+$2+$3" -format '%[fx:int(255*r)] %[fx:int(255*g)] %[fx:int(255*b)]\n' info:
}

# wait_for_slide SLOT: waits (bounded) until the player's frame log says the slot began.
wait_for_slide() {
    local i
    for i in $(seq 1 400); do
        grep -q "^slide $1 " "$ORRISDECK_FRAME_LOG" 2>/dev/null && return 0
        sleep 0.05
    done
    fail "the show did not reach slot $1: $(grep -v '^frame' "$ORRISDECK_FRAME_LOG" 2>&1)"
}

# wait_for_show_end SLOT...: waits up to 40 s for the player's frame log to end, then
# checks that each slot was shown.
wait_for_show_end() {
    for _ in $(seq 1 400); do
        grep -q '^end' "$ORRISDECK_FRAME_LOG" && break
        sleep 0.1
    done
    grep -q '^end' "$ORRISDECK_FRAME_LOG" || fail "the show did not end"
    local slot
    for slot in "$@"; do
        grep -q "^slide $slot " "$ORRISDECK_FRAME_LOG" || fail "slot $slot was not shown"
    done
}
