#!/bin/sh
# The new-player name box edited with real key events (XTEST, as a keyboard
# sends them, to the focused window) under a window manager (openbox): abcd
# typed, then Backspace, Left and X, gives the name abXc.
. "$(dirname "$0")/lib.sh"

start_window_manager
start_naming_first_player
keys type abcd
keys key BackSpace Left
keys type X
confirm_player abXc
close_game
echo "ok"
