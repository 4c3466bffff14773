#!/usr/bin/env bash
# A photo taken with the camera on its side (stored landscape, EXIF Orientation 6) shows
# upright in the source strip and in an auto show; with "Show pictures upright" off it shows
# as stored.
source "$(dirname "$0")/lib.bash"

start_screen 1024x768
shows=$WORK/shows
pictures=$WORK/pictures
shot=${UPRIGHT_SHOTS:-$WORK}
mkdir -p "$shows" "$pictures"
export XDG_CACHE_HOME=$WORK/cache

# Stored pixels: red on the left, blue on the right. Seen upright (a quarter turn clockwise)
# the red half is on top and the blue half below.
convert -size 512x768 xc:red -size 512x768 xc:blue +append "$WORK/stored.jpg"
# The EXIF block a camera writes, reduced to the Orientation tag: APP1, "Exif", a
# little-endian TIFF header and one IFD entry (tag 0x0112, SHORT, 1 value, 6).
{
    head -c 2 "$WORK/stored.jpg"
    printf '\xff\xe1\x00\x22Exif\x00\x00II*\x00\x08\x00\x00\x00\x01\x00'
    printf '\x12\x01\x03\x00\x01\x00\x00\x00\x06\x00\x00\x00\x00\x00\x00\x00'
    tail -c +3 "$WORK/stored.jpg"
} >"$pictures/turned.jpg"

printf '2\r\n9,3,3\r\n\r\n%s#4##Cut##\r\n' "$pictures/turned.jpg" >"$shows/Upright.ssh"

# settings UPRIGHT: the settings file with the setting stored as UPRIGHT ("1" or "0").
settings() {
    write_settings "ssaddr=$shows" "pixfldr=$pictures" "upright=$1"
}

# box IMAGE COLOUR: the bounding box "width height left top" of the pixels of that colour.
box() {
    convert "$1" -fuzz 25% -fill black +opaque "$2" -fill white -opaque "$2" -trim \
        -format '%w %h %X %Y\n' info: | tr -d '+'
}

# thumbnail_shown SHOT: takes a screenshot into SHOT; whether it shows the red and the blue
# half of a thumbnail.
thumbnail_shown() {
    import -window root "$1"
    local rw rh bw bh
    read -r rw rh _ < <(box "$1" red)
    read -r bw bh _ < <(box "$1" blue)
    [ "$rw" -lt 200 ] && [ "$bw" -lt 200 ] && [ "$rw" -gt 10 ] && [ "$bw" -gt 10 ]
}

# The source strip: File, Open Source Folder; the folder picker opens at the stored folder.
source_strip() {
    settings "$1"
    start_program
    local program=$APP_PID
    wait_for_window ORRISDECK || fail "the main window did not appear"
    menu ORRISDECK f o
    accept_folder "Select the folder containing your pictures"
    wait_until "the thumbnail in the source strip" thumbnail_shown "$2"
    kill "$program"
    wait_for_exit "$program" || fail "the program did not end"
}

source_strip 1 "$shot/upright-strip.png"
read -r rw rh rx ry < <(box "$shot/upright-strip.png" red)
read -r bw bh bx by < <(box "$shot/upright-strip.png" blue)
[ "$rw" -lt 200 ] && [ "$bw" -lt 200 ] || fail "no thumbnail in the source strip (red $rw x $rh, blue $bw x $bh)"
[ $((ry + rh)) -le $((by + 2)) ] && [ "$rx" -eq "$bx" ] ||
    fail "the thumbnail is not upright: red ${rw}x${rh}+$rx+$ry, blue ${bw}x${bh}+$bx+$by"

source_strip 0 "$shot/upright-strip-off.png"
read -r rw rh rx ry < <(box "$shot/upright-strip-off.png" red)
read -r bw bh bx by < <(box "$shot/upright-strip-off.png" blue)
[ $((rx + rw)) -le $((bx + 2)) ] && [ "$ry" -eq "$by" ] ||
    fail "with the setting off the thumbnail is not as stored: red ${rw}x${rh}+$rx+$ry, blue ${bw}x${bh}+$bx+$by"

# An auto show of the one slide, with "Fill screen" (the start-up default): the portrait
# picture is fitted to the screen's height, 576 pixels wide, black beside it.
settings 1
export ORRISDECK_FRAME_LOG=$WORK/frames.log
start_program "Upright,a"
program=$APP_PID
wait_for_slide 0
wait_until "the slide drawn" eval 'pixel_near 512 150 255 0 0 60 && pixel_near 512 620 0 0 255 60'
import -window root "$shot/upright-show.png"
read -r r g b < <(pixel "$shot/upright-show.png" 512 150)
[ "$r" -gt 200 ] && [ "$b" -lt 60 ] || fail "the top of the slide is $r,$g,$b, not red"
read -r r g b < <(pixel "$shot/upright-show.png" 512 620)
[ "$b" -gt 200 ] && [ "$r" -lt 60 ] || fail "the bottom of the slide is $r,$g,$b, not blue"
read -r r g b < <(pixel "$shot/upright-show.png" 100 384)
[ "$r" -lt 20 ] && [ "$g" -lt 20 ] && [ "$b" -lt 20 ] || fail "beside the slide is $r,$g,$b, not black"
kill "$program"
wait_for_exit "$program" || fail "the program did not end"
echo "PASS"
