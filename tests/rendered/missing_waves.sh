#!/bin/sh
# A level file without its "assaults" element once started a level with no
# wave to come: it was won in its first second and the win saved with the
# next level open. It does not start, as a level without its map: the log
# says why, a notice on the start screen names the file (the screens' tests
# read it), and the player's record is left as it was.
. "$(dirname "$0")/lib.sh"

# The shipped levels with the second one's waves taken out.
copy_main_data
python3 -c 'import re, sys; p = sys.argv[1]; t = open(p, "rb").read(); open(p, "wb").write(re.sub(rb"<assaults>.*</assaults>", b"", t, flags=re.S))' \
  "$WORK/main/level_2.xml"
grep -q "assault" "$WORK/main/level_2.xml" && fail "the waves are still in level_2.xml"

make_player abc 1 500
cp "$WORK/save/abc" "$WORK/abc.before"
start_game
wait_for_picture
click 400 300                        # the logos
start_level 1
wait_for_log "Level 1 not started: its file level_2.xml has no \"assaults\" element" 60
close_game
grep -q "Level 1 won" "$WORK/Ogre.log" && fail "the level was won: $(grep 'Level 1 won' "$WORK/Ogre.log")"
cmp -s "$WORK/save/abc" "$WORK/abc.before" || fail "the record changed: $(read_record abc)"
echo "ok"
