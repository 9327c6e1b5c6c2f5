#!/bin/sh
# A data folder without the unlock list "lock.xml" once started a game whose
# recruit panel stayed empty, so the first recruit wave held every level for
# good. The start ends instead: a message box names the file (its text also
# on the standard error and in the engine log), and once the box is closed
# the game ends with exit code 1.
. "$(dirname "$0")/lib.sh"

# The shipped level data without the unlock list.
copy_main_data
rm "$WORK/main/lock.xml"
SHOTS=missing-lock-list

start_and_close_box game.out
[ "$BOX_CODE" -eq 1 ] || fail "exit code $BOX_CODE after a start without lock.xml, not 1"
grep -q "lock.xml not found" "$WORK/game.out" || fail "the box's text names no lock.xml"
grep -q "lock.xml not found" "$WORK/Ogre.log" || fail "the engine log names no lock.xml"
echo "ok"
