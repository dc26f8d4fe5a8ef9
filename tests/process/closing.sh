#!/usr/bin/env bash
# Every way of closing the real window on a real X server ends the program
# with exit code 0; without a display it fails in one line, without a crash.
# Usage: closing.sh PATH-TO-QUENDLE
set -u
program=$1
for tool in Xvfb openbox xdotool wmctrl xwininfo; do
  command -v "$tool" >/dev/null || { echo "SKIP: $tool is missing"; exit 77; }
done

source "$(dirname "$0")/desktop.sh"
start_desktop
export XDG_RUNTIME_DIR=$work

# Starts the program and waits until its window is mapped and focused.
start() {
  "$program" >"$work/out" 2>&1 &
  app=$!
  # Generous: a sanitizer build on a loaded machine starts slowly.
  for _ in $(seq 300); do
    win=$(xdotool search --onlyvisible --name '^Quendle$' 2>/dev/null | head -n 1)
    [ -n "$win" ] && [ "$(xdotool getwindowfocus 2>/dev/null)" = "$win" ] && return 0
    sleep 0.1
  done
  fail "the window did not appear"
  return 1
}

# Waits for the program to end by itself and checks its exit code.
finish() {
  local how=$1 code
  for _ in $(seq 300); do kill -0 "$app" 2>/dev/null || break; sleep 0.1; done
  if kill -0 "$app" 2>/dev/null; then
    fail "$how: the program is still running"
    kill "$app"
    wait "$app" 2>/dev/null
    return
  fi
  wait "$app"
  code=$?
  [ "$code" -eq 0 ] && echo "ok: $how ends the program with exit code 0" || fail "$how: exit code $code"
}

# The outer frame sits where the stored description puts it, at its size.
if start; then
  geometry=$(xwininfo -id "$win" -frame | awk '/Absolute upper-left X/{x=$NF} /Absolute upper-left Y/{y=$NF}
    /Width:/{w=$NF} /Height:/{h=$NF} END{print x","y" "w"x"h}')
  extents=$(xprop -id "$win" _NET_FRAME_EXTENTS | sed 's/.*= //')
  IFS=', ' read -r fl fr ft fb <<<"$extents"
  read -r client_pos client_size <<<"$geometry"
  IFS=x read -r cw ch <<<"$client_size"
  IFS=, read -r cx cy <<<"$client_pos"
  outer="$((cx - fl)),$((cy - ft)) $((cw + fl + fr))x$((ch + ft + fb))"
  [ "$outer" = "466,137 198x96" ] && echo "ok: outer frame at $outer" || fail "outer frame is $outer, not 466,137 198x96"
  xdotool key Escape
  finish "Esc"
fi

start && { xdotool key Return; finish "Enter on the focused Exit button"; }
start && { xdotool key alt+F4; finish "Alt+F4"; }
start && { wmctrl -i -c "$win"; finish "the close box (the window manager's close request)"; }
start && {
  # The window menu, then its Close entry.
  xdotool key alt+space
  sleep 0.5
  xdotool key c
  finish "the window menu's Close"
}
start && {
  # Click "Exit": its centre lies at 164,44 in the client area.
  xdotool mousemove --window "$win" 164 44 click 1
  finish "a click on Exit"
}

# Without any display: one line on stderr and a plain failure, not a crash.
env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM "$program" >"$work/out" 2>"$work/err"
code=$?
lines=$(wc -l <"$work/err")
if [ "$code" -ne 0 ] && [ "$code" -lt 128 ] && [ "$lines" -eq 1 ]; then
  echo "ok: without a display: $(cat "$work/err") (exit code $code)"
else
  fail "without a display: exit code $code, $lines lines: $(cat "$work/err")"
fi

[ "$failures" -eq 0 ] && echo "all closing checks passed" || echo "$failures closing checks failed"
exit $((failures > 0))
