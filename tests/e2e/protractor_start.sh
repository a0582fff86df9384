#!/usr/bin/env bash
# The protractor on a real desktop (Xvfb + compositor + notification area):
# - the first start shows the splash, which closes itself and leaves the program running; the
#   tool is drawn 200 px right and 150 px down from monitor 0's corner, and every option but
#   MaxLength is written, with FirstTime 0;
# - a "/m" start shows nothing on the screen but the icon in the notification area;
# - a skin package on the command line becomes the selected skin.
# OLV_SCREENSHOT_DIR, when set, receives the first-start screenshot.
set -euo pipefail
source "$OLV_SOURCE_DIR/tests/e2e/lib.sh"
olv_e2e_init "$@"

olv_start_x 1280x800x24
olv_start_compositor
olv_start_tray

fresh_copy() { olv_fresh_copy protractor "$1" Protractor.ini; }

# trimmed_box FILE: "W H X Y" of the part of the screenshot that differs from its corner colour,
# leaving out the notification area at the top right.
trimmed_box() {
  convert "$1" -crop 1000x800+0+40 +repage -fuzz 3% -trim -format '%w %h %X %Y' info: 2>/dev/null |
    tr -d '+' | awk '{ print $1, $2, $3, $4 + 40 }'
}

olv_screenshot "$OLV_TMP/empty.png"

# --- First start --------------------------------------------------------------------------
dir=$(fresh_copy first)
olv_run first "$dir/protractor"
pid=$OLV_LAST_PID
olv_wait_grep "$dir/Protractor.ini" '^FirstTime=0'
# A normal start shows the splash above the tool; it closes itself after its time.
olv_until "$OLV_TIMEOUT" olv_window_shown Kelmora || olv_fail "no splash on a normal start"
# The splash (centred, dark picture) covers the tool where they overlap, around (470, 300),
# while the tool's light base lies below it.
splash_on_top() {
  olv_window_shown Kelmora || return 0  # closed meanwhile: nothing left to look at
  olv_screenshot "$OLV_TMP/splash.png"
  olv_pixel_is "$OLV_TMP/splash.png" 470 300 'r + g + b < 240'
}
olv_until 3 splash_on_top || olv_fail "the tool covers the splash: pixel $(olv_pixel "$OLV_TMP/splash.png" 470 300)"
olv_until "$OLV_TIMEOUT" olv_window_gone Kelmora || olv_fail "the splash did not close"
olv_alive "$pid" || olv_fail "closing the splash ended the program: $(cat "$OLV_TMP/first.log")"
box=""
tool_drawn() {
  olv_screenshot "$OLV_TMP/first.png"
  box=$(trimmed_box "$OLV_TMP/first.png")
  read -r w h x y <<<"$box"
  ((w > 20 && h > 20))
}
olv_until "$OLV_TIMEOUT" tool_drawn || olv_fail "the tool was not drawn (box '$box')"
olv_alive "$pid" || olv_fail "the program ended: $(cat "$OLV_TMP/first.log")"
read -r w h x y <<<"$box"
olv_log "tool drawn at ${x},${y} (${w}x${h})"
# The base image lies at the origin (200, 150); only its transparent margin may be left out.
((x >= 200 && x <= 240 && y >= 150 && y <= 190)) || olv_fail "tool at $x,$y instead of 200,150"
((x + w < 1000 && y + h < 800)) || olv_fail "the tool covers ${w}x${h} at $x,$y"
olv_keep_screenshot "$OLV_TMP/first.png" protractor-first-start.png

olv_check_first_options "$dir/Protractor.ini" FirstTime StayOnTop ColorBars ThinColorBars \
  RunAtStart skinPath HideSplash Quality Transparency StickyAngle LinkAngles SystemTrayIcon \
  RightClickMenu Tooltips ShowMinimizeBalloon X Y AngleA AngleB MeasurementA MeasurementB \
  SelectedSlideAColor SelectedSlideBColor
olv_stop "$pid"

# --- Start in the notification area ----------------------------------------------------------
dir=$(fresh_copy hidden)
# A saved state whose balloon was already shown once, so only the icon may appear.
printf '[Options]\nFirstTime=0\nX=200\nY=150\nShowMinimizeBalloon=0\n' >"$dir/Protractor.ini"
olv_run hidden "$dir/protractor" /m
pid=$OLV_LAST_PID
olv_check_tray_only_start "$OLV_TMP/empty.png" "$pid" hidden
olv_stop "$pid"

# --- A skin package on the command line ----------------------------------------------------
dir=$(fresh_copy package)
olv_skin_package protractor Blue blue.ini 's/^Name=.*/Name=Blue Test/' Blue.protractorskin
olv_run package "$dir/protractor" "$OLV_TMP/Blue.protractorskin"
pid=$OLV_LAST_PID
olv_wait_grep "$dir/Protractor.ini" "^skinPath=$dir/skins/Blue/blue.ini\$"
[[ -f "$dir/skins/Blue/blue.ini" ]] || olv_fail "the package was not unpacked"
olv_until "$OLV_TIMEOUT" tool_drawn || olv_fail "the tool with the package's skin was not drawn"
olv_alive "$pid" || olv_fail "the program ended: $(cat "$OLV_TMP/package.log")"
olv_stop "$pid"
olv_log "ok"
