#!/usr/bin/env bash
# What a new user meets on today's screens: a panorama taller than the screen is scaled to
# the screen's height and panned (1920 x 1080 and 1024 x 768), a show that stops at a
# deleted picture says which one, File, "Export video…" offers the slideshow's name in the
# Videos folder and writes the video with the user's usual permissions, and the slideshow
# keeps its name through Options and a save. Screenshots go to $ORRISDECK_SHOTS when set.
source "$(dirname "$0")/lib.bash"

SHOTS=${ORRISDECK_SHOTS:-$WORK}
SHOWS=$WORK/shows
PICS=$WORK/pics
export HOME=$WORK/home
export ORRISDECK_FRAME_LOG=$WORK/frames.log
mkdir -p "$SHOWS" "$PICS" "$HOME/Videos"
umask 022

# A phone panorama, 6000 x 1500: red, lime and blue bands of 500 rows each.
convert -size 6000x500 xc:red -size 6000x500 xc:lime -size 6000x500 xc:blue -append \
    "$PICS/panorama-harbour.jpg"
convert -size 800x600 xc:orange "$PICS/orange.jpg"
convert -size 800x600 xc:purple "$PICS/gone.jpg"
{
    printf '2\r\n9,3,3\r\n\r\n'
    printf '%s#2####\r\n' "$PICS/panorama-harbour.jpg"
    printf '%s#1##Cut##\r\n' "$PICS/orange.jpg"
    printf '%s#1##Cut##\r\n' "$PICS/gone.jpg"
} >"$SHOWS/Trip.ssh"
rm "$PICS/gone.jpg"

# panorama_shown SHOT WIDTH HEIGHT: takes a screenshot into SHOT; whether red is at the top
# of the screen, lime in the middle and blue at the bottom.
panorama_shown() {
    local third=$(($3 / 3)) r g b
    import -window root "$1"
    read -r r g b < <(pixel "$1" $(($2 / 2)) $((third / 2)))
    [ "$r" -gt 200 ] && [ "$g" -lt 60 ] || return 1
    read -r r g b < <(pixel "$1" $(($2 / 2)) $((third * 3 / 2)))
    [ "$g" -gt 200 ] && [ "$r" -lt 60 ] || return 1
    read -r r g b < <(pixel "$1" $(($2 / 2)) $(($3 - third / 2)))
    [ "$b" -gt 200 ] && [ "$g" -lt 60 ]
}

# play_to_missing WIDTH HEIGHT: plays "Trip,a" on a screen of that size; while the panorama
# pans, its bands fill the screen's height in thirds; the show ends at the deleted picture
# and says so. The program is left running in APP_PID.
play_to_missing() {
    local width=$1 height=$2 third r g b
    third=$(($2 / 3))
    start_screen "${width}x${height}"
    write_settings "ssaddr=$SHOWS" "largescreens=1920x1080"
    rm -f "$ORRISDECK_FRAME_LOG" "$ORRISDECK_MESSAGE_LOG"
    start_program "Trip,a"
    wait_for_slide 0
    # Waits for the bands, then checks them on the last screenshot taken.
    poll "$WAIT" panorama_shown "$SHOTS/newuser-panorama-$height.png" "$width" "$height" || true
    read -r r g b < <(pixel "$SHOTS/newuser-panorama-$height.png" $((width / 2)) $((third / 2)))
    [ "$r" -gt 200 ] && [ "$g" -lt 60 ] || fail "top of the panorama at $height: $r $g $b"
    read -r r g b < <(pixel "$SHOTS/newuser-panorama-$height.png" $((width / 2)) $((third * 3 / 2)))
    [ "$g" -gt 200 ] && [ "$r" -lt 60 ] || fail "middle of the panorama at $height: $r $g $b"
    read -r r g b < <(pixel "$SHOTS/newuser-panorama-$height.png" $((width / 2)) $((height - third / 2)))
    [ "$b" -gt 200 ] && [ "$g" -lt 60 ] || fail "bottom of the panorama at $height: $r $g $b"

    wait_for_message "Picture file '$PICS/gone.jpg' not found" \
        || fail "no message for the deleted picture at $height"
    wait_for_keyboard Orrisdeck
    import -window root "$SHOTS/newuser-missing-$height.png"
    answer "$APP_PID" Return
}

play_to_missing 1920 1080
kill "$APP_PID"
wait_for_exit "$APP_PID" || fail "the program did not end"

play_to_missing 1024 768
# File, "Export video…" offers Trip.mp4 in the Videos folder; Export writes it.
menu ORRISDECK f v
wait_for_window "Export video" || fail "the export dialog did not appear"
wait_for_keyboard "Export video"
import -window root "$SHOTS/newuser-export.png"
activate "Export video"
xdotool key Return
wait_for_message "Video written" 120 || fail "the menu export did not finish"
[ -s "$HOME/Videos/Trip.mp4" ] || fail "no video at $HOME/Videos/Trip.mp4: $(ls -la "$HOME" "$HOME/Videos")"
mode=$(stat -c %a "$HOME/Videos/Trip.mp4")
[ "$mode" = 644 ] || fail "the video was written with mode $mode, not 644 (umask 022)"

# The report is titled "Export video" like the dialog; closing it closes the finished dialog.
activate "Export video"
xdotool key Return
gone "Export video" || fail "the export dialog did not close"

# Options, OK keeps the slideshow's name in the list; Save writes it under that name.
rm -f "$ORRISDECK_MESSAGE_LOG"
before=$(cat "$SHOWS/Trip.ssh")
activate ORRISDECK
# The menu bar's "Options" (the window fills the screen from its top left corner).
xdotool mousemove 145 8 click 1
wait_for_keyboard Options
# OK, left of Cancel in the dialog's bottom right corner.
read -r ox oy ow oh < <(xwininfo -id "$(find_window Options)" | awk '
    /Absolute upper-left X/ {x = $4} /Absolute upper-left Y/ {y = $4}
    /Width:/ {w = $2} /Height:/ {h = $2} END {print x, y, w, h}')
xdotool mousemove $((ox + ow - 138)) $((oy + oh - 23)) click 1
gone Options || fail "Options did not close"
activate ORRISDECK
xdotool key ctrl+s
wait_for_message "Slideshow saved" || fail "Save did not save"
answer "$APP_PID" Return
[ "$(ls "$SHOWS")" = "Trip.ssh" ] || fail "the slideshows folder holds $(ls "$SHOWS")"
[ "$(cat "$SHOWS/Trip.ssh")" = "$before" ] || fail "Trip.ssh changed: $(cat "$SHOWS/Trip.ssh")"
echo "PASS"
