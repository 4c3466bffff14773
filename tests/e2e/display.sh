#!/usr/bin/env bash
# The display check on real screens: refused below 800 x 600, warned above 1024 x 768 until
# the user has gone on once at that size.
source "$(dirname "$0")/lib.bash"

# 640 x 480: the message, then the program ends without a window and writes nothing.
start_screen 640x480
start_program
program=$APP_PID
wait_for_message "Your monitor is set to 640 by 480" || fail "no refusal at 640 x 480"
grep -qF "Please use Control Panel to change resolution to at least 800 x 600" \
    "$ORRISDECK_MESSAGE_LOG" || fail "refusal text incomplete"
answer "$program" Return
wait_for_exit "$program" || fail "the program did not end after the refusal"
[ ! -e "$XDG_CONFIG_HOME/Quenneth/Orrisdeck.conf" ] || fail "settings written after refusal"
rm -f "$ORRISDECK_MESSAGE_LOG"

# 1920 x 1080: the warning; Enter takes its default, Cancel, and the program goes on.
start_screen 1920x1080
start_program
program=$APP_PID
wait_for_message "Your monitor is set to 1920 by 1080" || fail "no warning at 1920 x 1080"
answer "$program" Return
wait_for_window ORRISDECK || fail "Enter on the warning did not start the program"
kill "$program"
wait_for_exit "$program" || fail "the program did not end"
rm -f "$ORRISDECK_MESSAGE_LOG"

# Gone on once at 1920 x 1080, the program starts there without the warning.
start_program
program=$APP_PID
wait_for_window ORRISDECK || fail "the second start at 1920 x 1080 did not show the window"
[ ! -s "$ORRISDECK_MESSAGE_LOG" ] || fail "the warning came again at 1920 x 1080"
kill "$program"
wait_for_exit "$program" || fail "the program did not end"

# 1280 x 1024 is still warned about; OK ends the program.
start_screen 1280x1024
start_program
program=$APP_PID
wait_for_message "Your monitor is set to 1280 by 1024" || fail "no warning at 1280 x 1024"
activate Orrisdeck
xdotool key shift+Tab
answer "$program" space
wait_for_exit "$program" || fail "OK on the warning did not end the program"
echo "PASS"
