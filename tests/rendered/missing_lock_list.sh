#!/bin/sh
# A data folder without the unlock list "lock.xml", or with one that does not
# parse, once started a game whose recruit panel stayed empty, so the first
# recruit wave of every level could not be passed. The start ends instead: a
# message box names the file and what is wrong with it (its text also on the
# standard error and in the engine log), and once the box is closed the game
# ends with exit code 1.
. "$(dirname "$0")/lib.sh"

# The shipped level data without the unlock list, then with one cut short.
copy_main_data
rm "$WORK/main/lock.xml"
for problem in "not found" "does not parse"; do
  SHOTS="lock-list-$(echo "$problem" | tr ' ' '-')"
  rm -f "$WORK/Ogre.log"
  start_and_close_box game.out
  [ "$BOX_CODE" -eq 1 ] || fail "exit code $BOX_CODE after a start where lock.xml $problem, not 1"
  grep -q "lock.xml $problem" "$WORK/game.out" || fail "the box's text does not say lock.xml $problem"
  grep -q "lock.xml $problem" "$WORK/Ogre.log" || fail "the engine log does not say lock.xml $problem"
  printf '<locks>\n  <lock id="archer" icon="Root/unlock/icon_1">\n</locks>\n' > "$WORK/main/lock.xml"
done
grep -q "lock.xml:.*not read" "$WORK/Ogre.log" || fail "the engine log does not say where lock.xml broke"
echo "ok"
