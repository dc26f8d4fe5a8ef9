# Sourced by the process tests: a scratch directory removed at exit, the
# processes to stop then, a count of failures, and a private desktop.

work=$(mktemp -d)
pids=()
cleanup() {
  for p in "${pids[@]}"; do kill "$p" 2>/dev/null; done
  wait 2>/dev/null
  rm -rf "$work"
}
trap cleanup EXIT

failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }

# wait_until TENTHS COMMAND...: runs COMMAND every tenth of a second until it
# succeeds; fails once TENTHS tries have failed.
wait_until() {
  local tries=$1
  shift
  for _ in $(seq "$tries"); do
    "$@" && return 0
    sleep 0.1
  done
  return 1
}

# The window manager names itself on the root window once it manages windows.
window_manager_ready() { xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id'; }

# The top-level windows that are on the screen now, one id a line.
viewable_windows() {
  xwininfo -root -children 2>/dev/null | awk '$1 ~ /^0x/ {print $1}' | while read -r id; do
    xwininfo -id "$id" 2>/dev/null | grep -q 'Map State: IsViewable' && echo "$id"
  done
}

source "$(dirname "${BASH_SOURCE[0]}")/../common/x_server.sh"

# A private X server on a free display, and a window manager on it, ready.
start_desktop() {
  start_x_server "$work" || { pids+=("$x_server_pid"); echo "FAIL: Xvfb did not start"; cat "$work/xvfb.log"; exit 1; }
  pids+=("$x_server_pid")
  export DISPLAY=$x_display
  openbox --sm-disable >"$work/openbox.log" 2>&1 &
  pids+=($!)
  wait_until 300 window_manager_ready || {
    echo "FAIL: the window manager did not start"
    cat "$work/openbox.log"
    exit 1
  }
}
