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

# Every wait below polls for the state the next step needs and gives up after a bound, so
# that a busy machine or a sanitizer build only makes a run slower, never wrong. The bound
# (seconds) only ends a run that would otherwise hang; ORRISDECK_E2E_WAIT changes it.
WAIT=${ORRISDECK_E2E_WAIT:-30}

# poll SECONDS COMMAND...: runs COMMAND every tenth of a second until it succeeds (status 0)
# or SECONDS have passed (status 1).
poll() {
    local end=$((${EPOCHREALTIME/./} + $1 * 1000000))
    shift
    while :; do
        "$@" && return 0
        [ "${EPOCHREALTIME/./}" -lt "$end" ] || return 1
        sleep 0.1
    done
}

# wait_until WHAT COMMAND...: polls COMMAND for at most $WAIT seconds; otherwise the run
# fails, saying that WHAT did not happen, with a screenshot.
wait_until() {
    local what=$1
    shift
    poll "$WAIT" "$@" || fail "waited $WAIT s in vain: $what"
}

# find_window TITLE: prints the id of the newest visible window whose title is exactly
# TITLE (xdotool's own name match ignores case, and "ORRISDECK" is not "Orrisdeck").
# A search can come back empty while another window is being destroyed (xdotool gives up on
# the window that vanished under it), so an empty answer is asked again twice.
find_window() {
    local window found="" attempt
    for attempt in 1 2 3; do
        for window in $(xdotool search --onlyvisible --name "^$1\$" 2>/dev/null); do
            [ "$(xdotool getwindowname "$window" 2>/dev/null)" = "$1" ] && found=$window
        done
        [ -n "$found" ] && echo "$found" && return 0
    done
    return 1
}

# wait_for_window TITLE: waits (bounded) until a window with that exact title is mapped;
# status 1 if none came.
wait_for_window() {
    poll "$WAIT" find_window "$1" >/dev/null
}

# gone TITLE: waits (bounded) until no window of that title is shown; status 1 if one stays.
gone() {
    poll "$WAIT" no_window "$1"
}

# no_window TITLE: whether no window of that title is shown.
no_window() {
    ! find_window "$1" >/dev/null
}

# has_focus TITLE: whether the window holding the keyboard is titled TITLE.
has_focus() {
    local window
    window=$(xdotool getwindowfocus 2>/dev/null) || return 1
    [ "$(xdotool getwindowname "$window" 2>/dev/null)" = "$1" ]
}

# wait_for_keyboard TITLE: waits until the window of that title is mapped and has the
# keyboard. A dialog is mapped before it takes the focus; keys sent in between are lost,
# and a path typed then arrives cut short. Keys sent once the window has the keyboard
# reach it after everything sent before, in order.
wait_for_keyboard() {
    wait_for_window "$1" || fail "no window titled $1"
    wait_until "$1 to take the keyboard" has_focus "$1"
}

