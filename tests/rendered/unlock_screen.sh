#!/bin/sh
# The unlock screen with real X input: a player with 100 gold opens it from
# the start screen, cannot afford the priest, unlocks the archer (its flag
# and the gold left are in the record file at once), and goes back; in the
# first level the recruit panel offers the archer, which is placed in a lane.
# Screenshots stay in the build folder (rendered-unlock-*.png).
. "$(dirname "$0")/lib.sh"

SHOTS=unlock

# The unlock flag of unit type N (its place in unit.xml) in a record file.
read_flag() {
  python3 -c 'import struct, sys; print(struct.unpack_from("<i", open(sys.argv[1], "rb").read(), 16 + 4 * int(sys.argv[2]))[0])' \
    "$WORK/save/$1" "$2"
}

WINDOW=800x600+0+0
make_player abc 0 100
start_game
wait_for_picture
click 400 300                        # the logos
click 240 361                        # unlock
wait_for_still $WINDOW
shot screen

click 550 232                        # the priest: 200 gold
wait_for_still $WINDOW
[ "$(read_record abc)" = "0 100" ] || fail "an unaffordable unlock changed the record: $(read_record abc)"
click 450 232                        # the archer: 100 gold
wait_for_text Ogre.log "Unlocked archer, gold left 0"
wait_for_still $WINDOW
shot archer
[ "$(read_record abc)" = "0 0" ] || fail "the record holds $(read_record abc), not 0 0"
[ "$(read_flag abc 1)" = "1" ] || fail "the archer's flag is not set in the record"

click 400 425                        # OK: back to the start screen
start_level 0
wait_for_log "Recruit panel open"
wait_for_still $WINDOW
shot recruit
click 367 158                        # the third type of the panel: the archer
click 540 546                        # OK

UNIT=archer
place 400 47                         # the bar's first type, in the middle lane
shot placed
close_game
echo "ok"
