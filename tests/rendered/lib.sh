# Shared steps of the rendered tests: a private working folder with the
# build's configuration, the game started there, its window found, screenshots.
#
# Every wait is bounded in time twice: by its own bound and by the script's
# deadline, SCRIPT_SECONDS after the script started (420 by default), which
# comes well before ctest's timeout of 600 s. A wait that runs out fails at
# once, saying what it waited for and how long the script had run; a
# finished wait takes no longer than its condition.
[ -n "${DISPLAY:-}" ] || { echo "no display: skipped"; exit 77; }
BUILD=$(cd "$1" && pwd)
WORK=$(mktemp -d)
GAME_PID=
OTHER_PIDS=  # further copies of the game the script started
SCRIPT_START=$(date +%s)
SCRIPT_END=$((SCRIPT_START + ${SCRIPT_SECONDS:-420}))
cleanup() {
  for pid in $GAME_PID $OTHER_PIDS; do kill "$pid" 2>/dev/null; done
  rm -rf "$WORK"
}
trap cleanup EXIT
cp "$BUILD/plugins.cfg" "$BUILD/resources.cfg" "$BUILD/cursor.cur" "$BUILD/yvek.ico" "$BUILD/Update.cfg" "$WORK/"
printf '[system]\nvol=50\n' > "$WORK/game.cfg"

# Every X tool call is bounded in time: on a window that has gone away some
# of them wait for ever.
x() { timeout 30 "$@"; }

fail() {
  echo "FAILED after $(( $(date +%s) - SCRIPT_START )) s: $*"
  echo "--- game output"; cat "$WORK/game.out" 2>/dev/null | tail -30
  echo "--- engine log"; tail -40 "$WORK/Ogre.log" 2>/dev/null
  exit 1
}

# Gives the test its own copy of the game's level data (the "Main" folder),
# which the game then reads instead, so that the test may change it.
copy_main_data() {
  cp -r "$(sed -n 's|^FileSystem=\(.*/data/main\)$|\1|p' "$WORK/resources.cfg")" "$WORK/main"
  sed -i "s|^FileSystem=.*/data/main\$|FileSystem=$WORK/main|" "$WORK/resources.cfg"
}

# Makes the test's own level data (copy_main_data) with level 1 cut down to
# one goblin standing at (48, 48), its wave opening the recruit panel when
# RECRUIT is 1, and a second goblin at SECOND_Y after SECOND_TIME s of game
# time: write_goblin_level RECRUIT SECOND_TIME SECOND_Y.
write_goblin_level() {
  copy_main_data
  iconv -f UTF-8 -t GBK > "$WORK/main/level_1.xml" <<EOF
<levels>
  <level id="demo_flat.map" money="1500" food="0" name="第一关 初战平原" music="level_music.wav"
         win="平原守住了！" defeat="平原失守了……" gold_rat="100" silver_rat="0">
    <des>测试用的关卡。</des>
    <units/>
    <assaults>
      <assault time="1" recruit="$1" stop="0" text="" sound=""
               x="48" y="48" width="0" height="0" t_x="0" t_y="0">
        <enemy id="goblin" num="1"/>
      </assault>
      <assault time="$2" recruit="0" stop="0" text="" sound=""
               x="48" y="$3" width="0" height="0" t_x="0" t_y="0">
        <enemy id="goblin" num="1"/>
      </assault>
    </assaults>
  </level>
</levels>
EOF
}

# Starts the game in the working folder and sets WID to its window. GAME
# names another build of the game to run on the build folder's data, with
# GAME_PRELOAD the libraries to preload into it (into the game alone: the X
# tools run as they are).
start_game() {
  (cd "$WORK" && exec env ${GAME_PRELOAD:+LD_PRELOAD="$GAME_PRELOAD"} "${GAME:-$BUILD/yvek}" > game.out 2>&1) &
  GAME_PID=$!
  WID=
  wait_until 60 window_found || fail "the game's window did not appear within 60 s"
}

