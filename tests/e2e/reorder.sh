#!/usr/bin/env bash
# Reordering slides by dragging them along the slideshow strip, at 1920 x 1080 and 800 x 600:
# a slideshow of ten pictures is opened, the first slide is dragged (press, move in steps,
# release) to between the third and the fourth, the drop mark showing there, and the
# slideshow saved; then Ctrl+Z takes the move back and the file saved again holds the first
# order, and Ctrl+Shift+Z makes the move once more. Every field of
# the moved slide goes with it. Screenshots go to $ORRISDECK_SHOTS when set.
source "$(dirname "$0")/lib.bash"

SHOTS=${ORRISDECK_SHOTS:-$WORK/shots}
SHOWS=$WORK/shows
PICS=$WORK/pics
mkdir -p "$SHOTS" "$SHOWS" "$PICS"
export XDG_CACHE_HOME=$WORK/cache
# 1920 x 1080 was accepted before: no warning about the screen size.
write_settings "ssaddr=$SHOWS" "largescreens=1920x1080"

# Ten pictures of colours that are neither the strip's yellow nor its drop mark's navy.
colours=(c03030 30a030 3050c0 c07020 9030b0 20a0a0 808080 e08090 604020 a0c060)
for i in "${!colours[@]}"; do
    convert -size 320x240 "xc:#${colours[i]}" "$PICS/p$i.jpg"
done
# The slideshow of the ten, each slide with a display time, zoom, transition and spare of its
# own.
write_trip() {
    local i
    {
        printf '2\r\n9,3,3\r\n\r\n'
        for i in "${!colours[@]}"; do
            printf '%s#%d#30,%d,%d#Fade#spare%d#\r\n' "$PICS/p$i.jpg" $((i + 2)) $((100 + i)) \
                $((50 + i)) "$i"
        done
    } >"$SHOWS/Trip.ssh"
}

shot() { import -window root "$SHOTS/$1.png"; }

# The order of the pictures in the saved slideshow, as "p0 p1 ...".
saved_order() {
    tail -n +4 "$SHOWS/Trip.ssh" | sed 's/#.*//; s/.*\///; s/\.jpg//' | tr -d '\r' | xargs
}

# saved_times N: whether "Slideshow saved" was shown N times.
saved_times() {
    local shown
    shown=$(grep -cF "Slideshow saved" "$ORRISDECK_MESSAGE_LOG" 2>/dev/null) || shown=0
    [ "${shown:-0}" -ge "$1" ]
}

SAVES=0
save() {
    SAVES=$((SAVES + 1))
    xdotool key ctrl+s
    wait_until "the slideshow to be saved ($1)" saved_times "$SAVES"
    answer "$APP_PID" Return
}

# colour_box HEX: the box of the pixels of about that colour on the screen: prints its
# centre's x and y, its top and its height.
colour_box() {
    import -window root "$WORK/probe.png"
    convert "$WORK/probe.png" -fuzz 8% -fill black +opaque "#$1" -format '%@' info: 2>/dev/null |
        sed 's/[x+]/ /g' | awk '$1 > 0 {print $3 + int($1 / 2), $4 + int($2 / 2), $4, $2}'
}

# cells_found: whether the cells of the first two slides show, told by their colours; sets
# X0 and X1 (their centres), Y, TOP and HEIGHT (of the first one's picture).
cells_found() {
    read -r X0 Y TOP HEIGHT < <(colour_box "${colours[0]}") || return 1
    read -r X1 _ < <(colour_box "${colours[1]}") || return 1
    [ "$X0" -gt 0 ] && [ "$X1" -gt "$X0" ]
}

# drop_mark_at X: whether the drop mark (navy) shows within a few pixels of X on the strip.
drop_mark_at() {
    [ "$(colour_count $(($1 - 8)) "$TOP" 16 "$HEIGHT" '#000080')" -gt 0 ]
}

run_at() {
    local size=$1 tag=$2 first
    start_screen "$size"
    start_program "Trip,x"
    wait_for_window ORRISDECK || fail "the main window did not appear at $size"
    activate ORRISDECK
    wait_until "the slides' cells to show at $size" cells_found
    local cell=$((X1 - X0)) left=$((X0 - (X1 - X0) / 2)) y=$Y x0=$X0
    shot "reorder-$tag-opened"
    [ "$(saved_order)" = "p0 p1 p2 p3 p4 p5 p6 p7 p8 p9" ] || fail "unexpected start: $(saved_order)"

    # The first slide to the gap after the third: pressed, moved in steps, released.
    local gap_x=$((left + 3 * cell + 2)) x
    xdotool mousemove "$x0" "$y" mousedown 1
    for x in $(seq $((x0 + 8)) 16 "$gap_x") "$gap_x"; do
        xdotool mousemove "$x" "$y"
    done
    wait_until "the drop mark between the third and fourth cells at $size" drop_mark_at "$gap_x"
    shot "reorder-$tag-dragging"
    xdotool mouseup 1
    save "the move at $size"
    shot "reorder-$tag-moved"
    first=$(saved_order)
    [ "$first" = "p1 p2 p0 p3 p4 p5 p6 p7 p8 p9" ] || fail "after the drag at $size: $first"
    grep -q "p0.jpg#2#30,100,50#Fade#spare0#" "$SHOWS/Trip.ssh" ||
        fail "the moved slide lost its fields at $size: $(cat "$SHOWS/Trip.ssh")"

    activate ORRISDECK
    xdotool key ctrl+z
    save "the undo at $size"
    shot "reorder-$tag-undone"
    [ "$(saved_order)" = "p0 p1 p2 p3 p4 p5 p6 p7 p8 p9" ] || fail "after undo at $size: $(saved_order)"

    activate ORRISDECK
    xdotool key ctrl+shift+z
    save "the redo at $size"
    [ "$(saved_order)" = "p1 p2 p0 p3 p4 p5 p6 p7 p8 p9" ] || fail "after redo at $size: $(saved_order)"

    # Saved as it stands: the program closes without a question.
    activate ORRISDECK
    xdotool key ctrl+q
    wait_for_exit "$APP_PID" || fail "the program did not close at $size"
}

write_trip
run_at 1920x1080 fullhd
write_trip
run_at 800x600 small
echo "reorder by dragging, undo and redo: PASS"
