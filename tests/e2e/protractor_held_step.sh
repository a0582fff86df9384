#!/usr/bin/env bash
# A held step control of the real protractor (Xvfb + compositor + notification area): holding
# the "move right" control moves the tool and carries the pointer; hiding the tool with H while
# the button is still down, then releasing the button (the release goes to the window below, not
# to the hidden tool) ends the repetition: from then on the tool and the pointer stay where they
# are, also once the tool is shown again.
set -euo pipefail
source "$OLV_SOURCE_DIR/tests/e2e/lib.sh"
olv_e2e_init "$@"

olv_start_x 1280x800x24
olv_start_compositor
olv_start_tray

dir="$OLV_TMP/prog"
olv_program_copy protractor "$dir"
olv_write_options "$dir/Protractor.ini"
olv_run prog "$dir/protractor"
pid=$OLV_LAST_PID
shown() { olv_tool_shown Protractor 1280x800; }
hidden() { ! shown; }
olv_until "$OLV_TIMEOUT" shown || olv_fail "the tool is not shown"
olv_wait_bus_name Protractor.OlvarenProtractor

# One client session reads the tool's place (X, as the last redraw left it).
olv_client_start Protractor.OlvarenProtractor
tool_x() { olv_client_ask "get X"; }
[[ "$(tool_x)" == 200 ]] || olv_fail "the tool does not start at X 200"

pointer_x() { xdotool getmouselocation | sed 's/^x:\([0-9]*\) .*/\1/'; }
# The "move right" control of the default skin: (187, 94) + 8 from the tool's corner.
xdotool mousemove --sync 395 252 mousedown 1
# The first repetition comes 400 ms after the press; then the pointer moves with the tool.
carried() { (($(pointer_x) >= 420)); }
olv_until "$OLV_TIMEOUT" carried || olv_fail "the held control does not repeat"
xdotool key h
olv_until "$OLV_TIMEOUT" hidden || olv_fail "H did not hide the tool"
xdotool mouseup 1

# pointer_still MS X: the pointer's x stays X for MS milliseconds (watched, not slept).
pointer_still() {
  local until_us=$((${EPOCHREALTIME/./} + $1 * 1000))
  while ((${EPOCHREALTIME/./} < until_us)); do
    [[ "$(pointer_x)" == "$2" ]] || return 1
  done
}
# The pointer comes to rest (within one step of the release), then stays there.
settled_x=""
settled() {
  settled_x=$(pointer_x)
  pointer_still 300 "$settled_x"
}
olv_until 5 settled || olv_fail "the pointer keeps moving after the release (now at x $(pointer_x))"
x_released=$(tool_x)
pointer_still 1000 "$settled_x" || olv_fail "the pointer moved after the release: from x $settled_x to $(pointer_x)"
[[ "$(tool_x)" == "$x_released" ]] || olv_fail "the hidden tool moved after the release: X $x_released, then $(tool_x)"
((x_released > 200)) || olv_fail "the held control did not move the tool (X $x_released)"
olv_log "released at pointer x $settled_x, tool X $x_released"

# Shown again, the tool is still there and does not move on its own.
olv_tray_double_click
olv_until "$OLV_TIMEOUT" shown || olv_fail "the icon's double click did not show the tool"
xdotool mousemove --sync 700 600
pointer_still 1000 700 || olv_fail "the pointer moved after the tool was shown again: x $(pointer_x)"
[[ "$(tool_x)" == "$x_released" ]] || olv_fail "the tool moved: X $x_released, now $(tool_x)"

olv_client_stop
olv_alive "$pid" || olv_fail "the program ended: $(cat "$OLV_TMP/prog.log")"
olv_log "ok"
