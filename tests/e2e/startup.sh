#!/usr/bin/env bash
# Start-up as the user sees it: the main window at 1024 x 768, a second copy refused,
# and the settings written when the window closes.
source "$(dirname "$0")/lib.bash"

start_screen 1024x768
start_program
first=$APP_PID
wait_for_window ORRISDECK || fail "the main window did not appear"

start_program
second=$APP_PID
wait_for_message "Orrisdeck is already running" || fail "the second copy did not refuse"
answer "$second" Return
wait_for_exit "$second" || fail "the second copy did not end"
kill -0 "$first" 2>/dev/null || fail "the first copy ended too"
find_window ORRISDECK >/dev/null || fail "the first window is gone"

# File, Exit closes the window and writes the settings.
menu ORRISDECK f x
wait_for_exit "$first" || fail "File, Exit did not end the program"
settings=$XDG_CONFIG_HOME/Quenneth/Orrisdeck.conf
[ -f "$settings" ] || fail "no settings written at shutdown"
for name in ssaddr pixfldr panrate zoomspeed faderate wiperate; do
    grep -q "^$name=" "$settings" || fail "setting $name not written"
done
grep -q '^panrate=9$' "$settings" || fail "panrate is not the default 9"
echo "PASS"
