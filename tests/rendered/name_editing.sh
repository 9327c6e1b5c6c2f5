#!/bin/sh
# The new-player name box edited with real key events (XTEST, as a keyboard
# sends them, to the focused window) under a window manager (openbox): abcd
# typed, then Backspace, Left and X, gives the name abXc.
. "$(dirname "$0")/lib.sh"

start_window_manager
start_game
wait_for_picture
click 400 300                        # the logos
# A first start opens the new-player panel.
click 546 449                        # the name's edit box
keys type abcd
keys key BackSpace Left
keys type X
click 710 449                        # OK
named() {
  grep -q '<record player="abXc">' "$WORK/record.xml" 2>/dev/null
}
wait_until 60 named || fail "the name stored is not abXc within 60 s: $(cat "$WORK/record.xml" 2>/dev/null)"
close_game
echo "ok"
