#!/usr/bin/env bash
# The README's Python example, as the README has it, against the calipers the user started on a
# real desktop (Xvfb + compositor, inside a private session bus): it is the first client, so it
# gets the calipers on the screen; it prints the reading after opening them to 300 px, and the
# screen shows them opened that wide. The calipers keep running after it has released them.
# OLV_SCREENSHOT_DIR, when set, receives the screenshot after the example.
set -euo pipefail
source "$OLV_SOURCE_DIR/tests/e2e/lib.sh"
olv_e2e_init "$@"

# A Python with the D-Bus bindings and GLib's main loop (Debian's python3-dbus and python3-gi).
py=""
for candidate in /usr/bin/python3 python3; do
  if "$candidate" -c 'import dbus, dbus.mainloop.glib, gi.repository.GLib' 2>/dev/null; then
    py=$candidate
    break
  fi
done
[[ -n "$py" ]] || olv_fail "no python3 with python3-dbus and python3-gi (scripts/setup installs them)"

# The first Python block of the README.
example="$OLV_TMP/example.py"
awk '/^```python$/ { on = 1; next } on && /^```$/ { exit } on { print }' \
  "$OLV_SOURCE_DIR/README.md" >"$example"
grep -q 'put_Measurement(300' "$example" || olv_fail "the README has no example that opens the calipers to 300"

olv_start_x 1280x800x24
olv_start_compositor
dir="$OLV_TMP/calipers"
olv_program_copy calipers "$dir"
mkdir -p "$dir/skins"
# A known start: lying flat at (200, 150), opened 100 px, no splash.
olv_write_options "$dir/Caliper.ini" Angle=0 Measurement=100
olv_run calipers "$dir/calipers"
pid=$OLV_LAST_PID
olv_wait_bus_name Calipers.OlvarenCalipers

b=""
drawn() {
  olv_screenshot "$OLV_TMP/before.png"
  b=$(olv_drawn_box "$OLV_TMP/before.png")
  read -r w0 h0 x0 y0 <<<"$b"
  ((w0 > 100 && x0 < 300))
}
olv_until "$OLV_TIMEOUT" drawn || olv_fail "the calipers were not drawn at their start place (box '$b')"
olv_log "before: $b"

timeout 60 "$py" "$example" >"$OLV_TMP/example.out" 2>"$OLV_TMP/example.err" ||
  olv_fail "the example failed: $(cat "$OLV_TMP/example.out" "$OLV_TMP/example.err")"
olv_log "the example printed: $(cat "$OLV_TMP/example.out")"
[[ "$(cat "$OLV_TMP/example.out")" == "300 300.0" ]] ||
  olv_fail "the example printed '$(cat "$OLV_TMP/example.out")', not the reading 300"

opened() {
  olv_screenshot "$OLV_TMP/after.png"
  b=$(olv_drawn_box "$OLV_TMP/after.png")
  read -r w h x y <<<"$b"
  # The same fixed jaw, the sliding one 200 px further right.
  ((x == x0 && w > w0 + 150))
}
olv_until "$OLV_TIMEOUT" opened || olv_fail "the screen does not show the calipers opened (box '$b', before '$w0 $h0 $x0 $y0')"
olv_log "after: $b"
olv_keep_screenshot "$OLV_TMP/after.png" calipers-python-example.png
olv_alive "$pid" || olv_fail "the calipers ended: $(cat "$OLV_TMP/calipers.log")"
olv_stop "$pid"
olv_log "ok"
