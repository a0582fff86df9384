#!/usr/bin/env bash
# The protractor under a real window manager (openbox on Xvfb, with a compositor and a
# notification area), beside a plain window (xlogo) that overlaps it:
# - its window covers the desktop where it asked to be, undecorated, not moved or resized;
# - it stays out of task bars and pagers (_NET_WM_STATE_SKIP_TASKBAR and _SKIP_PAGER), also once
#   it was hidden into the notification area and shown again in a native window made anew;
# - Stay On Top keeps it above the plain window when that one takes the focus; switched off, the
#   plain window covers it; switched on again, it is above at once;
# - shown from the notification area while the plain window has the focus, it takes the keys;
# - the help window stands above it, also when a click on the tool raises the tool.
# OLV_SCREENSHOT_DIR, when set, receives the screenshots.
set -euo pipefail
source "$OLV_SOURCE_DIR/tests/e2e/lib.sh"
olv_e2e_init "$@"

olv_start_x 1280x800x24
olv_start_wm
olv_start_tray
olv_start_compositor

dir="$OLV_TMP/prog"
olv_program_copy protractor "$dir"
mkdir -p "$dir/skins"
# The tool's origin at (200, 150): the vertex at (376, 168), the base reaching down to y = 340.
olv_write_options "$dir/Protractor.ini" AngleA=0 AngleB=10 MeasurementA=200 MeasurementB=200
olv_run prog "$dir/protractor"
pid=$OLV_LAST_PID
olv_wait_bus_name Protractor.OlvarenProtractor
olv_client_start Protractor.OlvarenProtractor
[[ "$(olv_client_ask "get StayOnTop")" == -1 ]] || olv_fail "the tool does not stay on top at its start"

shot() {
  olv_screenshot "$OLV_TMP/$1.png"
  olv_keep_screenshot "$OLV_TMP/$1.png" "window-manager-$1.png"
}
title_is() { [[ "$(xdotool getwindowname "$tool" 2>/dev/null)" == "$1" ]]; }
# The tool's own pixel at (X, Y) is what the screen shows there: nothing covers that point.
tool_shows() {
  local own
  own=$(import -window "$tool" -crop "1x1+$1+$2" -depth 8 txt:- 2>/dev/null | sed -n '2s/.*#\([0-9A-F]\{6\}\).*/\1/p')
  olv_screenshot "$OLV_TMP/at.png"
  [[ -n "$own" && "$own" != "000000" ]] &&
    [[ "$(convert "$OLV_TMP/at.png" -crop "1x1+$1+$2" -depth 8 txt:- | sed -n '2s/.*#\([0-9A-F]\{6\}\).*/\1/p')" == "$own" ]]
}
tool_covered() { ! tool_shows "$@"; }
check_window() {
  local what=$1 box states
  box=$(olv_window_box "$tool")
  [[ "$box" == "0 0 1280 800" ]] || olv_fail "$what: the window manager put the tool's window at '$box'"
  xprop -id "$tool" _NET_FRAME_EXTENTS | grep '= 0, 0, 0, 0' >/dev/null ||
    olv_fail "$what: the tool is decorated: $(xprop -id "$tool" _NET_FRAME_EXTENTS)"
  states=$(olv_wm_state "$tool" | tr '\n' ' ')
  for s in _NET_WM_STATE_SKIP_TASKBAR _NET_WM_STATE_SKIP_PAGER; do
    [[ " $states" == *" $s "* ]] || olv_fail "$what: no $s in the tool's states: $states"
  done
  olv_log "$what: at $box, undecorated, states $states"
}

olv_until "$OLV_TIMEOUT" olv_tool_window Protractor >/dev/null || olv_fail "no tool window"
tool=$(olv_tool_window Protractor)
olv_until "$OLV_TIMEOUT" title_is "Protractor 10 Degrees" || olv_fail "the tool shows no reading"
check_window "first show"

