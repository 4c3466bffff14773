#!/usr/bin/env bash
# The main window as a user meets it, at 1024 x 768 and at 800 x 600: the slideshows
# folder picked in Options, a key captured there, a saved slideshow opened from the list,
# the help window. Screenshots go to $ORRISDECK_SHOTS when set.
source "$(dirname "$0")/lib.bash"

SHOTS=${ORRISDECK_SHOTS:-$WORK/shots}
mkdir -p "$SHOTS"
SHOWS=$WORK/shows
PICS=$WORK/pics
SETTINGS=$XDG_CONFIG_HOME/Quenneth/Orrisdeck.conf
mkdir -p "$SHOWS/Trip" "$PICS"
# Pictures of one colour each, so a thumbnail can be told on screen by its colour.
convert -size 320x240 xc:'#d020c0' "$PICS/magenta.jpg"
convert -size 320x240 xc:'#20c0d0' "$PICS/cyan.jpg"
cp "$PICS/cyan.jpg" "$SHOWS/Trip/cyan.jpg"
printf '2\r\n9,3,3\r\n\r\n%s#####\r\n%s##50,0,0#Cut##\r\n' "$PICS/magenta.jpg" "$PICS/cyan.jpg" \
    >"$SHOWS/Holiday.ssh"
printf '2\r\n9,3,3\r\n\r\ncyan.jpg#####\r\n' >"$SHOWS/Trip/Trip.ssh"

# share_of_colour FILE COLOUR: the share (0..1) of the screenshot's pixels near COLOUR.
share_of_colour() {
    convert "$1" -fuzz 8% -fill black +opaque "$2" -fill white -opaque "$2" -colorspace gray \
        -format '%[fx:mean]' info:
}

# holiday_shown SHOT: takes a screenshot into SHOT; whether Holiday's first slide shows in it
# (its colour in the slideshow strip); the share of the colour is left in "after".
holiday_shown() {
    shot "$(basename "$1" .png)"
    after=$(share_of_colour "$1" '#d020c0')
    awk -v a="$after" 'BEGIN { exit !(a > 0.005) }'
}

shot() {
    import -window root "$SHOTS/$1.png"
}

# The folder pickers open on the pictures folder: point it at the slideshows folder that
# Options is to take.
write_settings "pixfldr=$SHOWS"

for size in 1024x768 800x600; do
    start_screen "$size"
    start_program
    wait_for_window ORRISDECK || fail "the main window did not appear at $size"
    activate ORRISDECK

    if [ "$size" = 1024x768 ]; then
        # Options: pick the slideshows folder with Browse, capture F5 for "Exit", OK.
        xdotool key alt+o
        wait_for_window Options || fail "Options did not open"
        click_in Options 353 90
        accept_folder "Select the folder for your slideshows"
        # The keys go to the window holding the keyboard: Options takes it back with a click
        # once the picker closed.
        click_in Options 187 24
        wait_for_keyboard Options
        click_in Options 46 147
        taken Options xdotool key F5
        shot "options-keys-$size"
        click_in Options 278 298
        gone Options || fail "OK did not close Options"
        grep -qxF "ssaddr=$SHOWS" "$SETTINGS" || fail "OK did not store the slideshows folder"
        grep -q '^keys=PAGE UP#33#PAGE DOWN#34#F5#116#LEFT ARROW#37#$' "$SETTINGS" ||
            fail "OK did not store the captured key"
    else
        # The stored folder is listed at start; Options opens and Cancel closes it.
        xdotool key alt+o
        wait_for_window Options || fail "Options did not open at $size"
        shot "options-$size"
        click_in Options 364 298
        gone Options || fail "Cancel did not close Options"
    fi

    # Open Holiday from the list: its thumbnails appear in the slideshow strip.
    shot "before-$size"
    before=$(share_of_colour "$SHOTS/before-$size.png" '#d020c0')
    click_in ORRISDECK 250 38
    wait_for_keyboard ORRISDECK
    xdotool key alt+Down
    wait_for_popup "the list of slideshows"
    shot "list-$size"
    xdotool key Return
    wait_for_no_popup "the list of slideshows"
    awk -v b="$before" 'BEGIN { exit !(b < 0.001) }' ||
        fail "Holiday's colour is on screen at $size before it was opened (share $before)"
    poll "$WAIT" holiday_shown "$SHOTS/opened-$size.png" ||
        fail "Holiday's first slide is not shown at $size (share of its colour $before, then $after)"

    # Help, Contents: the help window of the program.
    menu ORRISDECK h c
    wait_for_keyboard "Orrisdeck Help"
    shot "help-$size"

    # Its Close button, at the right of its top row.
    width=$(xwininfo -id "$(find_window "Orrisdeck Help")" | awk '/Width:/ {print $2}')
    click_in "Orrisdeck Help" $((width - 50)) 21
    gone "Orrisdeck Help" || fail "the help window did not close at $size"

    # File, Exit ends the program.
    menu ORRISDECK f x
    wait_for_exit "$APP_PID" || fail "File, Exit did not end the program at $size"
done

if [ -f "$ORRISDECK_MESSAGE_LOG" ]; then
    fail "unexpected messages were shown"
fi
echo "PASS"
