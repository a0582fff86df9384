# Shared helpers of the real-window tests: a private X server (Xvfb) with a compositor and
# optionally a notification area, inside a private session bus; bounded polling; screenshots.
#
#   source "$OLV_SOURCE_DIR/tests/e2e/lib.sh"
#   olv_e2e_init "$@"            # re-runs the script inside dbus-run-session, makes $OLV_TMP
#   olv_start_x 1280x800x24      # Xvfb on a free display; exports DISPLAY
#   olv_start_compositor         # xcompmgr, waited for
#   olv_start_tray               # trayer (optional)
#   olv_run NAME cmd args...     # starts a program in the background; its pid is cleaned up
#   olv_wait_window "title"      # prints the window id once a window of that name exists
#
# Every wait has a bound (seconds, default OLV_TIMEOUT=15) and fails the test when it runs out;
# nothing synchronises by sleeping a fixed time. Everything started here ends with the script.

set -euo pipefail

OLV_TIMEOUT=${OLV_TIMEOUT:-15}
OLV_PIDS=()

olv_log() { printf '[%s] %s\n' "$(date +%H:%M:%S.%N | cut -c1-12)" "$*" >&2; }
olv_fail() {
  olv_log "FAIL: $*"
  exit 1
}

olv_cleanup() {
  local rc=$?
  local i
  for ((i = ${#OLV_PIDS[@]} - 1; i >= 0; i--)); do
    kill "${OLV_PIDS[i]}" 2>/dev/null || true
  done
  for ((i = ${#OLV_PIDS[@]} - 1; i >= 0; i--)); do
    wait "${OLV_PIDS[i]}" 2>/dev/null || true
  done
  if [[ -n "${OLV_TMP:-}" && -d "$OLV_TMP" ]]; then
    if [[ $rc -ne 0 && -n "${OLV_KEEP_FAILED:-}" ]]; then
      olv_log "kept $OLV_TMP"
    else
      rm -rf "$OLV_TMP"
    fi
  fi
  exit $rc
}

# Re-runs the calling script inside its own session bus (once), then makes the temporary tree
# (OLV_TMP) with private XDG folders and installs the cleanup trap.
olv_e2e_init() {
  if [[ -z "${OLV_E2E_IN_BUS:-}" ]]; then
    export OLV_E2E_IN_BUS=1
    exec dbus-run-session -- bash "$0" "$@"
  fi
  OLV_TMP=$(mktemp -d "${TMPDIR:-/tmp}/olv-e2e-XXXXXX")
  mkdir -p "$OLV_TMP/config" "$OLV_TMP/data" "$OLV_TMP/runtime" "$OLV_TMP/registry"
  chmod 700 "$OLV_TMP/runtime"
  export XDG_CONFIG_HOME="$OLV_TMP/config" XDG_DATA_HOME="$OLV_TMP/data"
  export XDG_RUNTIME_DIR="$OLV_TMP/runtime" OLVAREN_REGISTRY_DIR="$OLV_TMP/registry"
  export QT_QPA_PLATFORM=xcb QT_NO_GLIB=1
  unset WAYLAND_DISPLAY
  trap olv_cleanup EXIT
  trap 'exit 130' INT TERM
}

# olv_until SECONDS CMD...: runs CMD until it succeeds, at most SECONDS long; false on time-out.
olv_until() {
  local limit=$1
  shift
  local deadline=$((SECONDS + limit))
  while ! "$@"; do
    ((SECONDS < deadline)) || return 1
    sleep 0.05
  done
}

# olv_run NAME CMD...: starts CMD in the background with output in $OLV_TMP/NAME.log.
olv_run() {
  local name=$1
  shift
  "$@" >"$OLV_TMP/$name.log" 2>&1 &
  OLV_PIDS+=($!)
  OLV_LAST_PID=$!
}

# olv_alive PID: the process still runs.
olv_alive() { kill -0 "$1" 2>/dev/null; }

# olv_start_x [WxHxD [ARGS...]]: Xvfb on the first free display (it picks the number itself),
# with further server arguments ARGS.
olv_start_x() {
  local geometry=${1:-1280x800x24}
  shift || true
  local fdfile="$OLV_TMP/xvfb.display"
  : >"$fdfile"
  Xvfb -displayfd 3 -screen 0 "$geometry" -nolisten tcp -noreset "$@" 3>"$fdfile" \
    >"$OLV_TMP/xvfb.log" 2>&1 &
  OLV_PIDS+=($!)
  local pid=$!
  olv_until "$OLV_TIMEOUT" grep -q '[0-9]' "$fdfile" || olv_fail "Xvfb did not start: $(cat "$OLV_TMP/xvfb.log")"
  export DISPLAY=":$(tr -dc '0-9' <"$fdfile")"
  olv_until "$OLV_TIMEOUT" xdpyinfo >/dev/null 2>&1 || olv_fail "display $DISPLAY does not answer"
  olv_alive "$pid" || olv_fail "Xvfb ended"
  olv_log "Xvfb on $DISPLAY ($geometry)"
}

# olv_start_compositor: xcompmgr, once it owns the compositing-manager selection.
olv_start_compositor() {
  olv_run xcompmgr xcompmgr
  local pid=$OLV_LAST_PID
  olv_until "$OLV_TIMEOUT" _olv_has_window_named xcompmgr || olv_fail "xcompmgr did not start"
  olv_alive "$pid" || olv_fail "xcompmgr ended: $(cat "$OLV_TMP/xcompmgr.log")"
}

# olv_start_tray: a notification area (trayer) at the top right.
olv_start_tray() {
  olv_run trayer trayer --edge top --align right --widthtype pixel --width 200 --height 32 \
    --tint 0x808080 --transparent false
  olv_until "$OLV_TIMEOUT" _olv_has_window_named panel || olv_fail "trayer did not start"
}

# olv_start_window_below: a plain window under everything else (1280 x 750 at (0, 50)); xev writes
# every button press it gets, with its screen position, to $below_log.
olv_start_window_below() {
  olv_run below xev -geometry 1280x750+0+50 -event button
  olv_until "$OLV_TIMEOUT" _olv_has_window_named "Event Tester" || olv_fail "no plain window"
  below_log="$OLV_TMP/below.log"
}

# (grep reads the whole list: with -q it would stop early and, under pipefail, the SIGPIPE of a
# long listing such as a window manager's would count as no match.)
_olv_has_window_named() { xwininfo -root -tree 2>/dev/null | grep "\"$1\"" >/dev/null; }

# olv_program_copy PROGRAM DEST: a fresh copy of the program folder build/<PROGRAM>/ at DEST,
# after checking that it holds the executable and its default skin.
olv_program_copy() {
  local src="$OLV_BINARY_DIR/$1"
  [[ -x "$src/$1" ]] || olv_fail "no program in $src"
  [[ -f "$src/default/default.ini" ]] || olv_fail "no default skin in $src"
  rm -rf "$2"
  cp -r "$src" "$2"
}

# olv_fresh_copy PROGRAM NAME INI: prints the folder of a fresh copy of the program folder at
# $OLV_TMP/NAME, without the options file INI and with an empty skins folder.
olv_fresh_copy() {
  local dir="$OLV_TMP/$2"
  olv_program_copy "$1" "$dir"
  rm -f "$dir/$3"
  mkdir -p "$dir/skins"
  echo "$dir"
}

# olv_write_options FILE [KEY=VALUE...]: an options file for a quiet start (no splash, no first
# start, no balloon) with the tool's origin at (200, 150), then the given options.
olv_write_options() {
  local file=$1
  shift
  printf '[Options]\nFirstTime=0\nHideSplash=1\nShowMinimizeBalloon=0\nX=200\nY=150\n' >"$file"
  if (($# > 0)); then printf '%s\n' "$@" >>"$file"; fi
}

# olv_stop PID: ends a program started with olv_run and waits for it.
olv_stop() {
  kill "$1" 2>/dev/null || true
  wait "$1" 2>/dev/null || true
}

# olv_ended PID: the process no longer runs.
olv_ended() { ! olv_alive "$1"; }

# olv_skin_package PROGRAM SKIN INI SED PACKAGE: the zip file $OLV_TMP/PACKAGE holding the folder
# SKIN: the program's default skin with its ini renamed INI and edited by the sed script SED.
olv_skin_package() {
  local src="$OLV_TMP/pkgsrc/$2"
  mkdir -p "$src"
  cp "$OLV_BINARY_DIR/$1"/default/* "$src/"
  mv "$src/default.ini" "$src/$3"
  sed -i "$4" "$src/$3"
  (cd "$OLV_TMP/pkgsrc" && python3 -m zipfile -c "$OLV_TMP/$5" "$2")
}

# olv_wait_window NAME [SECONDS]: prints the id of the first window whose name is NAME, or NAME
# followed by a blank and more (Qt may append the application's title to a window's name).
olv_wait_window() {
  local name=$1 limit=${2:-$OLV_TIMEOUT} id=""
  local deadline=$((SECONDS + limit))
  while :; do
    id=$(xdotool search --name "^${name}( |\$)" 2>/dev/null | head -n1 || true)
    [[ -n "$id" ]] && break
    ((SECONDS < deadline)) || olv_fail "no window named '$name' after ${limit}s"
    sleep 0.05
  done
  echo "$id"
}

# olv_wait_file PATH [SECONDS]
olv_wait_file() {
  olv_until "${2:-$OLV_TIMEOUT}" test -e "$1" || olv_fail "no file $1 after ${2:-$OLV_TIMEOUT}s"
}

# olv_wait_grep FILE REGEX [SECONDS]: a line of FILE matches REGEX (extended).
olv_wait_grep() {
  olv_until "${3:-$OLV_TIMEOUT}" grep -Eq -- "$2" "$1" 2>/dev/null ||
    olv_fail "no line matching '$2' in $1 after ${3:-$OLV_TIMEOUT}s: $(tail -n 20 "$1" 2>/dev/null)"
}

# olv_wait_bus_name NAME [SECONDS]: a name on the session bus has an owner.
olv_wait_bus_name() {
  olv_until "${2:-$OLV_TIMEOUT}" _olv_bus_has "$1" || olv_fail "bus name $1 not owned after ${2:-$OLV_TIMEOUT}s"
}
_olv_bus_has() {
  dbus-send --session --print-reply --dest=org.freedesktop.DBus /org/freedesktop/DBus \
    org.freedesktop.DBus.NameHasOwner "string:$1" 2>/dev/null | grep -q 'boolean true'
}

# olv_screenshot FILE: the whole screen as the compositor shows it.
olv_screenshot() { import -window root "$1"; }

# olv_drawn_box FILE: prints "W H X Y" of what differs from the desktop's colour (the corner's).
olv_drawn_box() { convert "$1" -fuzz 3% -trim -format '%w %h %X %Y' info: 2>/dev/null | tr -d '+'; }

# olv_pixel FILE X Y: prints "R G B" (8 bits each) of one pixel.
olv_pixel() {
  convert "$1" -crop "1x1+$2+$3" -depth 8 txt:- |
    sed -n '2s/^[^(]*(\([0-9.]*\),\([0-9.]*\),\([0-9.]*\).*/\1 \2 \3/p' |
    awk '{ printf "%d %d %d\n", $1, $2, $3 }'
}

# olv_pixel_is FILE X Y CONDITION: the pixel's r, g and b (8 bits each) meet the arithmetic
# CONDITION, such as 'r > 150 && g < 110'.
olv_pixel_is() {
  local r g b
  read -r r g b <<<"$(olv_pixel "$1" "$2" "$3")"
  (($4))
}

# olv_pixel_near FILE X Y R G B [TOL]: the pixel is within TOL of (R, G, B) in every channel.
olv_pixel_near() {
  local file=$1 x=$2 y=$3 r=$4 g=$5 b=$6 tol=${7:-2}
  local got
  got=$(olv_pixel "$file" "$x" "$y") || return 1
  read -r gr gg gb <<<"$got"
  local d
  for d in $((gr - r)) $((gg - g)) $((gb - b)); do
    ((d <= tol && d >= -tol)) || return 1
  done
}

# olv_wait_pixel X Y R G B [TOL] [SECONDS]: takes screenshots until the pixel has the colour
# (the compositor draws asynchronously). The last screenshot is $OLV_TMP/last.png.
olv_wait_pixel() {
  local x=$1 y=$2 r=$3 g=$4 b=$5 tol=${6:-2} limit=${7:-$OLV_TIMEOUT}
  local deadline=$((SECONDS + limit))
  while :; do
    olv_screenshot "$OLV_TMP/last.png"
    olv_pixel_near "$OLV_TMP/last.png" "$x" "$y" "$r" "$g" "$b" "$tol" && return 0
    ((SECONDS < deadline)) ||
      olv_fail "pixel ($x,$y) is '$(olv_pixel "$OLV_TMP/last.png" "$x" "$y")', expected '$r $g $b' (±$tol)"
    sleep 0.1
  done
}

# olv_click X Y [BUTTON]: moves the pointer there and clicks.
olv_click() { xdotool mousemove --sync "$1" "$2" click "${3:-1}"; }

# olv_keep_screenshot FILE NAME: a copy of FILE as OLV_SCREENSHOT_DIR/NAME, when that is set.
olv_keep_screenshot() {
  if [[ -n "${OLV_SCREENSHOT_DIR:-}" ]]; then
    mkdir -p "$OLV_SCREENSHOT_DIR"
    cp "$1" "$OLV_SCREENSHOT_DIR/$2"
  fi
}

# olv_menu_at X Y: a window (a tool's menu) has its corner at (X, Y), where a right click opened
# it; olv_no_menu_at X Y: none has.
olv_menu_at() { xwininfo -root -children 2>/dev/null | grep "[0-9]x[0-9]*+$1+$2 " >/dev/null; }
olv_no_menu_at() { ! olv_menu_at "$1" "$2"; }

# olv_window_shown NAME: a window whose name starts with NAME is mapped; olv_window_gone NAME:
# none is.
olv_window_shown() { xdotool search --onlyvisible --name "^$1" >/dev/null 2>&1; }
olv_window_gone() { ! olv_window_shown "$1"; }

# olv_tool_shown NAME WxH: a tool's main window (named NAME..., covering the desktop of WxH) is
# mapped. Other windows of the tool, such as a tooltip, may carry its name too.
olv_tool_shown() {
  xdotool search --onlyvisible --name "^$1" getwindowgeometry %@ 2>/dev/null |
    grep -q "Geometry: $2"
}

# olv_arm_point DEG D: a point on a protractor's arm, D px from the vertex ($VX, $VY) along DEG
# (clockwise on the screen), 3 px to the arm's side (off its controls).
olv_arm_point() {
  awk -v vx="$VX" -v vy="$VY" -v d="$2" -v deg="$1" 'BEGIN {
    r = deg * 3.14159265358979 / 180
    printf "%d %d\n", vx + d * cos(r) - 3 * sin(r) + 0.5, vy + d * sin(r) + 3 * cos(r) + 0.5 }'
}

# olv_tray_double_click: a double click on the first icon of the notification area.
olv_tray_double_click() { xdotool mousemove --sync 1268 16 click --repeat 2 --delay 80 1; }

# olv_need_client [gdbus]: CLIENT names our automation client, which must be built; with "gdbus",
# gdbus (a client that is not ours) must be installed too.
olv_need_client() {
  CLIENT="$OLV_BINARY_DIR/platform/automation/client/olvaren-automation"
  [[ -x "$CLIENT" ]] || olv_fail "no automation client at $CLIENT"
  [[ "${1:-}" != gdbus ]] || command -v gdbus >/dev/null || olv_fail "gdbus is not installed"
}

# olv_client_start PROGID: the automation client in its standard-input mode, as a coprocess that
# keeps one application object; olv_client_ask COMMAND prints the line it answers.
olv_client_start() {
  olv_need_client
  coproc OLV_CLIENT { "$CLIENT" --timeout 20000 "$1" 2>&1; }
}
olv_client_ask() {
  local line
  echo "$1" >&"${OLV_CLIENT[1]}"
  IFS= read -r -t "$OLV_TIMEOUT" line <&"${OLV_CLIENT[0]}" || olv_fail "no answer to '$1'"
  echo "$line"
}
olv_client_say() { echo "$1" >&"${OLV_CLIENT[1]}"; }
# olv_client_stop: ends the input; the client releases the object and ends.
olv_client_stop() {
  local pid=$OLV_CLIENT_PID
  exec {OLV_CLIENT[1]}>&-
  wait "$pid" 2>/dev/null || true
}

# olv_check_first_options INI KEY...: the options a first start writes: the origin (200, 150),
# every KEY, and no MaxLength.
olv_check_first_options() {
  local ini=$1 name key
  name=$(basename "$ini")
  shift
  grep -qx 'X=200' "$ini" || olv_fail "X is not 200: $(cat "$ini")"
  grep -qx 'Y=150' "$ini" || olv_fail "Y is not 150: $(cat "$ini")"
  for key in "$@"; do
    grep -q "^${key}=" "$ini" || olv_fail "no key $key in $name: $(cat "$ini")"
  done
  if grep -q '^MaxLength=' "$ini"; then olv_fail "MaxLength was written"; fi
}

# olv_check_tray_only_start EMPTY PID NAME: a start in the notification area (program NAME.log,
# screenshots NAME.png) puts an icon in the notification area at the top right and draws nothing
# else on the screen EMPTY showed.
olv_check_tray_only_start() {
  local empty=$1 pid=$2 shot="$OLV_TMP/$3.png" log="$OLV_TMP/$3.log"
  # The icon appears in the notification area (top right), which changes that part of the screen.
  tray_changed() {
    olv_screenshot "$shot"
    local diff
    diff=$(compare -metric AE -crop 200x32+1080+0 "$empty" "$shot" null: 2>&1 || true)
    [[ "${diff%% *}" =~ ^[0-9]+$ ]] && ((${diff%% *} > 10))
  }
  olv_until "$OLV_TIMEOUT" tray_changed || olv_fail "no icon in the notification area"
  # Give the tool every chance to show up (it must not), then look at the rest of the screen.
  olv_until 3 false || true
  olv_screenshot "$shot"
  olv_alive "$pid" || olv_fail "the program ended: $(cat "$log")"
  local rest
  rest=$(compare -metric AE -crop 1280x760+0+40 "$empty" "$shot" null: 2>&1 || true)
  [[ "${rest%% *}" == "0" ]] || olv_fail "a /m start drew on the screen ($rest pixels differ)"
}

# --- Desktops without a compositing manager -------------------------------------------------------

# olv_start_plain_window RRGGBB: an opaque window of that colour over the whole desktop, below what
# starts after it; it writes "press X Y" for every left or right press to $plain_log.
olv_start_plain_window() {
  plain_log="$OLV_TMP/plain.log"
  : >"$plain_log"
  olv_run plain "$OLV_E2E_BIN/plain_window" "$1" "$plain_log"
  olv_wait_grep "$plain_log" '^ready$'
}

# olv_compositor_on: starts xcompmgr and waits until it runs (its pid in $OLV_COMPOSITOR_PID);
# olv_compositor_off: ends that one and waits until it is gone. Both return false on a time-out
# instead of failing the script, so that they can run while a program is stopped.
olv_compositor_on() {
  olv_run xcompmgr xcompmgr
  OLV_COMPOSITOR_PID=$OLV_LAST_PID
  olv_until "$OLV_TIMEOUT" _olv_has_window_named xcompmgr
}
olv_compositor_off() {
  olv_stop "$OLV_COMPOSITOR_PID"
  olv_until "$OLV_TIMEOUT" _olv_no_window_named xcompmgr
}
_olv_no_window_named() { ! _olv_has_window_named "$1"; }

# olv_while_stopped PID CMD...: runs CMD while the process PID is stopped, so that what the screen
# shows before the program can react is seen; then lets the program go on. Returns CMD's status;
# CMD must not end the script (a stopped process would not end with it).
olv_while_stopped() {
  local pid=$1 rc=0
  shift
  kill -STOP "$pid"
  "$@" || rc=$?
  kill -CONT "$pid"
  return $rc
}

# ---- Desktops beyond the test bench: a window manager, and two monitors --------------------------

# olv_start_wm: openbox on the display, once it has announced itself (_NET_SUPPORTING_WM_CHECK).
olv_start_wm() {
  command -v openbox >/dev/null || olv_fail "openbox is not installed (scripts/setup installs it)"
  olv_run openbox openbox --sm-disable
  local pid=$OLV_LAST_PID
  olv_until "$OLV_TIMEOUT" _olv_wm_running || olv_fail "openbox did not start: $(cat "$OLV_TMP/openbox.log")"
  olv_alive "$pid" || olv_fail "openbox ended: $(cat "$OLV_TMP/openbox.log")"
  olv_log "openbox runs"
}
_olv_wm_running() { xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep 'window id' >/dev/null; }

# olv_start_xorg_two_monitors: an Xorg server with the dummy video driver on the first free
# display, with two monitors of different sizes, the primary not at the desktop's corner:
#   DUMMY1  1280 x 1024 at (0, 0)         OLV_LEFT=0,0,1280,1024
#   DUMMY0  1600 x 1200 at (1280, 0)      OLV_PRIMARY=1280,0,1600,1200 (primary)
# on a 2880 x 1200 desktop. Exports DISPLAY. When no Xorg server can be started here (not
# installed, or it may not run for this user), the test is skipped: exit 77.
olv_start_xorg_two_monitors() {
  local xorg
  xorg=$(command -v Xorg || true)
  [[ -n "$xorg" && -e /usr/lib/xorg/modules/drivers/dummy_drv.so ]] || olv_skip \
    "no Xorg server with the dummy video driver (packages xserver-xorg-core, xserver-xorg-video-dummy)"
  local conf="$OLV_TMP/xorg.conf" fdfile="$OLV_TMP/xorg.display"
  cat >"$conf" <<'CONF'
Section "ServerFlags"
  Option "DontVTSwitch" "true"
  Option "AllowMouseOpenFail" "true"
  Option "AutoAddDevices" "false"
  Option "AutoEnableDevices" "false"
EndSection
Section "Device"
  Identifier "dummy"
  Driver "dummy"
  VideoRam 256000
EndSection
Section "Monitor"
  Identifier "monitor"
  HorizSync 5.0-1000.0
  VertRefresh 5.0-200.0
EndSection
Section "Screen"
  Identifier "screen"
  Device "dummy"
  Monitor "monitor"
  DefaultDepth 24
  SubSection "Display"
    Depth 24
    Virtual 3200 1200
  EndSubSection
EndSection
CONF
  : >"$fdfile"
  "$xorg" -displayfd 3 -noreset -nolisten tcp -sharevts -novtswitch -config "$conf" \
    -logfile "$OLV_TMP/xorg.log" 3>"$fdfile" >"$OLV_TMP/xorg.out" 2>&1 &
  OLV_PIDS+=($!)
  local pid=$!
  _olv_xorg_up() { grep -q '[0-9]' "$fdfile" || ! olv_alive "$pid"; }
  olv_until "$OLV_TIMEOUT" _olv_xorg_up || olv_fail "Xorg did not answer: $(tail -n 5 "$OLV_TMP/xorg.out")"
  if ! grep -q '[0-9]' "$fdfile"; then
    olv_skip "Xorg cannot start here: $(grep -h '(EE)' "$OLV_TMP/xorg.log" "$OLV_TMP/xorg.out" 2>/dev/null |
      head -n 3 | tr '\n' ' ')"
  fi
  export DISPLAY=":$(tr -dc '0-9' <"$fdfile")"
  olv_until "$OLV_TIMEOUT" xdpyinfo >/dev/null 2>&1 || olv_fail "display $DISPLAY does not answer"
  xrandr --newmode 1280x1024_60 108.00 1280 1328 1440 1688 1024 1025 1028 1066 +hsync +vsync
  xrandr --addmode DUMMY1 1280x1024_60
  xrandr --fb 2880x1200 --output DUMMY1 --mode 1280x1024_60 --pos 0x0 \
    --output DUMMY0 --mode 1600x1200 --pos 1280x0 --primary
  olv_until "$OLV_TIMEOUT" _olv_two_monitors ||
    olv_fail "xrandr did not make the two monitors: $(xrandr --listmonitors)"
  OLV_LEFT=0,0,1280,1024
  OLV_PRIMARY=1280,0,1600,1200
  olv_log "Xorg (dummy) on $DISPLAY: $(xrandr --listmonitors | tail -n +2 | tr -s ' ' | tr '\n' ';')"
}
_olv_two_monitors() {
  local m
  m=$(xrandr --listmonitors 2>/dev/null)
  [[ "$m" == *"*DUMMY0 1600/"*"x1200/"*"+1280+0"* && "$m" == *"DUMMY1 1280/"*"x1024/"*"+0+0"* ]]
}

# olv_skip REASON: ends the test as skipped (CTest counts exit code 77 as a skip).
olv_skip() {
  olv_log "SKIP: $*"
  exit 77
}

# olv_window_box WID: prints "X Y W H" of a window on the screen (its client area).
olv_window_box() {
  [[ "$1" =~ ^(0x[0-9a-fA-F]+|[0-9]+)$ ]] || return 1  # (xwininfo without an id waits for a click)
  xwininfo -id "$1" 2>/dev/null | awk '
    /Absolute upper-left X:/ { x = $NF } /Absolute upper-left Y:/ { y = $NF }
    /^  Width:/ { w = $NF } /^  Height:/ { h = $NF }
    END { if (w == "") exit 1; print x, y, w, h }'
}

# olv_wm_state WID: prints the window's _NET_WM_STATE atoms, one per line.
olv_wm_state() { xprop -id "$1" _NET_WM_STATE 2>/dev/null | sed -n 's/.*= //p' | tr -d ' ' | tr ',' '\n'; }

# olv_uncovered WID: nothing covers the window: the screen at its place shows what the window
# itself holds (pixels differing by more than 2% in at most 20 of them).
olv_uncovered() {
  local x y w h
  read -r x y w h <<<"$(olv_window_box "$1")" || return 1
  import -window root -crop "${w}x${h}+${x}+${y}" +repage "$OLV_TMP/uncovered-root.png" 2>/dev/null || return 1
  import -window "$1" "$OLV_TMP/uncovered-own.png" 2>/dev/null || return 1
  local diff
  diff=$(compare -fuzz 2% -metric AE "$OLV_TMP/uncovered-root.png" "$OLV_TMP/uncovered-own.png" null: 2>&1 || true)
  [[ "${diff%% *}" =~ ^[0-9]+$ ]] && ((${diff%% *} <= 20))
}

# olv_tool_window NAME: prints the id of the mapped main window of a tool whose title starts with
# NAME (the one covering the desktop; a tooltip may carry the name too).
olv_tool_window() {
  local id best="" size=0 x y w h
  for id in $(xdotool search --onlyvisible --name "^$1" 2>/dev/null); do
    read -r x y w h <<<"$(olv_window_box "$id")" || continue
    if ((w * h > size)); then
      size=$((w * h))
      best=$id
    fi
  done
  [[ -n "$best" ]] && echo "$best"
}
