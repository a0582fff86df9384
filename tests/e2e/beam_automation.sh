#!/usr/bin/env bash
# The running compass and calipers driven from another process by a client that is not ours
# (gdbus) on a real desktop (Xvfb + compositor, inside a private session bus): our command-line
# client only holds each tool's application object; gdbus introspects it (the compass's 38
# members, the calipers' 32 without the compass's figure members), puts the angle and the opening,
# reads them back, and the screen shows each tool turned upright and opened wide.
# OLV_SCREENSHOT_DIR, when set, receives the screenshots before and after.
set -euo pipefail
source "$OLV_SOURCE_DIR/tests/e2e/lib.sh"
olv_e2e_init "$@"

olv_need_client gdbus

olv_start_x 1280x800x24
olv_start_compositor

# drive PROGRAM LIB COCLASS OPTIONS-FILE MEMBERS: one tool from start to the check of its picture.
drive() {
  local prog=$1 lib=$2 co=$3 ini=$4 members=$5
  local dir="$OLV_TMP/$prog" progid="$lib.$co"
  olv_program_copy "$prog" "$dir"
  mkdir -p "$dir/skins"
  # A known start: the tool lying flat at (100, 100), opened 100 px, no splash.
  printf '[Options]\nFirstTime=0\nHideSplash=1\nX=100\nY=100\nAngle=0\nMeasurement=100\n' >"$dir/$ini"
  olv_run "$prog" "$dir/$prog"
  local pid=$OLV_LAST_PID
  olv_wait_bus_name "$progid"

  local b="" w0 h0 x0 y0
  drawn() {
    olv_screenshot "$OLV_TMP/$prog-before.png"
    b=$(olv_drawn_box "$OLV_TMP/$prog-before.png")
    read -r w0 h0 x0 y0 <<<"$b"
    ((w0 > 20 && h0 > 10 && x0 < 300 && y0 < 300))
  }
  olv_until "$OLV_TIMEOUT" drawn || olv_fail "$prog was not drawn at its start place (box '$b')"
  olv_log "$prog before: $b"

  # Our client holds the object; everything else goes through gdbus.
  "$CLIENT" --timeout 20000 "$progid" info -- wait 0 >"$OLV_TMP/$prog-holder.out" 2>&1 &
  local holder=$!
  OLV_PIDS+=("$holder")
  olv_wait_grep "$OLV_TMP/$prog-holder.out" "^:[0-9.]+ /$co/[0-9]+$"
  local owner path
  read -r owner path <"$OLV_TMP/$prog-holder.out"
  local iface="$lib.I$co"
  g() { gdbus call --session --dest "$owner" --object-path "$path" --method "$iface.$1" "${@:2}"; }

  gdbus introspect --session --dest "$owner" --object-path "$path" >"$OLV_TMP/$prog-introspect.txt" ||
    olv_fail "gdbus could not introspect $path"
  local n
  n=$(sed -n "/interface $iface {/,/^  };/p" "$OLV_TMP/$prog-introspect.txt" |
    grep -cE '^ +(get_|put_)?[A-Za-z]+\(' || true)
  # The members, Advise/Unadvise, GetIDsOfNames, Invoke, GetErrorInfo and Release.
  ((n == members + 6)) || olv_fail "$iface lists $n methods, not $members members and 6 more"
  grep -q 'put_DisplayMeasurement(in  d value)' "$OLV_TMP/$prog-introspect.txt" ||
    olv_fail "no put_DisplayMeasurement in the introspection of $prog"
  olv_log "$prog: introspection shows $members members"

  g put_Angle 90.0 >/dev/null || olv_fail "put_Angle failed"
  g put_Measurement 300.0 >/dev/null || olv_fail "put_Measurement failed"
  [[ "$(g get_Angle)" == "(90.0,)" ]] || olv_fail "Angle reads back as $(g get_Angle)"

  opened() {
    olv_screenshot "$OLV_TMP/$prog-after.png"
    b=$(olv_drawn_box "$OLV_TMP/$prog-after.png")
    local w h x y
    read -r w h x y <<<"$b"
    # Turned a quarter clockwise and opened 300 px: the tool now reaches far down the screen.
    ((h > h0 + 250 && y + h > 400))
  }
  olv_until "$OLV_TIMEOUT" opened || olv_fail "the screen does not show $prog turned and opened (box '$b', before '$w0 $h0 $x0 $y0')"
  olv_log "$prog after: $b"
  [[ "$(g get_Measurement)" == "(300.0,)" ]] || olv_fail "Measurement reads back as $(g get_Measurement)"
  g get_DisplayText >>"$OLV_TMP/$prog-introspect.txt"
  olv_keep_screenshot "$OLV_TMP/$prog-before.png" "$prog-automation-before.png"
  olv_keep_screenshot "$OLV_TMP/$prog-after.png" "$prog-automation-after.png"

  olv_alive "$pid" || olv_fail "$prog ended: $(cat "$OLV_TMP/$prog.log")"
  kill "$holder" "$pid" 2>/dev/null || true
  wait "$holder" "$pid" 2>/dev/null || true
}

drive compass Compass OlvarenCompass Compass.ini 38
grep -q 'get_MeasurementType' "$OLV_TMP/compass-introspect.txt" || olv_fail "no MeasurementType in the compass"
drive calipers Calipers OlvarenCalipers Caliper.ini 32
if grep -qE 'get_Shape|MeasurementType|InscribePolygons' "$OLV_TMP/calipers-introspect.txt"; then
  olv_fail "the calipers list the compass's figure members"
fi
olv_log "ok"
