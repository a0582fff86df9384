#!/usr/bin/env bash
# The tools on a desktop of two real monitors of different sizes whose primary is not at the
# desktop's corner (an Xorg server with the dummy driver, under openbox, with a compositor):
#   left:    1280 x 1024 at (0, 0)
#   primary: 1600 x 1200 at (1280, 0); its middle is (2080, 600)
# - each tool's window covers the whole 2880 x 1200 desktop, where it asked to be;
# - the first start of each tool places it 200 / 150 from the primary's corner (X=1480, Y=150 in
#   its options file), drawn on the primary only; the protractor's splash is centred on it;
# - a tool whose saved place no monitor shows (off the window, or in the strip below the left
#   monitor) is re-centred in the middle of the primary;
# - the help window is centred on the primary;
# - the left monitor switched off (the display server then moves the primary to the corner) and
#   on again: the window covers what there is, and the tool keeps its place on the primary and
#   its reading;
# - a tool dragged across the seam is drawn whole on both monitors and reads as before;
# - its monitor switched off under a tool: it stays where it was, which the primary then shows.
# Skipped (exit 77) where no Xorg server can be started.
# OLV_SCREENSHOT_DIR, when set, receives the screenshots.
set -euo pipefail
source "$OLV_SOURCE_DIR/tests/e2e/lib.sh"
olv_e2e_init "$@"

olv_start_xorg_two_monitors
olv_start_wm
olv_start_compositor

shot() {
  olv_screenshot "$OLV_TMP/$1.png"
  olv_keep_screenshot "$OLV_TMP/$1.png" "two-monitors-$1.png"
}
# drawn_on NAME X1 Y1 X2 Y2: the screenshot NAME shows something, all of it inside the rectangle
# from (X1, Y1) to (X2, Y2) (the grey desktop the compositor paints is the background).
drawn_on() {
  local w h x y
  read -r w h x y <<<"$(olv_drawn_box "$OLV_TMP/$1.png")"
  [[ -n "$w" ]] && ((w > 20 && h > 10 && x >= $2 && y >= $3 && x + w <= $4 && y + h <= $5))
}
# drawn_at NAME X Y: what the screenshot shows lies around the point (X, Y) and on the primary.
drawn_around() {
  local w h x y
  read -r w h x y <<<"$(olv_drawn_box "$OLV_TMP/$1.png")"
  [[ -n "$w" ]] && ((x < $2 && $2 < x + w && y < $3 && $3 < y + h && x >= 1280 && x + w <= 2880))
}
box_of() { olv_drawn_box "$OLV_TMP/$1.png"; }
# The window a tool shows, once it covers the desktop.
covers() { [[ "$(olv_window_box "$(olv_tool_window "$1")" 2>/dev/null)" == "$2" ]]; }

