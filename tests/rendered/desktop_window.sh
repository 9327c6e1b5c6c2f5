#!/bin/sh
# The game's window as a desktop treats it: openbox manages it on a
# 1280 x 1024 screen, and the checks read the window manager's own view of
# it (xwininfo of the window, the frame's extents, its states and the
# actions it offers).
# - The window's class names the game (WM_CLASS "Yvek", "Yvek").
# - Windowed: an 800 x 600 inner area, the frame's outer rectangle centred in
#   the work area and on the screen; the window manager neither resizes it (a
#   resize request of its own and a configure request as from a border
#   dragged) nor maximises it, and offers neither; the window asks for a
#   border and a caption with a window menu and a minimise button, no
#   maximise button nor resize handles (_MOTIF_WM_HINTS; openbox reads only
#   the caption, border and handle bits and draws its buttons as it likes).
# - A message box (a second copy in the folder shows one) asks for a border
#   and a caption, and offers moving and closing alone.
# - In a level, the menu's full screen check box covers the screen exactly:
#   the full-screen state, no frame, the screen's top rows are the game's
#   picture and no caption; the menu's continue button, drawn where the
#   screen-sized GUI puts it, takes the click and the battle goes on (the
#   next wave comes; it cannot come while the menu pauses the battle).
# - Full screen off again: 800 x 600, its frame centred as before, and still
#   not resizable.
# - "full"=1 at start-up: the window covers the screen with no frame; full
#   screen off from the menu gives the 800 x 600 window, still with no
#   frame, centred.
# The level is the game's first level cut down by the test's own level file:
# a goblin that stands still, and a second wave 8 s of game time later.
. "$(dirname "$0")/lib.sh"

SHOTS=desktop
set -- $(x xdotool getdisplaygeometry)
[ "$1x$2" = 1280x1024 ] || fail "the test needs a 1280 x 1024 screen, not $1 x $2"

write_goblin_level 0 8 44

start_window_manager

# Whether the window is windowed: an 800 x 600 inner area with a caption (no
# frame at all with "windowed undecorated"), the frame's outer rectangle
# centred in the work area (to a pixel: the halves of an odd margin) and all
# on the screen.
windowed() {
  g="$(geometry | tr '\n' ' ')$(work_area)"
  ! states | grep -q _NET_WM_STATE_FULLSCREEN &&
    echo "$g" | awk -v decorated="$([ "${1:-}" = undecorated ] && echo 0 || echo 1)" '{
      x = $1; y = $2; w = $3; h = $4; l = $5; r = $6; t = $7; b = $8
      left = x - l - $9; right = $9 + $11 - (x + w + r); top = y - t - $10; bottom = $10 + $12 - (y + h + b)
      exit !(w == 800 && h == 600 && (decorated ? t > 0 : l + r + t + b == 0) &&
             left >= 0 && right >= 0 && top >= 0 && bottom >= 0 && (left - right)^2 <= 1 && (top - bottom)^2 <= 1)}'
}

# Whether the inner area covers the screen exactly with no frame.
covers_screen() {
  g=$(geometry | tr '\n' ' ')
  [ "$g" = "0 0 1280 1024 0 0 0 0 " ]
}
full_screen() {
  covers_screen && states | grep -q _NET_WM_STATE_FULLSCREEN
}

# Whether the screen's top rows are the game's own picture: no caption or
# frame lies above it.
top_rows_are_the_game() {
  x import -window root -crop 1280x30+0+0 +repage "$WORK/screen-top.png" 2>/dev/null || return 1
  shoot || return 1
  convert "$WORK/shot.png" -crop 1280x30+0+0 +repage "$WORK/game-top.png"
  change=$(compare -metric RMSE "$WORK/screen-top.png" "$WORK/game-top.png" null: 2>&1 | sed 's/.*(\(.*\))/\1/')
  awk "BEGIN{exit !($change < 0.02)}"
}

# The window's inner position as "X Y".
position() {
  geometry | head -1 | cut -d' ' -f1,2
}
not_at() {
  [ "$(position)" != "$1" ]
}

# The frame a window asks for (_MOTIF_WM_HINTS) as "FUNCTIONS DECORATIONS".
motif_hints() {
  x xprop -id "$1" _MOTIF_WM_HINTS | sed -n 's/.* = //p' | tr -d ',' | cut -d' ' -f2,3
}

