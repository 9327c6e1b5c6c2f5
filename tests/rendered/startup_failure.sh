#!/bin/sh
# A start-up that fails (here: no render system, as with an empty plug-in
# list) is reported in a message box window, on the standard error and in the
# engine log, and once the box is closed the game ends with a failure code
# instead of aborting.
. "$(dirname "$0")/lib.sh"

printf 'PluginFolder=/nonexistent\n' > "$WORK/plugins.cfg"
SHOTS=startup-failure
start_and_close_box game.out
[ "$BOX_CODE" -ne 0 ] || fail "exit code 0 after a failed start-up"
[ "$BOX_CODE" -lt 128 ] || fail "the game died of signal $((BOX_CODE - 128))"
grep -q "No supported render system available!" "$WORK/game.out" || fail "no message on the standard error"
grep -q "No supported render system available!" "$WORK/Ogre.log" || fail "no message in Ogre.log"
echo "ok"
