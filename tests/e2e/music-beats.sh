#!/usr/bin/env bash
# Fit then Snap, at 1920 x 1080: a slideshow of fades and cuts whose sound is a generated
# song (a drum-like tick on every beat at 120 a minute, a held chord, a little noise) is
# fitted to the song on the Sound File tab, its changes are snapped to the beats, the
# slideshow is saved, and a video exported from the saved slideshow lasts as long as the
# song to within one beat. Screenshots go to $ORRISDECK_SHOTS when set.
source "$(dirname "$0")/lib.bash"

command -v ffprobe >/dev/null || fail "ffprobe is missing (ffmpeg)"
SHOTS=${ORRISDECK_SHOTS:-$WORK/shots}
SHOWS=$WORK/shows
PICS=$WORK/pics
export HOME=$WORK/home
mkdir -p "$SHOTS" "$SHOWS" "$PICS" "$HOME"
write_settings "ssaddr=$SHOWS"
BEAT=0.5

colours=(red lime blue yellow magenta cyan orange purple white gray pink brown)
for colour in "${colours[@]}"; do
    convert -size 800x600 "xc:$colour" "$PICS/$colour.jpg"
done
# 34.3 seconds: ticks every half second, a chord of three tones and faint noise, mixed.
buffers=343 # of 4410 samples at 44.1 kHz
gst-launch-1.0 -q audiomixer name=mix ! audio/x-raw,rate=44100,channels=1 ! wavenc \
    ! filesink location="$PICS/song.wav" \
    audiotestsrc num-buffers=$buffers samplesperbuffer=4410 wave=ticks tick-interval=500000000 \
    freq=180 volume=0.8 ! mix. \
    audiotestsrc num-buffers=$buffers samplesperbuffer=4410 freq=220 volume=0.05 ! mix. \
    audiotestsrc num-buffers=$buffers samplesperbuffer=4410 freq=277.2 volume=0.04 ! mix. \
    audiotestsrc num-buffers=$buffers samplesperbuffer=4410 freq=329.6 volume=0.04 ! mix. \
    audiotestsrc num-buffers=$buffers samplesperbuffer=4410 wave=pink-noise volume=0.01 ! mix. \
    || fail "cannot generate the song"
song=$(ffprobe -v error -show_entries format=duration -of csv=p=0 "$PICS/song.wav")

# Slots: Name#Time#Zoom#Transition#spare#Position; the first slide starts the sound. Twelve
# slides of 3 s: the show (36 s) is longer than the song.
{
    printf '2\r\n9,3,3\r\n%s\r\n' "$PICS/song.wav"
    transitions=("" Fade Cut Fade "Box Out" Fade Cut "Wipe Left" Fade Cut Fade Fade)
    for i in "${!colours[@]}"; do
        position=""
        [ "$i" = 0 ] && position=0
        printf '%s#3##%s##%s\r\n' "$PICS/${colours[$i]}.jpg" "${transitions[$i]}" "$position"
    done
} >"$SHOWS/Demo.ssh"

shot() { import -window root "$SHOTS/$1.png"; }
click_at() {
    local window x y
    window=$(find_window ORRISDECK) || fail "no main window"
    x=$(xwininfo -id "$window" | awk '/Absolute upper-left X/ {print $4}')
    y=$(xwininfo -id "$window" | awk '/Absolute upper-left Y/ {print $4}')
    xdotool mousemove $((x + $1)) $((y + $2)) click 1
}
messages() {
    if [ -f "$ORRISDECK_MESSAGE_LOG" ]; then grep -cF -- "$1" "$ORRISDECK_MESSAGE_LOG" || true; else echo 0; fi
}
saves=0
# run_and_save KEY TITLE: runs a pacing command and saves. A command run before the sound is read
# and the slides are measured says to try again; it is run again once that box is answered.
# The save that follows the keys tells that the command has run (keys are taken in turn).
run_and_save() {
    local attempt refused
    for attempt in $(seq 1 60); do
        refused=$(messages "Try again in a moment")
        activate ORRISDECK
        xdotool key "$1"
        xdotool key alt+f s
        local i
        for i in $(seq 1 300); do
            [ "$(messages "Slideshow saved")" -gt "$saves" ] && break
            [ "$(messages "Try again in a moment")" -gt "$refused" ] && break
            sleep 0.1
        done
        if [ "$(messages "Slideshow saved")" -gt "$saves" ]; then
            saves=$((saves + 1))
            answer "$APP_PID" Return
            return 0
        fi
        [ "$(messages "Try again in a moment")" -gt "$refused" ] || fail "neither ran nor refused: $2"
        activate "$2"
        xdotool key Return
        gone "$2" || fail "the box of $2 did not close"
    done
    fail "the Sound File tab was not ready"
}
times() { awk -F'#' 'NR > 3 { print $2 }' "$SHOWS/Demo.ssh" | tr -d '\r' | paste -sd' '; }

start_screen 1920x1080
start_program "Demo,x"
wait_for_window ORRISDECK || fail "the main window did not appear"
activate ORRISDECK
click_at 304 63 # the "Sound File" tab

run_and_save alt+t "Fit to sound"
fitted=$(times)
shot music-beats-fitted
grep -q "^$PICS/lime.jpg#3#" "$SHOWS/Demo.ssh" && fail "Fit to sound changed nothing: $fitted"

run_and_save alt+b "Snap to beats"
snapped=$(times)
shot music-beats-snapped
[ "$snapped" != "$fitted" ] || fail "Snap to beats changed nothing: $snapped"
grep -v -e "Slideshow saved" -e "Try again in a moment" -e '^$' "$ORRISDECK_MESSAGE_LOG" \
    && fail "a command said something"

"$PROGRAM" --export-video Demo "$WORK/snapped.mp4" 320x240 30 2>"$WORK/cli.log" \
    || fail "--export-video failed: $(cat "$WORK/cli.log")"
video=$(ffprobe -v error -show_entries format=duration -of csv=p=0 "$WORK/snapped.mp4")
awk -v video="$video" -v song="$song" -v beat="$BEAT" 'BEGIN {
    gap = video - song; if (gap < 0) gap = -gap
    exit !(gap <= beat) }' \
    || fail "the video lasts $video s, the song $song s (fitted: $fitted; snapped: $snapped)"
echo "Fit then Snap: PASS (video $video s, song $song s; times fitted $fitted, snapped $snapped)"
