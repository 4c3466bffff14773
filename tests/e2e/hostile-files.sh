#!/usr/bin/env bash
# A picture folder holding, between two plain pictures, a 120-byte PNG whose text chunk
# claims 2 GB and a named pipe under a ".jpg" name. The source strip shows both plain
# pictures and a grey cell for the PNG without waiting on the pipe, the program stays far
# from the 2 GB the PNG claims, and it ends normally. Screenshots go to $ORRISDECK_SHOTS
# when set.
source "$(dirname "$0")/lib.bash"

SHOTS=${ORRISDECK_SHOTS:-$WORK/shots}
mkdir -p "$SHOTS"
SHOWS=$WORK/shows
PICS=$WORK/pics
mkdir -p "$SHOWS" "$PICS"
export XDG_CACHE_HOME=$WORK/cache
write_settings "ssaddr=$SHOWS" "pixfldr=$PICS"

convert -size 200x150 xc:#d02020 "$PICS/1.png" || fail "ImageMagick cannot write 1.png"
convert -size 200x150 xc:#2040d0 "$PICS/4.png" || fail "ImageMagick cannot write 4.png"
# The signature and the 13-byte header of 1.png, then a tEXt chunk claiming 0x7FFFFF00 bytes.
{
    head -c 33 "$PICS/1.png"
    printf '\x7f\xff\xff\x00tEXtComment\x00'
    head -c 60 /dev/zero | tr '\0' 'x'
} >"$PICS/2.png"
mkfifo "$PICS/3.jpg" || fail "cannot make a named pipe"

shot() { import -window root "$SHOTS/$1.png"; }

# seen COLOUR: whether a thumbnail of that colour is in the source strip.
seen() {
    local w
    read -r w _ < <(convert "$SHOTS/hostile-source.png" -crop 1024x100+0+620 -fuzz 12% \
        -fill black +opaque "#$1" -fill white -opaque "#$1" -trim -format '%w %h\n' info:)
    [ "${w:-0}" -gt 40 ]
}
both_seen() {
    shot hostile-source
    seen d02020 && seen 2040d0
}

start_screen 1024x768
start_program
wait_for_window ORRISDECK || fail "the main window did not appear"
activate ORRISDECK
menu ORRISDECK f o
accept_folder "Select the folder containing your pictures"
wait_until "both plain pictures in the source strip" both_seen
shot hostile-source

rss=$(ps -o rss= -p "$APP_PID" | tr -d ' ')
[ "${rss:-0}" -gt 0 ] && [ "$rss" -lt $((600 * 1024)) ] ||
    fail "the program holds ${rss} kB after the PNG that claims 2 GB"

menu ORRISDECK f x
wait_for_exit "$APP_PID" || fail "the program did not end"
echo "hostile files: both pictures shown, ${rss} kB resident"
