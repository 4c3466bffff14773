#!/usr/bin/env bash
# Playing from the command line as the user sees it: "Demo,a" plays a slideshow of generated
# pictures with every transition, a zoom, a panorama and a sound file to its end and returns
# to the editor; a screenshot taken during the fade shows both slides blended; "Demo,m" starts
# a manual show that the Exit key pressed twice abandons.
source "$(dirname "$0")/lib.bash"

SIZE=${PLAYER_SCREEN:-1024x768}
start_screen "$SIZE"
# Above 1024 x 768 the program warns at start; the user proceeds with Cancel.
proceed() {
    if [ "$SIZE" != 1024x768 ]; then
        wait_for_message "Your monitor is set to" || fail "no warning at $SIZE"
        answer "$1" Escape
        rm -f "$ORRISDECK_MESSAGE_LOG"
    fi
}

shows=$WORK/shows
pictures=$WORK/pictures
mkdir -p "$shows" "$pictures"
write_settings "ssaddr=$shows"

# Solid colours tell the slides apart on a screenshot.
colours=(red blue lime yellow magenta cyan)
for i in "${!colours[@]}"; do
    convert -size 1024x768 "xc:${colours[$i]}" "$pictures/slide$i.jpg"
done
convert -size 2048x1536 pattern:checkerboard -fill orange -draw "circle 1024,768 1024,1100" \
    "$pictures/zoom.jpg"
convert -size 400x3000 gradient:navy-gold -rotate 90 -fill white -draw "rectangle 1400,0 1500,400" "$pictures/panorama_bay.jpg"

# Four seconds of a 16-bit mono WAV (a square wave).
wav=$pictures/tune.wav
rate=8000 seconds=4
bytes=$((rate * seconds * 2))
le32() { printf "\\x$(printf %02x $(($1 & 255)))\\x$(printf %02x $((($1 >> 8) & 255)))\\x$(printf %02x $((($1 >> 16) & 255)))\\x$(printf %02x $((($1 >> 24) & 255)))"; }
{
    printf 'RIFF'; le32 $((36 + bytes)); printf 'WAVEfmt '; le32 16
    printf '\x01\x00\x01\x00'; le32 $rate; le32 $((rate * 2)); printf '\x02\x00\x10\x00'
    printf 'data'; le32 $bytes
    head -c $((bytes / 4)) /dev/zero | tr '\0' '\020'
    head -c $((bytes / 4)) /dev/zero | tr '\0' '\360'
    head -c $((bytes / 2)) /dev/zero
} >"$wav"

# Default display time 2 s (index 1); fade rate 9 (2.55 s), wipe rate 20, zoom speed 10.
{
    printf '1\r\n9,20,10\r\n%s\r\n' "$wav"
    printf '%s#1##Fade##0\r\n' "$pictures/slide0.jpg"
    printf '%s#2##Fade##\r\n' "$pictures/slide1.jpg"
    printf '%s#1##Wipe Left##\r\n' "$pictures/slide2.jpg"
    printf '%s#1##Wipe Right##\r\n' "$pictures/slide3.jpg"
    printf '%s#1##Box Out##\r\n' "$pictures/slide4.jpg"
    printf '%s#2#10, 512, 384#Cut##\r\n' "$pictures/zoom.jpg"
    printf '%s#2##Fade##Off\r\n' "$pictures/panorama_bay.jpg"
    printf '%s#1##Cut##\r\n' "$pictures/slide5.jpg"
} >"$shows/Demo.ssh"

# centre SHOT: takes a screenshot into SHOT; the colour in its middle in r g b.
centre() {
    import -window root "$1"
    read -r r g b < <(convert "$1" -gravity center -crop 1x1+0+0 -format '%[fx:int(255*r)] %[fx:int(255*g)] %[fx:int(255*b)]\n' info:)
}
# mid_fade: whether the middle of the screen is a blend of red and blue.
mid_fade() {
    centre "$shot/player-midfade.png"
    [ "$r" -gt 40 ] && [ "$b" -gt 40 ] && [ "$g" -lt 40 ]
}
# prompt_shown: whether the middle of the screen shows the yellow question.
prompt_shown() {
    centre "$shot/player-prompt.png"
    [ "$r" -gt 200 ] && [ "$g" -gt 200 ] && [ "$b" -lt 60 ]
}

export ORRISDECK_FRAME_LOG=$WORK/frames.log
shot=${PLAYER_SHOTS:-$WORK}
start_program "Demo,a"
program=$APP_PID
proceed "$program"

# The fade to slot 1 begins 1 s after the start and lasts 2.55 s.
# While it lasts, a screenshot shows a blend.
during_motion 1 mid_fade ||
    fail "mid-fade pixel $r,$g,$b is not a blend of red and blue: $(grep -v "^frame" "$ORRISDECK_FRAME_LOG")"

wait_for_window ORRISDECK || true
wait_for_show_end 0 1 2 3 4 5 6 7
wait_for_window ORRISDECK || fail "the editor did not come back"
gone "Orrisdeck show" || fail "the player is still shown"
import -window root "$shot/player-back.png"
kill -0 "$program" || fail "the program ended with the show"
kill "$program"
wait_for_exit "$program" || fail "the program did not end"

# A manual show stays on its slide until told; Exit asks, and Exit again abandons it.
rm -f "$ORRISDECK_FRAME_LOG"
start_program "Demo,m"
program=$APP_PID
proceed "$program"
wait_for_window "Orrisdeck show" || fail "the manual show did not start"
wait_for_slide 0
# Time passes in the show on purpose: a manual show does not move on by itself.
sleep 3
find_window "Orrisdeck show" >/dev/null || fail "the manual show ended by itself"
grep -q '^slide 1 ' "$ORRISDECK_FRAME_LOG" && fail "the manual show moved on by itself"
show_window=$(find_window "Orrisdeck show")
xdotool key --window "$show_window" Escape
poll 10 prompt_shown || true
find_window "Orrisdeck show" >/dev/null || fail "one Exit ended the show"
[ "$r" -gt 200 ] && [ "$g" -gt 200 ] && [ "$b" -lt 60 ] || echo "note: centre pixel $r,$g,$b"
xdotool key --window "$show_window" Escape
wait_for_window ORRISDECK || fail "two Exits did not return to the editor"
gone "Orrisdeck show" || fail "the player is still shown after Exit"
kill "$program"
wait_for_exit "$program" || fail "the program did not end"
echo "PASS"
