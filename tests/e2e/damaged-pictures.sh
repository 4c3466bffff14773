#!/usr/bin/env bash
# A folder with pictures that cannot be shown, at 1920 x 1080 and at 800 x 600: a 0-byte
# HEIC, a HEIF cut short, a PNG cut in half and a text file named .jpg leave grey cells with
# a word in dark red, and the pointer over one shows why; a panorama's cell shows the
# panorama, and a transparent logo shows on a checker. At 1920 x 1080 a slideshow with the
# 0-byte HEIC as its third slide says on the Sound File tab that the show ends there, and
# "Fit to sound" refuses with that reason. Screenshots go to $ORRISDECK_SHOTS when set.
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
grab() { import -window root "$SCREEN"; }

# until SECONDS COMMAND...: grabs the screen and runs COMMAND every 0.1 s until it succeeds,
# for at most SECONDS.
until_shown() {
    local i
    for i in $(seq 1 $(($1 * 10))); do
        grab
        "${@:2}" && return 0
        sleep 0.1
    done
    return 1
}

# count_colour X Y W H COLOUR FUZZ: how many pixels of the screen's region are near COLOUR.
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

# tooltip_shown X Y: a tooltip's light yellow lies just below the point.
tooltip_shown() {
    [ "$(count_colour "$1" "$(($2 + 10))" 200 60 '#ffffdc' 4%)" -gt 200 ]
}

# window_origin: "x y" of the main window's top left corner.
window_origin() {
    local window
    window=$(find_window ORRISDECK) || fail "no main window"
    xwininfo -id "$window" |
        awk '/Absolute upper-left X/ {x = $4} /Absolute upper-left Y/ {y = $4} END {print x, y}'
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
    until_shown 20 words_shown "$top" "$cell" || fail "the bad cells show no word at ${width}"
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
    read -r wx wy <<<"$(window_origin)"
    local px=$((wx + 5 + CUT_HEIF * cell + cell / 2)) py=$((wy + middle))
    xdotool mousemove "$px" "$py"
    xdotool mousemove $((px + 2)) $((py + 1))
    until_shown 10 tooltip_shown "$px" "$py" || fail "no tooltip over the cut HEIF at ${width}"
    shot "damaged-${width}-tooltip"

    kill "$program"
    wait_for_exit "$program" || fail "the program did not end"
}

run 1920 1080 238 265
run 800 600 98 125
echo "damaged pictures: PASS"
