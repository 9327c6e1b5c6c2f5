#!/bin/sh
# Keys let go of in another window are not held on coming back. Under a
# window manager (openbox), with real key events (XTEST): abcd typed into the
# new-player name box, Shift and Ctrl pressed there, the focus given to
# another program's window and both keys let go of there; back in the game,
# Left and X give the name abcXd (a Shift still held would select the d and
# X replace it, a Ctrl still held would jump to the start).
. "$(dirname "$0")/lib.sh"

# Sets OTHER to the other program's window, once it is shown.
other_shown() {
  OTHER=$(x xdotool search --onlyvisible --class Xmessage 2>/dev/null | head -1) || true
  [ -n "$OTHER" ]
}

start_window_manager
start_naming_first_player
keys type abcd
keys keydown Shift_L Control_L
xmessage -geometry +0+0 "another program" > /dev/null 2>&1 &
OTHER_PIDS="$OTHER_PIDS $!"
wait_until 30 other_shown || fail "the other program's window did not show within 30 s"
x xdotool windowfocus --sync "$OTHER" || fail "the other program's window did not take the focus within 30 s"
x xdotool keyup Shift_L Control_L
keys key Left
keys type X
confirm_player abcXd
close_game
echo "ok"
