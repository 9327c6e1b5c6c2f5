#!/bin/sh
# FIFOs where the game keeps its files held it for good: one at "game.cfg"
# or at "record.xml" (or at its cursor or icon file) before its start screen, one at the old fixed name a
# save went through (".record.xml.tmp", "save/.NAME.tmp") as soon as the
# player list was written or when the game closed. With FIFOs there the game
# shows its start screen, makes and saves a player, closes, and leaves every
# FIFO as it was.
. "$(dirname "$0")/lib.sh"

rm "$WORK/game.cfg" "$WORK/cursor.cur" "$WORK/yvek.ico"
mkfifo "$WORK/game.cfg" "$WORK/record.xml" "$WORK/cursor.cur" "$WORK/yvek.ico"
start_game
wait_for_picture
wait_for_text Ogre.log "record.xml: cannot be read"
grep -q "icon file yvek.ico not loaded" "$WORK/game.out" || fail "no word of the icon file that cannot be read"
close_game
for fifo in game.cfg record.xml cursor.cur yvek.ico; do
  [ -p "$WORK/$fifo" ] || fail "the FIFO $fifo was replaced: $(ls -l "$WORK")"
done

# No list yet: the game writes one at its start, again when the player is
# made, and the player's record when it closes.
rm "$WORK/game.cfg" "$WORK/record.xml"
printf '[system]\nvol=50\n' > "$WORK/game.cfg"
mkdir "$WORK/save"
mkfifo "$WORK/.record.xml.tmp" "$WORK/save/.abc.tmp"
start_naming_first_player
keys type abc
confirm_player abc
close_game
[ "$(wc -c < "$WORK/save/abc")" -eq 216 ] || fail "closing did not save the player's record: $(ls -la "$WORK/save")"
[ -p "$WORK/.record.xml.tmp" ] && [ -p "$WORK/save/.abc.tmp" ] || fail "a FIFO was replaced: $(ls -la "$WORK" "$WORK/save")"
echo "ok"
