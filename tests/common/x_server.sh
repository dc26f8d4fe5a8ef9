# Sourced by the scripts that need a private X server (the process tests,
# the tests on X11, bench/run): start_x_server DIR [SCREEN]
#
# Starts Xvfb on a free display of its own choosing (-displayfd), whatever
# display the caller has, with a SCREEN of 1024x768x24 unless given, and
# waits up to ten seconds for it. On success it sets x_display (":N") and
# x_server_pid, which the caller stops when done; otherwise it returns 1 and
# the server's messages are in DIR/xvfb.log.
# -noreset: an X server resets itself whenever its last client leaves, and
# refuses connections while it does; a readiness probe is often that last
# client, and the next client, connecting just then, would give up.
start_x_server() {
  local dir=$1 screen=${2:-1024x768x24} _
  : >"$dir/display"
  Xvfb -displayfd 3 -screen 0 "$screen" -nolisten tcp -noreset 3>"$dir/display" >"$dir/xvfb.log" 2>&1 &
  x_server_pid=$!
  for _ in $(seq 100); do
    if [ -s "$dir/display" ]; then
      x_display=:$(cat "$dir/display")
      return 0
    fi
    sleep 0.1
  done
  return 1
}
