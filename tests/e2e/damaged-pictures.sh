#!/usr/bin/env bash
# A folder with pictures that cannot be shown, at 1920 x 1080 and at 800 x 600: a 0-byte
# HEIC, a HEIF cut short, a PNG cut in half and a text file named .jpg leave grey cells with
# a word in dark red, and the pointer over one shows why; a panorama's cell shows the
# panorama, and a transparent logo shows on a checker. At 1920 x 1080 a slideshow with the
# 0-byte HEIC as its third slide marks on the Sound File tab where the show ends, and "Fit to
# sound" refuses with that reason. Screenshots go to $ORRISDECK_SHOTS when set.
source "$(dirname "$0")/lib.bash"

SHOTS=${ORRISDECK_SHOTS:-$WORK/shots}
SHOWS=$WORK/shows
PICS=$WORK/pics
export XDG_CACHE_HOME=$WORK/cache
mkdir -p "$SHOTS" "$SHOWS" "$PICS"
# The warning about a screen above 1024 x 768 was answered once already.
write_settings "ssaddr=$SHOWS" "pixfldr=$PICS" "largescreens=1920x1080"

# Listed panoramas first, then by name: the columns of the source strip.
convert -size 1200x300 xc:red -size 1200x300 xc:blue +append "$PICS/Panorama of the bay.jpg"
convert -size 320x240 xc:'#20a020' "$PICS/a-good.jpg"
: >"$PICS/b-empty.heic"
convert -size 320x240 xc:orange "$WORK/whole.heic" || fail "ImageMagick cannot write HEIC"
head -c $(($(stat -c %s "$WORK/whole.heic") - 200)) "$WORK/whole.heic" >"$PICS/c-cut.heic"
convert -size 400x300 xc: +noise Random "$WORK/whole.png"
head -c $(($(stat -c %s "$WORK/whole.png") / 2)) "$WORK/whole.png" >"$PICS/d-cut.png"
printf 'shopping: milk, bread\n' >"$PICS/e-notes.jpg"
convert -size 300x300 xc:none -fill '#2040d0' -draw 'rectangle 150,0 299,299' "$PICS/f-logo.png"
convert -size 320x240 xc:'#d0c020' "$PICS/g-good.jpg"
BAD_COLUMNS="2 3 4 5"
PANORAMA=0
CUT_HEIF=3
LOGO=6

# A slideshow whose third slide is the 0-byte HEIC, paced by a generated click track.
gst-launch-1.0 -q audiotestsrc num-buffers=100 samplesperbuffer=4410 wave=ticks \
    tick-interval=500000000 ! audio/x-raw,rate=44100,channels=1 ! wavenc \
    ! filesink location="$PICS/ticks.wav" || fail "cannot generate the sound file"
{
    printf '2\r\n9,3,3\r\n%s\r\n' "$PICS/ticks.wav"
    printf '%s#3####0\r\n' "$PICS/a-good.jpg"
    printf '%s#3##Cut##\r\n' "$PICS/g-good.jpg"
    printf '%s#3##Cut##\r\n' "$PICS/b-empty.heic"
    printf '%s#3##Cut##\r\n' "$PICS/a-good.jpg"
} >"$SHOWS/Broken.ssh"

SCREEN=$WORK/screen.png
shot() { cp "$SCREEN" "$SHOTS/$1.png"; }

# seen CHECK ARGS...: grabs the screen, then runs CHECK on it.
seen() {
    import -window root "$SCREEN" && "$@"
}

# count_colour X Y W H COLOUR FUZZ: how many pixels of the grabbed screen's region are near
# COLOUR (counted against a marker colour, so that black and white count too).
count_colour() {
    convert "$SCREEN" -crop "${3}x${4}+${1}+${2}" +repage -fuzz "$6" -fill '#ff00fe' \
        -opaque "$5" -fuzz 0 -fill black +opaque '#ff00fe' -fill white -opaque '#ff00fe' \
        -format '%[fx:int(mean * w * h + 0.5)]\n' info:
}

# words_shown TOP CELL: every bad cell of the strip whose cells start at TOP shows its word
# in dark red.
words_shown() {
    local column
    for column in $BAD_COLUMNS; do
        [ "$(count_colour $((5 + column * $2 + 6)) $(($1 + 6)) $(($2 - 12)) $(($2 - 30)) \
            '#800000' 25%)" -gt 15 ] || return 1
    done
}

# cells_drawn TOP CELL: the bad cells show their words, and the panorama's and the logo's
# cells their pictures (cells arrive one by one from the thumbnail workers, in any order).
cells_drawn() {
    local r g b
    words_shown "$1" "$2" || return 1
    read -r r g b <<<"$(pixel "$SCREEN" $((5 + PANORAMA * $2 + $2 / 4)) $(($1 + $2 / 2)))"
    [ "$r" -gt 180 ] && [ "$g" -lt 80 ] && [ "$b" -lt 80 ] || return 1
    [ "$(count_colour $((5 + LOGO * $2 + 14)) $(($1 + 20)) $(($2 / 3)) $(($2 / 2)) white 2%)" \
        -gt 20 ]
}

