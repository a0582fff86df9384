#!/usr/bin/env bash
# The running protractor driven by the command-line automation client on a real desktop (Xvfb +
# compositor, inside a private session bus): the client attaches to the tool the user started,
# moves it and turns its arms, waits for the redraw's OnUpdate event, and the screen shows the
# tool at its new place, turned; the old place is empty again. The tool keeps running after its
# client has gone.
# OLV_SCREENSHOT_DIR, when set, receives the screenshot after the client's changes.
set -euo pipefail
source "$OLV_SOURCE_DIR/tests/e2e/lib.sh"
olv_e2e_init "$@"

olv_need_client

olv_start_x 1280x800x24
olv_start_compositor

dir="$OLV_TMP/prog"
olv_program_copy protractor "$dir"
mkdir -p "$dir/skins"
# A known start: the tool at (100, 100), both arms along the base, no splash.
printf '[Options]\nFirstTime=0\nHideSplash=1\nX=100\nY=100\nAngleA=0\nAngleB=0\nMeasurementA=150\nMeasurementB=150\n' \
  >"$dir/Protractor.ini"

olv_run protractor "$dir/protractor"
pid=$OLV_LAST_PID
olv_wait_bus_name Protractor.OlvarenProtractor
b=""
drawn_at_start() {
  olv_screenshot "$OLV_TMP/before.png"
  b=$(olv_drawn_box "$OLV_TMP/before.png")
  read -r w h x y <<<"$b"
  ((w > 20 && h > 20 && x < 300 && y < 300))
}
olv_until "$OLV_TIMEOUT" drawn_at_start || olv_fail "the tool was not drawn at its start place (box '$b')"
read -r w0 h0 x0 y0 <<<"$b"
olv_log "before: ${w0}x${h0} at ${x0},${y0}"

# One client session: connect a sink, move, turn, wait for the redraw's event, then read the new
# state back.
"$CLIENT" --timeout 20000 Protractor.OlvarenProtractor events 1 -- \
  call MoveTo 700 350 -- put AngleA 300 -- put AngleB 60 -- call Repaint -- wait 2 -- \
  get X -- get Y -- get AngleA -- get AngleB -- get DisplayText >"$OLV_TMP/client.out" 2>"$OLV_TMP/client.err" ||
  olv_fail "the client failed: $(cat "$OLV_TMP/client.err")"
olv_log "client: $(tr '\n' ' ' <"$OLV_TMP/client.out")"
grep -qx 'OnUpdate' "$OLV_TMP/client.out" || olv_fail "no OnUpdate event: $(cat "$OLV_TMP/client.out")"
mapfile -t got < <(grep -vx 'OnUpdate' "$OLV_TMP/client.out")
[[ "${got[0]}" == 700 && "${got[1]}" == 350 ]] || olv_fail "X, Y read back as ${got[0]}, ${got[1]}"
[[ "${got[2]}" == 300 && "${got[3]}" == 60 ]] || olv_fail "AngleA, AngleB read back as ${got[2]}, ${got[3]}"
[[ -n "${got[4]}" ]] || olv_fail "no readout text"

moved() {
  olv_screenshot "$OLV_TMP/after.png"
  b=$(olv_drawn_box "$OLV_TMP/after.png")
  read -r w h x y <<<"$b"
  # The arms now reach up and down from the vertex near (700 + 30, 350 + 25): the tool lies far
  # right of its start, and is taller than with both arms along the base.
  ((x > 450 && h > h0 + 40))
}
olv_until "$OLV_TIMEOUT" moved || olv_fail "the screen does not show the moved tool (box '$b', before '$w0 $h0 $x0 $y0')"
olv_log "after: $b"
# The start place is empty again: one colour, the desktop's.
colours=$(convert "$OLV_TMP/after.png" -crop "${w0}x${h0}+${x0}+${y0}" +repage -format '%k' info:)
[[ "$colours" == 1 ]] || olv_fail "the old place still shows $colours colours"

olv_alive "$pid" || olv_fail "the program ended: $(cat "$OLV_TMP/protractor.log")"
olv_keep_screenshot "$OLV_TMP/after.png" protractor-automation.png
olv_stop "$pid"
olv_log "ok"
