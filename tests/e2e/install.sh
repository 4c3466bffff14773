#!/usr/bin/env bash
# cmake --install under a temporary prefix: the program, its modules, its files, the
# desktop entry, icon and AppStream description; the installed program finds its help file.
source "$(dirname "$0")/lib.bash"

BUILD=$(cd "$(dirname "$PROGRAM")/.." && pwd)
PREFIX=$WORK/prefix
cmake --install "$BUILD" --prefix "$PREFIX" >/dev/null || fail "cmake --install failed"

for file in bin/orrisdeck share/orrisdeck/Orrisdeck.HLP share/orrisdeck/missing.gif \
    share/orrisdeck/panorama.gif share/applications/org.orrisdeck.Orrisdeck.desktop \
    share/icons/hicolor/scalable/apps/org.orrisdeck.Orrisdeck.svg \
    share/metainfo/org.orrisdeck.Orrisdeck.metainfo.xml; do
    [ -f "$PREFIX/$file" ] || fail "not installed: $file"
done
for module in orrisdeck_soundplayer orrisdeck_exif orrisdeck_videocodec; do
    compgen -G "$PREFIX/lib*/orrisdeck/$module.so" >/dev/null ||
        compgen -G "$PREFIX/lib*/*/orrisdeck/$module.so" >/dev/null ||
        fail "not installed: the module $module.so"
done
[ -x "$PREFIX/bin/orrisdeck" ] || fail "the installed program cannot be run"
[ ! -e "$PREFIX/bin/Orrisdeck.HLP" ] || fail "program files installed beside the program"
desktop-file-validate "$PREFIX/share/applications/org.orrisdeck.Orrisdeck.desktop" ||
    fail "the desktop entry is not valid"
appstreamcli validate --no-net --pedantic "$PREFIX/share/metainfo/org.orrisdeck.Orrisdeck.metainfo.xml" \
    >"$WORK/appstream.log" 2>&1 || { cat "$WORK/appstream.log" >&2; fail "the AppStream file is not valid"; }

PROGRAM=$PREFIX/bin/orrisdeck
# The installed program finds its modules in the installed module folder: it exports a
# one-slide show, which loads the video module.
mkdir -p "$WORK/shows"
convert -size 64x48 xc:red "$WORK/shows/red.jpg"
printf '2\r\n9,3,3\r\n\r\n%s#1####\r\n' "$WORK/shows/red.jpg" >"$WORK/shows/One.ssh"
write_settings "ssaddr=$WORK/shows"
"$PROGRAM" --export-video One "$WORK/one.mp4" 160x120 2>"$WORK/export.log" ||
    fail "the installed program cannot export a video: $(cat "$WORK/export.log")"
[ -s "$WORK/one.mp4" ] || fail "the installed program wrote no video"

# The installed program shows its help.
start_screen 1024x768
start_program
wait_for_window ORRISDECK || fail "the installed program did not start"
menu ORRISDECK h c
wait_for_window "Orrisdeck Help" || fail "the installed program did not open its help"
[ ! -f "$ORRISDECK_MESSAGE_LOG" ] || fail "a message was shown"
kill "$APP_PID"
echo "PASS"
