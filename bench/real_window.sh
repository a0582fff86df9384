#!/usr/bin/env bash
# The three real programs on a real X server (Xvfb with xcompmgr) at two desktop sizes in one run,
# and the desktop ruler of Debian's kruler package beside them when it is installed.
#
# - first: the time from the start of the process until its first top-level window is mapped and
#   until that window first shows a visible pixel (bench/first_frame_probe, from outside the
#   program: ours and the ruler alike), the median of several starts.
# - frames: CPU time per frame of the tool, the X server and the compositor (every thread, from
#   /proc/<pid>/task/*/schedstat), each case driven as a person or a script would and paced by
#   the tool's own OnUpdate event (one frame, then the next step; the event costs the tool a
#   call on the session bus per frame, which every case pays alike):
#     protractor drag   arm B dragged about the vertex, 0.25 degrees a step
#     <beam> open       the leg (the jaw) dragged out along the beam, 2 px a step
#     <beam> turn       the leg (the jaw) dragged about the pivot, 1 degree a step
#     <beam> move       the base dragged, 2 px right and 1 px down a step
#     compass figure    needle at the desktop's centre, opening a third of its height, the
#                       triangle drawn around the circle, turned by 1 degree a frame (puts)
#   The calipers run their cases at 0 and at 30 degrees. The ruler's repaint (the pointer moved
#   along it, 2 px a step) has no event to pace it: its figure is per step. Each step of the
#   pointer costs the X server something of its own (xdotool connects, moves and waits): the
#   "pointer" row measures it over an empty part of the desktop, and net_us is the total less it.
# - memory: resident memory (all, anonymous, shared) once the tool has settled after its start,
#   and for the compass also right after the figure and once it is closed back to opening 100.
# - puts/s: scripted puts of the protractor's AngleB through one client session (300 puts).
#
# Run by hand, not by CI (its figures depend on the machine's load):
#   bench/real_window.sh [BUILD_DIR] [WxH ...]      (default: build, 1920x1080 3840x2160)
# OLV_BENCH_STARTS (default 5) is the number of starts timed per program; OLV_BENCH_SHOTS=DIR
# keeps a screenshot of the desktop after each case there; OLV_BENCH_XVFB_ARGS adds arguments to
# the X server's (e.g. "-extension MIT-SHM" for a server without shared memory).
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
build=$(cd "${1:-$here/build}" && pwd)
shift || true
sizes=("$@")
[[ ${#sizes[@]} -gt 0 ]] || sizes=(1920x1080 3840x2160)
export OLV_SOURCE_DIR=$here OLV_BINARY_DIR=$build
if [[ -z "${OLV_E2E_IN_BUS:-}" ]]; then
  export OLV_E2E_IN_BUS=1
  exec dbus-run-session -- bash "$0" "$build" "${sizes[@]}"
fi
source "$here/tests/e2e/lib.sh"
olv_e2e_init

probe="$build/bench/first_frame_probe"
[[ -x "$probe" ]] || olv_fail "no $probe (it needs libxcb-damage0-dev at configure time)"
ruler=$(command -v kruler || true)
starts=${OLV_BENCH_STARTS:-5}

cpu_ns() { cat /proc/"$1"/task/*/schedstat 2>/dev/null | awk '{s += $1} END {printf "%.0f\n", s}'; }
status_mb() { awk -v k="$2:" '$1 == k {printf "%.1f", $2 / 1024}' /proc/"$1"/status; }
median() { sort -n | awk '{v[NR] = $1} END {if (NR) print v[int((NR + 1) / 2)]; else print "-"}'; }

# settle PID...: returns once the processes' CPU time stopped growing (at most 20 s).
settle() {
  local last="" now p deadline=$((SECONDS + 20))
  while ((SECONDS < deadline)); do
    now=""
    for p in "$@"; do now+="$(cpu_ns "$p") "; done
    [[ "$now" == "$last" ]] && return 0
    last=$now
    sleep 0.2
  done
}

# The automation client of the tool under test, as a coprocess (one session: the class object is
# single use). client_line prints its next line of output (empty after the time-out).
client_start() { olv_client_start "$1"; }
client_line() {
  local line=""
  IFS= read -r -t "${1:-10}" line <&"${OLV_CLIENT[0]}" || true
  echo "$line"
}
# client_get MEMBER: its value (event lines that come first are skipped).
client_get() {
  local line
  olv_client_say "get $1"
  while line=$(client_line) && [[ "$line" == OnUpdate ]]; do :; done
  [[ -n "$line" ]] || olv_fail "no answer to get $1"
  echo "$line"
}
# drain: reads what the client still prints; prints how many OnUpdate events it held.
drain() {
  local n=0 line
  while IFS= read -r -t 0.3 line <&"${OLV_CLIENT[0]}"; do [[ "$line" == OnUpdate ]] && n=$((n + 1)); done
  echo "$n"
}
# next_frame: waits for the tool's next OnUpdate event.
next_frame() {
  local line said=""
  while :; do
    line=$(client_line 10)
    [[ "$line" == OnUpdate ]] && return 0
    [[ -n "$line" ]] || olv_fail "no frame came (the client said: ${said:-nothing})"
    said+="$line; "
  done
}

printf '%-10s %-10s %-12s %7s %9s %9s %9s %9s %9s\n' size tool case frames tool_us x_us comp_us total_us net_us >"$OLV_TMP/frames"
printf '%-10s %-10s %-14s %8s %8s %8s\n' size tool when rss_MB anon_MB shm_MB >"$OLV_TMP/memory"
printf '%-10s %-10s %7s %9s %15s %6s\n' size tool map_ms first_ms settle_cpu_ms puts/s >"$OLV_TMP/first"

# paced_case SIZE TOOL CASE STEPCMD N [POINTER]: runs STEPCMD i for i = 1..N, each followed by the
# wait for its frame, and adds the CPU figures per frame; POINTER 0: the steps move no pointer.
paced_case() {
  local size=$1 tool=$2 name=$3 step=$4 n=$5 pointer=${6:-1} i frames
  drain >/dev/null
  local t0 x0 k0 t1 x1 k1
  t0=$(cpu_ns "$tpid") x0=$(cpu_ns "$xpid") k0=$(cpu_ns "$cpid")
  for ((i = 1; i <= n; i++)); do
    "$step" "$i"
    next_frame
  done
  settle "$tpid" "$xpid" "$cpid"
  t1=$(cpu_ns "$tpid") x1=$(cpu_ns "$xpid") k1=$(cpu_ns "$cpid")
  frames=$((n + $(drain)))
  if [[ -n "${OLV_BENCH_SHOTS:-}" ]]; then
    mkdir -p "$OLV_BENCH_SHOTS"
    olv_screenshot "$OLV_BENCH_SHOTS/$size-$tool-$name.png"
  fi
  frame_row "$size" "$tool" "$name" "$frames" $((n * pointer)) $((t1 - t0)) $((x1 - x0)) $((k1 - k0))
}

# frame_row SIZE TOOL CASE FRAMES STEPS TOOL_NS X_NS COMP_NS: the figures per frame; the net total
# takes off what STEPS steps of the pointer cost the X server and the compositor anyway.
frame_row() {
  local f=$4 total=$((($6 + $7 + $8) / $4 / 1000))
  printf '%-10s %-10s %-12s %7s %9d %9d %9d %9d %9d\n' "$1" "$2" "$3" "$f" $(($6 / f / 1000)) \
    $(($7 / f / 1000)) $(($8 / f / 1000)) "$total" $((total - (base_x + base_k) * $5 / f)) |
    tee -a "$OLV_TMP/frames" >&2
}

memory_row() {
  printf '%-10s %-10s %-14s %8s %8s %8s\n' "$1" "$2" "$3" "$(status_mb "$tpid" VmRSS)" \
    "$(status_mb "$tpid" RssAnon)" "$(status_mb "$tpid" RssShmem)" | tee -a "$OLV_TMP/memory" >&2
}

# first_frames TOOL CMD...: starts CMD $starts times through the probe and ends it each time; sets
# first_map and first_ms to the medians of its map and first-frame times.
first_frames() {
  local tool=$1 i log maps=() firsts=() line pid probe_pid
  shift
  for ((i = 1; i <= starts; i++)); do
    probe_runs=$((${probe_runs:-0} + 1))
    log="$OLV_TMP/probe-$tool-$probe_runs.log"
    "$probe" "$@" >"$log" 2>&1 &
    probe_pid=$!
    OLV_PIDS+=("$probe_pid")
    olv_wait_grep "$log" 'first_frame' 30
    line=$(grep '^map_ms' "$log") || olv_fail "$tool showed nothing: $(cat "$log")"
    maps+=("$(awk '{print $2}' <<<"$line")")
    firsts+=("$(awk '{print $4}' <<<"$line")")
    pid=$(awk '/^pid/ {print $2}' "$log")
    olv_stop "$pid"
    wait "$probe_pid" 2>/dev/null || true
  done
  first_map=$(printf '%s\n' "${maps[@]}" | median)
  first_ms=$(printf '%s\n' "${firsts[@]}" | median)
}
# start_tool SIZE NAME TITLE CMD...: the instance the frame cases drive, once shown and settled
# (its pid in $tpid, the CPU time it took to settle in $settle_ms).
start_tool() {
  local size=$1 name=$2 title=$3
  shift 3
  olv_run "tool-$name-$size" "$@"
  tpid=$OLV_LAST_PID
  olv_until 30 olv_window_shown "$title" || olv_fail "$name not shown at $size"
  settle "$tpid"
  settle_ms=$(($(cpu_ns "$tpid") / 1000000))
}
first_row() {
  printf '%-10s %-10s %7s %9s %15s %6s\n' "$1" "$2" "$first_map" "$first_ms" "$settle_ms" "${3:--}" |
    tee -a "$OLV_TMP/first" >&2
}
end_tool() {
  olv_client_stop 2>/dev/null || true
  olv_stop "$tpid"
}

# A point R px from (PX, PY) at DEG degrees (clockwise on the screen), turned by the tool's angle.
point_at() {
  awk -v px="$PX" -v py="$PY" -v a="$1" -v dx="$2" -v dy="$3" 'BEGIN { r = a * 3.14159265358979 / 180
    printf "%d %d\n", px + dx * cos(r) - dy * sin(r) + 0.5, py + dx * sin(r) + dy * cos(r) + 0.5 }'
}

for size in "${sizes[@]}"; do
  W=${size%x*} H=${size#*x}
  # shellcheck disable=SC2086
  olv_start_x "${size}x24" ${OLV_BENCH_XVFB_ARGS:-} 2>/dev/null
  xpid=${OLV_PIDS[-1]}
  olv_start_compositor
  cpid=$OLV_LAST_PID
  # What a step of the pointer alone costs the X server and the compositor (xdotool connects,
  # moves and waits each time): subtracted from every case's total in the net column.
  xdotool mousemove --sync 10 $((H - 10))
  settle "$xpid" "$cpid"
  x0=$(cpu_ns "$xpid") k0=$(cpu_ns "$cpid")
  for ((i = 1; i <= 200; i++)); do xdotool mousemove --sync $((10 + i)) $((H - 10)); done
  settle "$xpid" "$cpid"
  base_x=$((($(cpu_ns "$xpid") - x0) / 200000)) base_k=$((($(cpu_ns "$cpid") - k0) / 200000))
  printf '%-10s %-10s %-12s %7s %9d %9d %9d %9d %9s\n' "$size" - pointer 200st 0 "$base_x" "$base_k" \
    $((base_x + base_k)) - | tee -a "$OLV_TMP/frames" >&2

  # --- the protractor: its arm B dragged about the vertex (376, 168), 300 px out ---
  dir="$OLV_TMP/protractor-$size"
  olv_program_copy protractor "$dir"
  olv_write_options "$dir/Protractor.ini"
  first_frames protractor "$dir/protractor"
  start_tool "$size" protractor Protractor "$dir/protractor"
  memory_row "$size" protractor start
  client_start Protractor.OlvarenProtractor
  t0=$(date +%s%N)
  for ((i = 0; i < 300; i++)); do olv_client_say "put AngleB $((i % 90))"; done
  client_get AngleB >/dev/null
  t1=$(date +%s%N)
  first_row "$size" protractor $((300 * 1000000000 / (t1 - t0)))
  olv_client_say "put AngleB 10"
  client_get AngleB >/dev/null
  olv_client_say "events 1"
  arm_step() {
    # shellcheck disable=SC2046
    xdotool mousemove --sync $(VX=376 VY=168 olv_arm_point "$(awk -v i="$1" 'BEGIN {print 10 + i * 0.25}')" 300)
  }
  xdotool mousemove --sync $(VX=376 VY=168 olv_arm_point 10 300) mousedown 1
  paced_case "$size" protractor drag arm_step 200
  xdotool mouseup 1
  end_tool

  # --- the compass and the calipers, re-centred (needle or pivot at the desktop's centre) ---
  for tool in compass calipers; do
    case $tool in
      compass) title=Compass ini=Compass.ini progid=Compass.OlvarenCompass leg=(100 0) base=(50 0) angles=(0) ;;
      calipers) title=Calipers ini=Caliper.ini progid=Calipers.OlvarenCalipers leg=(110 65) base=(-10 60) angles=(0 30) ;;
    esac
    dir="$OLV_TMP/$tool-$size"
    olv_program_copy "$tool" "$dir"
    olv_write_options "$dir/$ini"
    first_frames "$tool" "$dir/$tool"
    # Driven from the primary monitor's centre, where a tool wholly off the desktop is put back.
    sed -i 's/^X=.*/X=-100000/; s/^Y=.*/Y=-100000/' "$dir/$ini"
    start_tool "$size" "$tool" "${title}" "$dir/$tool"
    memory_row "$size" "$tool" start
    first_row "$size" "$tool"
    client_start "$progid"
    ox=$(client_get X) oy=$(client_get Y)
    PX=$((W / 2)) PY=$((H / 2))
    olv_client_say "events 1"
    for a in "${angles[@]}"; do
      reset() {
        olv_client_say "call MoveTo $ox $oy"
        olv_client_say "put Angle $a"
        olv_client_say "put Measurement 100"
        next_frame
        drain >/dev/null
        PX=$((W / 2)) PY=$((H / 2))
      }
      reset
      open_step() { xdotool mousemove --sync $(point_at "$a" $((leg[0] + 2 * $1)) "${leg[1]}"); }
      xdotool mousemove --sync $(point_at "$a" "${leg[0]}" "${leg[1]}") mousedown 1
      paced_case "$size" "$tool" "open@$a" open_step 150
      xdotool mouseup 1
      awk -v m="$(client_get Measurement)" 'BEGIN {exit !(m > 150)}' || olv_fail "$tool: the open drag did not open it"
      reset
      turn_step() { xdotool mousemove --sync $(point_at "$((a + $1))" "${leg[0]}" "${leg[1]}"); }
      xdotool mousemove --sync $(point_at "$a" "${leg[0]}" "${leg[1]}") mousedown 1
      paced_case "$size" "$tool" "turn@$a" turn_step 100
      xdotool mouseup 1
      reset
      move_step() { xdotool mousemove --sync $(PX=$((PX + 2 * $1)) PY=$((PY + $1)) point_at "$a" "${base[0]}" "${base[1]}"); }
      xdotool mousemove --sync $(point_at "$a" "${base[0]}" "${base[1]}") mousedown 1
      paced_case "$size" "$tool" "move@$a" move_step 200
      xdotool mouseup 1
      [[ $(client_get X) != "$ox" ]] || olv_fail "$tool: the base drag did not move it"
    done
    if [[ $tool == compass ]]; then
      reset
      olv_client_say "put Shape 3"
      olv_client_say "put InscribePolygons 0"
      olv_client_say "put Measurement $((H / 3))"
      next_frame
      figure_step() { olv_client_say "put Angle $1"; }
      paced_case "$size" compass figure figure_step 90 0
      memory_row "$size" compass "after figure"
      olv_client_say "put Measurement 100"
      next_frame
      settle "$tpid"
      memory_row "$size" compass "closed to 100"
    fi
    end_tool
  done

  # --- the desktop ruler, when installed: its first frame and its repaint as the pointer passes ---
  if [[ -n "$ruler" ]]; then
    # A home of its own for its settings (ours keep the caller's, with its font cache).
    mkdir -p "$OLV_TMP/home-$size"
    first_frames kruler env HOME="$OLV_TMP/home-$size" "$ruler"
    start_tool "$size" kruler KRuler env HOME="$OLV_TMP/home-$size" "$ruler"
    memory_row "$size" kruler start
    first_row "$size" kruler
    win=$(xdotool search --onlyvisible --pid "$tpid" 2>/dev/null | head -n1)
    [[ -n "$win" ]] || olv_fail "no ruler window"
    read -r rw rh rx ry < <(xdotool getwindowgeometry --shell "$win" |
      awk -F= '/^WIDTH/ {w = $2} /^HEIGHT/ {h = $2} /^X=/ {x = $2} /^Y=/ {y = $2} END {print w, h, x, y}')
    xdotool mousemove --sync $((rx + 40)) $((ry + rh / 2))
    settle "$tpid" "$xpid" "$cpid"
    t0=$(cpu_ns "$tpid") x0=$(cpu_ns "$xpid") k0=$(cpu_ns "$cpid")
    for ((i = 1; i <= 200; i++)); do xdotool mousemove --sync $((rx + 40 + 2 * i)) $((ry + rh / 2)); done
    settle "$tpid" "$xpid" "$cpid"
    t1=$(cpu_ns "$tpid") x1=$(cpu_ns "$xpid") k1=$(cpu_ns "$cpid")
    frame_row "$size" kruler repaint 200 200 $((t1 - t0)) $((x1 - x0)) $((k1 - k0))
    olv_stop "$tpid"
  fi
  # This size's X server and compositor end here; the next size gets its own.
  for p in "$cpid" "$xpid"; do olv_stop "$p"; done
done
echo
cat "$OLV_TMP/first"
echo
cat "$OLV_TMP/frames"
echo
cat "$OLV_TMP/memory"
