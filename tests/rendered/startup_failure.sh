#!/bin/sh
# A start-up that fails is reported in a message box window, on the standard
# error and in the engine log, and once the box is closed the game ends with
# a failure code instead of aborting:
# - no render system, as with an empty plug-in list;
# - a resource location that cannot be opened, at a path with Chinese
#   characters: the engine names it in UTF-8 and the box shows it as written;
#   a path in the game's own code page (GBK) is shown as written too;
# - no display reachable: the window cannot be made, both boxes are lines on
#   the standard error alone (there is no window to wait on) and the game
#   ends with code 1.
. "$(dirname "$0")/lib.sh"

SHOTS=startup-failure

# Starts the game, closes its box and checks that the game ended with a
# failure code, not by a signal, having given the message (UTF-8) on the
# standard error, and the engine log its start (the engine's own text, as
# the engine has it).
fails_with() {
  start_and_close_box game.out
  [ "$BOX_CODE" -ne 0 ] || fail "exit code 0 after a failed start-up"
  [ "$BOX_CODE" -lt 128 ] || fail "the game died of signal $((BOX_CODE - 128))"
  grep -qF -- "$1" "$WORK/game.out" || fail "not on the standard error: $1"
  grep -qF -- "$2" "$WORK/Ogre.log" || fail "not in Ogre.log: $2"
}

printf 'PluginFolder=/nonexistent\n' > "$WORK/plugins.cfg"
fails_with "No supported render system available!" "No supported render system available!"
cp "$BUILD/plugins.cfg" "$WORK/"

for encoding in UTF-8 GBK; do
  printf '[General]\nZip=/nonexistent/中文.zip\n' | iconv -f UTF-8 -t $encoding > "$WORK/resources.cfg"
  fails_with "Unable to open zip file '/nonexistent/中文.zip'" "Unable to open zip file '/nonexistent/"
done

(cd "$WORK" && exec env -u DISPLAY timeout 60 "$BUILD/yvek" > no-display.out 2>&1)
code=$?
[ "$code" -eq 1 ] || fail "with no display the game ended with code $code: $(cat "$WORK/no-display.out")"
grep -q "不能创建主程序窗口" "$WORK/no-display.out" && grep -q "不能启动应用程序" "$WORK/no-display.out" ||
  fail "with no display the game did not say why it ended: $(cat "$WORK/no-display.out")"
echo "ok"
