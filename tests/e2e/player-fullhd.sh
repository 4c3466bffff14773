#!/usr/bin/env bash
# An auto show on a 1920 x 1080 screen as the user sees it: the program warns that the
# screen is larger than it was designed for, the user proceeds with Cancel, and "Wide,a"
# plays every transition, a zoom and a panorama's pan to the end and returns to the editor.
# Screenshots taken mid-fade, mid-zoom and twice during the pan show a blend of both slides,
# a picture half way to its 1:1 view and a band that moves while the rest stays. The frame
# log's figures (longest gap between frames, latest slide start) are printed, not judged:
# timing is measured by bench/show-timing.sh on a quiet machine.
source "$(dirname "$0")/lib.bash"

start_screen 1920x1080
shows=$WORK/shows
pictures=$WORK/pictures
shot=${PLAYER_SHOTS:-$WORK}
mkdir -p "$shows" "$pictures"
write_settings "ssaddr=$shows"

colours=(red blue lime yellow magenta cyan)
for i in "${!colours[@]}"; do
    convert -size 1920x1080 "xc:${colours[$i]}" "$pictures/slide$i.jpg"
done
# An orange disc of radius 400 in the middle of a 4096 x 3072 picture: 282 pixels wide on
# the screen at rest (the picture is shown 2.84 times smaller), 800 at the 1:1 view.
convert -size 4096x3072 "xc:#305070" -fill orange -draw "circle 2048,1536 2448,1536" \
    "$pictures/zoom.jpg"
# A panorama 600 high with a white bar every 300 pixels, so that its movement shows.
bars=()
for x in $(seq 100 300 5900); do bars+=(-draw "rectangle $x,0 $((x + 40)),599"); done
convert -size 600x6000 gradient:navy-gold -rotate 90 -fill white "${bars[@]}" \
    "$pictures/panorama_coast.jpg"

# Fade rate 9 (2.55 s), wipe rate 3, zoom speed 3 (104 frames from 2.84 to 1:1: 1.7 s).
{
    printf '1\r\n9,3,3\r\n\r\n'
    printf '%s#2##Fade##\r\n' "$pictures/slide0.jpg"
    printf '%s#3##Fade##\r\n' "$pictures/slide1.jpg"
    printf '%s#1##Wipe Left##\r\n' "$pictures/slide2.jpg"
    printf '%s#1##Wipe Right##\r\n' "$pictures/slide3.jpg"
    printf '%s#1##Box Out##\r\n' "$pictures/slide4.jpg"
    printf '%s#5#10, 960, 540#Cut##\r\n' "$pictures/zoom.jpg"
    printf '%s#5##Fade##\r\n' "$pictures/panorama_coast.jpg"
    printf '%s#1##Cut##\r\n' "$pictures/slide5.jpg"
} >"$shows/Wide.ssh"

export ORRISDECK_FRAME_LOG=$WORK/frames.log
start_program "Wide,a"
program=$APP_PID
wait_for_message "Your monitor is set to 1920 by 1080" || fail "no warning at 1920 x 1080"
answer "$program" Escape

# The fade to slot 1 begins 2 s after the start and lasts 2.55 s; while it lasts, a
# screenshot shows a blend. One pixel is read at a time, which is quicker than a screenshot
# on a busy machine; the screenshot to look at follows.
mid_fade() {
    read -r r g b < <(screen_pixel 1500 900)
    [ "$r" -gt 40 ] && [ "$b" -gt 40 ] && [ "$g" -lt 40 ]
}
during_motion 1 mid_fade || fail "mid-fade pixel $r,$g,$b is not a blend of red and blue"
import -window root "$shot/wide-midfade.png"

# The zoom begins 0.5 s into slot 5 (10 % of 5 s) and lasts about 1.7 s; while it lasts the
# disc is wider than at rest (282 pixels) and narrower than at 1:1 (800).
mid_zoom() {
    import -window root "$shot/wide-midzoom.png"
    disc=$(convert "$shot/wide-midzoom.png" -crop 1920x1+0+540 +repage -fuzz 15% -fill white \
        -opaque orange -fill black +opaque white -format '%[fx:int(mean*w+0.5)]' info:)
    [ "$disc" -gt 320 ] && [ "$disc" -lt 780 ]
}
during_motion 5 mid_zoom ||
    fail "mid-zoom the disc is $disc pixels wide, not between its shown and its 1:1 size"

# The pan follows the panorama's fade (2.55 s); the band (rows 240 to 839) moves, the rest stays.
# Time passes in the show on purpose: the first screenshot once the fade is over and the
# pan under way, the second a little later in the pan.
wait_for_slide 6
sleep 3.2
import -window root "$shot/wide-pan1.png"
sleep 0.6
import -window root "$shot/wide-pan2.png"
band=$(compare -metric AE -fuzz 5% "$shot/wide-pan1.png" "$shot/wide-pan2.png" \
    -crop 1920x600+0+240 null: 2>&1 || true)
above=$(compare -metric AE -fuzz 5% "$shot/wide-pan1.png" "$shot/wide-pan2.png" \
    -crop 1920x200+0+0 null: 2>&1 || true)
# compare writes large counts like "1.152e+06": compared as numbers.
awk -v n="${band%% *}" 'BEGIN { exit !(n > 1000) }' || fail "the panorama did not move during the pan ($band pixels changed)"
awk -v n="${above%% *}" 'BEGIN { exit !(n == 0) }' || fail "the pan drew above its band ($above pixels changed)"
read -r r g b < <(pixel "$shot/wide-pan2.png" 960 100)
[ "$r" -lt 200 ] || [ "$g" -lt 200 ] || [ "$b" -lt 200 ] || fail "above the band is white"

wait_for_show_end 0 1 2 3 4 5 6 7
wait_for_window ORRISDECK || fail "the editor did not come back"
gone "Orrisdeck show" || fail "the player is still shown"
[ -n "${PLAYER_SHOTS:-}" ] && cp "$ORRISDECK_FRAME_LOG" "$shot/wide-frames.log"
echo "frame log at 1920x1080 (screenshots taken meanwhile): $(frame_log_figures "$ORRISDECK_FRAME_LOG")"
kill "$program"
wait_for_exit "$program" || fail "the program did not end"
echo "PASS"
