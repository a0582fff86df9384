#!/usr/bin/env bash
# What users edit by hand and drop in, on a real desktop (Xvfb + compositor, inside a private
# session bus), with the calipers:
# - "Caliper.ini" with Transparency 100 and both locks on: the calipers are drawn (faded as far as
#   the Transparency dialog goes, 90) and take a right click; automation (gdbus) reads one lock
#   on; at the end the file holds Transparency 90 and one lock;
# - a skin folder whose picture cannot be read, chosen through automation (Skins.Select, gdbus)
#   and from the Skins menu: a message comes up, the call fails with it, and the calipers stay on
#   screen with the skin they had;
# - the same skin selected in the options file at start-up: the message, then the default skin.
# OLV_SCREENSHOT_DIR, when set, receives the screenshots with the messages.
set -euo pipefail
source "$OLV_SOURCE_DIR/tests/e2e/lib.sh"
olv_e2e_init "$@"

olv_need_client gdbus

olv_start_x 1280x800x24
olv_start_compositor

# The shipped skin with the origin at (200, 150): the fixed jaw's red colour bar lies at (249, 260)
# (see calipers_start.sh); the desktop there is grey (128, 128, 128).
BAR_X=249 BAR_Y=260
# The bar's red shows through even at 10 % opacity; on the bare desktop red equals green.
tinted_at() { olv_pixel_is "$1" $BAR_X $BAR_Y 'r - g >= 8'; }
red_at() { olv_pixel_is "$1" $BAR_X $BAR_Y 'r > 150 && g < 110 && b < 110'; }

dir=$(olv_fresh_copy calipers hand Caliper.ini)
ini="$dir/Caliper.ini"
# A skin folder like the default skin, whose picture is not a picture.
mkdir -p "$dir/skins/Broken"
sed 's/^Name=.*/Name=Broken/' "$dir/default/default.ini" >"$dir/skins/Broken/broken.ini"
image=$(sed -n 's/^Image=//p' "$dir/skins/Broken/broken.ini" | tr -d '\r')
[[ -n "$image" ]] || olv_fail "the default skin names no image"
echo "not a picture" >"$dir/skins/Broken/$image"
problem="The skin \"Broken\" cannot be shown: its picture \"$dir/skins/Broken/$image\" cannot be read."

# The message box: a window named after the tool (no splash is shown here); closed with Return.
message_up() { olv_window_shown Rombeck; }
_press_ok() {
  local id
  id=$(xdotool search --onlyvisible --name '^Rombeck' 2>/dev/null | head -n1 || true)
  [[ -z "$id" ]] && return 0
  xdotool windowfocus --sync "$id" 2>/dev/null && xdotool key Return 2>/dev/null || true
  olv_until 1 olv_window_gone Rombeck
}
close_message() { olv_until "$OLV_TIMEOUT" _press_ok || olv_fail "the message did not close"; }

# --- Transparency 100 and both locks -------------------------------------------------------------
olv_write_options "$ini" Transparency=100 LockAngle=1 LockMeasurement=1
olv_run hand "$dir/calipers"
pid=$OLV_LAST_PID
olv_wait_bus_name Calipers.OlvarenCalipers
drawn() {
  olv_screenshot "$OLV_TMP/faded.png"
  tinted_at "$OLV_TMP/faded.png"
}
olv_until "$OLV_TIMEOUT" drawn || olv_fail "the calipers are not drawn: $(olv_pixel "$OLV_TMP/faded.png" $BAR_X $BAR_Y)"
olv_log "faded bar: $(olv_pixel "$OLV_TMP/faded.png" $BAR_X $BAR_Y)"
olv_keep_screenshot "$OLV_TMP/faded.png" transparency-100.png
red_at "$OLV_TMP/faded.png" && olv_fail "Transparency 100 was not held: the bar is fully red"
xdotool mousemove --sync $BAR_X $BAR_Y click 3
olv_until "$OLV_TIMEOUT" olv_menu_at $BAR_X $BAR_Y || olv_fail "the faded calipers did not take the right click"
xdotool key Escape

# Our client holds the application object; gdbus does the rest.
"$CLIENT" --timeout 30000 Calipers.OlvarenCalipers info -- wait 0 >"$OLV_TMP/holder.out" 2>&1 &
OLV_PIDS+=($!)
olv_wait_grep "$OLV_TMP/holder.out" '^:[0-9.]+ /OlvarenCalipers/[0-9]+$'
read -r owner path <"$OLV_TMP/holder.out"
g() { gdbus call --session --dest "$owner" --object-path "$path" --method "Calipers.IOlvarenCalipers.$1" "${@:2}"; }
s() { gdbus call --session --dest "$owner" --object-path "$path/Skins" --method "Calipers.IOlvarenCalipersSkins.$1" "${@:2}"; }
[[ "$(g get_LockAngle)" == "(int16 -1,)" ]] || olv_fail "LockAngle reads $(g get_LockAngle)"
[[ "$(g get_LockMeasurement)" == "(int16 0,)" ]] || olv_fail "LockMeasurement reads $(g get_LockMeasurement)"
[[ "$(g get_Transparency)" == "(10.0,)" ]] || olv_fail "the opacity reads $(g get_Transparency)"
g get_Skins >/dev/null
[[ "$(s get_Names 1)" == "('Broken',)" ]] || olv_fail "the broken skin is not listed: $(s get_Names 1)"

