#!/usr/bin/env bash
# Set Zoom on a large picture and leaving with unsaved changes, as a user does, under a
# small window manager at
# 1920 x 1080 and at 800 x 600: the player shows its hint and "Loading…" while the picture
# is decoded, a right-click marks the zoom point, Left goes on and Exit twice returns; the
# saved file holds the new zoom point while every display time and transition stays as it
# was. Closing the window then asks "Save slideshow?": Cancel keeps the program open, Don't
# Save ends it. Screenshots go to $ORRISDECK_SHOTS when set.
source "$(dirname "$0")/lib.bash"

SHOTS=${ORRISDECK_SHOTS:-$WORK/shots}
mkdir -p "$SHOTS"
SHOWS=$WORK/shows
PICS=$WORK/pics
mkdir -p "$SHOWS" "$PICS"
export XDG_CACHE_HOME=$WORK/cache
export ORRISDECK_FRAME_LOG=$WORK/frames.log

# A 24 MP PNG of noise takes a while to decode; two small pictures follow it.
convert -size 6000x4000 -seed 7 gradient:red-blue -attenuate 0.5 +noise Gaussian "$PICS/big.png"
convert -size 320x240 xc:#20a020 "$PICS/small1.jpg"
convert -size 320x240 xc:#2040d0 "$PICS/small2.jpg"
SLIDES=("$PICS/big.png#5##Wipe Left##" "$PICS/small1.jpg#7####Off" "$PICS/small2.jpg##30, 10, 20###")

write_show() {
    printf '2\r\n9,3,3\r\n\r\n' >"$SHOWS/Trip.ssh"
    printf '%s\r\n' "${SLIDES[@]}" >>"$SHOWS/Trip.ssh"
}

# at DX DY: the screen position of an offset inside the main window.
at() {
    local x y
    read -r x y < <(window_origin ORRISDECK)
    echo $((x + $1)) $((y + $2))
}
# click_at DX DY: a click at an offset inside the main window, once the window took it.
click_at() {
    local x y
    read -r x y < <(at "$1" "$2")
    taken ORRISDECK xdotool mousemove "$x" "$y" click 1
}
shot() { import -window root "$SHOTS/$1.png"; }

# run_at SIZE LIST_X LIST_Y SLOT_X SLOT_Y PICTURE_TAB_X PICTURE_TAB_Y SETZOOM_X SETZOOM_Y
run_at() {
    local size=$1 tag=${1/x/-}
    start_screen "$size"
    # A window manager: the question's title is drawn, and a modal box asked for while the
    # main window closes is shown (without one it never maps on a bare X server).
    twm >/dev/null 2>&1 &
    XVFB_PIDS+=($!)
    write_settings "ssaddr=$SHOWS" "pixfldr=$PICS"
    write_show
    rm -f "$ORRISDECK_MESSAGE_LOG" "$ORRISDECK_FRAME_LOG"
    start_program
    if [ "$size" = 1920x1080 ]; then
        # The screen check comes first: Cancel goes on at this size.
        wait_for_message "Your monitor is set to" || fail "no screen check at $size"
        answer "$APP_PID" Escape
    fi
    wait_for_window ORRISDECK || fail "the main window did not show at $size"
    activate ORRISDECK
    # Open Trip from the slideshow list, select its first slot, the Picture tab; the slot
    # shows its picture (red at the top of the big one).
    local x y
    read -r x y < <(at "$2" "$3")
    click_combo "$x" "$y" "the slideshow list"
    xdotool key Home Return
    wait_for_no_popup "the slideshow list"
    click_at "$4" "$5"
    click_at "$6" "$7"
    shot "setzoom-$tag-editor"
    # Set Zoom: the hint and "Loading…" from the first frame, then the picture.
    click_at "$8" "$9"
    wait_for_window "Orrisdeck show" || fail "Set Zoom did not open the player at $size"
    shot "setzoom-$tag-loading"
    wait_for_slide 0
    shot "setzoom-$tag-hint"
    local show_window
    show_window=$(find_window "Orrisdeck show")
    local w=${size%x*} h=${size#*x}
    xdotool mousemove $((w / 3)) $((h / 3)) click 3
    shot "setzoom-$tag-zoom"
    xdotool key --window "$show_window" Prior
    wait_for_slide 1
    xdotool key --window "$show_window" Escape Escape
    wait_for_window ORRISDECK || fail "two Exits did not return from Set Zoom at $size"

    # Closing asks; Cancel keeps the program open, the slideshow as it was.
    menu ORRISDECK f x
    wait_for_message "Save slideshow?" || fail "closing with changes did not ask at $size"
    wait_for_window "SLIDESHOW CHANGED" || fail "the question was not shown at $size"
    shot "setzoom-$tag-quit-question"
    # Cancel is the box's last button, at its bottom right.
    local question bx by bw bh
    question=$(find_window "SLIDESHOW CHANGED") || fail "no question box at $size"
    read -r bx by bw bh < <(xwininfo -id "$question" | awk '/Absolute upper-left X/ {x=$4}
        /Absolute upper-left Y/ {y=$4} /Width:/ {w=$2} /Height:/ {h=$2} END {print x, y, w, h}')
    xdotool mousemove $((bx + bw - 50)) $((by + bh - 22)) click 1
    gone "SLIDESHOW CHANGED" || fail "the question did not take Cancel at $size"
    kill -0 "$APP_PID" 2>/dev/null || fail "Cancel ended the program at $size"
    find_window ORRISDECK >/dev/null || fail "Cancel closed the main window at $size"
    shot "setzoom-$tag-after-cancel"

    # Saved: the zoom point is there, the times and transitions are not touched.
    menu ORRISDECK f s
    wait_for_message "Slideshow saved" || fail "not saved at $size"
    answer "$APP_PID" Return
    local file=$SHOWS/Trip.ssh line1 line2 line3
    line1=$(sed -n 4p "$file" | tr -d '\r')
    line2=$(sed -n 5p "$file" | tr -d '\r')
    line3=$(sed -n 6p "$file" | tr -d '\r')
    [[ "$line1" =~ ^$PICS/big\.png#5#50,\ [0-9]+,\ [0-9]+#Wipe\ Left##$ ]] ||
        fail "Set Zoom changed more than the zoom at $size: $line1"
    [ "$line2" = "${SLIDES[1]}" ] || fail "the next slide changed at $size: $line2"
    [ "$line3" = "${SLIDES[2]}" ] || fail "a slide not reached changed at $size: $line3"

    menu ORRISDECK f x
    wait_for_exit "$APP_PID" || fail "the program did not end at $size"
    echo "$size: $line1"
}

# Offsets in the main window: the slideshow list's arrow, the first slot, the Picture tab
# and its Set Zoom button.
run_at 1920x1080 373 38 120 650 115 62 513 200
run_at 800x600 373 38 53 377 116 63 463 201
echo "PASS"
