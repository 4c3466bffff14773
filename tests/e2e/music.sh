#!/usr/bin/env bash
# The music sets the pace, at 1024 x 768: a slideshow whose sound is a generated click track
# is opened, the Sound File tab shows the sound under the slides, "Fit to sound" makes the
# show end with the sound, the slideshow is saved, and a video exported from the saved
# slideshow is as long as the sound to within a frame. Screenshots go to $ORRISDECK_SHOTS
# when set.
source "$(dirname "$0")/lib.bash"

command -v ffprobe >/dev/null || fail "ffprobe is missing (ffmpeg)"
SHOTS=${ORRISDECK_SHOTS:-$WORK/shots}
SHOWS=$WORK/shows
PICS=$WORK/pics
export HOME=$WORK/home
mkdir -p "$SHOTS" "$SHOWS" "$PICS" "$HOME"
write_settings "ssaddr=$SHOWS"

colours=(red lime blue yellow magenta)
for colour in "${colours[@]}"; do
    convert -size 800x600 "xc:$colour" "$PICS/$colour.jpg"
done
# 23.4 seconds of ticks, two a second.
gst-launch-1.0 -q audiotestsrc num-buffers=234 samplesperbuffer=4410 wave=ticks \
    tick-interval=500000000 ! audio/x-raw,rate=44100,channels=1 ! wavenc \
    ! filesink location="$PICS/ticks.wav" || fail "cannot generate the sound file"
sound=$(ffprobe -v error -show_entries format=duration -of csv=p=0 "$PICS/ticks.wav")

# Slots: Name#Time#Zoom#Transition#spare#Position; the first slide starts the sound.
{
    printf '2\r\n9,3,3\r\n%s\r\n' "$PICS/ticks.wav"
    printf '%s#3####0\r\n' "$PICS/red.jpg"
    printf '%s#2##Fade##\r\n' "$PICS/lime.jpg"
    printf '%s#4##Cut##\r\n' "$PICS/blue.jpg"
    printf '%s#3##Box Out##\r\n' "$PICS/yellow.jpg"
    printf '%s#2##Fade##\r\n' "$PICS/magenta.jpg"
} >"$SHOWS/Demo.ssh"

shot() { import -window root "$SHOTS/$1.png"; }
click_at() { click_in ORRISDECK "$1" "$2"; }

# The window fills the screen from its top left corner. The sound is read and the slides
# measured on worker threads; until both are done the tab shows no ticks of the sound and a
# busy bar right of "Snap to beats".
sound_drawn() { [ "$(colour_count 10 155 1000 130 '#308cc6')" -gt 1000 ]; }
measured() { region_plain 202 302 125 20; }
# paced: the line saying what "Fit to sound" did is shown below the buttons.
paced() { ! region_plain 10 326 600 20; }

start_screen 1024x768
start_program "Demo,x"
wait_for_window ORRISDECK || fail "the main window did not appear"
activate ORRISDECK
taken ORRISDECK click_at 304 63 # the "Sound File" tab
wait_until "the sound's ticks under the slides" sound_drawn
wait_until "the sound read and the slides measured" measured
shot music-soundfile

xdotool key alt+t # "Fit to sound"
wait_until "the line saying what Fit to sound did" paced
shot music-fitted
[ -f "$ORRISDECK_MESSAGE_LOG" ] && fail "Fit to sound refused: $(cat "$ORRISDECK_MESSAGE_LOG")"

# Saved (a slideshow opened from the command line keeps its name); the video is made from
# the saved file.
menu ORRISDECK f s
wait_for_message "Slideshow saved" || fail "not saved"
answer "$APP_PID" Return
grep -q "lime.jpg#2#" "$SHOWS/Demo.ssh" && fail "the display times did not change: $(cat "$SHOWS/Demo.ssh")"

"$PROGRAM" --export-video Demo "$WORK/fit.mp4" 320x240 60 2>"$WORK/cli.log" \
    || fail "--export-video failed: $(cat "$WORK/cli.log")"
video=$(ffprobe -v error -select_streams v:0 -count_frames \
    -show_entries stream=nb_read_frames -of csv=p=0 "$WORK/fit.mp4")
awk -v frames="$video" -v sound="$sound" 'BEGIN {
    gap = frames / 60 - sound; if (gap < 0) gap = -gap
    exit !(gap <= 1 / 60 + 1e-6) }' \
    || fail "the video holds $video frames at 60 a second, the sound lasts $sound s"
echo "music sets the pace: PASS (video $video frames at 60 a second, sound $sound s)"
