#!/usr/bin/env bash
# A source folder opened as a user does it, at 1024 x 768 and at 800 x 600: the folder
# picker, the source strip filling with thumbnails, the desktop's thumbnail cache written,
# and the strip scrolled to the next pictures. Set ORRISDECK_SHOTS to a folder to keep the
# screenshots.
source "$(dirname "$0")/lib.bash"

export XDG_CACHE_HOME=$WORK/cache
PICTURES=$WORK/pictures
mkdir -p "$PICTURES"
# Eight red pictures, then eight blue ones, then a few more; natural order puts photo9
# before photo10.
for i in $(seq 1 20); do
    colour=red
    [ "$i" -gt 8 ] && colour=blue
    [ "$i" -gt 16 ] && colour=green
    convert -size 320x240 "xc:$colour" "$PICTURES/photo$i.jpg"
done

# pixel X Y: the colour at a point of the screen as "r,g,b".
pixel() {
    import -window root -crop "1x1+$1+$2" txt:- | awk 'NR == 2 {print $2}' |
        tr -d '()' | cut -d, -f1-3
}

# is_colour X Y NAME: the point shows mostly red, blue or green.
is_colour() {
    local rgb r g b
    rgb=$(pixel "$1" "$2")
    IFS=, read -r r g b <<<"$rgb"
    case $3 in
    red) [ "$r" -gt 200 ] && [ "$g" -lt 60 ] && [ "$b" -lt 60 ] ;;
    blue) [ "$b" -gt 200 ] && [ "$r" -lt 60 ] && [ "$g" -lt 60 ] ;;
    esac
}

# wait_for_colour X Y NAME: bounded wait until the point shows that colour.
wait_for_colour() {
    poll "$WAIT" is_colour "$1" "$2" "$3"
}

shot() {
    if [ -n "${ORRISDECK_SHOTS:-}" ]; then
        mkdir -p "$ORRISDECK_SHOTS"
        import -window root "$ORRISDECK_SHOTS/$1.png"
    fi
}

# run WIDTH HEIGHT CELL STRIP_HEIGHT: one run on a screen of that size. The source strip
# stands at the bottom of the window, 3 pixels from the left, with a 2-pixel border.
run() {
    local width=$1 height=$2 cell=$3 strip=$4 column x
    start_screen "${width}x${height}"
    start_program
    local program=$APP_PID
    wait_for_window ORRISDECK || fail "the main window did not appear"
    shot "strips-${width}-start"

    menu ORRISDECK f o
    accept_folder "Select the folder containing your pictures"

    local middle=$((height - strip + 2 + cell / 2))
    for column in 0 7; do
        x=$((3 + 2 + column * cell + cell / 2))
        wait_for_colour "$x" "$middle" red ||
            fail "source cell $column shows no thumbnail at ${width} ($(pixel "$x" "$middle"))"
    done
    shot "strips-${width}-filled"
    local entries
    entries=$(find "$XDG_CACHE_HOME/thumbnails/normal" -name '*.png' | wc -l)
    [ "$entries" -ge 8 ] || fail "only $entries entries in the thumbnail cache"

    # A click in the scroll bar's track right of the handle moves on by a view.
    xdotool mousemove $((width - 60)) $((height - 8)) click 1
    for column in 0 7; do
        x=$((3 + 2 + column * cell + cell / 2))
        wait_for_colour "$x" "$middle" blue ||
            fail "after scrolling, cell $column shows no blue picture at ${width}"
    done
    shot "strips-${width}-scrolled"
    kill "$program"
    wait_for_exit "$program" || fail "the program did not end"
}

# The folder picker opens on the stored pictures folder.
write_settings "pixfldr=$PICTURES"
run 1024 768 126 153
run 800 600 98 125
echo "PASS"
