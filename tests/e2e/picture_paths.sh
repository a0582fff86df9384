# Pictures put into a window reach the X server unchanged on both of its paths: through shared
# memory where the server is local and offers MIT-SHM, through the socket where it lacks the
# extension or is reached over the network (here a TCP connection to the same machine).
source "$OLV_SOURCE_DIR/tests/e2e/lib.sh"
olv_e2e_init "$@"

helper="$OLV_E2E_BIN/picture_paths"
[[ -x "$helper" ]] || olv_fail "$helper is not built (cmake --build <dir> --target picture_paths)"

# check NAME PATH: runs the helper on $DISPLAY; it must use PATH and read back what it put.
check() {
  local out="$OLV_TMP/$1.out"
  "$helper" >"$out" 2>&1 || olv_fail "$1: $(cat "$out")"
  grep -qx "path $2" "$out" || olv_fail "$1: the pixels did not go through $2: $(cat "$out")"
  grep -q '^same ' "$out" || olv_fail "$1: $(cat "$out")"
  olv_log "$1: $(tr '\n' ' ' <"$out")"
}

olv_start_x 800x600x24
check local shm
olv_stop "${OLV_PIDS[0]}"

olv_start_x 800x600x24 -extension MIT-SHM
check no-extension socket

olv_start_x 800x600x24 -listen tcp
DISPLAY="localhost${DISPLAY}" check tcp socket