# Sets WID to the game's window, once it has one.
window_found() {
  WID=$(x xdotool search --pid "$GAME_PID" 2>/dev/null | head -1) || true
  [ -n "$WID" ]
}

# Fails at once when the game is no longer running.
alive() {
  kill -0 "$GAME_PID" 2>/dev/null || fail "the game ended"
}

# A screenshot of the window into $WORK/shot.png (or the file named).
shoot() {
  alive
  x import -window "$WID" "${1:-$WORK/shot.png}" 2>/dev/null
}

# A screenshot kept in the build folder as rendered-$SHOTS-NAME.png (SHOTS
# names the script's pictures).
shot() {
  shoot "$BUILD/rendered-$SHOTS-$1.png" || fail "no screenshot $1"
}

# The standard deviation of the window's picture (0 for a uniform picture).
window_variation() {
  shoot || { echo 0; return; }
  convert "$WORK/shot.png" -format '%[fx:standard_deviation]' info:
}

# Waits until the window's picture is no longer uniform (the GUI is drawn).
wait_for_picture() {
  wait_until 60 picture_drawn || fail "the window stayed blank for 60 s (deviation $v)"
}
picture_drawn() {
  v=$(window_variation)
  awk "BEGIN{exit !($v > 0.002)}"
}

# Keeps a region of a fresh screenshot (geometry WxH+X+Y) as the picture
# before a change.
keep_region() {
  shoot || fail "no screenshot"
  convert "$WORK/shot.png" -crop "$1" +repage "$WORK/before.png"
}

# How far the region now differs from the kept picture (normalised root mean
# square, 0 to 1).
region_change() {
  shoot
  convert "$WORK/shot.png" -crop "$1" +repage "$WORK/now.png"
  compare -metric RMSE "$WORK/now.png" "$WORK/before.png" null: 2>&1 | sed 's/.*(\(.*\))/\1/'
}

# Waits up to 60 s until the region has clearly changed ("changed") or is
# back to the kept picture ("back"); fails with the message otherwise.
wait_for_region() {
  wait_until 60 region_is "$1" "$2" || fail "$3 (change $change after 60 s)"
}
region_is() {
  change=$(region_change "$1")
  awk "BEGIN{exit !(\"$2\" == \"changed\" ? $change > 0.05 : $change < 0.01)}"
}

# Gives the game's window the focus, as real input finds it.
focus_game() {
  alive
  x xdotool windowfocus --sync "$WID" || fail "the game's window did not take the focus within 30 s"
}

# Real key events, as a keyboard sends them (XTEST: xdotool with no
# --window), to the game's window, given the focus first: the arguments are
# xdotool's, e.g. keys type abc, keys key BackSpace.
keys() {
  focus_game
  x xdotool "$@" || fail "xdotool $* failed"
}

# Moves to a point of the window and clicks there, in one command (the GUI
# takes the position before the button that follows it).
click() {
  alive
  x xdotool mousemove --window "$WID" "$1" "$2" click 1
  sleep 0.3
}

# Waits up to 60 s until a file of the working folder contains a text.
wait_for_text() {
  wait_until 60 grep -q -- "$2" "$WORK/$1" 2>/dev/null || fail "$1 did not hold within 60 s: $2"
}

# Starts the game for the first time in its folder: the logos clicked away,
# the new-player panel that a first start opens has its name box clicked,
# ready for keys.
start_naming_first_player() {
  start_game
  wait_for_picture
  click 400 300                        # the logos
  click 546 449                        # the name's edit box
}

# Confirms the new-player panel (OK) and waits until the player list names
# NAME as the current player.
confirm_player() {
  click 710 449                        # OK
  wait_until 60 grep -q -- "<record player=\"$1\">" "$WORK/record.xml" 2>/dev/null ||
    fail "the player list does not name $1 within 60 s: $(cat "$WORK/record.xml" 2>/dev/null)"
}

