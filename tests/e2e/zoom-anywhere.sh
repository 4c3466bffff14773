#!/usr/bin/env bash
# A slideshow holds on any screen and in any video. A zoom point is set with "Set Zoom" on
# a 1920 x 1080 screen on a red dot of a generated 4000 x 3000 picture and saved; the show
# on a 1280 x 720 screen and a 1280 x 720 video both end their zoom with the dot in the
# middle of the screen. A 12000 x 3000 panorama at the default display time (3 s) shows its
# far end (a magenta band, then a white edge) before the next slide, live and in the video.
# Screenshots and frames go to $ORRISDECK_SHOTS when set.
source "$(dirname "$0")/lib.bash"

command -v ffmpeg >/dev/null || fail "ffmpeg is missing"
SHOTS=${ORRISDECK_SHOTS:-$WORK/shots}
SHOWS=$WORK/shows
PICS=$WORK/pics
export HOME=$WORK/home
mkdir -p "$SHOTS" "$SHOWS" "$PICS" "$HOME"
write_settings "ssaddr=$SHOWS" "largescreens=\"1920x1080;1280x720\""
export ORRISDECK_FRAME_LOG=$WORK/frames.log

# A grey picture with a red dot of radius 40 at (2400, 1200). Filling 1920 x 1080 it lies
# at x 240, 1440 wide: the dot at (1104, 432) on that screen.
convert -size 4000x3000 "xc:#5a5a5a" -fill red -draw "circle 2400,1200 2440,1200" \
    "$PICS/dot.jpg"
# A panorama: a gradient, then 1900 columns of magenta and the last 100 white.
convert -size 3000x10000 gradient:navy-gold -rotate 90 \
    \( -size 1900x3000 xc:magenta \) \( -size 100x3000 xc:white \) +append \
    "$PICS/panorama-coast.jpg"
convert -size 640x480 xc:red "$PICS/red.jpg"

# Slots: Name#Time#Zoom#Transition#spare#Position. Zoom speed 10.
printf '2\r\n9,3,10\r\n\r\n%s#8####\r\n' "$PICS/dot.jpg" >"$SHOWS/Zoom.ssh"
# Default display time 3 s; the panorama keeps it, the red slide follows it.
printf '2\r\n9,3,3\r\n\r\n%s#####\r\n%s#3####\r\n' "$PICS/panorama-coast.jpg" \
    "$PICS/red.jpg" >"$SHOWS/Pan.ssh"

# click_at DX DY: clicks inside the main window. Clicks reach the program in the order sent;
# only the new window Set Zoom opens is waited for.
click_at() { click_in ORRISDECK "$1" "$2"; }

# zoomed_in X Y: whether the red dot covers the screen's point X Y and the frame log says
# that the first slot's zoom came to rest and was drawn.
zoomed_in() {
    pixel_near "$1" "$2" 255 0 0 60 && slot_still 0
}

