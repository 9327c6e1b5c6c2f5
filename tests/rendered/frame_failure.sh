#!/bin/sh
# An exception from a frame is reported as a failed start-up is: in a
# message box window, on the standard error and in the engine log, and once
# the box is closed the game ends with a failure code instead of aborting.
# The frame here is the start screen's first, with "Shadow"=1 but without
# the engine's shadow programs among the resource locations.
. "$(dirname "$0")/lib.sh"

SHOTS=frame-failure
MISSING="Ogre/ShadowExtrudePointLight not found"

sed -i '/ShadowVolume/d' "$WORK/resources.cfg"
printf '[system]\nvol=50\nShadow=1\n' > "$WORK/game.cfg"
start_and_close_box game.out
[ "$BOX_CODE" -ne 0 ] || fail "exit code 0 after a failed frame"
[ "$BOX_CODE" -lt 128 ] || fail "the game died of signal $((BOX_CODE - 128))"
[ "$BOX_NAME" = "Error" ] || fail "the box is titled \"$BOX_NAME\", not \"Error\""
grep -qF -- "$MISSING" "$WORK/game.out" || fail "not on the standard error: $MISSING"
grep -qaF -- "$MISSING" "$WORK/Ogre.log" || fail "not in Ogre.log: $MISSING"
echo "ok"