# tooltip_shown: a tooltip window is shown (nothing is dragged here, whose picture Qt would
# mark the same way).
tooltip_shown() {
    overrides | grep -q '_NET_WM_WINDOW_TYPE_TOOLTIP'
}

# stop_shown: the Sound File tab's red line under the waveform (the slide where the show ends).
stop_shown() {
    [ "$(count_colour 0 80 1900 500 '#a00000' 10%)" -gt 30 ]
}

# run WIDTH HEIGHT CELL STRIP: one run; the source strip stands at the bottom of the window,
# 3 pixels from its left, with a 2-pixel border.
run() {
    local width=$1 height=$2 cell=$3 strip=$4 r g b wx wy
    start_screen "${width}x${height}"
    start_program
    local program=$APP_PID
    wait_for_window ORRISDECK || fail "the main window did not appear"
    activate ORRISDECK
    xdotool key ctrl+o
    accept_folder "Select the folder containing your pictures"

    local top=$((height - strip + 2))
    wait_until "every cell to be drawn at ${width}" seen cells_drawn "$top" "$cell"
    shot "damaged-${width}-strip"

    # The panorama's cell: red at the band's left end, blue at its right, not a stock icon.
    local middle=$((top + cell / 2))
    read -r r g b <<<"$(pixel "$SCREEN" $((5 + PANORAMA * cell + cell / 4)) "$middle")"
    [ "$r" -gt 180 ] && [ "$g" -lt 80 ] && [ "$b" -lt 80 ] ||
        fail "the panorama's cell shows no red at its left end ($r $g $b)"
    read -r r g b <<<"$(pixel "$SCREEN" $((5 + PANORAMA * cell + 3 * cell / 4)) "$middle")"
    [ "$b" -gt 180 ] && [ "$r" -lt 80 ] ||
        fail "the panorama's cell shows no blue at its right end ($r $g $b)"
    # The logo's transparent half: the checker's white and light grey, no black.
    local logo=$((5 + LOGO * cell + 14))
    [ "$(count_colour "$logo" $((top + 20)) $((cell / 3)) $((cell / 2)) white 2%)" -gt 20 ] ||
        fail "the logo's transparent half is not on the checker"
    [ "$(count_colour "$logo" $((top + 20)) $((cell / 3)) $((cell / 2)) black 10%)" -eq 0 ] ||
        fail "the logo's transparent half is black"

    # The pointer resting on the cut HEIF: its tooltip says why (tooltips show in the active
    # window, which the folder picker was).
    activate ORRISDECK
    read -r wx wy <<<"$(window_origin ORRISDECK)"
    local px=$((wx + 5 + CUT_HEIF * cell + cell / 2)) py=$((wy + middle))
    xdotool mousemove "$px" "$py"
    xdotool mousemove $((px + 2)) $((py + 1))
    wait_until "a tooltip over the cut HEIF at ${width}" tooltip_shown
    import -window root "$SCREEN"
    shot "damaged-${width}-tooltip"

    kill "$program"
    wait_for_exit "$program" || fail "the program did not end"
}

run 1920 1080 238 265
run 800 600 98 125

# The slideshow whose third slide is the 0-byte HEIC, opened on the command line without
# playing: the Sound File tab names the slide where the show ends, and Fit to sound refuses.
start_screen 1920x1080
start_program "Broken,x"
program=$APP_PID
wait_for_window ORRISDECK || fail "the main window did not appear"
activate ORRISDECK
read -r wx wy <<<"$(window_origin ORRISDECK)"
xdotool mousemove $((wx + 304)) $((wy + 63)) click 1 # the "Sound File" tab
wait_until "the Sound File tab to mark the slide that cannot be shown" seen stop_shown
shot damaged-soundfile
stop="Slide 3 cannot be shown (Empty file): the show ends there"
xdotool key alt+t # "Fit to sound"
wait_for_message "$stop" || fail "Fit to sound did not refuse with \"$stop\""
wait_for_window "Fit to sound" || fail "no message box from Fit to sound"
import -window root "$SCREEN"
shot damaged-fit-refused
activate "Fit to sound"
xdotool key Return
gone "Fit to sound" || fail "the message box did not close"
grep -q "b-empty.heic#3#" "$SHOWS/Broken.ssh" || fail "the slideshow file changed"
kill "$program"
wait_for_exit "$program" || fail "the program did not end"
echo "damaged pictures: PASS"
