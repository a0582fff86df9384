#!/usr/bin/env bash
# The calipers on a real desktop (Xvfb + compositor + notification area):
# - the first start shows the splash, which closes itself; the calipers are drawn with the fixed
#   jaw's corner 200 px right and 150 px down from monitor 0's corner, both jaws with their colour
#   bars (the skin's first base and slide colours); every option but MaxLength is written, with
#   FirstTime 0;
# - with "ColorBars" 0 in "Caliper.ini" the jaws are drawn without bars;
# - a click beside the calipers reaches the window below, a right click on a jaw reaches the
#   calipers (their menu opens) and not the window below.
# OLV_SCREENSHOT_DIR, when set, receives the screenshots with and without the bars.
set -euo pipefail
source "$OLV_SOURCE_DIR/tests/e2e/lib.sh"
olv_e2e_init "$@"

olv_start_x 1280x800x24
olv_start_compositor
olv_start_tray

fresh_copy() { olv_fresh_copy calipers "$1" Caliper.ini; }

# The shipped skin with the origin at (200, 150) and the opening 100: the fixed jaw's pad covers
# x 246..252, the sliding jaw's x 400..405, both from y 232 to 291; the fixed jaw's body lies at
# x 230..270 of those rows, the sliding jaw's at 380..410. Outside both jaws, between them, only
# the desktop shows below the beam.
BASE_X=249 SLIDE_X=402 BAR_Y=260 GAP_X=330

# The skin's first base colour (a red), faded or not; its first slide colour (a blue); the jaws'
# own frosted glass: light and nearly grey.
red_at() { olv_pixel_is "$1" "$2" "$3" 'r > 150 && g < 110 && b < 110'; }
blue_at() { olv_pixel_is "$1" "$2" "$3" 'b > 180 && r < 110'; }
glass_at() { olv_pixel_is "$1" "$2" "$3" 'r > 170 && g > 170 && b > 170 && b - r < 30'; }
background_at() { olv_pixel_near "$1" "$2" "$3" 128 128 128 8; }

olv_screenshot "$OLV_TMP/empty.png"
background_at "$OLV_TMP/empty.png" $BASE_X $BAR_Y ||
  olv_fail "the empty desktop is not grey: $(olv_pixel "$OLV_TMP/empty.png" $BASE_X $BAR_Y)"

# --- First start: both jaws with their bars ----------------------------------------------------
dir=$(fresh_copy first)
olv_run first "$dir/calipers"
pid=$OLV_LAST_PID
olv_wait_grep "$dir/Caliper.ini" '^FirstTime=0'
olv_until "$OLV_TIMEOUT" olv_window_shown Rombeck || olv_fail "no splash on a normal start"
olv_until "$OLV_TIMEOUT" olv_window_gone Rombeck || olv_fail "the splash did not close"
olv_alive "$pid" || olv_fail "closing the splash ended the program: $(cat "$OLV_TMP/first.log")"
bars_drawn() {
  olv_screenshot "$OLV_TMP/bars.png"
  red_at "$OLV_TMP/bars.png" $BASE_X $BAR_Y && blue_at "$OLV_TMP/bars.png" $SLIDE_X $BAR_Y
}
olv_until "$OLV_TIMEOUT" bars_drawn ||
  olv_fail "no colour bars: $(olv_pixel "$OLV_TMP/bars.png" $BASE_X $BAR_Y) / $(olv_pixel "$OLV_TMP/bars.png" $SLIDE_X $BAR_Y)"
# Beside the bars the jaws' glass, between the jaws the desktop.
glass_at "$OLV_TMP/bars.png" $((BASE_X + 12)) $BAR_Y || olv_fail "no fixed jaw beside its bar"
glass_at "$OLV_TMP/bars.png" $((SLIDE_X - 12)) $BAR_Y || olv_fail "no sliding jaw beside its bar"
background_at "$OLV_TMP/bars.png" $GAP_X $BAR_Y || olv_fail "something drawn between the jaws"
olv_keep_screenshot "$OLV_TMP/bars.png" calipers-color-bars.png

ini="$dir/Caliper.ini"
olv_check_first_options "$ini" FirstTime StayOnTop ColorBars RunAtStart skinPath HideSplash \
  Quality Transparency StickyAngle LockAngle LockMeasurement SystemTrayIcon RightClickMenu \
  Tooltips ShowMinimizeBalloon X Y Angle Measurement SelectedBaseColor SelectedSlideColor
[[ $(grep -c '=' "$ini") -eq 21 ]] || olv_fail "Caliper.ini holds other keys: $(cat "$ini")"
olv_stop "$pid"

# --- Without the bars ---------------------------------------------------------------------------
dir=$(fresh_copy nobars)
olv_write_options "$dir/Caliper.ini" ColorBars=0
olv_run nobars "$dir/calipers"
pid=$OLV_LAST_PID
jaws_drawn() {
  olv_screenshot "$OLV_TMP/nobars.png"
  glass_at "$OLV_TMP/nobars.png" $BASE_X $BAR_Y && glass_at "$OLV_TMP/nobars.png" $SLIDE_X $BAR_Y
}
olv_until "$OLV_TIMEOUT" jaws_drawn ||
  olv_fail "the jaws are not drawn without bars: $(olv_pixel "$OLV_TMP/nobars.png" $BASE_X $BAR_Y) / $(olv_pixel "$OLV_TMP/nobars.png" $SLIDE_X $BAR_Y)"
olv_alive "$pid" || olv_fail "the program ended: $(cat "$OLV_TMP/nobars.log")"
olv_keep_screenshot "$OLV_TMP/nobars.png" calipers-no-color-bars.png
grep -qx 'ColorBars=0' "$dir/Caliper.ini" || olv_fail "ColorBars changed: $(cat "$dir/Caliper.ini")"
olv_stop "$pid"

# --- Clicks beside and on the calipers ----------------------------------------------------------
olv_start_window_below
dir=$(fresh_copy clicks)
olv_write_options "$dir/Caliper.ini"
olv_run clicks "$dir/calipers"
pid=$OLV_LAST_PID
shown() { olv_tool_shown Calipers 1280x800; }
olv_until "$OLV_TIMEOUT" shown || olv_fail "the calipers are not shown"
over_xev() {
  olv_screenshot "$OLV_TMP/clicks.png"
  red_at "$OLV_TMP/clicks.png" $BASE_X $BAR_Y
}
olv_until "$OLV_TIMEOUT" over_xev || olv_fail "the calipers are not drawn over the window below"
olv_click 1100 650
olv_wait_grep "$below_log" 'root:\(1100,650\)' || olv_fail "the click beside the calipers did not reach the window below"
before=$(grep -c 'ButtonPress' "$below_log" || true)
xdotool mousemove --sync $BASE_X $BAR_Y click 3
olv_until "$OLV_TIMEOUT" olv_menu_at $BASE_X $BAR_Y || olv_fail "the right click on the jaw did not reach the calipers"
xdotool key Escape
after=$(grep -c 'ButtonPress' "$below_log" || true)
((after == before)) || olv_fail "the window below got the click on the jaw"
olv_alive "$pid" || olv_fail "the program ended: $(cat "$OLV_TMP/clicks.log")"
olv_stop "$pid"
olv_log "ok"