# The rest at full opacity, so that the picture is easy to read.
g put_Transparency 100.0 >/dev/null
full() {
  olv_screenshot "$OLV_TMP/full.png"
  red_at "$OLV_TMP/full.png"
}
olv_until "$OLV_TIMEOUT" full || olv_fail "the calipers are not drawn at full opacity"

# --- The unreadable skin chosen through automation -------------------------------------------------
olv_log "automation"
(s Select 1 >"$OLV_TMP/select.out" 2>&1 || true) &
select_pid=$!
olv_until "$OLV_TIMEOUT" message_up || olv_fail "no message for the unreadable skin (automation)"
olv_screenshot "$OLV_TMP/select-message.png"
red_at "$OLV_TMP/select-message.png" || olv_fail "the calipers vanished behind the message (automation)"
olv_keep_screenshot "$OLV_TMP/select-message.png" unreadable-skin-automation.png
close_message
wait "$select_pid" || true
grep -qF 'cannot be shown: its picture' "$OLV_TMP/select.out" ||
  olv_fail "Skins.Select did not fail with the message: $(cat "$OLV_TMP/select.out")"
grep -qF "$dir/skins/Broken/$image" "$OLV_TMP/select.out" || olv_fail "the failure names no file: $(cat "$OLV_TMP/select.out")"
[[ "$(s get_SelectedSkin)" == "(0,)" ]] || olv_fail "the selection moved: $(s get_SelectedSkin)"
olv_screenshot "$OLV_TMP/after-select.png"
red_at "$OLV_TMP/after-select.png" || olv_fail "the calipers are gone after the automation choice"

# --- The unreadable skin chosen from the menu ------------------------------------------------------
olv_log "menu"
# Units, Skins; in Skins (which opens on Skin Quality): Base Skin, Broken. (The pointer leaves
# first: a synchronous move to where it already is waits for a motion that never comes.)
xdotool mousemove --sync 700 600 mousemove --sync $BAR_X $BAR_Y click 3
olv_until "$OLV_TIMEOUT" olv_menu_at $BAR_X $BAR_Y || olv_fail "no menu on the right click"
xdotool key Down Down Right Down Down Return
olv_until "$OLV_TIMEOUT" message_up || olv_fail "no message for the unreadable skin (menu)"
olv_screenshot "$OLV_TMP/menu-message.png"
red_at "$OLV_TMP/menu-message.png" || olv_fail "the calipers vanished behind the message (menu)"
olv_keep_screenshot "$OLV_TMP/menu-message.png" unreadable-skin-menu.png
close_message
[[ "$(s get_SelectedSkin)" == "(0,)" ]] || olv_fail "the menu moved the selection: $(s get_SelectedSkin)"
olv_screenshot "$OLV_TMP/after-menu.png"
red_at "$OLV_TMP/after-menu.png" || olv_fail "the calipers are gone after the menu choice"
olv_alive "$pid" || olv_fail "the calipers ended: $(cat "$OLV_TMP/hand.log")"

# Ending the session saves the options: what the tool showed, not what the file asked for.
olv_log "saved options"
olv_stop "$pid"
grep -qx 'Transparency=0' "$ini" || olv_fail "Transparency was not saved as set: $(grep Transparency "$ini")"
grep -qx 'LockAngle=1' "$ini" && grep -qx 'LockMeasurement=0' "$ini" ||
  olv_fail "the locks came back as $(grep Lock "$ini" | tr '\n' ' ')"
grep -qx "skinPath=$dir/default/default.ini" "$ini" || olv_fail "the saved skin moved: $(grep skinPath "$ini")"

# Transparency 100 alone comes back as 90.
olv_log "second start"
olv_write_options "$ini" Transparency=100
olv_run again "$dir/calipers"
pid=$OLV_LAST_PID
olv_until "$OLV_TIMEOUT" drawn || olv_fail "the calipers are not drawn on the second start"
olv_stop "$pid"
grep -qx 'Transparency=90' "$ini" || olv_fail "Transparency 100 came back as $(grep Transparency "$ini")"

# --- The unreadable skin selected at start-up --------------------------------------------------------
olv_log "start-up"
olv_write_options "$ini" "skinPath=$dir/skins/Broken/broken.ini"
olv_run start "$dir/calipers"
pid=$OLV_LAST_PID
olv_until "$OLV_TIMEOUT" message_up || olv_fail "no message for the unreadable skin at start-up"
olv_screenshot "$OLV_TMP/start-message.png"
olv_keep_screenshot "$OLV_TMP/start-message.png" unreadable-skin-start.png
close_message
started() {
  olv_screenshot "$OLV_TMP/start.png"
  red_at "$OLV_TMP/start.png"
}
olv_until "$OLV_TIMEOUT" started || olv_fail "the calipers are not drawn with the default skin"
olv_wait_bus_name Calipers.OlvarenCalipers
olv_alive "$pid" || olv_fail "the calipers ended: $(cat "$OLV_TMP/start.log")"
olv_stop "$pid"
olv_log "ok ($problem)"
