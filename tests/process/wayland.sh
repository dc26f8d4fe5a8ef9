#!/usr/bin/env bash
# The program starts and shows its window on a Wayland compositor that
# offers no text input (weston's headless backend), where Qt's input
# context has no input device behind it: the window must be made and stay
# up, not crash at its first paint.
# Usage: wayland.sh PATH-TO-QUENDLE
set -u
program=$1
command -v weston >/dev/null || { echo "SKIP: weston is missing"; exit 77; }
plugins=$(find /usr/lib -path '*/qt6/plugins/platforms/libqwayland-generic.so' 2>/dev/null | head -n 1)
[ -n "$plugins" ] || { echo "SKIP: Qt's Wayland platform plugin (qt6-wayland) is missing"; exit 77; }

work=$(mktemp -d)
chmod 700 "$work"
export XDG_RUNTIME_DIR=$work
cleanup() {
  [ -n "${app:-}" ] && kill "$app" 2>/dev/null
  [ -n "${compositor:-}" ] && kill "$compositor" 2>/dev/null
  wait 2>/dev/null
  rm -rf "$work"
}
trap cleanup EXIT
fail() { echo "FAIL: $*"; status=1; }
status=0

weston --backend=headless-backend.so --socket=wl-quendle --idle-time=0 >"$work/weston.log" 2>&1 &
compositor=$!
for _ in $(seq 100); do
  [ -S "$work/wl-quendle" ] && break
  kill -0 "$compositor" 2>/dev/null || break
  sleep 0.1
done
if [ ! -S "$work/wl-quendle" ]; then
  echo "FAIL: weston did not start:"
  cat "$work/weston.log"
  exit 1
fi

# The client's side of the protocol shows the window made: a toplevel
# surface given the program's title. libwayland's log names an object
# interface@id up to 1.22 (Debian 12) and interface#id from 1.23 (Debian 13).
made='xdg_toplevel[@#][0-9]*\.set_title("Quendle")'
WAYLAND_DISPLAY=wl-quendle QT_QPA_PLATFORM=wayland WAYLAND_DEBUG=client "$program" >"$work/out" 2>&1 &
app=$!
for _ in $(seq 100); do
  grep -q "$made" "$work/out" && break
  kill -0 "$app" 2>/dev/null || break
  sleep 0.1
done
grep -q "$made" "$work/out" || fail "the window was not made"
# Painting and the input method's first queries come after the window is
# made; give them time, then the program must still be there.
sleep 3
if kill -0 "$app" 2>/dev/null; then
  echo "ok: the program is running with its window on Wayland"
else
  wait "$app"
  fail "the program ended with exit code $? (a signal when above 128)"
  grep -v '^\[' "$work/out" | tail -n 20
fi
exit $status