# type_into TITLE TEXT: types TEXT into the window of that title once it has the keyboard.
type_into() {
    wait_for_keyboard "$1"
    xdotool type --delay 10 "$2"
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
# window manager Qt takes the focus on a click, so click into a corner of the window, and
# wait until the click has been taken and the window holds the keyboard. A click that comes
# while a dialog just closed may still find the window blocked and be dropped: the click is
# repeated while the keyboard has not come.
activate() {
    local window x y
    wait_for_window "$1" || fail "no window titled $1"
    window=$(find_window "$1") || fail "no window titled $1"
    x=$(xwininfo -id "$window" | awk '/Absolute upper-left X/ {print $4}')
    y=$(xwininfo -id "$window" | awk '/Absolute upper-left Y/ {print $4}')
    wait_until "$1 to take the keyboard after a click" focus_by_click "$1" $((x + 3)) $((y + 3))
}

# focus_by_click TITLE X Y: whether the window of that title holds the keyboard; if not, clicks
# at X Y and waits for it a little.
focus_by_click() {
    has_focus "$1" && return 0
    xdotool mousemove "$2" "$3" click 1
    poll 2 has_focus "$1"
}

# window_origin TITLE: "x y", the screen position of the newest window of that title, once
# one is shown.
window_origin() {
    local window
    wait_for_window "$1" || fail "no window titled $1"
    window=$(find_window "$1") || fail "no window titled $1"
    xwininfo -id "$window" |
        awk '/Absolute upper-left X/ {x = $4} /Absolute upper-left Y/ {y = $4} END {print x, y}'
}

# click_in TITLE DX DY [BUTTON]: clicks at an offset inside the window of that title.
click_in() {
    local x y
    read -r x y < <(window_origin "$1")
    xdotool mousemove $((x + $2)) $((y + $3)) click "${4:-1}"
}

# overrides: a line "id types" for each shown window that the window manager is to leave
# alone: the pop-up windows of menus and combo boxes, tooltips, and the picture that follows
# the mouse during a drag. The types are those Qt marks the window with, such as
# _NET_WM_WINDOW_TYPE_TOOLTIP.
overrides() {
    local window info
    for window in $(xwininfo -root -children 2>/dev/null | awk '/^ +0x/ {print $1}'); do
        info=$(xwininfo -id "$window" 2>/dev/null) || continue
        grep -q 'Map State: IsViewable' <<<"$info" && grep -q 'Override Redirect State: yes' <<<"$info" ||
            continue
        echo "$window $(xprop -id "$window" _NET_WM_WINDOW_TYPE 2>/dev/null | cut -d= -f2 | tr -d ' ')"
    done
    return 0
}

# popups: the ids of the shown pop-up windows (menus, the lists of combo boxes): those left
# alone by the window manager that are not tooltips.
popups() { overrides | grep -v '_NET_WM_WINDOW_TYPE_TOOLTIP' | cut -d' ' -f1; }
has_popup() { [ -n "$(popups)" ]; }
no_popup() { [ -z "$(popups)" ]; }

# dragging, not_dragging: whether the picture dragged with the mouse is shown (a frameless
# tooltip window, which Qt marks as one to override).
dragging() { overrides | grep 'TOOLTIP' | grep -q '_KDE_NET_WM_WINDOW_TYPE_OVERRIDE'; }
not_dragging() { ! dragging; }

# wait_for_popup WHAT: waits (bounded) until a pop-up window is shown.
wait_for_popup() {
    wait_until "$1 to open" has_popup
}

# wait_for_no_popup WHAT: waits (bounded) until no pop-up window is shown.
wait_for_no_popup() {
    wait_until "$1 to close" no_popup
}

# menu WINDOW LETTER ITEM_KEY: opens a menu of the window titled WINDOW with Alt and its
# underlined LETTER, waits until the menu is shown, then picks the item with its key and
# waits until the menu has closed. A key pressed before the menu is seen would go into the
# control holding the keyboard instead.
menu() {
    has_focus "$1" || activate "$1"
    wait_for_no_popup "an open pop-up before the menu"
    xdotool key "alt+$2"
    wait_for_popup "the menu of alt+$2 in $1"
    xdotool key "$3"
    wait_for_no_popup "the menu of alt+$2 in $1, after its item $3"
}

# click_combo X Y WHAT: clicks a combo box at screen position X Y and waits until its list
# is shown, so that keys pressed next move in the list.
click_combo() {
    wait_for_no_popup "an open pop-up before $3"
    xdotool mousemove "$1" "$2" click 1
    wait_for_popup "$3"
}

# wait_for_file PATH: waits (bounded) until the file exists and is not empty.
wait_for_file() {
    wait_until "the file $1 to be written" test -s "$1"
}

# wait_for_message TEXT [SECONDS]: waits (at most SECONDS, $WAIT unless given) until a
# message containing TEXT was shown; status 1 if none was.
wait_for_message() {
    poll "${2:-$WAIT}" message_shown "$1"
}

# message_shown TEXT: whether a message containing TEXT was shown.
message_shown() {
    [ -f "$ORRISDECK_MESSAGE_LOG" ] && grep -qF -- "$1" "$ORRISDECK_MESSAGE_LOG"
}

# wait_for_exit PID: waits (bounded) until the process ended; its exit code is in EXIT_CODE.
# Sanitizer builds start and end slowly, hence the generous bound.
wait_for_exit() {
    poll "$WAIT" ended "$1" || return 1
    set +e
    wait "$1"
    EXIT_CODE=$?
    set -e
    return 0
}

# ended PID: whether the process has ended.
ended() {
    ! kill -0 "$1" 2>/dev/null
}

# answer PID KEY: answers the message box (titled "Orrisdeck") of process PID with a key
# once the box holds the keyboard, and waits until the box is gone or the process ended.
answer() {
    activate Orrisdeck
    xdotool key "$2"
    wait_until "the message box to close after the key $2" \
        box_answered "$1"
}
box_answered() { ended "$1" || no_window Orrisdeck; }

# user_time TITLE: the X server's time of the last key or button press that the program of
# the window of that title has taken in it (Qt keeps it in the window's _NET_WM_USER_TIME).
user_time() {
    local window
    window=$(find_window "$1") || return 0
    xprop -id "$window" _NET_WM_USER_TIME 2>/dev/null | awk '/CARDINAL/ {print $3}'
}
user_time_not() { [ "$(user_time "$1")" != "$2" ]; }

# taken TITLE COMMAND...: runs COMMAND, which presses a key or a mouse button in the window of
# that title (an xdotool call), and waits (bounded) until the program has taken the press, so
# that a screenshot taken next shows its effect.
taken() {
    local title=$1 before
    shift
    before=$(user_time "$title")
    "$@"
    wait_until "$title to take: $*" user_time_not "$title" "$before"
}

# screen_pixel X Y: the screen's pixel as "red green blue", each 0 to 255.
screen_pixel() {
    import -window root -crop "1x1+$1+$2" -format '%[fx:int(255*r)] %[fx:int(255*g)] %[fx:int(255*b)]\n' info: 2>/dev/null
}

# pixel_near X Y R G B [TOLERANCE]: whether the screen's pixel is within TOLERANCE (40
# unless given) of that colour in every channel.
pixel_near() {
    local r g b tolerance=${6:-40}
    read -r r g b < <(screen_pixel "$1" "$2") || return 1
    [ -n "$b" ] || return 1
    [ $((r > $3 ? r - $3 : $3 - r)) -le "$tolerance" ] &&
        [ $((g > $4 ? g - $4 : $4 - g)) -le "$tolerance" ] &&
        [ $((b > $5 ? b - $5 : $5 - b)) -le "$tolerance" ]
}

# colour_count X Y WIDTH HEIGHT COLOUR: how many pixels of that rectangle of the screen are
# near COLOUR (a name or #rrggbb).
colour_count() {
    import -window root -crop "${3}x${4}+$1+$2" miff:- 2>/dev/null |
        convert - +repage -fuzz 8% -fill black +opaque "$5" -fill white -opaque "$5" \
            -format '%[fx:int(mean*w*h+0.5)]' info: 2>/dev/null
}

# region_plain X Y WIDTH HEIGHT: whether that rectangle of the screen is all of one colour.
region_plain() {
    [ "$(import -window root -crop "${3}x${4}+$1+$2" miff:- 2>/dev/null |
        convert - -format '%k' info: 2>/dev/null)" = 1 ]
}

# region_hash X Y WIDTH HEIGHT: a checksum of that rectangle of the screen's pixels.
region_hash() {
    import -window root -crop "${3}x${4}+$1+$2" rgb:- 2>/dev/null | md5sum | cut -d' ' -f1
}
# region_changed X Y WIDTH HEIGHT HASH: whether the rectangle no longer has that checksum.
region_changed() { [ "$(region_hash "$1" "$2" "$3" "$4")" != "$5" ]; }

# wait_for_pixel X Y R G B WHAT: waits (bounded) until the screen's pixel is near that colour.
wait_for_pixel() {
    wait_until "$6 (the pixel at $1,$2 to be near $3 $4 $5, it is $(screen_pixel "$1" "$2"))" \
        pixel_near "$1" "$2" "$3" "$4" "$5"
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
    poll "$WAIT" grep -q "^slide $1 " "$ORRISDECK_FRAME_LOG" 2>/dev/null ||
        fail "the show did not reach slot $1: $(grep -v '^frame' "$ORRISDECK_FRAME_LOG" 2>&1)"
}

# slot_still SLOT: whether, since the slot began, the frame log says that nothing moves any
# more and a frame was drawn after that.
slot_still() {
    awk -v slot="$1" '$1 == "slide" { begun = ($2 == slot); still = 0 }
                      begun && $1 == "still" { still = 1 }
                      begun && still && $1 == "frame" { drawn = 1 }
                      END { exit !drawn }' "$ORRISDECK_FRAME_LOG" 2>/dev/null
}

# wait_for_still SLOT: waits (bounded) until the slot began and its transition, zoom or pan
# has ended and its last frame was drawn: the slide stands still on the screen. A slide that
# never moved (the first one, or one cut in without a zoom) logs no rest: wait for its
# pixels instead.
wait_for_still() {
    wait_for_slide "$1"
    poll "$WAIT" slot_still "$1" ||
        fail "slot $1 did not come to rest: $(grep -v '^frame' "$ORRISDECK_FRAME_LOG" 2>&1)"
}

# during_motion SLOT COMMAND...: polls COMMAND (a check of a screenshot) while the slot's
# transition or zoom is under way: status 0 once it holds, 1 if the frame log says the slot
# came to rest first (or after $WAIT seconds). A busy machine draws fewer frames of a
# motion, but the motion takes its time all the same.
during_motion() {
    local slot=$1
    shift
    wait_for_slide "$slot"
    MOTION_SEEN=no
    poll "$WAIT" motion_check "$slot" "$@" && [ "$MOTION_SEEN" = yes ]
}
# motion_check SLOT COMMAND...: holds once COMMAND holds (MOTION_SEEN=yes), or once the slot,
# already at rest before COMMAND was checked, can show no more of its motion.
motion_check() {
    local slot=$1 over=no
    shift
    slot_still "$slot" && over=yes
    "$@" && { MOTION_SEEN=yes; return 0; }
    [ "$over" = yes ]
}

# wait_for_show_end SLOT...: waits (bounded, a long show may take a minute) for the player's
# frame log to end, then checks that each slot was shown.
wait_for_show_end() {
    poll $((WAIT + 60)) grep -q '^end' "$ORRISDECK_FRAME_LOG" 2>/dev/null || fail "the show did not end"
    local slot
    for slot in "$@"; do
        grep -q "^slide $slot " "$ORRISDECK_FRAME_LOG" || fail "slot $slot was not shown"
    done
}
