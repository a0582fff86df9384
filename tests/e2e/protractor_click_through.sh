#!/usr/bin/env bash
# The real protractor over a plain X window (Xvfb + compositor + notification area), with the
# default options (Stay On Top on): a click on a transparent point far from the tool reaches the
# window below, and a click on the tool's disc reaches the tool (a right click opens its menu and
# the window below sees nothing). Checked at the first show, after hiding with H and showing from
# the notification area, after Stay On Top off and on, and after another hide and show (which
# makes the window system's window anew).
# The windows' names: the main window's is the reading, every other window's is its caption.
# OLV_SCREENSHOT_DIR, when set, receives a screenshot of each round.
set -euo pipefail
source "$OLV_SOURCE_DIR/tests/e2e/lib.sh"
olv_e2e_init "$@"

olv_start_x 1280x800x24
olv_start_compositor
olv_start_tray

olv_start_window_below

dir="$OLV_TMP/prog"
olv_program_copy protractor "$dir"
# Only what keeps the start quiet and the place known; every other option keeps its default.
olv_write_options "$dir/Protractor.ini"
olv_run prog "$dir/protractor"
pid=$OLV_LAST_PID
shown() { olv_tool_shown Protractor 1280x800; }
hidden() { ! shown; }
olv_until "$OLV_TIMEOUT" shown || olv_fail "the tool is not shown"
grep -qx 'StayOnTop=0' "$dir/Protractor.ini" && olv_fail "Stay On Top is not on by default"

# The vertex is (376, 168); the disc lies below it. A transparent point far from the tool:
FAR_X=1100 FAR_Y=650
DISC_X=300 DISC_Y=290

round=0
check_clicks() {
  round=$((round + 1))
  local what=$1
  # The tool has drawn itself (the disc is not the window below's white).
  drawn() {
    olv_screenshot "$OLV_TMP/round$round.png"
    ! olv_pixel_near "$OLV_TMP/round$round.png" $DISC_X $DISC_Y 255 255 255 2
  }
  olv_until "$OLV_TIMEOUT" drawn || olv_fail "$what: the tool is not drawn"
  olv_keep_screenshot "$OLV_TMP/round$round.png" "protractor-click-through-$round.png"
  local far_x=$((FAR_X + round)) before
  before=$(grep -c 'ButtonPress' "$below_log" || true)
  olv_click $far_x $FAR_Y
  olv_wait_grep "$below_log" "root:\($far_x,$FAR_Y\)" ||
    olv_fail "$what: the click beside the tool did not reach the window below"
  # A right click on the disc opens the tool's menu at the pointer, and the window below gets
  # nothing.
  xdotool mousemove --sync $DISC_X $DISC_Y click 3
  olv_until "$OLV_TIMEOUT" olv_menu_at $DISC_X $DISC_Y ||
    olv_fail "$what: the click on the disc did not reach the tool"
  xdotool key Escape
  olv_until "$OLV_TIMEOUT" olv_no_menu_at $DISC_X $DISC_Y || olv_fail "$what: the menu did not close"
  local after
  after=$(grep -c 'ButtonPress' "$below_log" || true)
  ((after == before + 1)) || olv_fail "$what: the window below got $((after - before)) presses instead of 1"
  olv_log "$what: clicks pass beside the tool and reach it on the disc"
}

hide_and_show() {
  # H over the tool hides it into the notification area; a double click on the icon shows it.
  # (The pointer still rests on the disc from the right click: --sync waits for a move.)
  xdotool mousemove --sync $((DISC_X + 20)) $DISC_Y key h
  olv_until "$OLV_TIMEOUT" hidden || olv_fail "H did not hide the tool"
  olv_tray_double_click
  olv_until "$OLV_TIMEOUT" shown || olv_fail "the icon's double click did not show the tool"
}

check_clicks "default options"
hide_and_show
check_clicks "after hide and show"

# Stay On Top off and on through the automation (the same operation as the menu's check mark);
# one client session keeps the object, so no second tool is started.
olv_client_start Protractor.OlvarenProtractor
olv_client_say "put StayOnTop 0"
[[ "$(olv_client_ask "get StayOnTop")" == 0 ]] || olv_fail "Stay On Top did not go off"
check_clicks "Stay On Top off"
olv_client_say "put StayOnTop -1"
[[ "$(olv_client_ask "get StayOnTop")" == -1 ]] || olv_fail "Stay On Top did not come on"
check_clicks "Stay On Top on again"
hide_and_show
check_clicks "hide and show after the Stay On Top change"

# The reading is the main window's name, and no other window's: the help window is named exactly
# as its caption.
name_is() { xdotool search --name "^$1\$" >/dev/null 2>&1; }
olv_until "$OLV_TIMEOUT" name_is "Protractor 10 Degrees" ||
  olv_fail "main window named '$(xdotool search --name '^Protractor' getwindowname %@ 2>/dev/null | head -n1)'"
olv_client_say "call ShowHelp"
olv_until "$OLV_TIMEOUT" name_is "Kelmora Help" ||
  olv_fail "no window named 'Kelmora Help': $(xdotool search --name 'Help' getwindowname %@ 2>/dev/null | tr '\n' '|')"
olv_client_stop

olv_alive "$pid" || olv_fail "the program ended: $(cat "$OLV_TMP/prog.log")"
if grep -q 'BadWindow' "$OLV_TMP/prog.log"; then olv_fail "requests went to a window that is gone"; fi
olv_log "ok"
