# A layered window over a plain one on a real X server with a compositor: the half-transparent
# picture is blended over the window below, clicks on transparent pixels reach the window below,
# clicks on visible pixels reach the layered window.
source "$OLV_SOURCE_DIR/tests/e2e/lib.sh"
olv_e2e_init "$@"

demo="$OLV_E2E_BIN/layered_demo"
[[ -x "$demo" ]] || olv_fail "$demo is not built (cmake --build <dir> --target layered_demo)"

olv_start_x 640x480x24
olv_start_compositor
log="$OLV_TMP/clicks.log"
: >"$log"
olv_run demo "$demo" "$log"
olv_wait_window olv-e2e-layered >/dev/null
olv_wait_grep "$log" '^ready$'
if grep -q 'Error in setting transparency' "$log"; then olv_fail "no per-pixel alpha"; fi

# Blending (premultiplied source plus background times 1 - alpha): red 128 over blue 255.
olv_wait_pixel 200 200 128 0 127 3
olv_pixel_near "$OLV_TMP/last.png" 400 150 0 255 0 2 || olv_fail "opaque green: $(olv_pixel "$OLV_TMP/last.png" 400 150)"
olv_pixel_near "$OLV_TMP/last.png" 50 50 0 0 255 2 || olv_fail "transparent: $(olv_pixel "$OLV_TMP/last.png" 50 50)"
olv_pixel_near "$OLV_TMP/last.png" 320 150 0 0 255 2 || olv_fail "gap: $(olv_pixel "$OLV_TMP/last.png" 320 150)"
if [[ -n "${OLV_SCREENSHOT_OUT:-}" ]]; then cp "$OLV_TMP/last.png" "$OLV_SCREENSHOT_OUT"; fi

# Clicks: transparent pixels go through, visible ones (also half-transparent) stay with us.
olv_click 50 50
olv_wait_grep "$log" '^bg 50 50$'
olv_click 400 150
olv_wait_grep "$log" '^layer 400 150$'
olv_click 200 200
olv_wait_grep "$log" '^layer 200 200$'
olv_click 320 150
olv_wait_grep "$log" '^bg 320 150$'
olv_click 595 350  # the disc's faint edge (alpha about 16)
olv_wait_grep "$log" '^layer 595 350$'
olv_click 520 435  # just outside the disc
olv_wait_grep "$log" '^bg 520 435$'
if grep -Eq '^layer (50 50|320 150)$|^bg (400 150|200 200)$' "$log"; then
  olv_fail "a click reached the wrong window: $(cat "$log")"
fi
demo_pid=$OLV_LAST_PID

# Shown again after a stay-on-top change, the window system's window is a new one: it takes
# clicks on the same pixels as before, and none beside them, without a new picture.
# reshown N: the demo has logged being shown again at least N times.
reshown() { (($(grep -c '^reshown$' "$log") >= $1)); }
for round in 1 2; do
  xdotool mousemove --sync 401 151 click 3
  olv_until "$OLV_TIMEOUT" reshown $round || olv_fail "the demo was not shown again"
  olv_click 5$round 50
  olv_wait_grep "$log" "^bg 5$round 50$"
  olv_click 40$round 150
  olv_wait_grep "$log" "^layer 40$round 150$"
done
if grep -Eq '^layer 5[12] 50$' "$log"; then olv_fail "the window shown again took a click beside its picture"; fi
olv_alive "$demo_pid" || olv_fail "the demo ended early: $(cat "$OLV_TMP/demo.log")"
olv_log "layered window: blending and click-through as expected"

# A picture shown while a button is held: once the button is up the input region is the new
# picture's, although no picture followed the release.
CHECK="$OLV_E2E_BIN/shape_check"
wid=$(olv_wait_window olv-e2e-layered)
xdotool mousemove --sync 400 150 mousedown 2
olv_wait_grep "$log" '^moved$'
xdotool mouseup 2
shape_matches() { "$CHECK" "$wid" >"$OLV_TMP/shape.txt" 2>&1; }
olv_until "$OLV_TIMEOUT" shape_matches || olv_fail "the input region is not the picture's: $(cat "$OLV_TMP/shape.txt")"
olv_click 401 152
olv_wait_grep "$log" '^bg 401 152$'
olv_click 402 300
olv_wait_grep "$log" '^layer 402 300$'
olv_log "input region follows a picture shown while a button was held"
