#!/usr/bin/env bash
# Exports a slideshow of generated pictures (every transition, a zoom, a panorama and a
# generated sound file) as MP4 and WebM through --export-video, and as MP4 through
# File, "Export video…" under Xvfb; checks the files with gst-discoverer-1.0 and the
# colours of frames taken from them.
source "$(dirname "$0")/lib.bash"

command -v gst-discoverer-1.0 >/dev/null || fail "gst-discoverer-1.0 is missing (gstreamer1.0-plugins-base-apps)"

SHOWS=$WORK/shows
PICS=$WORK/pics
export HOME=$WORK/home
mkdir -p "$SHOWS" "$PICS" "$HOME"
write_settings "ssaddr=$SHOWS"

colours=(red lime blue yellow magenta cyan)
for colour in "${colours[@]}"; do
    convert -size 800x600 "xc:$colour" "$PICS/$colour.jpg"
done
convert -size 2400x600 gradient:orange-purple "$PICS/panorama-wide.jpg"
gst-launch-1.0 -q audiotestsrc num-buffers=60 samplesperbuffer=4410 wave=ticks \
    ! audio/x-raw,rate=44100,channels=1 ! wavenc ! filesink location="$PICS/ticks.wav" \
    || fail "cannot generate the sound file"

# Slots: Name#Time#Zoom#Transition#spare#Position; every slide shows for 2 seconds.
{
    printf '2\r\n9,3,3\r\n%s\r\n' "$PICS/ticks.wav"
    printf '%s#2###0#0\r\n' "$PICS/red.jpg"
    printf '%s#2##Fade##\r\n' "$PICS/lime.jpg"
    printf '%s#2##Wipe Left##off\r\n' "$PICS/blue.jpg"
    printf '%s#2##Wipe Right##10\r\n' "$PICS/yellow.jpg"
    printf '%s#2##Box Out##\r\n' "$PICS/magenta.jpg"
    printf '%s#2#50, 400, 300#Cut##\r\n' "$PICS/cyan.jpg"
    printf '%s#2##Fade##\r\n' "$PICS/panorama-wide.jpg"
} >"$SHOWS/Demo.ssh"

# check_video FILE CODEC...: the file plays and holds the named streams.
check_video() {
    local file=$1 info
    shift
    [ -s "$file" ] || fail "no video at $file"
    info=$(gst-discoverer-1.0 "$file") || fail "gst-discoverer-1.0 cannot read $file"
    for codec in "$@"; do
        grep -q "$codec" <<<"$info" || fail "$file holds no $codec stream: $info"
    done
    grep -q "Duration: 0:00:" <<<"$info" || fail "$file has no duration: $info"
}

# frames FILE: writes the file's frames ten a second as $WORK/f0000.png, f0001.png, ...
frames() {
    rm -f "$WORK"/f*.png
    gst-launch-1.0 -q filesrc location="$1" ! decodebin ! videoconvert ! videorate \
        ! video/x-raw,framerate=10/1 ! videoconvert ! pngenc \
        ! multifilesink location="$WORK/f%04d.png" >/dev/null 2>&1 || fail "cannot decode $1"
}

# colour PNG: "r,g,b" of the middle of the picture.
colour() {
    convert "$1" -gravity center -crop 8x8+0+0 +repage -resize 1x1\! \
        -format '%[fx:int(255*r+0.5)],%[fx:int(255*g+0.5)],%[fx:int(255*b+0.5)]' info:
}

# expect_colour PNG R G B: each channel within 40 of the expected value.
expect_colour() {
    local got r g b
    got=$(colour "$1")
    IFS=, read -r r g b <<<"$got"
    for pair in "$r:$2" "$g:$3" "$b:$4"; do
        local have=${pair%%:*} want=${pair##*:}
        [ $((have > want ? have - want : want - have)) -le 40 ] \
            || fail "$(basename "$1") is $got, expected $2,$3,$4"
    done
}

"$PROGRAM" --export-video Demo "$WORK/demo.mp4" 320x240 30 2>"$WORK/cli.log" \
    || fail "--export-video MP4 failed: $(cat "$WORK/cli.log")"
grep -q "Video written" "$WORK/cli.log" || fail "no completion line: $(cat "$WORK/cli.log")"
check_video "$WORK/demo.mp4" "H.264" "MPEG-4 AAC"
"$PROGRAM" --export-video Demo "$WORK/demo.webm" 320x240 60 2>"$WORK/cli.log" \
    || fail "--export-video WebM failed: $(cat "$WORK/cli.log")"
check_video "$WORK/demo.webm" "VP9" "Opus"

# Red from 0 s, faded into lime by about 4.5 s; the blue slide holds the lime picture
# while the sound fades out for 2.5 s and is wiped over at once by yellow (its display
# time runs from its turn); then magenta boxes out and cyan cuts in.
frames "$WORK/demo.mp4"
expect_colour "$WORK/f0010.png" 255 0 0
expect_colour "$WORK/f0055.png" 0 255 0
expect_colour "$WORK/f0085.png" 255 255 0
expect_colour "$WORK/f0105.png" 255 0 255
expect_colour "$WORK/f0125.png" 0 255 255

set +e
"$PROGRAM" --export-video Nothing "$WORK/none.mp4" 2>"$WORK/cli.log"
code=$?
set -e
[ "$code" -eq 2 ] || fail "a missing slideshow gave exit code $code"
[ ! -e "$WORK/none.mp4" ] || fail "a missing slideshow left a file"

# Through the menu: open Demo without playing it, File, Export video…, Export.
start_screen 1024x768
start_program "Demo,x"
wait_for_window ORRISDECK || fail "the main window did not appear"
menu ORRISDECK f v
wait_for_window "Export video" || fail "the export dialog did not appear"
activate "Export video"
xdotool key Return
wait_for_message "Video written" 120 || fail "the menu export did not finish"
check_video "$HOME/Demo.mp4" "H.264" "MPEG-4 AAC"
echo "video export: PASS"
