#!/usr/bin/env bash
# The compass on a real desktop (Xvfb + compositor + notification area):
# - the first start shows the splash, which closes itself; the compass is drawn with its needle
#   200 px right and 150 px down from monitor 0's corner (plus the skin's pivot), its legs and
#   the circle around the needle; every option but MaxLength is written, with FirstTime 0;
# - a start with a polygon as its figure draws the polygon instead of the circle;
# - a "/m" start shows nothing on the screen but the icon in the notification area;
# - a skin package on the command line becomes the selected skin.
# OLV_SCREENSHOT_DIR, when set, receives the screenshots of the circle and the polygon.
set -euo pipefail
source "$OLV_SOURCE_DIR/tests/e2e/lib.sh"
olv_e2e_init "$@"

olv_start_x 1280x800x24
olv_start_compositor
olv_start_tray

fresh_copy() { olv_fresh_copy compass "$1" Compass.ini; }

# The shipped skin's pivot lies (18, 36) from the base's corner: with the origin at (200, 150)
# the needle point is at (218, 186), and the circle of the opening 100 passes through
# (118, 186), (318, 186) and (218, 86).
NX=218 NY=186

# red_at FILE X Y: the pixel is the shipped skin's first base colour (a red), give or take the
# anti-aliased edge.
red_at() { olv_pixel_is "$1" "$2" "$3" 'r > 150 && g < 110 && b < 110'; }
background_at() { olv_pixel_near "$1" "$2" "$3" 128 128 128 8; }

olv_screenshot "$OLV_TMP/empty.png"
background_at "$OLV_TMP/empty.png" 268 86 || olv_fail "the empty desktop is not grey: $(olv_pixel "$OLV_TMP/empty.png" 268 86)"

# --- First start: the circle ------------------------------------------------------------------
dir=$(fresh_copy first)
olv_run first "$dir/compass"
pid=$OLV_LAST_PID
olv_wait_grep "$dir/Compass.ini" '^FirstTime=0'
olv_until "$OLV_TIMEOUT" olv_window_shown Tuvenna || olv_fail "no splash on a normal start"
olv_until "$OLV_TIMEOUT" olv_window_gone Tuvenna || olv_fail "the splash did not close"
olv_alive "$pid" || olv_fail "closing the splash ended the program: $(cat "$OLV_TMP/first.log")"
circle_drawn() {
  olv_screenshot "$OLV_TMP/circle.png"
  red_at "$OLV_TMP/circle.png" $((NX - 100)) $NY && red_at "$OLV_TMP/circle.png" $NX $((NY - 100))
}
olv_until "$OLV_TIMEOUT" circle_drawn ||
  olv_fail "no circle around ($NX, $NY): $(olv_pixel "$OLV_TMP/circle.png" $((NX - 100)) $NY)"
# The needle leg's head at the needle point and the pencil leg's at the circle's right, both the
# skin's picture, not the desktop; the square's corner above the circle is left alone.
! background_at "$OLV_TMP/circle.png" $((NX + 8)) $NY || olv_fail "no needle leg at ($NX, $NY)"
! background_at "$OLV_TMP/circle.png" $((NX + 100 + 8)) $NY || olv_fail "no pencil leg"
background_at "$OLV_TMP/circle.png" $((NX + 50)) $((NY - 100)) || olv_fail "the circle is not round"
olv_keep_screenshot "$OLV_TMP/circle.png" compass-circle.png
olv_alive "$pid" || olv_fail "the program ended: $(cat "$OLV_TMP/first.log")"

olv_check_first_options "$dir/Compass.ini" FirstTime StayOnTop RunAtStart skinPath HideSplash \
  Quality Transparency Shape Scribe StickyAngle LockAngle LockMeasurement SystemTrayIcon \
  RightClickMenu Tooltips ShowMinimizeBalloon X Y Angle Measurement SelectedBaseColor MeasureType
olv_stop "$pid"

# --- A polygon: the square around the circle ------------------------------------------------
dir=$(fresh_copy square)
olv_write_options "$dir/Compass.ini" Shape=4
olv_run square "$dir/compass"
pid=$OLV_LAST_PID
# Its top side runs along y = 86 from x 118 to 318, where the circle only touches at x 218.
square_drawn() {
  olv_screenshot "$OLV_TMP/square.png"
  red_at "$OLV_TMP/square.png" $((NX + 50)) $((NY - 100)) && red_at "$OLV_TMP/square.png" $((NX - 100)) $((NY + 60))
}
olv_until "$OLV_TIMEOUT" square_drawn ||
  olv_fail "no square: $(olv_pixel "$OLV_TMP/square.png" $((NX + 50)) $((NY - 100)))"
background_at "$OLV_TMP/square.png" $((NX - 71)) $((NY - 71)) || olv_fail "a circle is drawn with the square"
olv_keep_screenshot "$OLV_TMP/square.png" compass-square.png
olv_alive "$pid" || olv_fail "the program ended: $(cat "$OLV_TMP/square.log")"
olv_stop "$pid"

# --- Start in the notification area ----------------------------------------------------------
dir=$(fresh_copy hidden)
printf '[Options]\nFirstTime=0\nX=200\nY=150\nShowMinimizeBalloon=0\n' >"$dir/Compass.ini"
olv_run hidden "$dir/compass" /m
pid=$OLV_LAST_PID
olv_check_tray_only_start "$OLV_TMP/empty.png" "$pid" hidden
olv_stop "$pid"

# --- A skin package on the command line ----------------------------------------------------
dir=$(fresh_copy package)
# Its first base colour is green: the circle shows whose skin is drawn.
olv_skin_package compass Green green.ini \
  's/^Name=.*/Name=Green Test/; s/^BaseColors=.*/BaseColors=00c000, ff0000/' Green.compassskin
olv_write_options "$dir/Compass.ini"
olv_run package "$dir/compass" "$OLV_TMP/Green.compassskin"
pid=$OLV_LAST_PID
olv_wait_grep "$dir/Compass.ini" "^skinPath=$dir/skins/Green/green.ini\$"
[[ -f "$dir/skins/Green/green.ini" ]] || olv_fail "the package was not unpacked"
green_circle() {
  olv_screenshot "$OLV_TMP/package.png"
  olv_pixel_is "$OLV_TMP/package.png" $((NX - 100)) $NY 'g > 120 && r < 100 && b < 100'
}
olv_until "$OLV_TIMEOUT" green_circle ||
  olv_fail "the package's skin is not drawn: $(olv_pixel "$OLV_TMP/package.png" $((NX - 100)) $NY)"
olv_alive "$pid" || olv_fail "the program ended: $(cat "$OLV_TMP/package.log")"
olv_stop "$pid"
olv_log "ok"
