#!/usr/bin/env bash
# The calipers worked with a real pointer and keyboard (Xvfb + compositor + notification area):
# - dragging the sliding jaw away from the fixed one opens the jaws: the reading in the window's
#   title grows from 100 to 150 pixels;
# - Z brings back the opening from before the drag (the state the press saved), a second Z the
#   dragged one;
# - "Set Zero Point" from the menu (Units) makes the reading 0; opening the jaws by 30 pixels
#   with Ctrl+Shift+Right then reads 30, in the title and on the readout.
# OLV_SCREENSHOT_DIR, when set, receives the screenshots.
set -euo pipefail
source "$OLV_SOURCE_DIR/tests/e2e/lib.sh"
olv_e2e_init "$@"

olv_start_x 1280x800x24
olv_start_compositor
olv_start_tray

dir="$OLV_TMP/prog"
olv_program_copy calipers "$dir"
# A known state: the origin at (200, 150), angle 0, opening 100: the fixed jaw's face lies at
# x 276, the sliding jaw's glass from x 376 on, both from y 232 down.
olv_write_options "$dir/Caliper.ini" Angle=0 Measurement=100 StickyAngle=1

olv_run prog "$dir/calipers"
pid=$OLV_LAST_PID
title() { xdotool search --name "^Calipers" getwindowname %@ 2>/dev/null | tr '\n' '|'; }
title_is() { [[ "$(title)" == *"$1"* ]]; }
olv_until "$OLV_TIMEOUT" title_is "Calipers 100 Pixels" ||
  olv_fail "no reading of 100 in the title: '$(title)'"
shot() {
  olv_screenshot "$OLV_TMP/$1.png"
  olv_keep_screenshot "$OLV_TMP/$1.png" "calipers-$1.png"
}
# The sliding jaw's glass, drawn once the compositor shows the calipers.
glass_at() { olv_pixel_is "$1" "$2" "$3" 'r > 170 && g > 170 && b > 170 && b - r < 30'; }
drawn() {
  olv_screenshot "$OLV_TMP/start.png"
  glass_at "$OLV_TMP/start.png" 390 260
}
olv_until "$OLV_TIMEOUT" drawn || olv_fail "the sliding jaw is not drawn: $(olv_pixel "$OLV_TMP/start.png" 390 260)"

# --- Drag the sliding jaw 50 px farther out, parallel to the beam ---------------------------------
# The grip (390, 260) lies 50 px below the beam, on the jaw's glass; moving it straight along the
# beam slides the jaw with it without turning the beam.
xdotool mousemove --sync 390 260
xdotool mousedown 1
for d in 10 20 30 40 50; do
  xdotool mousemove --sync $((390 + d)) 260
done
xdotool mouseup 1
dragged="Calipers 150 Pixels"
olv_until "$OLV_TIMEOUT" title_is "$dragged" || olv_fail "the drag did not open the jaws to 150: '$(title)'"
shot dragged

# --- Z undoes the drag, a second Z redoes it ------------------------------------------------------
xdotool key z
olv_until "$OLV_TIMEOUT" title_is "Calipers 100 Pixels" || olv_fail "Z did not bring back 100: '$(title)'"
shot undone
xdotool key z
olv_until "$OLV_TIMEOUT" title_is "$dragged" || olv_fail "the second Z did not redo the drag: '$(title)'"

# --- Set Zero Point from the menu, then open by 30 px ---------------------------------------------
# A right click on the fixed jaw opens the menu at the pointer; the keyboard walks it: the first
# item (Units), into its submenu (Calibrate Units), down to Set Zero Point.
mx=250 my=260
xdotool mousemove --sync $mx $my click 3
olv_until "$OLV_TIMEOUT" olv_menu_at $mx $my || olv_fail "no menu window after the right click"
xdotool key Down Right Down Return
olv_until "$OLV_TIMEOUT" title_is "Calipers 0 Pixels" || olv_fail "Set Zero Point did not read 0: '$(title)'"
xdotool key --clearmodifiers ctrl+shift+Right ctrl+shift+Right ctrl+shift+Right
olv_until "$OLV_TIMEOUT" title_is "Calipers 30 Pixels" || olv_fail "30 px more do not read 30: '$(title)'"
shot zero-point

olv_alive "$pid" || olv_fail "the program ended: $(cat "$OLV_TMP/prog.log")"
# Q quits and saves the opening itself, not the reading from the zero point.
xdotool key q
olv_until "$OLV_TIMEOUT" olv_ended "$pid" || olv_fail "Q did not end the program"
grep -qx 'Measurement=180' "$dir/Caliper.ini" || olv_fail "the opening saved is not 180: $(cat "$dir/Caliper.ini")"
grep -qx 'Angle=0' "$dir/Caliper.ini" || olv_fail "the angle saved is not 0: $(cat "$dir/Caliper.ini")"
olv_log "ok"
