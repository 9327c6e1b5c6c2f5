#!/bin/sh
# A level's settings and delete mode with real X input. The warning of an
# empty recruit choice is read above the recruit panel. Both settings sliders
# lie sideways and move: the sound slider's thumb dragged and its track
# clicked, the music slider's track clicked, the sound slider's thumb dragged
# out of the window to the left (its low end); "game.cfg" holds the sound
# slider's volume each time. In delete mode the red, see-through marker
# stands at the mouse's grid point and follows the mouse; above its foot the
# lanes behind it look much as they do without it; and the log names no
# missing material. Screenshots stay in the build folder
# (rendered-settings-*.png).
#
# The level is the game's first level cut down by the test's own level file:
# a goblin that stands still, and a second wave far off, so that the level
# neither ends nor changes while the test looks.
. "$(dirname "$0")/lib.sh"

write_goblin_level 1 100000 48

keep() {
  cp "$WORK/shot.png" "$BUILD/rendered-settings-$1.png"
}

# The pointer out of the way of the pictures compared (the GUI draws it).
away() {
  alive
  x xdotool mousemove --window "$WID" 60 560
}

# The share of a region's pixels (geometry WxH+X+Y) of a fresh screenshot
# that meet an ImageMagick fx condition on r, g and b (0 to 1).
share() {
  shoot
  convert "$WORK/shot.png" -crop "$1" +repage -fx "$2" -format '%[fx:mean]' info:
}

# Whether that share compares with a bound as asked ("<" or ">"); S holds
# the share.
share_is() {
  s=$(share "$1" "$2")
  awk "BEGIN{exit !($s $3 $4)}"
}

# Waits up to 60 s until that share compares with the bound; fails with the
# message otherwise.
wait_for_share() {
  wait_until 60 share_is "$1" "$2" "$3" "$4" && return 0
  cp "$WORK/shot.png" "$BUILD/rendered-settings-failed.png"
  fail "$5 (share $s after 60 s)"
}

# The volume "game.cfg" holds.
volume() {
  sed -n 's/^vol=//p' "$WORK/game.cfg"
}

# Whether the stored volume meets an awk condition on v.
volume_is() {
  v=$(volume)
  [ -n "$v" ] && awk "BEGIN{v = $v; exit !($1)}"
}

# Waits up to 60 s until it does.
wait_for_volume() {
  wait_until 60 volume_is "$1" || fail "game.cfg holds vol=$(volume) after 60 s, not $1"
}

YELLOW='r > 0.9 && g > 0.75 && b < 0.45'
RED='r > 0.45 && r > g + 0.25 && r > b + 0.25'
MESSAGE=140x30+330+82                # where the warning stands, above the panel
SOUND=190x16+340+224
MUSIC=190x16+340+264
BEHIND=100x55+225+120                # lanes behind the marker's column at (300, 290), above its foot

make_player abc 0 500
start_game
wait_for_picture
click 400 300                        # the logos
start_level 0
wait_for_text Ogre.log "Recruit panel open"

# --- The warning, above the recruit panel, once the level's name is gone.
wait_for_log "Message over"
away
wait_for_share $MESSAGE "$YELLOW" "<" 0.002 "the level's name stays"
# The warning shows for a few seconds of game time and blinks: screenshots
# are taken until the game says it is over. A screenshot can come late on a
# busy machine, so a warning that went unseen is asked for again, twice.
WARNING=$(printf '你必须挑选出征单位' | iconv -f UTF-8 -t GBK)
seen=
for try in 1 2 3; do
  LOG_FROM=$(wc -l < "$WORK/Ogre.log")
  click 540 546                      # OK with nothing chosen
  away
  wait_for_log "Message shown: $WARNING" 60
  while :; do
    over=
    log_holds "Message over" && over=1
    share_is $MESSAGE "$YELLOW" ">" 0.02 && { seen=1; break 2; }
    [ -z "$over" ] || break
    in_time "looking for the warning"
  done
  echo "the warning went unseen (try $try, share $s)"
done
[ -n "$seen" ] || fail "the warning was shown three times and never seen above the recruit panel (share $s)"
keep warning
keep_region 300x100+250+416          # empty cells of the panel
click 235 158                        # the swordsman
click 540 546                        # OK
away
wait_for_region 300x100+250+416 changed "the recruit panel did not close"

# --- The settings sliders.
keep_region 140x32+330+444           # where the settings' OK button comes
click 745 23                         # the menu
away
wait_for_region 140x32+330+444 changed "no settings panel"
keep_region $SOUND
x xdotool mousemove --window "$WID" 435 232 mousedown 1 mousemove --window "$WID" 500 232 mouseup 1
away
wait_for_volume 'v > 55 && v < 100'
wait_for_region $SOUND changed "the sound slider's thumb did not move"
keep sound
dragged=$(volume)
click 345 232                        # the sound track, left of the thumb: a step down
wait_for_volume "v >= $dragged - 11 && v <= $dragged - 10"
stepped=$(volume)

away
keep_region $MUSIC
click 345 272                        # the music track, left of the thumb
away
wait_for_region $MUSIC changed "the music slider's thumb did not move"
keep music
[ "$(volume)" = "$stepped" ] || fail "the music slider changed the stored volume to $(volume)"
# The sound slider's thumb dragged on out of the window to the left and let
# go there (X reports the pointer outside the window while the button is
# held): it ends at its low end. The thumb stands where the first drag puts
# it: 65 px took the volume from 50 to $dragged.
thumb=$(awk -v d="$dragged" -v s="$stepped" 'BEGIN { printf "%d\n", 435 + (s - 50) * 65 / (d - 50) }')
x xdotool mousemove --window "$WID" "$thumb" 232 mousedown 1 mousemove --window "$WID" $((thumb - 10)) 232 \
  mousemove --window "$WID" -- -40 232 mouseup 1 || fail "xdotool did not drag the thumb out of the window"
away
wait_for_volume 'v == 0'
shoot && keep sound-dragged-out
click 400 460                        # OK: the battle goes on

# --- Delete mode: the red marker at the mouse's grid point, following it.
# Looked for in a strip above the pointer: the marker rises from the ground
# there, and the pointer's own picture lies below and right of its point.
above() {
  echo "16x30+$(($1 - 8))+$(($2 - 35))"
}
click 645 57                         # delete
x xdotool mousemove --window "$WID" 300 290
wait_for_share "$(above 300 290)" "$RED" ">" 0.5 "no red marker under the mouse"
keep delete-a
keep_region $BEHIND
awk "BEGIN{exit !($(share "$(above 550 290)" "$RED") < 0.05)}" || fail "red where the mouse is not"
x xdotool mousemove --window "$WID" 550 290
wait_for_share "$(above 550 290)" "$RED" ">" 0.5 "the red marker did not follow the mouse"
keep delete-b
awk "BEGIN{exit !($(share "$(above 300 290)" "$RED") < 0.05)}" || fail "the red marker stayed where the mouse was"
# The same lanes without the marker in front: a marker that hid them (a
# red wall) changes them by about 0.2.
behind=$(region_change $BEHIND)
echo "the marker changed the lanes behind it by $behind"
awk "BEGIN{exit !($behind < 0.05)}" || fail "the marker hides the lanes behind it (change $behind)"
! grep -E "Can't assign material|material .* not found" "$WORK/Ogre.log" || fail "a material is missing"
close_game
echo "ok"
