#!/usr/bin/env bash
# The protractor worked with a real pointer and keyboard (Xvfb + compositor):
# - dragging arm B about the vertex changes the reading in the window's title by the dragged
#   angle, snapped to 15-degree steps while dragging;
# - a right click opens the menu;
# - a typed number and Enter set the reading; an arrow key moves the tool;
# - Ctrl+C puts the reading on the clipboard.
# OLV_SCREENSHOT_DIR, when set, receives the screenshots.
set -euo pipefail
source "$OLV_SOURCE_DIR/tests/e2e/lib.sh"
olv_e2e_init "$@"

CLIP="$OLV_E2E_BIN/clipboard_read"
[[ -x "$CLIP" ]] || olv_fail "no clipboard reader in $OLV_E2E_BIN"

olv_start_x 1280x800x24
olv_start_compositor

dir="$OLV_TMP/prog"
olv_program_copy protractor "$dir"
# A known state: the tool's origin at (200, 150), arm A at 0 and arm B at 10 degrees, both 200 px;
# the default skin's vertex lies (176, 18) from the origin.
printf '[Options]\nFirstTime=0\nX=200\nY=150\nAngleA=0\nAngleB=10\nMeasurementA=200\nMeasurementB=200\nStickyAngle=1\nHideSplash=1\n' \
  >"$dir/Protractor.ini"
VX=376
VY=168

olv_run prog "$dir/protractor"
pid=$OLV_LAST_PID
title_is() {
  local name
  name=$(xdotool search --name "^Protractor" getwindowname %@ 2>/dev/null | tr '\n' '|')
  [[ "$name" == *"$1"* ]]
}
olv_until "$OLV_TIMEOUT" title_is "Protractor 10 Degrees" ||
  olv_fail "no reading of 10 in the title: '$(xdotool search --name '^Protractor' getwindowname %@ 2>/dev/null)'"
shot() {
  olv_screenshot "$OLV_TMP/$1.png"
  olv_keep_screenshot "$OLV_TMP/$1.png" "protractor-$1.png"
}
shot start


# --- Drag arm B from 10 to about 58.5 degrees: the reading snaps to 60 ----------------------------
read -r x y <<<"$(olv_arm_point 10 300)"
xdotool mousemove --sync "$x" "$y"
xdotool mousedown 1
for deg in 15 25 35 45 55 58.5; do
  read -r x y <<<"$(olv_arm_point "$deg" 300)"
  xdotool mousemove --sync "$x" "$y"
done
olv_until "$OLV_TIMEOUT" title_is "Protractor 60 Degrees" ||
  olv_fail "the drag did not give 60: '$(xdotool search --name '^Protractor' getwindowname %@)'"
xdotool mouseup 1
shot dragged
# The released angle is the snapped one.
olv_until "$OLV_TIMEOUT" title_is "Protractor 60 Degrees" || olv_fail "the release lost the angle"

# --- Typed number and Enter; an arrow key ---------------------------------------------------------
read -r x y <<<"$(olv_arm_point 0 300)"
xdotool mousemove --sync "$x" "$y"
xdotool key --clearmodifiers 9 0 Return
olv_until "$OLV_TIMEOUT" title_is "Protractor 90 Degrees" ||
  olv_fail "typing 90 did not set the reading: '$(xdotool search --name '^Protractor' getwindowname %@)'"
shot typed

# --- Ctrl+C copies the reading --------------------------------------------------------------------
xdotool key --clearmodifiers ctrl+c
clip_is() { [[ "$("$CLIP" 2>/dev/null)" == "$1" ]]; }
olv_until "$OLV_TIMEOUT" clip_is "90" || olv_fail "the clipboard holds '$("$CLIP" 2>&1)' instead of 90"

# --- The arrow key moves the tool by one pixel: the ini written at exit shows it ------------------
# No wait: the program takes the key before the right click below, which is polled for.
xdotool key Right

# --- A right click on the base opens the menu -----------------------------------------------------
# The menu is a window of its own whose corner lies at the point of the click.
mx=$VX my=$((VY + 60))
xdotool mousemove --sync $mx $my click 3
olv_until "$OLV_TIMEOUT" olv_menu_at $mx $my || olv_fail "no menu window after the right click"
shot menu
xdotool key Escape

olv_alive "$pid" || olv_fail "the program ended: $(cat "$OLV_TMP/prog.log")"
# Quit with Q saves the state: the move by the arrow key and the angles.
read -r x y <<<"$(olv_arm_point 0 300)"
xdotool mousemove --sync "$x" "$y"
xdotool key q
olv_until "$OLV_TIMEOUT" olv_ended "$pid" || olv_fail "Q did not end the program"
grep -qx 'X=201' "$dir/Protractor.ini" || olv_fail "the arrow key did not move the tool: $(cat "$dir/Protractor.ini")"
grep -qx 'AngleB=90' "$dir/Protractor.ini" || olv_fail "AngleB not saved as 90: $(cat "$dir/Protractor.ini")"
olv_log "ok"
