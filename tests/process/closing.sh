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

# The window manager tells the frame it gives a window once it manages it.
framed() { xprop -id "$win" _NET_FRAME_EXTENTS 2>/dev/null | grep -q ' = '; }
# The outer frame's position and size: the client's, widened by the frame.
outer_frame() {
  local geometry extents fl fr ft fb client_pos client_size cw ch cx cy
  geometry=$(xwininfo -id "$win" -frame | awk '/Absolute upper-left X/{x=$NF} /Absolute upper-left Y/{y=$NF}
    /Width:/{w=$NF} /Height:/{h=$NF} END{print x","y" "w"x"h}')
  extents=$(xprop -id "$win" _NET_FRAME_EXTENTS | sed 's/.*= //')
  IFS=', ' read -r fl fr ft fb <<<"$extents"
  read -r client_pos client_size <<<"$geometry"
  IFS=x read -r cw ch <<<"$client_size"
  IFS=, read -r cx cy <<<"$client_pos"
  echo "$((cx - fl)),$((cy - ft)) $((cw + fl + fr))x$((ch + ft + fb))"
}
outer_frame_is() { [ "$(outer_frame)" = "$1" ]; }

# The outer frame sits where the stored description puts it, at its size. The
# program fits its size to the frame once it learns the frame, after the
# window manager has taken the window.
if start; then
  if ! wait_until 300 framed; then
    fail "the window manager never framed the window"
  elif wait_until 100 outer_frame_is "466,137 198x96"; then
    echo "ok: outer frame at $(outer_frame)"
  else
    fail "outer frame is $(outer_frame), not 466,137 198x96"
  fi
  xdotool key Escape
  finish "Esc"
fi

start && { xdotool key Return; finish "Enter on the focused Exit button"; }
start && { xdotool key alt+F4; finish "Alt+F4"; }
start && { wmctrl -i -c "$win"; finish "the close box (the window manager's close request)"; }
# Whether a window has come onto the screen that was not there before.
new_window_shown() { [ -n "$(comm -13 "$work/windows" <(viewable_windows | sort))" ]; }
start && {
  # The window menu, then its Close entry once the menu is on the screen.
  viewable_windows | sort >"$work/windows"
  xdotool key alt+space
  if wait_until 100 new_window_shown; then
    xdotool key c
    finish "the window menu's Close"
  else
    fail "the window menu did not open"
    kill "$app"
    wait "$app" 2>/dev/null
  fi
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
