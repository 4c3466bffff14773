#!/usr/bin/env bash
# A phone's folder at 1920 x 1080: two photos, a clip recorded in portrait (stored landscape,
# turned by its container) and a clip cut in half. The portrait clip's cell stands upright
# (the red corner of its stored frames top right, grey beside it), with the play badge in its
# middle and its length on a label in its bottom right corner; the cut clip's cell is grey
# with its word in dark red, and the pointer over it shows why. Screenshots go to
# $ORRISDECK_SHOTS when set.
source "$(dirname "$0")/lib.bash"

SHOTS=${ORRISDECK_SHOTS:-$WORK/shots}
PICS=$WORK/pics
export XDG_CACHE_HOME=$WORK/cache
mkdir -p "$SHOTS" "$PICS" "$WORK/shows"
# The warning about a screen above 1024 x 768 was answered once already.
write_settings "ssaddr=$WORK/shows" "pixfldr=$PICS" "largescreens=1920x1080"

convert -size 320x240 xc:'#20a020' "$PICS/a-photo.jpg"
convert -size 320x240 xc:'#d0c020' "$PICS/b-photo.jpg"
# 3 s of one frame, stored 640 x 360 with a red block in its top left corner.
convert -size 640x360 xc:'#2040d0' -fill red -draw 'rectangle 0,0 159,89' "$WORK/frame.png"
gst-launch-1.0 -q filesrc location="$WORK/frame.png" ! pngdec ! imagefreeze num-buffers=90 \
    ! video/x-raw,framerate=30/1 ! videoconvert ! video/x-raw,format=I420 \
    ! x264enc speed-preset=ultrafast key-int-max=15 ! mp4mux ! filesink location="$WORK/whole.mp4" ||
    fail "cannot write the clip"
cp "$WORK/whole.mp4" "$PICS/c-portrait.mp4"
# The track's matrix a phone writes for a portrait recording: a quarter turn clockwise.
python3 - "$PICS/c-portrait.mp4" <<'PY' || fail "cannot turn the clip"
import sys
path = sys.argv[1]
data = bytearray(open(path, "rb").read())
at = data.find(b"tkhd")
assert at >= 4 and data[at + 4] == 0
matrix = at + 4 * 7 + 8 + 2 * 4
values = [0, 0x00010000, 0, 0xFFFF0000, 0, 0, 0, 0, 0x40000000]
data[matrix:matrix + 36] = b"".join(v.to_bytes(4, "big") for v in values)
open(path, "wb").write(data)
PY
head -c $(($(stat -c %s "$WORK/whole.mp4") / 2)) "$WORK/whole.mp4" >"$PICS/d-cut.mp4"
PORTRAIT=2
CUT=3

SCREEN=$WORK/screen.png
shot() { cp "$SCREEN" "$SHOTS/$1.png"; }
seen() { import -window root "$SCREEN" && "$@"; }

# count_colour X Y W H COLOUR FUZZ: how many pixels of the grabbed screen's region are near
# COLOUR.
count_colour() {
    convert "$SCREEN" -crop "${3}x${4}+${1}+${2}" +repage -fuzz "$6" -fill '#ff00fe' \
        -opaque "$5" -fuzz 0 -fill black +opaque '#ff00fe' -fill white -opaque '#ff00fe' \
        -format '%[fx:int(mean * w * h + 0.5)]\n' info:
}

# near R G B WANT_R WANT_G WANT_B: each channel within 60.
near() {
    [ $(($1 > $4 ? $1 - $4 : $4 - $1)) -le 60 ] && [ $(($2 > $5 ? $2 - $5 : $5 - $2)) -le 60 ] &&
        [ $(($3 > $6 ? $3 - $6 : $6 - $3)) -le 60 ]
}

# cells_drawn TOP CELL: the cut clip's word is shown and the portrait clip's frame is drawn
# (cells arrive one by one from the thumbnail workers, in any order).
cells_drawn() {
    local r g b
    [ "$(count_colour $((5 + CUT * $2 + 6)) $(($1 + 6)) $(($2 - 12)) $(($2 - 30)) '#800000' 25%)" \
        -gt 15 ] || return 1
    read -r r g b <<<"$(pixel "$SCREEN" $((5 + PORTRAIT * $2 + $2 / 2 - 40)) $(($1 + 30)))"
    near "$r" "$g" "$b" 32 64 208
}

tooltip_shown() { overrides | grep -q '_NET_WM_WINDOW_TYPE_TOOLTIP'; }

cell=238
start_screen 1920x1080
start_program
program=$APP_PID
wait_for_window ORRISDECK || fail "the main window did not appear"
activate ORRISDECK
xdotool key ctrl+o
accept_folder "Select the folder containing your pictures"
top=$((1080 - 265 + 2))
wait_until "the clips' cells to be drawn" seen cells_drawn "$top" "$cell"
shot clips-strip

# The portrait clip stands upright: 360 x 640 on a 238 cell is 123 x 218, centred; its
# stored top left corner (red) is now top right, and grey lies beside the frame.
left=$((5 + PORTRAIT * cell))
read -r r g b <<<"$(pixel "$SCREEN" $((left + cell / 2 + 45)) $((top + 20)))"
near "$r" "$g" "$b" 255 0 0 || fail "the portrait clip's red corner is not top right ($r $g $b)"
read -r r g b <<<"$(pixel "$SCREEN" $((left + cell / 2 - 45)) $((top + 20)))"
near "$r" "$g" "$b" 32 64 208 || fail "the portrait clip's top left is not its blue ($r $g $b)"
read -r r g b <<<"$(pixel "$SCREEN" $((left + 30)) $((top + cell / 2)))"
near "$r" "$g" "$b" 192 192 192 || fail "the portrait clip's cell is not portrait ($r $g $b)"
# The play badge: white in the frame's middle; the length: white text on a dark label in the
# frame's bottom right corner.
[ "$(count_colour $((left + cell / 2 - 8)) $((top + cell / 2 - 8)) 16 16 white 15%)" -gt 20 ] ||
    fail "no play badge in the portrait clip's middle"
[ "$(count_colour $((left + cell / 2 + 5)) $((top + cell - 45)) 55 30 white 25%)" -gt 15 ] ||
    fail "no length in the portrait clip's bottom right corner"
[ "$(count_colour $((left + cell / 2 + 5)) $((top + cell - 45)) 55 30 '#101830' 15%)" -gt 40 ] ||
    fail "no dark label under the portrait clip's length"

# The pointer resting on the cut clip: its tooltip says why.
activate ORRISDECK
read -r wx wy <<<"$(window_origin ORRISDECK)"
px=$((wx + 5 + CUT * cell + cell / 2))
py=$((wy + top + cell / 2))
xdotool mousemove "$px" "$py"
xdotool mousemove $((px + 2)) $((py + 1))
wait_until "a tooltip over the cut clip" tooltip_shown
import -window root "$SCREEN"
shot clips-tooltip

kill "$program"
wait_for_exit "$program" || fail "the program did not end"
echo "clips: PASS"
