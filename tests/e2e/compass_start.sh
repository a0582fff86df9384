#!/usr/bin/env bash
# The compass on a real desktop (Xvfb + compositor + notification area):
# - the first start shows the splash, which closes itself; the compass is drawn with its needle
#   200 px right and 150 px down from monitor 0's corner (plus the skin's pivot), its legs and
#   the circle around the needle; every option but MaxLength is written, with FirstTime 0;
# - a start with a polygon as its figure draws the polygon instead of the circle;
# - a "/m" start shows nothing on the screen but the icon in the notification area;
# - a skin package on the command line becomes the selected skin.
# OLV_SCREENSHOT_DIR, when set, receives the screenshots of the circle and the polygon.
set -euo pipefail
source "$OLV_SOURCE_DIR/tests/e2e/lib.sh"
olv_e2e_init "$@"

PROG_SRC="$OLV_BINARY_DIR/compass"

olv_start_x 1280x800x24
olv_start_compositor
olv_start_tray

fresh_copy() {
  local dir="$OLV_TMP/$1"
  olv_program_copy compass "$dir"
  rm -f "$dir/Compass.ini"
  mkdir -p "$dir/skins"
  echo "$dir"
}

stop_program() {
  kill "$1" 2>/dev/null || true
  wait "$1" 2>/dev/null || true
}

keep_screenshot() {
  if [[ -n "${OLV_SCREENSHOT_DIR:-}" ]]; then
    mkdir -p "$OLV_SCREENSHOT_DIR"
    cp "$1" "$OLV_SCREENSHOT_DIR/$2"
  fi
}

# The shipped skin's pivot lies (18, 36) from the base's corner: with the origin at (200, 150)
# the needle point is at (218, 186), and the circle of the opening 100 passes through
# (118, 186), (318, 186) and (218, 86).
NX=218 NY=186

# red_at FILE X Y: the pixel is the shipped skin's first base colour (a red), give or take the
# anti-aliased edge.
red_at() {
  local r g b
  read -r r g b <<<"$(olv_pixel "$1" "$2" "$3")"
  ((r > 150 && g < 110 && b < 110))
}
background_at() { olv_pixel_near "$1" "$2" "$3" 128 128 128 8; }

olv_screenshot "$OLV_TMP/empty.png"
background_at "$OLV_TMP/empty.png" 268 86 || olv_fail "the empty desktop is not grey: $(olv_pixel "$OLV_TMP/empty.png" 268 86)"

# --- First start: the circle ------------------------------------------------------------------
dir=$(fresh_copy first)
olv_run first "$dir/compass"
pid=$OLV_LAST_PID
olv_wait_grep "$dir/Compass.ini" '^FirstTime=0'
splash_shown() { xdotool search --onlyvisible --name '^Tuvenna' >/dev/null 2>&1; }
splash_gone() { ! splash_shown; }
olv_until "$OLV_TIMEOUT" splash_shown || olv_fail "no splash on a normal start"
olv_until "$OLV_TIMEOUT" splash_gone || olv_fail "the splash did not close"
olv_alive "$pid" || olv_fail "closing the splash ended the program: $(cat "$OLV_TMP/first.log")"
circle_drawn() {
  olv_screenshot "$OLV_TMP/circle.png"
  red_at "$OLV_TMP/circle.png" $((NX - 100)) $NY && red_at "$OLV_TMP/circle.png" $NX $((NY - 100))
}
olv_until "$OLV_TIMEOUT" circle_drawn ||
  olv_fail "no circle around ($NX, $NY): $(olv_pixel "$OLV_TMP/circle.png" $((NX - 100)) $NY)"
# The needle leg's head at the needle point and the pencil leg's at the circle's right, both the
# skin's picture, not the desktop; the square's corner above the circle is left alone.
! background_at "$OLV_TMP/circle.png" $((NX + 8)) $NY || olv_fail "no needle leg at ($NX, $NY)"
! background_at "$OLV_TMP/circle.png" $((NX + 100 + 8)) $NY || olv_fail "no pencil leg"
background_at "$OLV_TMP/circle.png" $((NX + 50)) $((NY - 100)) || olv_fail "the circle is not round"
keep_screenshot "$OLV_TMP/circle.png" compass-circle.png
olv_alive "$pid" || olv_fail "the program ended: $(cat "$OLV_TMP/first.log")"

ini="$dir/Compass.ini"
grep -qx 'X=200' "$ini" || olv_fail "X is not 200: $(cat "$ini")"
grep -qx 'Y=150' "$ini" || olv_fail "Y is not 150: $(cat "$ini")"
for key in FirstTime StayOnTop RunAtStart skinPath HideSplash Quality Transparency Shape Scribe \
  StickyAngle LockAngle LockMeasurement SystemTrayIcon RightClickMenu Tooltips \
  ShowMinimizeBalloon X Y Angle Measurement SelectedBaseColor MeasureType; do
  grep -q "^${key}=" "$ini" || olv_fail "no key $key in Compass.ini: $(cat "$ini")"
