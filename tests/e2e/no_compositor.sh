#!/usr/bin/env bash
# The real protractor on a desktop without a compositing manager (Xvfb and a notification area, no
# window manager), over a plain window of a known colour:
# - the desktop shows far from the tool and right beside its outline, nothing else on the screen
#   differs from it, a click there reaches the window below and a click on the tool reaches the
#   tool; its translucent disc is drawn in its own colour, opaque;
# - a compositing manager started while the tool runs blends the disc again, and once it stops the
#   tool is shaped and opaque again; the desktop is seen at every stage, also before the tool could
#   react to the change (it is stopped while the compositing manager starts and while it stops);
# - the same holds after a hide into the notification area and a show, and after a drag of the
#   whole tool (where it lay before, the desktop shows and takes the clicks).
# OLV_SCREENSHOT_DIR, when set, receives a screenshot of each stage.
set -euo pipefail
source "$OLV_SOURCE_DIR/tests/e2e/lib.sh"
olv_e2e_init "$@"

olv_start_x 1280x800x24
olv_start_plain_window 3366cc
olv_start_tray
DESK=(51 102 204)

dir="$OLV_TMP/prog"
olv_program_copy protractor "$dir"
olv_write_options "$dir/Protractor.ini"
olv_run prog "$dir/protractor"
pid=$OLV_LAST_PID
shown() { olv_tool_shown Protractor 1280x800; }
hidden() { ! shown; }
olv_until "$OLV_TIMEOUT" shown || olv_fail "the tool is not shown"

# With its origin at (200, 150) the default protractor's dark outline passes through EDGE (above the
# base, left and right of it, below the disc) and the points one pixel outside, BESIDE, are the
# desktop's. Everything the tool draws lies inside (200, 150)-(770, 345). DX, DY: how far the tool
# has been dragged.
EDGE=("300 155" "205 160" "546 170" "376 338")
BESIDE=("300 154" "204 160" "547 170" "376 339")
FAR=("1100 650" "100 500" "640 780" "20 60")
DISC=(300 290)
DX=0 DY=0

# at X Y: the point moved with the tool.
at() { echo $(($1 + DX)) $(($2 + DY)); }

# expect_desktop FILE WHAT: the screenshot shows the desktop at the far and beside points and
# nowhere but inside the tool's area does it differ from it (the notification area aside); the
# tool's outline is drawn.
expect_desktop() {
  local file=$1 what=$2 p x y w h bx by
  for p in "${FAR[@]}"; do
    read -r x y <<<"$p"
    olv_pixel_near "$file" "$x" "$y" "${DESK[@]}" 3 || olv_fail "$what: far from the tool ($x,$y) shows '$(olv_pixel "$file" "$x" "$y")'"
  done
  for p in "${BESIDE[@]}"; do
    read -r x y <<<"$(at $p)"
    olv_pixel_near "$file" "$x" "$y" "${DESK[@]}" 3 || olv_fail "$what: beside the tool ($x,$y) shows '$(olv_pixel "$file" "$x" "$y")'"
  done
  for p in "${EDGE[@]}"; do
    read -r x y <<<"$(at $p)"
    if olv_pixel_near "$file" "$x" "$y" "${DESK[@]}" 3; then olv_fail "$what: the tool's outline at ($x,$y) is not drawn"; fi
  done
  convert "$file" -crop 1280x760+0+40 +repage "$OLV_TMP/below-tray.png"
  read -r w h bx by <<<"$(olv_drawn_box "$OLV_TMP/below-tray.png")"
  by=$((by + 40))
  ((bx >= 200 + DX && by >= 150 + DY && bx + w <= 770 + DX && by + h <= 345 + DY)) ||
    olv_fail "$what: the screen differs from the desktop in ${w}x${h}+$bx+$by, beyond the tool"
}

# passes X Y: a left click there reaches the window below.
passes() {
  local n
  n=$(grep -c "^press $1 $2\$" "$plain_log" || true)
  olv_click "$1" "$2"
  more() { (($(grep -c "^press $1 $2\$" "$plain_log" || true) > n)); }
  olv_until "$OLV_TIMEOUT" more "$1" "$2"
}