# The game's log from line LOG_FROM + 1 on: a script that plays a level
# again sets LOG_FROM to the lines before the new try.
LOG_FROM=0
log_since() {
  tail -n "+$((LOG_FROM + 1))" "$WORK/Ogre.log" 2>/dev/null
}

# Whether that log holds a text.
log_holds() {
  log_since | LC_ALL=C grep -qF -- "$1"
}

# Waits until that log holds a text, up to SECONDS (300 by default: game time
# runs slow under software rendering).
wait_for_log() {
  wait_until "${2:-300}" log_holds "$1" || fail "the game did not log \"$1\" within ${2:-300} s"
}

# Tries a command again until it succeeds, for up to SECONDS and never past
# the script's deadline: a bound for slow machines, never a pause. Fails at
# once when the game has ended; returns 1 when the time ran out. The command
# must not wait_until itself (the bound is one variable).
wait_until() {
  until_end=$(( $(date +%s) + $1 ))
  [ "$until_end" -le "$SCRIPT_END" ] || until_end=$SCRIPT_END
  shift
  until "$@"; do
    [ -z "$GAME_PID" ] || alive
    [ "$(date +%s)" -lt "$until_end" ] || return 1
    sleep 0.25
  done
}

# Fails when the script has run past its deadline: for loops that wait on
# more than one thing.
in_time() {
  [ "$(date +%s)" -lt "$SCRIPT_END" ] || fail "$1: still not done at the script's deadline"
}

# Whether a region of a fresh screenshot is the same as the one before
# (keeps the new one): the picture has settled, e.g. after a pointer move.
region_still() {
  shoot || return 1
  convert "$WORK/shot.png" -crop "$1" +repage "$WORK/still.png"
  if [ -e "$WORK/still-before.png" ]; then
    change=$(compare -metric RMSE "$WORK/still.png" "$WORK/still-before.png" null: 2>&1 | sed 's/.*(\(.*\))/\1/')
    mv "$WORK/still.png" "$WORK/still-before.png"
    awk "BEGIN{exit !($change < 0.002)}"
  else
    mv "$WORK/still.png" "$WORK/still-before.png"
    return 1
  fi
}

# Waits until a region stays the same from one screenshot to the next.
wait_for_still() {
  rm -f "$WORK/still-before.png"
  wait_until 30 region_still "$1" || fail "the picture did not settle within 30 s"
}

# Waits up to 60 s until the game has ended by itself with exit code 0,
# having shut down cleanly: no X error, no sound device left open.
game_ended_pid() {
  ! kill -0 "$1" 2>/dev/null
}
wait_for_exit() {
  pid=$GAME_PID
  GAME_PID=
  wait_until 60 game_ended_pid "$pid" || { GAME_PID=$pid; fail "the game did not end within 60 s"; }
  wait "$pid" || fail "exit code $?"
  GAME_PID=
  ! grep -E "X error|alc_cleanup" "$WORK/game.out" || fail "the game did not shut down cleanly"
}

# Waits up to 60 s until process PID shows a message box window drawn with
# its text, keeps its picture as rendered-$SHOTS-box.png and sets BOX_NAME
# to its title, then closes it as a player does: a click on its OK button,
# centred at its bottom edge.
close_box() {
  wait_until 60 box_drawn "$1" || fail "process $1 showed no drawn message box within 60 s"
  cp "$WORK/box.png" "$BUILD/rendered-$SHOTS-box.png"
  BOX_NAME=$(x xdotool getwindowname "$BOX")
  eval "$(x xdotool getwindowgeometry --shell "$BOX")"
  x xdotool mousemove --window "$BOX" $((WIDTH / 2)) $((HEIGHT - 30)) click 1
}
box_drawn() {
  BOX=$(x xdotool search --all --pid "$1" --class YvekMessageBox 2>/dev/null | head -1) || true
  [ -n "$BOX" ] && x import -window "$BOX" "$WORK/box.png" 2>/dev/null &&
    awk "BEGIN{exit !($(convert "$WORK/box.png" -format '%[fx:standard_deviation]' info:) > 0.002)}"
}