done
if grep -q '^MaxLength=' "$ini"; then olv_fail "MaxLength was written"; fi
stop_program "$pid"

# --- A polygon: the square around the circle ------------------------------------------------
dir=$(fresh_copy square)
printf '[Options]\nFirstTime=0\nHideSplash=1\nShowMinimizeBalloon=0\nX=200\nY=150\nShape=4\n' \
  >"$dir/Compass.ini"
olv_run square "$dir/compass"
pid=$OLV_LAST_PID
# Its top side runs along y = 86 from x 118 to 318, where the circle only touches at x 218.
square_drawn() {
  olv_screenshot "$OLV_TMP/square.png"
  red_at "$OLV_TMP/square.png" $((NX + 50)) $((NY - 100)) && red_at "$OLV_TMP/square.png" $((NX - 100)) $((NY + 60))
}
olv_until "$OLV_TIMEOUT" square_drawn ||
  olv_fail "no square: $(olv_pixel "$OLV_TMP/square.png" $((NX + 50)) $((NY - 100)))"
background_at "$OLV_TMP/square.png" $((NX - 71)) $((NY - 71)) || olv_fail "a circle is drawn with the square"
keep_screenshot "$OLV_TMP/square.png" compass-square.png
olv_alive "$pid" || olv_fail "the program ended: $(cat "$OLV_TMP/square.log")"
stop_program "$pid"

# --- Start in the notification area ----------------------------------------------------------
dir=$(fresh_copy hidden)
printf '[Options]\nFirstTime=0\nX=200\nY=150\nShowMinimizeBalloon=0\n' >"$dir/Compass.ini"
olv_run hidden "$dir/compass" /m
pid=$OLV_LAST_PID
tray_changed() {
  olv_screenshot "$OLV_TMP/hidden.png"
  local diff
  diff=$(compare -metric AE -crop 200x32+1080+0 "$OLV_TMP/empty.png" "$OLV_TMP/hidden.png" null: 2>&1 || true)
  [[ "${diff%% *}" =~ ^[0-9]+$ ]] && ((${diff%% *} > 10))
}
olv_until "$OLV_TIMEOUT" tray_changed || olv_fail "no icon in the notification area"
# Give the tool every chance to show up (it must not), then look at the rest of the screen.
olv_until 3 false || true
olv_screenshot "$OLV_TMP/hidden.png"
olv_alive "$pid" || olv_fail "the program ended: $(cat "$OLV_TMP/hidden.log")"
rest=$(compare -metric AE -crop 1280x760+0+40 "$OLV_TMP/empty.png" "$OLV_TMP/hidden.png" null: 2>&1 || true)
[[ "${rest%% *}" == "0" ]] || olv_fail "a /m start drew on the screen ($rest pixels differ)"
stop_program "$pid"

# --- A skin package on the command line ----------------------------------------------------
dir=$(fresh_copy package)
pkgsrc="$OLV_TMP/pkgsrc/Green"
mkdir -p "$pkgsrc"
cp "$PROG_SRC"/default/* "$pkgsrc/"
mv "$pkgsrc/default.ini" "$pkgsrc/green.ini"
# Its first base colour is green: the circle shows whose skin is drawn.
sed -i 's/^Name=.*/Name=Green Test/; s/^BaseColors=.*/BaseColors=00c000, ff0000/' "$pkgsrc/green.ini"
(cd "$OLV_TMP/pkgsrc" && python3 -m zipfile -c "$OLV_TMP/Green.compassskin" Green)
printf '[Options]\nFirstTime=0\nHideSplash=1\nShowMinimizeBalloon=0\nX=200\nY=150\n' >"$dir/Compass.ini"
olv_run package "$dir/compass" "$OLV_TMP/Green.compassskin"
pid=$OLV_LAST_PID
olv_wait_grep "$dir/Compass.ini" "^skinPath=$dir/skins/Green/green.ini\$"
[[ -f "$dir/skins/Green/green.ini" ]] || olv_fail "the package was not unpacked"
green_circle() {
  olv_screenshot "$OLV_TMP/package.png"
  local r g b
  read -r r g b <<<"$(olv_pixel "$OLV_TMP/package.png" $((NX - 100)) $NY)"
  ((g > 120 && r < 100 && b < 100))
}
olv_until "$OLV_TIMEOUT" green_circle ||
  olv_fail "the package's skin is not drawn: $(olv_pixel "$OLV_TMP/package.png" $((NX - 100)) $NY)"
olv_alive "$pid" || olv_fail "the program ended: $(cat "$OLV_TMP/package.log")"
stop_program "$pid"
olv_log "ok"
