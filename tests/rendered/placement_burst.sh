#!/bin/sh
# A quick player's burst of real clicks (XTEST, the window focused) under a
# window manager (openbox), in the first level cut down to one goblin that
# stands: a bar icon, a cell, the other icon and the same cell, in one go, in
# three lanes. Each of those cells holds one unit: the second type is refused
# where the first stands. A preview held over a cell a moment and given up
# for the other icon leaves the cell to the click that follows at once. A
# unit placed in a further lane afterwards shows that the game took every
# click of the bursts. The picture stays in the build folder
# (rendered-burst-*.png).
. "$(dirname "$0")/lib.sh"

SHOTS=burst
X=39                                 # the world x of every cell clicked

# The units of any type placed in the cell at x X of a lane since LOG_FROM.
placed_in_cell() {
  log_since | grep -c "Placed [a-z_]* at $X, $1\$"
}

write_goblin_level 1 100000 48      # one goblin standing far right of the cells
make_player abc 0 500
start_window_manager
start_game
wait_for_picture
click 400 300                        # the logos
start_level 0
wait_for_log "Recruit panel open"
click 235 158                        # the swordsman: bar slot 0
click 301 158                        # the farmer: bar slot 1
click 540 546                        # OK

# Bar slot FIRST, the cell at x X of lane LANE, bar slot SECOND, the same
# cell, in one go: burst LANE FIRST SECOND. Icons cooling down ignore a
# click, so the burst goes again until the game logs a unit of either type
# in the lane.
burst() {
  UNIT='[a-z_]*' SLOT=$2 THEN_SLOT=$3 place "$(column_x "$X" "$1")" "$1"
}

# While both icons are ready: the farmer takes the cell that the
# swordsman's preview was given up on.
UNIT=farmer SLOT=0 THEN_SLOT=1 GIVE_UP=1 place "$(column_x "$X" 47)" 47
# The first type of each burst is placed (a burst goes again while its icon
# cools down), the second refused, or ignored while its own icon cools down.
burst 43 0 1
burst 45 1 0
burst 51 0 1
# The clicks go in in order: once this unit is logged, every burst was taken.
# Of either type: the second type's preview, refused in the last burst, may
# still be held while the first type's icon cools down.
UNIT='[a-z_]*' place 240 53
shot placed
for lane in 43 45 47 51; do
  [ "$(placed_in_cell "$lane")" = 1 ] ||
    fail "the cell at $X, $lane holds $(placed_in_cell "$lane") units: $(log_since | grep "Placed .* at $X, $lane\$" | tr '\n' ' ')"
done
close_game
echo "ok"
