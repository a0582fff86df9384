#!/usr/bin/env bash
# The real protractor over a plain X window (Xvfb + compositor), dragged with a real pointer:
# - the window's input region is exactly its visible pixels (alpha > 0) at the start, once a drag
#   of arm B has ended, and once a drag of the whole tool has ended;
# - after the drag a click where arm B lay before reaches the window below, and a click on the
#   arm where it lies now reaches the tool (its menu opens).
# OLV_SCREENSHOT_DIR, when set, receives the screenshots.
set -euo pipefail
source "$OLV_SOURCE_DIR/tests/e2e/lib.sh"
olv_e2e_init "$@"

CHECK="$OLV_E2E_BIN/shape_check"
[[ -x "$CHECK" ]] || olv_fail "no shape checker in $OLV_E2E_BIN"

olv_start_x 1280x800x24
olv_start_compositor

olv_start_window_below

dir="$OLV_TMP/prog"
olv_program_copy protractor "$dir"
# The tool's origin at (200, 150), arm A at 0 and arm B at 10 degrees, both 200 px; the default
# skin's vertex lies (176, 18) from the origin.
printf '[Options]\nFirstTime=0\nX=200\nY=150\nAngleA=0\nAngleB=10\nMeasurementA=200\nMeasurementB=200\nStickyAngle=1\nHideSplash=1\nShowMinimizeBalloon=0\n' \
  >"$dir/Protractor.ini"
VX=376
VY=168
olv_run prog "$dir/protractor"
pid=$OLV_LAST_PID
olv_until "$OLV_TIMEOUT" olv_tool_shown Protractor 1280x800 || olv_fail "the tool is not shown"
wid=""
for w in $(xdotool search --onlyvisible --name '^Protractor' 2>/dev/null); do
  if xdotool getwindowgeometry "$w" | grep -q 'Geometry: 1280x800'; then wid=$w; fi
done
[[ -n "$wid" ]] || olv_fail "no main window"

title_is() { [[ "$(xdotool getwindowname "$wid" 2>/dev/null)" == *"$1"* ]]; }
shape_matches() { "$CHECK" "$wid" >"$OLV_TMP/shape.txt" 2>&1; }
expect_shape() {
  olv_until "$OLV_TIMEOUT" shape_matches || olv_fail "$1: the input region is not the visible pixels: $(cat "$OLV_TMP/shape.txt")"
  olv_log "$1: input region = visible pixels ($(cat "$OLV_TMP/shape.txt"))"
}
shot() {
  if [[ -n "${OLV_SCREENSHOT_DIR:-}" ]]; then
    mkdir -p "$OLV_SCREENSHOT_DIR"
    olv_screenshot "$OLV_SCREENSHOT_DIR/protractor-drag-shape-$1.png"
  fi
}
olv_until "$OLV_TIMEOUT" title_is "Protractor 10 Degrees" || olv_fail "no reading of 10"
expect_shape "start"
shot start

# --- Drag arm B from 10 to 60 degrees, many small steps ------------------------------------------
read -r x y <<<"$(olv_arm_point 10 300)"
xdotool mousemove --sync "$x" "$y" mousedown 1
for ((i = 1; i <= 50; i++)); do
  read -r x y <<<"$(olv_arm_point $((10 + i)) 300)"
  xdotool mousemove --sync "$x" "$y"
done
olv_until "$OLV_TIMEOUT" title_is "Protractor 60 Degrees" || olv_fail "the drag did not give 60: '$(xdotool getwindowname "$wid")'"
xdotool mouseup 1
expect_shape "after the drag of arm B"
shot arm-dragged

# Where arm B lay before the drag is transparent now: the click passes to the window below.
read -r x y <<<"$(olv_arm_point 10 300)"
before=$(grep -c 'ButtonPress' "$below_log" || true)
olv_click "$x" "$y"
olv_wait_grep "$below_log" "root:\($x,$y\)" || olv_fail "the click at arm B's old place did not pass"
# On the arm where it lies now the tool takes the click (a right click opens its menu).
read -r x y <<<"$(olv_arm_point 60 300)"
xdotool mousemove --sync "$x" "$y" click 3
olv_until "$OLV_TIMEOUT" olv_menu_at "$x" "$y" ||
  olv_fail "the click on arm B's new place did not reach the tool"
xdotool key Escape
olv_until "$OLV_TIMEOUT" olv_no_menu_at "$x" "$y" || olv_fail "the menu did not close"
after=$(grep -c 'ButtonPress' "$below_log" || true)
((after == before + 1)) || olv_fail "the window below got $((after - before)) presses instead of 1"

# --- Drag the whole tool by its base --------------------------------------------------------------
bx=$((VX - 60)) by=$((VY + 80))
xdotool mousemove --sync $bx $by mousedown 1
for ((i = 1; i <= 20; i++)); do xdotool mousemove --sync $((bx + 12 * i)) $((by + 9 * i)); done
xdotool mouseup 1
expect_shape "after the drag of the whole tool"
shot tool-dragged

olv_alive "$pid" || olv_fail "the program ended: $(cat "$OLV_TMP/prog.log")"
olv_log "ok"