# Starts a copy of the game (GAME, as start_game does) in the working folder,
# its output in file OUT of the working folder, that is to end with a message
# box: closes the box as a player does (BOX_NAME is its title) and waits up
# to 30 s for the copy to end; BOX_CODE is its exit code.
start_and_close_box() {
  (cd "$WORK" && exec env ${GAME_PRELOAD:+LD_PRELOAD="$GAME_PRELOAD"} "${GAME:-$BUILD/yvek}" > "$1" 2>&1) &
  boxed=$!
  others=$OTHER_PIDS
  OTHER_PIDS="$others $boxed"
  close_box $boxed
  wait_until 30 game_ended_pid $boxed || fail "the game did not end within 30 s of its box closing"
  wait $boxed
  BOX_CODE=$?
  OTHER_PIDS=$others
}

# --- The window under a window manager.

# Starts openbox on the test's own X server, its files in the working
# folder, and waits until it runs.
start_window_manager() {
  XDG_CONFIG_HOME="$WORK/config" XDG_CACHE_HOME="$WORK/cache" openbox --sm-disable > "$WORK/openbox.out" 2>&1 &
  OTHER_PIDS="$OTHER_PIDS $!"
  wait_until 30 wm_running || fail "openbox did not start within 30 s"
}
wm_running() {
  x xprop -root _NET_SUPPORTING_WM_CHECK | grep -q "window id"
}

# The inner area as X Y WIDTH HEIGHT on the screen, then the frame's extents
# as LEFT RIGHT TOP BOTTOM (0 0 0 0 for none).
geometry() {
  x xwininfo -id "$WID" |
    awk '/Absolute upper-left X/ {x = $NF} /Absolute upper-left Y/ {y = $NF}
         /Width:/ {w = $NF} /Height:/ {h = $NF} END {print x, y, w, h}'
  extents=$(x xprop -id "$WID" _NET_FRAME_EXTENTS | sed -n 's/.* = //p' | tr -d ',')
  echo "${extents:-0 0 0 0}"
}

# The window manager's work area (of the first desktop) as X Y WIDTH HEIGHT.
work_area() {
  x xprop -root _NET_WORKAREA | sed -n 's/.* = //p' | tr -d ',' | cut -d' ' -f1-4
}

# The window's states as the window manager keeps them.
states() {
  x xprop -id "$WID" _NET_WM_STATE
}

# Closes the window and checks the game ends with exit code 0.
close_game() {
  alive
  x xdotool windowclose "$WID"
  wait_for_exit
}

# A player with a record file, made the current player: NAME PROGRESS GOLD
# [UNLOCKED] (the first UNLOCKED unit types of the unlock list unlocked, by
# default none).
make_player() {
  mkdir -p "$WORK/save"
  python3 -c 'import struct, sys; n = int(sys.argv[4]); open(sys.argv[1], "wb").write(struct.pack("<4i", 0, int(sys.argv[2]), 0, int(sys.argv[3])) + struct.pack("<50i", *([1] * n + [0] * (50 - n))))' \
    "$WORK/save/$1" "$2" "$3" "${4:-0}"
  printf '<record player="%s">\n  <%s />\n</record>\n' "$1" "$1" > "$WORK/record.xml"
}

# The progress and the gold of a player's record file, as "PROGRESS GOLD".
read_record() {
  python3 -c 'import struct, sys; r = struct.unpack("<4i", open(sys.argv[1], "rb").read(16)); print(r[1], r[3])' \
    "$WORK/save/$1"
}

# From the start screen (logos gone, a current player): level N (from 0) of
# the level list, started: start_level N [WIDTH], on a GUI WIDTH pixels wide
# (800 by default).
start_level() {
  gui_width=${2:-800}
  click $((gui_width * 3 / 10)) 316                # new game: the level list
  click $((gui_width / 2 + 40)) $((157 + 16 * $1)) # the level
  click $((gui_width / 2 + 115)) 510               # OK
  wait_for_text Ogre.log "Starting level $1 on map"
}