# start PROGRAM TITLE INI [KEY=VALUE...]: the program on a fresh folder; without options it is its
# first start (no options file), with them a quiet start with those. Sets $dir, $pid and $tool.
start() {
  local prog=$1 title=$2 ini=$3
  shift 3
  dir="$OLV_TMP/$prog"
  olv_program_copy "$prog" "$dir"
  mkdir -p "$dir/skins"
  rm -f "$dir/$ini"
  if (($# > 0)); then
    printf '[Options]\nFirstTime=0\nHideSplash=1\nShowMinimizeBalloon=0\n' >"$dir/$ini"
    printf '%s\n' "$@" >>"$dir/$ini"
  fi
  olv_run "$prog" "$dir/$prog"
  pid=$OLV_LAST_PID
  olv_until "$OLV_TIMEOUT" covers "$title" "0 0 2880 1200" ||
    olv_fail "$prog: no window covering the desktop: $(olv_window_box "$(olv_tool_window "$title")" 2>&1)"
  tool=$(olv_tool_window "$title")
}

# --- First start of each tool --------------------------------------------------------------------
for row in "protractor Protractor Protractor.ini Kelmora" "compass Compass Compass.ini Tuvenna" \
  "calipers Calipers Caliper.ini Rombeck"; do
  read -r prog title ini caption <<<"$row"
  start "$prog" "$title" "$ini"
  if [[ "$prog" == protractor ]]; then
    # The splash of a first start: centred on the primary while it is up (2.5 s at least).
    splash=$(olv_wait_window "$caption")
    read -r x y w h <<<"$(olv_window_box "$splash")"
    (((x + w / 2 - 2080) ** 2 <= 4 && (y + h / 2 - 600) ** 2 <= 4)) ||
      olv_fail "the splash is not centred on the primary: $x $y $w $h"
  fi
  olv_until "$OLV_TIMEOUT" olv_window_gone "$caption" || olv_fail "$prog: the splash stays"
  olv_wait_grep "$dir/$ini" '^X=1480$'
  grep -qx 'Y=150' "$dir/$ini" || olv_fail "$prog: the first start wrote $(grep -E '^[XY]=' "$dir/$ini")"
  olv_until "$OLV_TIMEOUT" eval 'shot "first-$prog"; drawn_on "first-$prog" 1280 0 2880 1200' ||
    olv_fail "$prog: the first start is not drawn on the primary alone: $(box_of "first-$prog")"
  olv_log "$prog: first start at X=1480, Y=150, drawn at $(box_of "first-$prog")"
  olv_stop "$pid"
done

# --- Re-centred where no monitor shows the tool ---------------------------------------------------
# The calipers off the window to the left, the protractor in the strip below the left monitor
# (which goes on running for what follows).
for row in "calipers Calipers Caliper.ini X=-3000 Y=300" "protractor Protractor Protractor.ini X=100 Y=1100"; do
  read -r prog title ini x y <<<"$row"
  start "$prog" "$title" "$ini" "$x" "$y"
  olv_until "$OLV_TIMEOUT" eval 'shot "recentred-$prog"; drawn_around "recentred-$prog" 2080 600' ||
    olv_fail "$prog from $x $y is not in the middle of the primary: $(box_of "recentred-$prog")"
  olv_log "$prog from $x $y: re-centred, drawn at $(box_of "recentred-$prog")"
  [[ "$prog" == calipers ]] && olv_stop "$pid"
done

# --- The protractor (in the primary's middle): its help window is centred on the primary ----------
olv_wait_bus_name Protractor.OlvarenProtractor
olv_client_start Protractor.OlvarenProtractor
olv_client_say "call ShowHelp"
help=$(olv_wait_window "Kelmora Help")
read -r x y w h <<<"$(olv_window_box "$help")"
# The client area, below the window manager's title bar: centred across, a little low.
(((x + w / 2 - 2080) ** 2 <= 4 && y + h / 2 >= 600 && y + h / 2 <= 640 && x >= 1280)) ||
  olv_fail "the help window is not centred on the primary: $x $y $w $h"
olv_log "help window at $x $y ($w x $h)"
olv_until "$OLV_TIMEOUT" olv_uncovered "$help" || olv_fail "the tool covers the help window"
shot help
# Its Ok button (75 x 25 at (493, 414)) closes it.
xdotool mousemove --sync $((x + 530)) $((y + 426)) click 1
olv_until "$OLV_TIMEOUT" olv_window_gone "Kelmora Help" || olv_fail "the help window stays"

reading() { xdotool getwindowname "$tool"; }
title_is() { [[ "$(reading)" == "$1" ]]; }
x_is() { [[ "$(olv_client_ask "get X")" == "$1" ]]; }
# box_is NAME BOX: a new screenshot NAME shows the tool drawn at BOX ("W H X Y").
box_is() { shot "$1" && [[ "$(box_of "$1")" == "$2" ]]; }
# shifted BOX DX: the box moved DX px to the right.
shifted() {
  local w h x y
  read -r w h x y <<<"$1"
  echo "$w $h $((x + $2)) $y"
}
both_on() {
  xrandr --fb 2880x1200 --output DUMMY1 --mode 1280x1024_60 --pos 0x0 \
    --output DUMMY0 --mode 1600x1200 --pos 1280x0 --primary
}

# --- Monitors going and coming: the tool keeps its place on its monitor --------------------------
# An angle of its own, which a re-centring would put back to 10.
olv_client_say "put AngleB 40"
olv_until "$OLV_TIMEOUT" title_is "Protractor 40 Degrees" || olv_fail "the put gave '$(reading)'"
shot centred
centred=$(box_of centred)
# The left monitor off: the display server moves the primary to the desktop's corner.
xrandr --output DUMMY1 --off
olv_until "$OLV_TIMEOUT" covers Protractor "0 0 1600 1200" ||
  olv_fail "without the left monitor the window is at $(olv_window_box "$(olv_tool_window Protractor)")"
olv_until "$OLV_TIMEOUT" box_is left-off "$(shifted "$centred" -1280)" ||
  olv_fail "without the left monitor the tool is at $(box_of left-off), not with the primary"
title_is "Protractor 40 Degrees" || olv_fail "without the left monitor the tool reads '$(reading)'"
olv_log "left monitor off: the window covers the primary at the corner, the tool is at $(box_of left-off)"
both_on
olv_until "$OLV_TIMEOUT" covers Protractor "0 0 2880 1200" ||
  olv_fail "with the left monitor back the window is at $(olv_window_box "$(olv_tool_window Protractor)")"
olv_until "$OLV_TIMEOUT" box_is left-on "$centred" ||
  olv_fail "with the left monitor back the tool is at $(box_of left-on), not at $centred"
title_is "Protractor 40 Degrees" || olv_fail "with the left monitor back the tool reads '$(reading)'"
olv_log "left monitor on: the window covers both again, the tool is back at $centred"

# --- Dragged across the seam: whole on both monitors, the same reading ----------------------------
read -r w0 h0 x0 y0 <<<"$centred"
x_before=$(olv_client_ask "get X")
# drag DX: the base, 60 px below the vertex, dragged DX px to the left in steps.
vx=2080
drag() {
  local i
  xdotool mousemove "$vx" 660 mousedown 1  # (no --sync: the pointer may be there already)
  for i in 1 2 3 4 5; do xdotool mousemove --sync $((vx - $1 * i / 5)) 660; done
  xdotool mouseup 1
  vx=$((vx - $1))
}
drag 900
olv_until "$OLV_TIMEOUT" x_is $((x_before - 900)) || olv_fail "the drag did not move the tool: X $(olv_client_ask "get X")"
whole_across() {
  shot across
  local w h x y
  read -r w h x y <<<"$(box_of across)"
  ((x < 1280 && x + w > 1280 && w == w0 && h == h0 && y == y0))
}
olv_until "$OLV_TIMEOUT" whole_across || olv_fail "across the seam the tool is drawn at $(box_of across), not $w0 x $h0"
title_is "Protractor 40 Degrees" || olv_fail "across the seam the tool reads '$(reading)'"
olv_log "across the seam: drawn at $(box_of across), reading '$(reading)'"

# --- Its monitor goes: the tool stays where it was, which the primary then shows -----------------
drag 600
olv_until "$OLV_TIMEOUT" x_is $((x_before - 1500)) || olv_fail "the second drag did not move the tool"
olv_until "$OLV_TIMEOUT" eval 'shot on-left; drawn_on on-left 0 0 1280 1024' ||
  olv_fail "the tool is not on the left monitor: $(box_of on-left)"
on_left=$(box_of on-left)
xrandr --output DUMMY1 --off
olv_until "$OLV_TIMEOUT" covers Protractor "0 0 1600 1200" || olv_fail "the window did not follow"
olv_until "$OLV_TIMEOUT" box_is gone-under "$on_left" ||
  olv_fail "when its monitor went the tool moved to $(box_of gone-under), from $on_left"
title_is "Protractor 40 Degrees" || olv_fail "when its monitor went the tool reads '$(reading)'"
olv_log "its monitor off: the tool stays at $on_left, on the primary now"
both_on
olv_until "$OLV_TIMEOUT" covers Protractor "0 0 2880 1200" || olv_fail "the window did not cover both again"
olv_until "$OLV_TIMEOUT" box_is back "$(shifted "$on_left" 1280)" ||
  olv_fail "with both monitors the tool is at $(box_of back), not on the primary where it was"
olv_alive "$pid" || olv_fail "the protractor ended: $(cat "$OLV_TMP/protractor.log")"
olv_client_stop
olv_log "both monitors again: the tool went along with the primary, at $(box_of back)"
