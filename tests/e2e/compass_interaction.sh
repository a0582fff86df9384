#!/usr/bin/env bash
# The compass worked with a real pointer and keyboard (Xvfb + compositor + notification area):
# - dragging the pencil leg outwards opens the compass: the reading in the window's title grows;
# - with the circumference shown, a typed circumference and Enter set the opening to the radius
#   the formula gives (314.16 / 2 pi = 50 px), and the title shows the circumference again;
# - a right click on the needle leg opens the menu, and choosing Shape > Square - 4 with the
#   keyboard draws the square around the circle (and saves the shape);
# - Q quits and saves the opening.
# OLV_SCREENSHOT_DIR, when set, receives the screenshots.
set -euo pipefail
source "$OLV_SOURCE_DIR/tests/e2e/lib.sh"
olv_e2e_init "$@"

olv_start_x 1280x800x24
olv_start_compositor
olv_start_tray

dir="$OLV_TMP/prog"
olv_program_copy compass "$dir"
# A known state: the origin at (200, 150), angle 0, opening 100 px, the circumference read out.
# The shipped skin's pivot lies (18, 36) from the origin: the needle point is at (218, 186).
olv_write_options "$dir/Compass.ini" Angle=0 Measurement=100 MeasureType=1 StickyAngle=1
NX=218 NY=186

shot() {
  olv_screenshot "$OLV_TMP/$1.png"
  olv_keep_screenshot "$OLV_TMP/$1.png" "compass-$1.png"
}
title() { xdotool search --name '^Compass ' getwindowname %@ 2>/dev/null | head -1; }
title_is() { [[ "$(title)" == "$1" ]]; }
red_at() { olv_pixel_is "$1" "$2" "$3" 'r > 150 && g < 110 && b < 110'; }

olv_run prog "$dir/compass"
pid=$OLV_LAST_PID
olv_until "$OLV_TIMEOUT" title_is "Compass 628 Pixels" ||
  olv_fail "no circumference of 628 in the title: '$(title)'"
shot start

# --- Drag the pencil leg outwards by 60 px along the beam ------------------------------------
x=$((NX + 108)) y=$NY
xdotool mousemove --sync $x $y
xdotool mousedown 1
for dx in 10 20 30 40 50 60; do
  xdotool mousemove --sync $((x + dx)) $y
done
xdotool mouseup 1
# 2 pi 160 = 1005.3: the pointer's last step is kept by the release.
olv_until "$OLV_TIMEOUT" title_is "Compass 1005 Pixels" ||
  olv_fail "the drag did not open the compass to 160 px: '$(title)'"
shot dragged

# --- Type a circumference ----------------------------------------------------------------------
xdotool key --clearmodifiers 3 1 4 period 1 6 Return
olv_until "$OLV_TIMEOUT" title_is "Compass 314 Pixels" ||
  olv_fail "typing 314.16 did not give the circle of 50 px: '$(title)'"
shot typed

# --- The menu: Shape > Square - 4 ----------------------------------------------------------------
mx=$((NX + 4)) my=$((NY + 4))
xdotool mousemove --sync $mx $my click 3
olv_until "$OLV_TIMEOUT" olv_menu_at $mx $my || olv_fail "no menu window after the right click"
shot menu
# Units, Skins, Shape; its submenu opens on Circle, then Triangle - 3, Square - 4.
xdotool key Down Down Down Right Down Down Return
olv_wait_grep "$dir/Compass.ini" '^Shape=4$'
# The shown circumference stays as near as whole pixels allow: the opening follows the square
# (314 = 8 r: r = 39 px, which reads 312).
olv_until "$OLV_TIMEOUT" title_is "Compass 312 Pixels" || olv_fail "the square's reading is '$(title)'"
# The square around the circle of 39 px: its top side runs along y = NY - 39 from x NX - 39 to
# NX + 39, its left side along x = NX - 39.
square_drawn() {
  olv_screenshot "$OLV_TMP/square.png"
  red_at "$OLV_TMP/square.png" $((NX - 25)) $((NY - 39)) && red_at "$OLV_TMP/square.png" $((NX - 39)) $((NY - 25))
}
olv_until "$OLV_TIMEOUT" square_drawn ||
  olv_fail "no square after choosing it: $(olv_pixel "$OLV_TMP/square.png" $((NX - 25)) $((NY - 39)))"
shot square

olv_alive "$pid" || olv_fail "the program ended: $(cat "$OLV_TMP/prog.log")"
xdotool mousemove --sync $((NX + 4)) $((NY + 4))
xdotool key q
olv_until "$OLV_TIMEOUT" olv_ended "$pid" || olv_fail "Q did not end the program"
grep -qx 'Measurement=39' "$dir/Compass.ini" || olv_fail "the opening was not saved: $(cat "$dir/Compass.ini")"
olv_log "ok"
