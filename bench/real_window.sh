#!/usr/bin/env bash
# The real protractor on a real X server (Xvfb with a compositor) at two desktop sizes: the
# process's memory once it shows its first picture, the CPU time it took to get there, the CPU
# time of a paced drag of arm B (every thread of the process, from /proc/<pid>/task/*/schedstat),
# and how many scripted puts the automation client gets through in a second (one client session
# of 300 puts of an angle, each redrawn).
# Run by hand, not by CI (its figures depend on the machine's load):
#   bench/real_window.sh [BUILD_DIR] [WxH ...]      (default: build, 1920x1080 3840x2160)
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

cpu_ns() { cat /proc/"$1"/task/*/schedstat 2>/dev/null | awk '{s += $1} END {print s}'; }
status_mb() { awk -v k="$2:" '$1 == k {printf "%.1f", $2 / 1024}' /proc/"$1"/status; }
# Points on arm B, 300 px from the vertex (376, 168), 3 px to its side, from 10 degrees on.
arm_points() {
  awk -v n="$1" 'BEGIN { for (i = 0; i <= n; i++) { r = (10 + i * 0.25) * 3.14159265358979 / 180
    printf "%d %d\n", 376 + 300 * cos(r) - 3 * sin(r) + 0.5, 168 + 300 * sin(r) + 3 * cos(r) + 0.5 } }'
}

client="$build/platform/automation/client/olvaren-automation"
printf '%-10s %9s %9s %9s %12s %14s %8s\n' size rss_MB anon_MB shm_MB start_cpu_ms drag_us/step puts/s
for size in "${sizes[@]}"; do
  olv_start_x "${size}x24" 2>/dev/null
  olv_start_compositor
  dir="$OLV_TMP/prog-$size"
  olv_program_copy protractor "$dir"
  olv_write_options "$dir/Protractor.ini"
  olv_run "prog-$size" "$dir/protractor"
  pid=$OLV_LAST_PID
  olv_until 30 olv_tool_shown Protractor "$size" || olv_fail "not shown at $size"
  # Settled: the CPU time stops growing.
  last=-1
  while now=$(cpu_ns "$pid") && [[ "$now" != "$last" ]]; do
    last=$now
    sleep 0.3
  done
  start=$last
  rss=$(status_mb "$pid" VmRSS) anon=$(status_mb "$pid" RssAnon) shm=$(status_mb "$pid" RssShmem)
  steps=200
  mapfile -t pts < <(arm_points $steps)
  xdotool mousemove --sync ${pts[0]} mousedown 1
  c0=$(cpu_ns "$pid")
  for ((i = 1; i <= steps; i++)); do xdotool mousemove --sync ${pts[i]}; done
  c1=$(cpu_ns "$pid")
  xdotool mouseup 1
  t0=$(date +%s%N)
  for ((i = 0; i < 300; i++)); do echo "put AngleB $((i % 90))"; done | "$client" --timeout 20000 Protractor.OlvarenProtractor
  t1=$(date +%s%N)
  printf '%-10s %9s %9s %9s %12d %14d %8d\n' "$size" "$rss" "$anon" "$shm" $((start / 1000000)) \
    $(((c1 - c0) / steps / 1000)) $((300 * 1000000000 / (t1 - t0)))
  olv_stop "$pid"
done
