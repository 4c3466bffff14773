#!/usr/bin/env bash
# Composing a slideshow as a user does, at 1024 x 768: a folder of generated pictures is
# opened, one picture dragged onto the first slot, one appended with a right-click, all
# added; a slot gets a display time and a transition, two slots sound positions on a
# generated WAV, one a zoom point marked in the player and a zoom time; the slideshow is saved, the program started again on it, and every field
# is found in the file and on screen. Screenshots go to $ORRISDECK_SHOTS when set.
source "$(dirname "$0")/lib.bash"

SHOTS=${ORRISDECK_SHOTS:-$WORK/shots}
mkdir -p "$SHOTS"
SHOWS=$WORK/shows
PICS=$WORK/pics
SOUND=$WORK/tune.wav
mkdir -p "$SHOWS" "$PICS"
export XDG_CACHE_HOME=$WORK/cache
write_settings "ssaddr=$SHOWS" "pixfldr=$PICS"

# Five pictures of one colour each.
colours=(d02020 20a020 2040d0 d0c020 a020d0)
for i in 1 2 3 4 5; do
    convert -size 320x240 "xc:#${colours[i - 1]}" "$PICS/p$i.jpg"
done

# wav FILE SECONDS: 8-bit mono silence at 8000 samples a second.
le32() {
    printf "$(printf '\\x%02x\\x%02x\\x%02x\\x%02x' $(($1 & 255)) $(($1 >> 8 & 255)) \
        $(($1 >> 16 & 255)) $(($1 >> 24 & 255)))"
}
wav() {
    local bytes=$(($2 * 8000))
    {
        printf 'RIFF'; le32 $((36 + bytes)); printf 'WAVEfmt '
        le32 16; printf '\x01\x00\x01\x00'; le32 8000; le32 8000; printf '\x01\x00\x08\x00'
        printf 'data'; le32 "$bytes"
        head -c "$bytes" /dev/zero | tr '\0' '\200'
    } >"$1"
}
wav "$SOUND" 30

# at DX DY: moves the pointer to an offset inside the main window.
at() {
    local x y
    read -r x y < <(window_origin ORRISDECK)
    xdotool mousemove $((x + $1)) $((y + $2))
}
# click_at DX DY [BUTTON]: clicks there. Clicks and keys reach the program in the order sent,
# so a key after a click acts on what the click chose; only new windows and work done
# in the background are waited for.
click_at() { at "$1" "$2"; xdotool click "${3:-1}"; }
shot() { import -window root "$SHOTS/$1.png"; }

# Cell centres inside the main window at 1024 x 768 (the strips are laid out from the
# screen width), and the controls of the details tabs.
CELL=126
source_cell() { echo $((4 + CELL * $1 + CELL / 2)) 680; }
slide_cell() { echo $((4 + CELL * $1 + CELL / 2)) 500; }
click_slot() { read -r x y < <(slide_cell "$1"); click_at "$x" "$y"; }
tab() { case $1 in Picture) click_at 115 63 ;; Sound) click_at 180 63 ;; SoundFile) click_at 304 63 ;; esac; }