stage=0
# check WHAT blended|opaque: the disc is drawn as said (blended over the desktop's blue, or its own
# light colour), the desktop shows around the tool, clicks beside it pass and a click on it does not.
check() {
  local what=$1 how=$2 x y p n
  stage=$((stage + 1))
  local shot="$OLV_TMP/stage$stage.png"
  read -r x y <<<"$(at "${DISC[@]}")"
  disc_drawn() {
    olv_screenshot "$shot"
    if [[ $how == opaque ]]; then
      olv_pixel_is "$shot" "$x" "$y" 'r > 230 && g > 230 && b > 230'
    else
      olv_pixel_is "$shot" "$x" "$y" 'r > 140 && r < 210 && b > 215'
    fi
  }
  olv_until "$OLV_TIMEOUT" disc_drawn || olv_fail "$what: the disc at ($x,$y) is '$(olv_pixel "$shot" "$x" "$y")', not $how"
  olv_keep_screenshot "$shot" "no-compositor-$stage.png"
  expect_desktop "$shot" "$what"
  for p in "${BESIDE[0]}" "${BESIDE[2]}"; do
    read -r x y <<<"$(at $p)"
    passes "$x" "$y" || olv_fail "$what: the click beside the tool at ($x,$y) did not reach the window below"
  done
  passes 1100 650 || olv_fail "$what: the click far from the tool did not reach the window below"
  # A right click on the disc opens the tool's menu at the pointer; the window below gets nothing.
  read -r x y <<<"$(at "${DISC[@]}")"
  n=$(wc -l <"$plain_log")
  xdotool mousemove --sync "$x" "$y" click 3
  olv_until "$OLV_TIMEOUT" olv_menu_at "$x" "$y" || olv_fail "$what: the click on the disc did not reach the tool"
  xdotool key Escape
  olv_until "$OLV_TIMEOUT" olv_no_menu_at "$x" "$y" || olv_fail "$what: the menu did not close"
  (($(wc -l <"$plain_log") == n)) || olv_fail "$what: the window below got the click on the disc"
  olv_log "$what: the desktop shows around the tool, the disc is $how, clicks go where they should"
}

# A screenshot taken right after CMD, while the tool is stopped.
shot_after() { "$@" && olv_screenshot "$OLV_TMP/stopped.png"; }

check "no compositing manager" opaque

olv_while_stopped "$pid" shot_after olv_compositor_on || olv_fail "xcompmgr did not start"
expect_desktop "$OLV_TMP/stopped.png" "a compositing manager started, the tool not yet told"
check "a compositing manager started" blended

olv_while_stopped "$pid" shot_after olv_compositor_off || olv_fail "xcompmgr did not end"
olv_keep_screenshot "$OLV_TMP/stopped.png" "no-compositor-stopped.png"
expect_desktop "$OLV_TMP/stopped.png" "the compositing manager gone, the tool not yet told"
check "the compositing manager gone" opaque

# H over the tool hides it into the notification area (nothing of it stays on the screen); a
# double click on the icon shows it again.
read -r x y <<<"$(at "${DISC[@]}")"
xdotool mousemove --sync $((x + 20)) "$y" key h
olv_until "$OLV_TIMEOUT" hidden || olv_fail "H did not hide the tool"
olv_screenshot "$OLV_TMP/hidden.png"
for p in "${EDGE[@]}" "${DISC[*]}"; do
  read -r x y <<<"$p"
  olv_pixel_near "$OLV_TMP/hidden.png" "$x" "$y" "${DESK[@]}" 3 || olv_fail "hidden: ($x,$y) still shows '$(olv_pixel "$OLV_TMP/hidden.png" "$x" "$y")'"
done
olv_tray_double_click
olv_until "$OLV_TIMEOUT" shown || olv_fail "the icon's double click did not show the tool"
check "shown again" opaque

# The whole tool dragged by its disc 150 right and 100 down: the first three outline points lie
# beyond where it is now.
# (The pointer rests on the disc from the right click: --sync waits for a move.)
read -r x y <<<"$(at "${DISC[@]}")"
x=$((x + 10))
xdotool mousemove --sync "$x" "$y" mousedown 1
for ((i = 1; i <= 10; i++)); do xdotool mousemove --sync $((x + 15 * i)) $((y + 10 * i)); done
xdotool mouseup 1
DX=150 DY=100
check "dragged" opaque
for p in "${EDGE[@]:0:3}"; do
  read -r x y <<<"$p"
  olv_pixel_near "$OLV_TMP/stage$stage.png" "$x" "$y" "${DESK[@]}" 3 ||
    olv_fail "dragged: where the outline was ($x,$y) shows '$(olv_pixel "$OLV_TMP/stage$stage.png" "$x" "$y")'"
done
passes 205 160 || olv_fail "dragged: a click where the tool was did not reach the window below"

olv_alive "$pid" || olv_fail "the program ended: $(cat "$OLV_TMP/prog.log")"
if grep -q 'BadWindow\|BadMatch\|BadValue' "$OLV_TMP/prog.log"; then olv_fail "X errors: $(cat "$OLV_TMP/prog.log")"; fi
olv_log "ok"
