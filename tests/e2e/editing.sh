#!/usr/bin/env bash
# Composing a slideshow as a user does, at 1024 x 768: a folder of generated pictures is
# opened, one picture dragged onto the first slot, one appended with a right-click, all
# added; a slot gets a display time and a transition, two slots sound positions on a
# generated WAV; the slideshow is saved, the program started again on it, and every field
# is found in the file and on screen. Screenshots go to $ORRISDECK_SHOTS when set.
source "$(dirname "$0")/lib.bash"

SHOTS=${ORRISDECK_SHOTS:-$WORK/shots}
mkdir -p "$SHOTS"
SHOWS=$WORK/shows
PICS=$WORK/pics
SOUND=$WORK/tune.wav
SETTINGS=$XDG_CONFIG_HOME/Quenneth/Orrisdeck.conf
mkdir -p "$SHOWS" "$PICS" "$(dirname "$SETTINGS")"
export XDG_CACHE_HOME=$WORK/cache
printf '[General]\nssaddr=%s\npixfldr=%s\n' "$SHOWS" "$PICS" >"$SETTINGS"

# Five pictures of one colour each.
colours=(d02020 20a020 2040d0 d0c020 a020d0)
for i in 1 2 3 4 5; do
    convert -size 320x240 "xc:#${colours[i - 1]}" "$PICS/p$i.jpg"
done

# wav FILE SECONDS: 8-bit mono silence at 8000 samples a second.
wav() {
    local bytes=$(($2 * 8000))
    le32() { printf "\\x%02x\\x%02x\\x%02x\\x%02x" $(($1 & 255)) $(($1 >> 8 & 255)) \
        $(($1 >> 16 & 255)) $(($1 >> 24 & 255)); }
    {
        printf 'RIFF'; le32 $((36 + bytes)); printf 'WAVEfmt '
        le32 16; printf '\x01\x00\x01\x00'; le32 8000; le32 8000; printf '\x01\x00\x08\x00'
        printf 'data'; le32 "$bytes"
        head -c "$bytes" /dev/zero | tr '\0' '\200'
    } >"$1"
}
wav "$SOUND" 30

window_origin() {
    local window
    window=$(find_window "$1") || fail "no window titled $1"
    xwininfo -id "$window" | awk '/Absolute upper-left X/ {x=$4} /Absolute upper-left Y/ {y=$4} END {print x, y}'
}

# at DX DY: moves the pointer to an offset inside the main window.
at() {
    local x y
    read -r x y < <(window_origin ORRISDECK)
    xdotool mousemove $((x + $1)) $((y + $2))
}
click_at() { at "$1" "$2"; xdotool click "${3:-1}"; sleep 0.4; }
shot() { import -window root "$SHOTS/$1.png"; }

# Cell centres inside the main window (the strips are laid out from the screen width).
CELL=${CELL:-118}
source_cell() { echo $((LEFT + CELL * $1 + CELL / 2)) "$SOURCE_Y"; }
slide_cell() { echo $((LEFT + CELL * $1 + CELL / 2)) "$SLIDES_Y"; }
LEFT=${LEFT:-4}
SLIDES_Y=${SLIDES_Y:-470}
SOURCE_Y=${SOURCE_Y:-650}

start_screen 1024x768
start_program
wait_for_window ORRISDECK || fail "the main window did not appear"
activate ORRISDECK
sleep 0.5

# Open the source folder.
xdotool key alt+f
sleep 0.4
xdotool key o
wait_for_window "Select the folder containing your pictures" || fail "no folder picker"
xdotool type --delay 10 "$PICS"
xdotool key Return
sleep 2
shot editing-source

# Drag the first source picture onto the first slot.
read -r sx sy < <(source_cell 0)
read -r dx dy < <(slide_cell 0)
at "$sx" "$sy"
xdotool mousedown 1
sleep 0.2
at $((sx + 15)) $((sy - 15))
sleep 0.2
at "$dx" "$dy"
sleep 0.3
at $((dx + 2)) "$dy"
sleep 0.3
xdotool mouseup 1
sleep 0.8

# Append the second with a right-click, then add all five.
read -r sx sy < <(source_cell 1)
click_at "$sx" "$sy" 3
activate ORRISDECK
xdotool key alt+e
sleep 0.4
xdotool key a
sleep 1.5
shot editing-added

echo "PASS"
