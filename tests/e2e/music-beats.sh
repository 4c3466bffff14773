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
click_at() { click_in ORRISDECK "$1" "$2"; }
# save: saves the slideshow (opened from the command line, it keeps its name).
save() {
    local saved
    saved=$(grep -c "Slideshow saved" "$ORRISDECK_MESSAGE_LOG" 2>/dev/null || true)
    menu ORRISDECK f s
    wait_until "the slideshow saved" saved_more "${saved:-0}"
    answer "$APP_PID" Return
}
saved_more() {
    local count
    count=$(grep -c "Slideshow saved" "$ORRISDECK_MESSAGE_LOG" 2>/dev/null || true)
    [ "${count:-0}" -gt "$1" ]
}
times() { awk -F'#' 'NR > 3 { print $2 }' "$SHOWS/Demo.ssh" | tr -d '\r' | paste -sd' '; }

# The window fills the screen from its top left corner. The sound is read and the slides
# measured on worker threads; until both are done the tab shows no ticks of the sound and a
# busy bar right of "Snap to beats". Below the buttons a line says what a command did.
sound_drawn() { [ "$(colour_count 10 155 1900 130 '#308cc6')" -gt 1000 ]; }
measured() { region_plain 202 302 125 20; }
pace_line() { import -window root -crop 1200x20+10+326 miff:- 2>/dev/null | md5sum; }
PLAIN_LINE=""
line_changed() { [ "$(pace_line)" != "$PLAIN_LINE" ]; }

start_screen 1920x1080
start_program "Demo,x"
# The program warns that the screen is larger than it was made for; the user goes on.
wait_for_message "Your monitor is set to 1920 by 1080" || fail "no warning at 1920 x 1080"
answer "$APP_PID" Escape
rm "$ORRISDECK_MESSAGE_LOG"
wait_for_window ORRISDECK || fail "the main window did not appear"
activate ORRISDECK
taken ORRISDECK click_at 304 63 # the "Sound File" tab
wait_until "the song's beats under the slides" sound_drawn
wait_until "the song read and the slides measured" measured
shot music-beats-soundfile

PLAIN_LINE=$(pace_line)
xdotool key alt+t # "Fit to sound"
wait_until "the line saying what Fit to sound did" line_changed
shot music-beats-fitted
[ -f "$ORRISDECK_MESSAGE_LOG" ] && fail "Fit to sound refused: $(cat "$ORRISDECK_MESSAGE_LOG")"
save
fitted=$(times)
grep -q "lime.jpg#3#" "$SHOWS/Demo.ssh" && fail "Fit to sound changed no display time: $fitted"

PLAIN_LINE=$(pace_line)
activate ORRISDECK
taken ORRISDECK xdotool key alt+b # "Snap to beats"
wait_until "the line saying what Snap to beats did" line_changed
shot music-beats-snapped
grep -v -e "Slideshow saved" -e '^$' "$ORRISDECK_MESSAGE_LOG" && fail "Snap to beats refused"

save
snapped=$(times)
[ "$snapped" != "$fitted" ] || fail "Snap to beats changed no display time: $snapped"

"$PROGRAM" --export-video Demo "$WORK/snapped.mp4" 320x240 30 2>"$WORK/cli.log" \
    || fail "--export-video failed: $(cat "$WORK/cli.log")"
frames=$(ffprobe -v error -select_streams v:0 -count_frames \
    -show_entries stream=nb_read_frames -of csv=p=0 "$WORK/snapped.mp4")
video=$(awk -v frames="$frames" 'BEGIN { printf "%.3f", frames / 30 }')
awk -v video="$video" -v song="$song" -v beat="$BEAT" 'BEGIN {
    gap = video - song; if (gap < 0) gap = -gap
    exit !(gap <= beat) }' \
    || fail "the video lasts $video s, the song $song s (display times $snapped)"
echo "Fit then Snap: PASS (video $video s, song $song s; display times $snapped)"
