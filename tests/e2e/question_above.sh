#!/usr/bin/env bash
# The compass's quit question stands above the compass (Xvfb + compositor, once under openbox and
# once without a window manager). An automation client holds the compass; another one (gdbus)
# asks it to quit, which asks "COM Server Warning" over the beam, and then storms it with calls
# that turn the beam under the question and switch Stay On Top off and on (which raises the
# tool). Through all of it nothing of the tool covers the question, which is a transient window
# of the tool's, centred on the screen; Esc answers No and the compass goes on.
# OLV_SCREENSHOT_DIR, when set, receives the screenshots.
set -euo pipefail
source "$OLV_SOURCE_DIR/tests/e2e/lib.sh"
olv_e2e_init "$@"

olv_need_client gdbus

# ask DESKTOP: one compass from its start to the No.
ask() {
  local desktop=$1 dir="$OLV_TMP/compass-$1"
  olv_program_copy compass "$dir"
  mkdir -p "$dir/skins"
  # The beam lies across the middle of the screen, where the question comes.
  printf '[Options]\nFirstTime=0\nHideSplash=1\nX=250\nY=370\nAngle=0\nMeasurement=650\n' >"$dir/Compass.ini"
  olv_run "compass-$desktop" "$dir/compass"
  local pid=$OLV_LAST_PID
  olv_wait_bus_name Compass.OlvarenCompass
  "$CLIENT" --timeout 60000 Compass.OlvarenCompass info -- wait 0 >"$OLV_TMP/holder-$desktop.out" 2>&1 &
  local holder=$!
  OLV_PIDS+=("$holder")
  olv_wait_grep "$OLV_TMP/holder-$desktop.out" "^:[0-9.]+ /OlvarenCompass/[0-9]+$"
  local owner path
  read -r owner path <"$OLV_TMP/holder-$desktop.out"
  g() {
    gdbus call --session --dest "$owner" --object-path "$path" \
      --method "Compass.IOlvarenCompass.$1" "${@:2}" >/dev/null
  }
  local tool
  olv_until "$OLV_TIMEOUT" olv_tool_window Compass >/dev/null || olv_fail "$desktop: no compass window"
  tool=$(olv_tool_window Compass)

  # The Quit waits for the answer: it runs in the background.
  gdbus call --session --timeout 120 --dest "$owner" --object-path "$path" \
    --method Compass.IOlvarenCompass.Quit >"$OLV_TMP/quit-$desktop.out" 2>&1 &
  local quit=$!
  OLV_PIDS+=("$quit")
  local q
  q=$(olv_wait_window "COM Server Warning")
  olv_until "$OLV_TIMEOUT" olv_uncovered "$q" || olv_fail "$desktop: the compass covers its question"
  xprop -id "$q" WM_TRANSIENT_FOR | grep -i "$(printf '0x%x' "$tool")" >/dev/null ||
    olv_fail "$desktop: the question is no transient window of the compass: $(xprop -id "$q" WM_TRANSIENT_FOR)"
  local x y w h
  read -r x y w h <<<"$(olv_window_box "$q")"
  (((x + w / 2 - 640) ** 2 < 900 && (y + h / 2 - 400) ** 2 < 2500)) ||
    olv_fail "$desktop: the question is not centred on the screen: $x $y $w $h"

  # The storm: the beam turns under the question, Stay On Top goes off and on (the tool raises
  # itself), and the last puts put the beam back across the question.
  local a
  for a in 10 20 30 40 50 60 70 80 90; do g put_Angle "$a.0"; done
  g put_StayOnTop "int16 0"
  g put_StayOnTop "int16 -1"
  for a in 80 60 40 20 0; do g put_Angle "$a.0"; done
  g put_Measurement 640.0
  # Once the compass reads the new opening, the storm has been drawn.
  olv_until "$OLV_TIMEOUT" _opening_is 640 || olv_fail "$desktop: the storm was not drawn"
  olv_uncovered "$q" || olv_fail "$desktop: the storm put the compass over its question"
  olv_screenshot "$OLV_TMP/question-$desktop.png"
  olv_keep_screenshot "$OLV_TMP/question-$desktop.png" "question-$desktop.png"

  # Esc: No. The Quit returns and the compass goes on.
  xdotool mousemove $((x + w / 2)) $((y + h / 2))
  xdotool key Escape
  olv_until "$OLV_TIMEOUT" olv_window_gone "COM Server Warning" || olv_fail "$desktop: Esc left the question up"
  olv_until "$OLV_TIMEOUT" olv_ended "$quit" || olv_fail "$desktop: the Quit call did not return"
  olv_alive "$pid" || olv_fail "$desktop: No ended the compass"
  olv_log "$desktop: the question stayed above the compass"
  olv_stop "$pid"
  olv_stop "$holder"
}
_opening_is() {
  [[ "$(gdbus call --session --dest "$owner" --object-path "$path" \
    --method Compass.IOlvarenCompass.get_Measurement 2>/dev/null)" == "(640.0,)" ]]
}

olv_start_x 1280x800x24
olv_start_compositor
ask bare
olv_start_wm
ask openbox
