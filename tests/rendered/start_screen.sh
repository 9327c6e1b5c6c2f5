#!/bin/sh
# The start screen with real X input (keys as a keyboard sends them, to the
# focused window): the logos are clicked away, players are created by typing
# their names (one in Chinese, kept as UTF-8 bytes in the player list and as
# the name of its record file; Backspace clears the box first), one is
# chosen, the Chinese one deleted, a level is picked and started; closing the
# window saves the player's record, and the exit button saves it and ends the
# game.
. "$(dirname "$0")/lib.sh"

start_naming_first_player
keys type abc
confirm_player abc
shoot && cp "$WORK/shot.png" "$BUILD/rendered-start-screen.png"

click 475 374                        # new player
click 546 449
keys key BackSpace BackSpace BackSpace
# The characters come as key presses whose keysyms are the characters
# themselves, read as text by the same lookup that gives an input method's
# committed text. Both get keys of their own first: typed otherwise, each
# borrows a key for a moment, and a game slow to read its input reads that
# key back as whatever it is mapped to by then.
x xmodmap -e "keycode 250 = 0x1005f20" -e "keycode 251 = 0x1004e09"
keys type --delay 200 "张三"
click 710 449
# 张三 in UTF-8, E5 BC A0 E4 B8 89: the bytes of the list and the file name.
NAME=$(printf '\345\274\240\344\270\211')
wait_for_text record.xml "<record player=\"$NAME\">"
grep -q "<$NAME />" "$WORK/record.xml" || fail "record.xml does not list $NAME: $(od -c "$WORK/record.xml")"

click 440 157                        # the first player, abc
click 590 374                        # choose: saves the outgoing 张三's record
wait_for_text record.xml 'player="abc"'
[ "$(wc -c < "$WORK/save/$NAME")" -eq 216 ] || fail "no record saved as save/$NAME: $(ls "$WORK/save" | od -c)"
click 733 85                         # the prompt's button opens the players
shoot && cp "$WORK/shot.png" "$BUILD/rendered-start-screen-players.png"  # 张三 listed as typed
click 440 174                        # the second player, 张三
click 705 374                        # delete
chinese_player_gone() { ! grep -q "$NAME" "$WORK/record.xml" && [ ! -e "$WORK/save/$NAME" ]; }
wait_until 60 chinese_player_gone || fail "张三 was still in record.xml or save/ after 60 s"
click 240 316                        # new game: the level list
click 440 157                        # the first level
click 515 510                        # OK
wait_for_text Ogre.log "Starting level 0 on map demo_flat"

close_game
[ "$(wc -c < "$WORK/save/abc")" -eq 216 ] || fail "closing did not save abc's record"

# Once more: the exit button saves and ends.
rm "$WORK/save/abc"
start_game
wait_for_picture
click 400 300
click 240 492                        # exit
wait_for_exit
[ "$(wc -c < "$WORK/save/abc")" -eq 216 ] || fail "the exit button did not save abc's record"
echo "ok"
