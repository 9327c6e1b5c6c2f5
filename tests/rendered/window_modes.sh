#!/bin/sh
# "full"=1 in game.cfg: the game starts filling the screen (Xvfb has no
# window manager: the whole screen, of whatever size the test's X server
# has), the GUI takes the window's size, and the pointer maps 1:1 onto it: a
# click on the studio button where the wider layout draws it opens the
# credits panel. The input's own test scales a 1600 x 1200 window's pointer
# to an 800 x 600 GUI; the game differs because it sizes its GUI to the
# window, so the button drawn under the pointer is the one clicked (run at
# 1024 x 768 and at 1600 x 1200).
. "$(dirname "$0")/lib.sh"

set -- $(x xdotool getdisplaygeometry)
W=$1
H=$2
printf '[system]\nvol=50\nfull=1\n' > "$WORK/game.cfg"
start_game
fills_screen() {
  x xdotool getwindowgeometry "$WID" | grep -q "Geometry: ${W}x$H"
}
wait_until 30 fills_screen || fail "the window does not fill the ${W} x $H screen within 30 s"
x xdotool mousemove --window "$WID" 100 100
wait_for_picture
click $((W / 2)) $((H / 2))                             # the logos
# Inside the credits panel, which opens above the studio button.
CREDITS=300x200+$((W * 3 / 10 - 200))+60
x xdotool mousemove --window "$WID" 100 100
wait_for_still "$CREDITS"
keep_region "$CREDITS"
click $((W * 3 / 10)) 405                               # the studio button: centred at 0.3 of the width
wait_for_region "$CREDITS" changed "the click did not reach the studio button"
cp "$WORK/shot.png" "$BUILD/rendered-full-${W}x$H.png"
close_game
echo "ok"