# shows DX DY COLOUR: whether the point inside the main window shows the colour (hex RGB).
shows() {
    local x y
    read -r x y < <(window_origin ORRISDECK)
    pixel_near $((x + $1)) $((y + $2)) $((16#${3:0:2})) $((16#${3:2:2})) $((16#${3:4:2}))
}
# slot_shows SLOT COLOUR, source_shows CELL COLOUR: whether the cell's thumbnail is there.
slot_shows() { local x y; read -r x y < <(slide_cell "$1"); shows "$x" "$y" "$2"; }
source_shows() { local x y; read -r x y < <(source_cell "$1"); shows "$x" "$y" "$2"; }

start_screen 1024x768
start_program
wait_for_window ORRISDECK || fail "the main window did not appear"
activate ORRISDECK

# Open the source folder: its thumbnails are made in the background.
menu ORRISDECK f o
accept_folder "Select the folder containing your pictures"
for i in 0 1 2 3 4; do
    wait_until "the thumbnail of p$((i + 1)).jpg in the source strip" source_shows "$i" "${colours[i]}"
done
shot editing-source

# Drag the first source picture onto the first slot.
read -r sx sy < <(source_cell 0)
read -r dx dy < <(slide_cell 0)
at "$sx" "$sy"
xdotool mousedown 1
at $((sx + 15)) $((sy - 15))
wait_until "the drag to start" dragging
at "$dx" "$dy"
at $((dx + 2)) "$dy"
xdotool mouseup 1
wait_until "the drag to end" not_dragging
wait_until "the dragged picture in slot 1" slot_shows 0 "${colours[0]}"

# Append the second with a right-click, then add all five.
read -r sx sy < <(source_cell 1)
click_at "$sx" "$sy" 3
wait_until "the appended picture in slot 2" slot_shows 1 "${colours[1]}"
menu ORRISDECK e a
wait_until "the last added picture in slot 7" slot_shows 6 "${colours[4]}"
shot editing-added

# Slot 2: 7 seconds and "Box Out", chosen with the keys in the two lists.
click_slot 1
tab Picture
click_at 400 117
xdotool key Down Down Down Down Down Down Down Return
click_at 400 145
xdotool key Down Down Down Return
shot editing-picture

# The sound file, then a position reached by playing for slot 3 and "Off" for slot 4.
tab SoundFile
click_at 59 137
type_into "Sound file" "$SOUND"
xdotool key Return
gone "Sound file" || fail "the sound file box did not close"
# The main window back in charge takes the click that chooses slot 3.
activate ORRISDECK
taken ORRISDECK click_slot 2
taken ORRISDECK tab Sound
# Play, once playing has begun (the position shown beside the slider moves), lets time
# pass on purpose: the sound plays for a while before its position is taken with Set.
read -r ox oy < <(window_origin ORRISDECK)
shown=$(region_hash $((ox + 615)) $((oy + 161)) 142 16)
click_at 389 193
wait_until "the sound to play (its position to move)" \
    region_changed $((ox + 615)) $((oy + 161)) 142 16 "$shown"
sleep 1.6
click_at 389 143
click_slot 3
click_at 686 143
shot editing-sound

# Slot 1: Set Zoom opens the player on it in record mode; a right-click marks the zoom
# point (screen pixels), Exit twice returns; then a zoom time of 70%.
click_slot 0
tab Picture
click_at 513 201
wait_for_window "Orrisdeck show" || fail "Set Zoom did not open the player"
show_window=$(find_window "Orrisdeck show")
c=${colours[0]}
wait_until "the first slide in the player" pixel_near 512 384 $((16#${c:0:2})) $((16#${c:2:2})) $((16#${c:4:2}))
xdotool mousemove 300 200 click 3
shot editing-setzoom
xdotool key --window "$show_window" Escape
xdotool key --window "$show_window" Escape
wait_for_window ORRISDECK || fail "two Exits did not return from Set Zoom"
gone "Orrisdeck show" || fail "the player is still shown after Set Zoom"
activate ORRISDECK
click_slot 0
tab Picture
click_at 400 173
xdotool key Down Down Return
shot editing-zoom

# Save under a name.
menu ORRISDECK f s
type_into "Slideshow Name" Composed
xdotool key Return
wait_for_message "Slideshow saved" || fail "not saved"
answer "$APP_PID" Return
file=$SHOWS/Composed.ssh
[ -f "$file" ] || fail "no slideshow file"
line() { sed -n "${1}p" "$file" | tr -d '\r'; }
[ "$(line 3)" = "$SOUND" ] || fail "sound file line: $(line 3)"
[ "$(line 4)" = "$PICS/p1.jpg##70, 300, 200###" ] || fail "dragged slot with its zoom: $(line 4)"
[ "$(line 5)" = "$PICS/p2.jpg#7##Box Out##" ] || fail "appended slot: $(line 5)"
[[ "$(line 6)" =~ ^$PICS/p1.jpg#####[0-9]+\.[0-9]+$ ]] || fail "sound position: $(line 6)"
[ "$(line 7)" = "$PICS/p2.jpg#####Off" ] || fail "sound off: $(line 7)"
for i in 3 4 5; do
    [ "$(line $((i + 5)))" = "$PICS/p$i.jpg#####" ] || fail "added slot $i: $(line $((i + 5)))"
done
position=$(line 6 | sed 's/.*#//')
saved=$(md5sum <"$file")

# Nothing changed since saving: leaving asks nothing.
activate ORRISDECK
first=$APP_PID
menu ORRISDECK f x
wait_for_exit "$first" || fail "the program did not end without a question"

# Started again on the slideshow: every field is back, on screen and in a new save.
rm -f "$ORRISDECK_MESSAGE_LOG"
start_program
wait_for_window ORRISDECK || fail "the main window did not come back"
activate ORRISDECK
# The slideshow list offers the saved slideshow.
click_at 373 38
wait_for_popup "the list of slideshows"
xdotool key Home Return
wait_until "the reopened slideshow's last slot" slot_shows 6 "${colours[4]}"
shot editing-reopened
click_slot 0
tab Picture
shot editing-reopened-zoom
click_slot 1
shot editing-reopened-picture
click_slot 2
tab Sound
shot editing-reopened-sound
tab SoundFile
shot editing-reopened-soundfile
grep -qF "Sound file" "$ORRISDECK_MESSAGE_LOG" 2>/dev/null && fail "the sound file was refused"
rm "$file"
menu ORRISDECK f s
wait_for_message "Slideshow saved" || fail "not saved again"
answer "$APP_PID" Return
[ "$(md5sum <"$file")" = "$saved" ] || fail "the slideshow read back differs: $(cat "$file")"
menu ORRISDECK f x
wait_for_exit "$APP_PID" || fail "the program did not end after reopening"
echo "position stored for slot 3: $position"
echo "PASS"