# --- Stay On Top against a normal window ----------------------------------------------------------
olv_run xlogo xlogo -geometry 400x300+150+100
plain=$(olv_wait_window xlogo)
# (300, 380) is the plain window's only; (376, 300) lies on the tool's base, over the plain window;
# (700, 180) and (660, 180) on arm A, beside it. (No --sync: xdotool would wait for a move that does not come
# when the pointer is there already.) A click is done once openbox has made the window clicked
# the active one (and raised it): the tool's arm first, then the plain window.
active_is() { xprop -root _NET_ACTIVE_WINDOW | grep -i "$(printf '0x%x' "$1")" >/dev/null; }
# openbox gives the new plain window the focus once it manages it.
olv_until "$OLV_TIMEOUT" active_is "$plain" || olv_fail "openbox did not take in the plain window"
# The tool is clicked at a point of arm A given as X (700 or 660): two clicks on one point within
# the double-click time would be a double click, which turns the arm.
click_plain() {
  xdotool mousemove "$1" 180 click 1
  olv_until "$OLV_TIMEOUT" active_is "$tool" || olv_fail "a click on the tool did not activate it"
  xdotool mousemove 300 380 click 1
  olv_until "$OLV_TIMEOUT" active_is "$plain" || olv_fail "the click did not activate the plain window"
}
click_plain 700
tool_shows 376 300 || olv_fail "with Stay On Top the plain window covers the tool"
shot on-top
olv_client_say "put StayOnTop 0"
[[ "$(olv_client_ask "get StayOnTop")" == 0 ]] || olv_fail "Stay On Top did not go off"
click_plain 660
olv_until "$OLV_TIMEOUT" tool_covered 376 300 || olv_fail "without Stay On Top the focused plain window stays below"
shot not-on-top
olv_client_say "put StayOnTop -1"
[[ "$(olv_client_ask "get StayOnTop")" == -1 ]] || olv_fail "Stay On Top did not come on"
olv_until "$OLV_TIMEOUT" tool_shows 376 300 || olv_fail "Stay On Top again leaves the tool below the plain window"
olv_log "Stay On Top: above, below, above the focused plain window"

# --- Hidden and shown from the notification area: a new native window, the keyboard --------------
olv_client_say "call Hide"
olv_until "$OLV_TIMEOUT" olv_window_gone "Protractor" || olv_fail "the tool did not hide"
xdotool mousemove 300 380 click 1  # the focus goes to the plain window
olv_until "$OLV_TIMEOUT" active_is "$plain" || olv_fail "the click did not activate the plain window"
olv_tray_double_click
olv_until "$OLV_TIMEOUT" olv_tool_window Protractor >/dev/null || olv_fail "the tray did not show the tool"
tool=$(olv_tool_window Protractor)
olv_until "$OLV_TIMEOUT" title_is "Protractor 10 Degrees" || olv_fail "the shown tool has no reading"
check_window "shown from the tray"
# The pointer rests on the plain window: the keys go to the focus, not to the window below it.
xdotool mousemove 300 380
xdotool key --clearmodifiers 3 0 Return
olv_until "$OLV_TIMEOUT" title_is "Protractor 30 Degrees" ||
  olv_fail "the keys typed after the show did not reach the tool: '$(xdotool getwindowname "$tool")'"
shot shown-typed

# --- The help window stands above the tool --------------------------------------------------------
xdotool key F1
help=$(olv_wait_window "Kelmora Help")
olv_until "$OLV_TIMEOUT" olv_uncovered "$help" || olv_fail "the tool covers the help window"
xprop -id "$help" WM_TRANSIENT_FOR | grep -i "$(printf '0x%x' "$tool")" >/dev/null ||
  olv_fail "the help window is no transient window of the tool: $(xprop -id "$help" WM_TRANSIENT_FOR)"
# A drag of the tool's base by 100 px to the left: openbox raises the window it is pressed on
# before it hands it the press, so once the tool has moved the raise is over.
xdotool mousemove --sync 230 200 mousedown 1
xdotool mousemove --sync 180 200 mousemove --sync 130 200 mouseup 1
moved() { [[ "$(olv_client_ask "get X")" == "100" ]]; }
olv_until "$OLV_TIMEOUT" moved || olv_fail "the drag did not move the tool: X is $(olv_client_ask "get X")"
olv_uncovered "$help" || olv_fail "pressing the tool put it above the help window"
shot help
olv_alive "$pid" || olv_fail "the program ended: $(cat "$OLV_TMP/prog.log")"
olv_client_stop
olv_log "under openbox: placement, task bar, stacking, keyboard and the help window hold"
