#!/bin/sh
# A work area too small for the window: on a 1024 x 620 screen under openbox,
# the 800 x 600 inner area with its frame (a caption and borders) is taller
# than the screen, and the window starts maximised, all of it on the screen,
# instead of centred with its bottom rows off the screen.
. "$(dirname "$0")/lib.sh"

set -- $(x xdotool getdisplaygeometry)
[ "$1x$2" = 1024x620 ] || fail "the test needs a 1024 x 620 screen, not $1 x $2"

start_window_manager
start_game
maximised() {
  states | grep -q _NET_WM_STATE_MAXIMIZED_VERT && states | grep -q _NET_WM_STATE_MAXIMIZED_HORZ
}
wait_until 30 maximised || fail "the window did not start maximised: $(states), $(geometry | tr '\n' ' ')"
on_screen() {
  g=$(geometry | tr '\n' ' ')
  echo "$g" | awk '{exit !($1 - $5 >= 0 && $2 - $7 >= 0 && $1 + $3 + $6 <= 1024 && $2 + $4 + $8 <= 620)}'
}
wait_until 30 on_screen || fail "the maximised window is not all on the screen: $g"
wait_for_picture
close_game
echo "ok"