# --- Placing units in a level's start view. LEVEL is the index of the level
# played (0 by default), UNIT the unit type placed (swordsman by default; a
# pattern such as [a-z_]* counts any type) and SLOT its slot in the bar (0 by
# default, the first type chosen). THEN_SLOT, when set, is another slot
# clicked at once after, with the same point again: a quick player's burst.
# GIVE_UP, when set, makes it a burst of a preview given up: SLOT's preview
# is held over the point a moment, not clicked, before THEN_SLOT's icon.
LEVEL=0
UNIT=swordsman
SLOT=0
THEN_SLOT=
GIVE_UP=

# The window row of the middle of each lane in the start view.
row_y() {
  case $1 in
    43) echo 172 ;; 45) echo 220 ;; 47) echo 272 ;; 49) echo 329 ;; 51) echo 392 ;; 53) echo 461 ;;
    *) fail "no lane $1" ;;
  esac
}

# The window column of ground x X in lane LANE in the start view: along a
# lane the column grows evenly with x (x 41 at about 366, and 29 to 37
# pixels a unit of x, more in the nearer lanes).
column_x() {
  case $2 in
    43) c=370 s=29.5 ;; 45) c=369 s=30.7 ;; 47) c=367 s=32.2 ;; 49) c=366 s=33.7 ;; 51) c=364 s=35.3 ;;
    53) c=362 s=36.8 ;; *) fail "no lane $2" ;;
  esac
  awk -v c="$c" -v s="$s" -v x="$1" 'BEGIN { printf "%d\n", c + s * (x - 41) }'
}

# The units of type UNIT placed in a lane since LOG_FROM.
placed_in() {
  log_since | grep -c "Placed $UNIT at [0-9]*, $1\$"
}

# Whether the game has logged one more placement in a lane than BEFORE.
placed_more() {
  [ "$(placed_in "$1")" -gt "$2" ]
}

# xdotool's words for a click on bar slot SLOT's icon: icon SLOT.
icon() {
  echo "mousemove --window $WID $((174 + 75 * $1)) 39 click 1"
}

# xdotool's words for a click on bar slot SLOT's icon, then one at window
# point X Y: icon_and_point SLOT X Y.
icon_and_point() {
  echo "$(icon "$1") mousemove --window $WID $2 $3 click 1"
}

# xdotool's words for one go of SLOT's icon (THEN_SLOT, GIVE_UP) at window
# point X Y: burst_at X Y.
burst_at() {
  words="$(icon "$SLOT") mousemove --window $WID $1 $2"
  if [ -n "$GIVE_UP" ]; then words="$words sleep 0.2"; else words="$words click 1"; fi
  [ -z "$THEN_SLOT" ] || words="$words $(icon_and_point "$THEN_SLOT" "$1" "$2")"
  echo "$words"
}

# Puts a unit of type UNIT into lane Z at window column X (240 is world x 37,
# 300 is 39): the bar icon, the point, a click (then THEN_SLOT's icon and the
# same point; held there a moment instead of the first click with GIVE_UP),
# in one go, as real clicks (XTEST, the window focused). Clicks
# while the icon cools down do nothing, so it tries again until the game logs
# the placement or the level is won, every other time at column X2 when given
# (a unit may stand at X by then); for up to 90 s.
place() {
  y=$(row_y "$2")
  before=$(placed_in "$2")
  column=$1
  until_placed=$(( $(date +%s) + 90 ))
  while [ "$(date +%s)" -lt "$until_placed" ]; do
    in_time "placing a $UNIT in lane $2"
    focus_game
    x xdotool $(burst_at "$column" "$y")
    wait_until 1 placed_more "$2" "$before" && return 0
    log_holds "Level $LEVEL lost" && fail "lost while placing a $UNIT in lane $2"
    log_holds "Level $LEVEL won" && return 0
    [ -n "${3:-}" ] && { [ "$column" = "$1" ] && column=$3 || column=$1; }
  done
  fail "no $UNIT placed in lane $2 within 90 s"
}
