#!/bin/sh
# Level 3's allies once came at x 55, past the right edge of the start view:
# a player read 援军到了！ and saw no new unit. Here the level is played to
# that text (lane by lane as the enemies come, two swordsmen in each, with an
# archer in front in a dark archer's lane, where its arrows outreach the
# enemy's), and the two allies stand inside the view where the wave sent
# them: the swordsman's blue shows at each of their places, where it did not
# before the wave. Screenshots stay in the build folder
# (rendered-reinforcements-*.png).
. "$(dirname "$0")/lib.sh"

SHOTS=reinforcements
LEVEL=2
# The swordsman's blue tunic; no enemy, coin or ground is so blue.
BLUE='b > 0.45 && b > r + 0.2 && b > g + 0.15'
# The wave's text in the log, in the game's code page (GBK).
TEXT=$(printf '援军到了！' | iconv -f UTF-8 -t GBK)

# The share of blue pixels (0 to 1) in picture FILE around ground (X, LANE):
# a box over where a unit standing there is drawn.
blue_at() {
  px=$(column_x "$2" "$3")
  py=$(row_y "$3")
  convert "$1" -crop "50x70+$((px - 25))+$((py - 60))" +repage -fx "$BLUE" -format '%[fx:mean]' info:
}

# The places of the allies the wave sent ("X LANE" a line).
allies() {
  log_since | sed -n 's/.*Wave unit swordsman of side 1 at \([0-9]*\), \([0-9]*\)$/\1 \2/p'
}

# Whether picture FILE shows blue at every ally's place, more than SHARE
# ("more") or less than it ("less").
blue_at_allies() {
  file=$1 how=$2 limit=$3
  set -- $(allies)
  while [ $# -ge 2 ]; do
    share=$(blue_at "$file" "$1" "$2")
    awk "BEGIN{exit !(\"$how\" == \"more\" ? $share > $limit : $share < $limit)}" || return 1
    shift 2
  done
}

# Whether a fresh screenshot (kept as after.png) shows every ally.
allies_shown() {
  shoot "$WORK/after.png" && blue_at_allies "$WORK/after.png" more 0.01
}

# The lanes of the enemies sent so far of a type, in the order they came.
enemy_lanes() {
  log_since | sed -n "s/.*Wave unit $1 of side 0 at [0-9]*, \([0-9]*\)\$/\1/p" | tr '\n' ' '
}

# The next unit the defence needs, as "TYPE X LANE", or nothing: an archer
# at x 43 in each dark archer's lane (in front, its arrows outreach the
# enemy's), a swordsman at x 41 in each lane an enemy came in, then in every
# lane, then a second one at x 39 in each brute's lane, then in every lane.
next_unit() {
  UNIT=archer
  for lane in $(enemy_lanes dark_archer); do
    [ "$(placed_in "$lane")" -ge 1 ] || { echo "archer 43 $lane"; return; }
  done
  UNIT=swordsman
  for lane in $(enemy_lanes '[a-z_]*') 43 45 47 49 51; do
    [ "$(placed_in "$lane")" -ge 1 ] || { echo "swordsman 41 $lane"; return; }
  done
  for lane in $(enemy_lanes brute) 43 45 47 49 51; do
    [ "$(placed_in "$lane")" -ge 2 ] || { echo "swordsman 39 $lane"; return; }
  done
}

# A player who has reached level 3, with swordsmen, farmers and archers.
make_player abc 2 500 3
start_game
wait_for_picture
click 400 300                        # the logos
start_level 2
wait_for_log "Recruit panel open"
click 235 158                        # the recruit panel's first type: the swordsman
click 367 158                        # its third: the archer
click 540 546                        # OK

# The defence, one unit at a time, until the allies come. Meanwhile, while
# no unit is needed, screenshots: the last one known to be taken before the
# allies is kept as before.png (the first is taken as the battle begins).
shoot "$WORK/before.png" || fail "no screenshot"
while [ -z "$(allies)" ]; do
  in_time "waiting for the allies"
  log_holds "Level 2 lost" && fail "the level was lost before the allies came"
  set -- $(next_unit)
  if [ $# = 3 ]; then
    UNIT=$1
    [ "$UNIT" = archer ] && SLOT=1 || SLOT=0
    # Every other try a cell to the side: left of x 41, right of x 39 (a
    # unit at x 37 would stand on the defeat cells).
    [ "$2" -gt 39 ] && other=$(($2 - 2)) || other=$(($2 + 2))
    place "$(column_x "$2" "$3")" "$3" "$(column_x "$other" "$3")"
  else
    shoot "$WORK/now.png" || fail "no screenshot"
    [ -z "$(allies)" ] || break
    mv "$WORK/now.png" "$WORK/before.png"
  fi
done
cp "$WORK/before.png" "$BUILD/rendered-$SHOTS-before.png"
log_holds "Message shown: $TEXT" || fail "the allies came without the text 援军到了！"
[ "$(allies | wc -l)" = 2 ] || fail "$(allies | wc -l) allies came, not 2: $(allies | tr '\n' ' ')"
wait_until 30 allies_shown || {
  cp "$WORK/after.png" "$BUILD/rendered-$SHOTS-after.png"
  fail "an ally is not drawn where it was sent: $(allies | tr '\n' ' ')"
}
cp "$WORK/after.png" "$BUILD/rendered-$SHOTS-after.png"
blue_at_allies "$WORK/before.png" less 0.003 || fail "blue at an ally's place before it came ($share)"
close_game
echo "ok"
