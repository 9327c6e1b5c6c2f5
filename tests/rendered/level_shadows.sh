#!/bin/sh
# "Shadow"=1: the engine's texture shadows, which need its own shadow
# programs, in a level. The level plays on, and a swordsman placed in lane
# 47 casts its shadow on the ground to its left, which was lit before. The
# screenshot stays in the build folder (rendered-shadows-level.png).
. "$(dirname "$0")/lib.sh"

SHOTS=shadows
# The ground just left of a swordsman standing at (39, 47), where its shadow
# falls, clear of the swordsman himself.
SHADE=14x18+261+246

write_goblin_level 1 100000 48
printf '[system]\nvol=50\nShadow=1\n' > "$WORK/game.cfg"

# The mean of the region's channels in a fresh screenshot (0 to 1).
brightness() {
  shoot
  convert "$WORK/shot.png" -crop "$SHADE" +repage -format '%[fx:mean]' info:
}

# Whether the region shows the brown ground (red well above blue), not the
# recruit panel over it.
ground_shown() {
  shoot
  brown=$(convert "$WORK/shot.png" -crop "$SHADE" +repage -format '%[fx:mean.r - mean.b]' info:)
  awk "BEGIN{exit !($brown > 0.15)}"
}

# Whether the region is clearly darker than it was lit.
shaded() {
  now=$(brightness)
  awk "BEGIN{exit !($now < 0.85 * $lit)}"
}

make_player abc 0 500
start_game
wait_for_picture
click 400 300                        # the logos
start_level 0
wait_for_log "Recruit panel open" 60
click 235 158                        # the swordsman
click 540 546                        # OK
x xdotool mousemove --window "$WID" 60 560
wait_until 60 ground_shown || fail "the ground beside lane 47 did not show within 60 s (red - blue $brown)"
lit=$(brightness)
place 300 47
log_holds "Placed swordsman at 39, 47" || fail "the swordsman stands elsewhere: $(log_since | grep Placed)"
x xdotool mousemove --window "$WID" 60 560
wait_until 60 shaded || fail "no shadow beside the swordsman within 60 s (brightness $now, lit $lit)"
shot level
close_game
echo "ok"
