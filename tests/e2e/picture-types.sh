#!/usr/bin/env bash
# A folder as a phone, a scanner and the web fill it: HEIC, AVIF, PNG, WebP, TIFF, GIF, BMP
# and a ".jpeg" download; the TIFF was scanned on its side and records it in its Orientation
# tag. The source strip shows every one (the TIFF upright), "Add all" composes a slideshow of
# them, it is saved, and an auto show plays each picture in turn, the right way round.
# Screenshots go to $ORRISDECK_SHOTS when set.
source "$(dirname "$0")/lib.bash"

SHOTS=${ORRISDECK_SHOTS:-$WORK/shots}
mkdir -p "$SHOTS"
SHOWS=$WORK/shows
PICS=$WORK/pics
mkdir -p "$SHOWS" "$PICS"
export XDG_CACHE_HOME=$WORK/cache
write_settings "ssaddr=$SHOWS" "pixfldr=$PICS"

# One colour a picture, so that a screenshot tells them apart, on its left half; the right
# half is dark. ImageMagick writes HEIC and AVIF through libheif's encoder. The TIFF's pixels
# are stored a quarter turn back (portrait, its colour below), with Orientation 6
# ("RightTop"): seen upright, it is a landscape picture like the others.
names=(1.heic 2.avif 3.png 4.webp 5.tif 6.gif 7.bmp 8.jpeg)
colours=(d02020 20a020 2040d0 d0c020 a020d0 20c0c0 e08020 f070b0)
TURNED=4
for i in "${!names[@]}"; do
    convert -size 200x300 "xc:#${colours[i]}" -size 200x300 xc:#202020 +append \
        "$WORK/halves$i.png"
    if [ "$i" -eq "$TURNED" ]; then
        convert "$WORK/halves$i.png" -rotate -90 -orient RightTop "$PICS/${names[i]}"
    else
        convert "$WORK/halves$i.png" "$PICS/${names[i]}"
    fi || fail "ImageMagick cannot write ${names[i]}"
done

shot() { import -window root "$SHOTS/$1.png"; }

# box IMAGE COLOUR: the bounding box "width height left top" of the pixels near that colour
# in the source strip's cells, above their captions (a selected caption is yellow).
box() {
    convert "$1" -crop 1024x100+0+620 -fuzz 12% -fill black +opaque "#$2" -fill white \
        -opaque "#$2" -trim -format '%w %h %X %Y\n' info: | tr -d '+'
}

# near R G B COLOUR: whether the pixel is within 24 of the colour in every channel (lossy
# coding moves a flat colour a few units; a slide still fading in, dozens).
near() {
    local want=$4
    local r=$((16#${want:0:2})) g=$((16#${want:2:2})) b=$((16#${want:4:2}))
    [ $(($1 - r)) -lt 24 ] && [ $((r - $1)) -lt 24 ] && [ $(($2 - g)) -lt 24 ] &&
        [ $((g - $2)) -lt 24 ] && [ $(($3 - b)) -lt 24 ] && [ $((b - $3)) -lt 24 ]
}

# source_strip_filled: takes the screenshot types-source; whether each picture's colour is
# in the source strip.
source_strip_filled() {
    local i w
    shot types-source
    for i in "${!names[@]}"; do
        read -r w _ < <(box "$SHOTS/types-source.png" "${colours[i]}")
        [ "$w" -gt 40 ] && [ "$w" -lt 60 ] || return 1
    done
}

# last_slot_filled: whether the eighth slot of the slideshow strip shows its picture's colour
# (on the left half of its thumbnail).
last_slot_filled() {
    local colour=${colours[7]}
    pixel_near $((4 + 126 * 7 + 40)) 500 $((16#${colour:0:2})) $((16#${colour:2:2})) $((16#${colour:4:2}))
}

# slide_seen SLOT: takes the screenshot types-show-SLOT; whether the slide shows its colour
# on the left and dark on the right (in r g b and dr dg db).
slide_seen() {
    shot "types-show-$1"
    read -r r g b < <(pixel "$SHOTS/types-show-$1.png" 256 384)
    read -r dr dg db < <(pixel "$SHOTS/types-show-$1.png" 768 384)
    near "$r" "$g" "$b" "${colours[$1]}" && near "$dr" "$dg" "$db" 202020
}

start_screen 1024x768
start_program
wait_for_window ORRISDECK || fail "the main window did not appear"
activate ORRISDECK

# Open the source folder: a cell for each picture, in its own colour, in name order. The
# thumbnails are made in the background: wait until each colour is in the strip.
menu ORRISDECK f o
accept_folder "Select the folder containing your pictures"
wait_until "a thumbnail of each picture in the source strip" source_strip_filled
shot types-source
last_x=-1
for i in "${!names[@]}"; do
    read -r w h x y < <(box "$SHOTS/types-source.png" "${colours[i]}")
    # The coloured left half of a 100 x 75 thumbnail (the TIFF as stored: the lower half
    # of a 56 x 75 one).
    [ "$w" -gt 40 ] && [ "$w" -lt 60 ] && [ "$h" -gt 60 ] ||
        fail "no upright thumbnail of ${names[i]} in the source strip (${w}x${h}+$x+$y)"
    [ "$x" -gt "$last_x" ] || fail "${names[i]} is not in name order (at $x, the one before at $last_x)"
    last_x=$x
done

# A default display time of 7 seconds, so that each slide rests well after its fade; then
# add all and save under a name.
activate ORRISDECK
xdotool mousemove 390 124 click 1
wait_for_popup "the list of display times"
xdotool key Down Down Down Down Return
menu ORRISDECK e a
wait_until "the last picture added in the slideshow strip" last_slot_filled
shot types-added
menu ORRISDECK f s
type_into "Slideshow Name" Mixed
xdotool key Return
wait_for_message "Slideshow saved" || fail "not saved"
answer "$APP_PID" Return
file=$SHOWS/Mixed.ssh
[ -f "$file" ] || fail "no slideshow file"
for i in "${!names[@]}"; do
    [ "$(sed -n "$((i + 4))p" "$file" | tr -d '\r')" = "$PICS/${names[i]}#####" ] ||
        fail "slot $((i + 1)) of the saved slideshow: $(sed -n "$((i + 4))p" "$file")"
done
menu ORRISDECK f x
wait_for_exit "$APP_PID" || fail "the program did not end"

# The auto show: each slide, once its transition has ended, fills the screen with its
# colour on the left and dark on the right.
export ORRISDECK_FRAME_LOG=$WORK/frames.log
start_program "Mixed,a"
show=$APP_PID
for i in "${!names[@]}"; do
    wait_for_slide "$i"
    # Looked for while the slide is due on screen: it shows for 7 seconds.
    poll 6 slide_seen "$i" ||
        fail "slide $i (${names[i]}) shows $r,$g,$b and $dr,$dg,$db, not #${colours[i]} and dark"
    # Once the fade has ended: the screenshot to look at (the first slide is shown at once).
    [ "$i" -eq 0 ] || wait_for_still "$i"
    shot "types-show-$i"
done
# At its end the show returns to the editor.
wait_for_show_end 0 1 2 3 4 5 6 7
wait_for_window ORRISDECK || fail "the editor did not come back"
kill -0 "$show" || fail "the program ended with the show"
grep -qi "error\|cannot" "$ORRISDECK_MESSAGE_LOG" 2>/dev/null &&
    fail "messages during the run: $(cat "$ORRISDECK_MESSAGE_LOG")"
kill "$show"
wait_for_exit "$show" || fail "the program did not end"
echo "PASS"