# Asks the window manager to resize the window to 1000 x 700 (its own
# request, and a configure request as a dragged border sends) and to
# maximise it, then to move it to X Y. The window manager handles requests
# in order: once the move shows, the others were handled, and the inner area
# must still be 800 x 600.
resize_refused() {
  before=$(position)
  x wmctrl -i -r "$WID" -e 0,-1,-1,1000,700
  x xdotool windowsize "$WID" 1000 700
  x wmctrl -i -r "$WID" -b add,maximized_vert,maximized_horz
  x wmctrl -i -r "$WID" -e "0,$1,$2,-1,-1"
  wait_until 30 not_at "$before" || fail "the window manager did not move the window within 30 s"
  set -- $(geometry | head -1)
  [ "$3x$4" = 800x600 ] || fail "the window manager resized the window to $3 x $4"
  ! states | grep -q MAXIMIZED || fail "the window manager maximised the window: $(states)"
  offered=$(x xprop -id "$WID" _NET_WM_ALLOWED_ACTIONS)
  echo "$offered" | grep -q _NET_WM_ACTION_MOVE || fail "no allowed actions read: $offered"
  ! echo "$offered" | grep -qE "MAXIMIZE|RESIZE" || fail "the window manager offers to resize or maximise: $offered"
  # Moving, minimising and closing (0x2c); a border, a caption, a window menu
  # and a minimise button (0x3a).
  hints=$(motif_hints "$WID")
  [ "$hints" = "0x2c 0x3a" ] || fail "the window asks for the functions and frame $hints, not 0x2c 0x3a"
}

# The settings panel, opened from the menu button at X Y: waits until it
# covers the region where it opens (geometry).
open_menu() {
  keep_region "$3"
  click "$1" "$2"
  x xdotool mousemove --window "$WID" 60 200
  wait_for_region "$3" changed "the menu did not open the settings panel"
}

make_player abc 0 500
start_game
class=$(x xprop -id "$WID" WM_CLASS)
[ "$class" = 'WM_CLASS(STRING) = "Yvek", "Yvek"' ] || fail "the window's class is not the game's name: $class"
wait_until 30 windowed || fail "the window is not windowed, centred with its frame on screen: $g"
resize_refused 100 100
wait_for_picture

# --- A message box: moving and closing (0x24); a border and a caption (0xa).
(cd "$WORK" && exec "${GAME:-$BUILD/yvek}" > second.out 2>&1) &
second=$!
OTHER_PIDS="$OTHER_PIDS $second"
wait_until 60 box_drawn "$second" || fail "the second copy showed no message box within 60 s"
hints=$(motif_hints "$BOX")
[ "$hints" = "0x24 0xa" ] || fail "the message box asks for the functions and frame $hints, not 0x24 0xa"
close_box "$second"
wait_until 30 game_ended_pid "$second" || fail "the second copy did not end within 30 s of its box closing"

click 400 300                        # the logos
start_level 0
wait_for_log "Wave 1 sent" 120

# --- Full screen from the menu.
open_menu 745 23 140x32+330+444      # where the panel's continue button comes
click 290 312                        # the full screen check box
x xdotool mousemove --window "$WID" 60 200
wait_until 30 full_screen || fail "full screen does not cover the screen without a frame: $g, $(states)"
wait_until 30 top_rows_are_the_game || fail "the screen's top rows are not the game's picture (change $change)"
shot full
! log_holds "Wave 2 sent" || fail "the second wave came while the menu was open"
# The continue button where the 1280 x 1024 GUI draws it: the battle goes on.
keep_region 140x32+570+656
click 640 672
x xdotool mousemove --window "$WID" 60 200
wait_for_region 140x32+570+656 changed "the continue button did not close the settings panel"
wait_for_log "Wave 2 sent" 180

# --- Full screen off: windowed again.
open_menu 1225 23 140x32+570+656
click 530 524                        # the full screen check box
wait_until 30 windowed || fail "full screen off does not give back the framed 800 x 600 window, centred: $g"
shot windowed
resize_refused 120 80
grep -q '^full=0' "$WORK/game.cfg" || fail "game.cfg does not hold full=0"
close_game

# --- "full"=1 at start-up.
sed -i 's/^full=0/full=1/' "$WORK/game.cfg"
start_game
wait_until 60 covers_screen || fail "with full=1 the window does not cover the screen without a frame: $g"
wait_for_picture
wait_until 30 top_rows_are_the_game || fail "with full=1 the screen's top rows are not the game's picture (change $change)"
shot startup-full
# Full screen off from the menu of a level: windowed without a frame, centred.
click 640 512                        # the logos
start_level 0 1280
open_menu 1225 23 140x32+570+656
click 530 524                        # the full screen check box
wait_until 30 windowed undecorated || fail "full screen off after a start with full=1: $g"
close_game
echo "ok"