# dot_in_middle PNG WIDTH HEIGHT: the red dot's centre lies within 1 % of the picture's
# size of its middle.
dot_in_middle() {
    local box w h x y cx cy
    box=$(convert "$1" -fuzz 25% -fill black +opaque red -fill white -opaque red -trim \
        -format '%w %h %X %Y' info:) || fail "cannot read $1"
    read -r w h x y <<<"$box"
    [ "$w" -gt 40 ] && [ "$w" -lt 200 ] || fail "no dot in $(basename "$1") ($box)"
    cx=$((${x#+} + w / 2))
    cy=$((${y#+} + h / 2))
    local dx=$((cx - $2 / 2)) dy=$((cy - $3 / 2))
    [ $((dx < 0 ? -dx : dx)) -le $(($2 / 100)) ] && [ $((dy < 0 ? -dy : dy)) -le $(($3 / 100)) ] \
        || fail "the dot in $(basename "$1") is at $cx, $cy, not the middle of $2 x $3"
    echo "$(basename "$1"): the dot at $cx, $cy"
}

# 1. Set Zoom on 1920 x 1080: a right-click on the dot, Exit twice, then Save.
start_screen 1920x1080
start_program "Zoom,x"
wait_for_window ORRISDECK || fail "the main window did not appear"
activate ORRISDECK
click_at 124 646 # slot 1
click_at 115 63  # the "Picture" tab
click_at 513 201 # "Set Zoom"
wait_for_window "Orrisdeck show" || fail "Set Zoom did not open the player"
show_window=$(find_window "Orrisdeck show")
wait_for_pixel 1104 432 255 0 0 "the dot in the player"
xdotool mousemove 1104 432 click 3
poll 10 zoomed_in 960 540 || { grep -v "^frame" "$ORRISDECK_FRAME_LOG"; tail -3 "$ORRISDECK_FRAME_LOG"; screen_pixel 960 540; fail "the zoom into the dot at 1920 x 1080"; }
import -window root "$SHOTS/zoom-set-1920.png"
dot_in_middle "$SHOTS/zoom-set-1920.png" 1920 1080
xdotool key --window "$show_window" Escape
xdotool key --window "$show_window" Escape
gone "Orrisdeck show" || fail "two Exits did not return from Set Zoom"
menu ORRISDECK f s
wait_for_message "Slideshow saved" || fail "not saved"
answer "$APP_PID" Return
grep -qF "dot.jpg#8#50, 1104, 432###" "$SHOWS/Zoom.ssh" || fail "zoom point: $(cat "$SHOWS/Zoom.ssh")"
grep -qF "zoomscreen=1920x1080" "$SHOWS/Zoom.ssh" || fail "no zoom screen: $(cat "$SHOWS/Zoom.ssh")"
kill "$APP_PID"
wait_for_exit "$APP_PID" || fail "the program did not end"

# 2. The show on 1280 x 720: the zoom ends on the dot.
start_screen 1280x720
rm -f "$ORRISDECK_FRAME_LOG" "$ORRISDECK_MESSAGE_LOG"
start_program "Zoom,a"
wait_for_slide 0
wait_until "the zoom into the dot at 1280 x 720" zoomed_in 640 360
import -window root "$SHOTS/zoom-show-1280.png"
dot_in_middle "$SHOTS/zoom-show-1280.png" 1280 720
wait_for_show_end 0
kill "$APP_PID"
wait_for_exit "$APP_PID" || fail "the program did not end"

# 3. The 1280 x 720 video: its last frame ends on the dot too.
"$PROGRAM" --export-video Zoom "$WORK/zoom.mp4" 1280x720 2>"$WORK/cli.log" \
    || fail "--export-video failed: $(cat "$WORK/cli.log")"
ffmpeg -v error -sseof -0.5 -i "$WORK/zoom.mp4" -frames:v 1 "$SHOTS/zoom-video-1280.png" \
    || fail "cannot take a frame of the video"
dot_in_middle "$SHOTS/zoom-video-1280.png" 1280 720

# 4. The panorama at its default 3 s: screenshots until the red slide comes; the last one
# of the panorama shows its magenta band at the right, or its white edge when the screenshot
# caught the very last frame (the band and the edge are the last sixth of the picture).
rm -f "$ORRISDECK_FRAME_LOG"
start_program "Pan,a"
wait_for_slide 0
n=0
while ! grep -q '^slide 1 ' "$ORRISDECK_FRAME_LOG" && [ $n -lt 200 ]; do
    n=$((n + 1))
    import -window root "$WORK/pan-$n.png"
done
last=""
for i in $(seq "$n" -1 1); do
    read -r r g b < <(pixel "$WORK/pan-$i.png" 640 360)
    if ! { [ "$r" -gt 200 ] && [ "$g" -lt 60 ] && [ "$b" -lt 60 ]; }; then
        last=$WORK/pan-$i.png
        break
    fi
done
[ -n "$last" ] || fail "no screenshot of the panorama"
cp "$last" "$SHOTS/pan-show-last.png"
read -r r g b < <(pixel "$last" 1270 360)
[ "$r" -gt 200 ] && [ "$b" -gt 200 ] && { [ "$g" -lt 60 ] || [ "$g" -gt 200 ]; } \
    || fail "the panorama's last screenshot shows $r $g $b at its right, not its far end"
wait_for_show_end 0 1
kill "$APP_PID" 2>/dev/null || true

"$PROGRAM" --export-video Pan "$WORK/pan.mp4" 1280x720 2>"$WORK/cli.log" \
    || fail "--export-video failed: $(cat "$WORK/cli.log")"
ffmpeg -v error -ss 2.95 -i "$WORK/pan.mp4" -frames:v 1 "$SHOTS/pan-video-end.png" \
    || fail "cannot take a frame of the video"
read -r r g b < <(pixel "$SHOTS/pan-video-end.png" 1278 360)
[ "$r" -gt 200 ] && [ "$g" -gt 200 ] && [ "$b" -gt 200 ] \
    || fail "the video's panorama ends with $r $g $b at its right, not its white edge"
echo "zoom anywhere and panoramas to their end: PASS"
