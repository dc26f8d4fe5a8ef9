#!/usr/bin/env bash
# The real program in a scripted session on a real X server with a window
# manager: type a text, step both fields with Up and Down, move with Tab and
# Shift+Tab, press "Go" with Return, close with Esc. The session runs twice:
#  1. under valgrind's memcheck, which must report no error at all (errors
#     that lie wholly inside third-party libraries are suppressed, each one
#     examined and named, in memcheck.supp beside this script);
#  2. under strace, which must show the program writing no file anywhere.
# Both runs must end with exit code 0.
# Usage: memcheck.sh PATH-TO-QUENDLE
set -u
program=$(readlink -f "$1")
here=$(cd "$(dirname "$0")" && pwd)
for tool in Xvfb openbox xdotool valgrind strace; do
  command -v "$tool" >/dev/null || { echo "SKIP: $tool is missing"; exit 77; }
done
# A program built with the address sanitizer cannot run under valgrind; the
# sanitizer checks that build itself.
if readelf -d "$program" 2>/dev/null | grep -q 'libasan'; then
  echo "SKIP: $program is built with the address sanitizer; memcheck runs on the normal build"
  exit 77
fi

source "$(dirname "$0")/desktop.sh"
start_desktop

# What a desktop session gives a program: a private runtime directory and a
# home of its own (empty here, so that anything written to it shows).
mkdir -m 700 "$work/runtime" "$work/home"
export XDG_RUNTIME_DIR=$work/runtime HOME=$work/home
unset XDG_CONFIG_HOME XDG_CACHE_HOME XDG_DATA_HOME
export LC_ALL=C.UTF-8
# A session bus, as on a desktop, where the tools for one are installed.
bus=()
command -v dbus-run-session >/dev/null && bus=(dbus-run-session --)

# session NAME COMMAND...: runs the program under COMMAND, plays the session,
# and leaves the exit code in $code.
session() {
  local name=$1 win=
  shift
  "${bus[@]}" "$@" >"$work/$name.out" 2>&1 &
  local app=$!
  # Under valgrind the start takes a while.
  for _ in $(seq 1200); do
    win=$(xdotool search --onlyvisible --name '^Quendle$' 2>/dev/null | head -n 1)
    [ -n "$win" ] && [ "$(xdotool getwindowfocus 2>/dev/null)" = "$win" ] && break
    win=
    sleep 0.1
  done
  if [ -z "$win" ]; then
    fail "$name: the window did not appear"
    kill "$app" 2>/dev/null
    wait "$app" 2>/dev/null
    code=-1
    return
  fi
  # The keys go in at a user's pace. What each does to the fields and the
  # panel is not read back here (this session only exercises the program for
  # memcheck and strace); the window tests and the AT-SPI check judge the same
  # keys' results.
  key() { xdotool key --delay 150 "$@"; sleep 0.3; }
  # From Exit, where the focus starts, Tab goes to the edit box.
  key Tab
  xdotool type --delay 120 'Hello, wörld'
  sleep 0.5
  key Tab Up Up Up Down          # into the start field, three steps up, one down
  key Tab Tab                    # past Go to the count field
  key Up Up Up Up Up Down        # five steps up, one down
  key shift+Tab                  # back to Go
  key Return                     # press "Go"
  key shift+Tab                  # back into the start field, which selects its text
  xdotool type --delay 120 '99'  # a start past the end of the text
  key Tab                        # leave the field (its snap) for Go
  key Return                     # press "Go" again
  key Escape
  for _ in $(seq 600); do kill -0 "$app" 2>/dev/null || break; sleep 0.1; done
  if kill -0 "$app" 2>/dev/null; then
    fail "$name: the program is still running after Esc"
    kill "$app" 2>/dev/null
  fi
  wait "$app"
  code=$?
}

# 1. memcheck
session memcheck valgrind --tool=memcheck --error-exitcode=97 --leak-check=full \
  --show-leak-kinds=definite --errors-for-leak-kinds=definite --num-callers=40 \
  --suppressions="$here/memcheck.supp" --gen-suppressions=all --log-file="$work/valgrind.log" "$program"
summary=$(grep 'ERROR SUMMARY' "$work/valgrind.log" | tail -n 1 | sed 's/^==[0-9]*== *//')
if [ "$code" -eq 0 ] && grep -q 'ERROR SUMMARY: 0 errors' "$work/valgrind.log"; then
  echo "ok: under memcheck the session ends with exit code 0; $summary"
  grep -E 'definitely lost:|indirectly lost:' "$work/valgrind.log" | sed 's/^==[0-9]*== */  /'
else
  fail "under memcheck: exit code $code; $summary"
  cat "$work/valgrind.log"
fi

# 2. strace: every system call that could create, change or remove a file.
session strace strace -f -qq -yy -o "$work/strace.log" \
  -e trace=open,openat,openat2,creat,mkdir,mkdirat,rename,renameat,renameat2,unlink,unlinkat,rmdir,truncate,ftruncate,link,linkat,symlink,symlinkat,write,writev,pwrite64,pwritev,pwritev2 \
  "$program"
[ "$code" -eq 0 ] && echo "ok: under strace the session ends with exit code 0" || fail "under strace: exit code $code"
# Devices, pipes, sockets and anonymous memory are no files; a failed call
# changed nothing.
not_a_file='</dev/|<pipe:|<socket:|<UNIX|<anon_inode:|</memfd:|<TCP|<UDP|<NETLINK'
{
  grep -E '^[0-9]+ +(open|openat|openat2)\(' "$work/strace.log" | grep -E 'O_WRONLY|O_RDWR|O_CREAT|O_TRUNC' |
    grep -vE '= -1 ' | grep -vE "= [0-9]+($not_a_file)"
  grep -E '^[0-9]+ +(creat|mkdir|mkdirat|rename|renameat|renameat2|unlink|unlinkat|rmdir|truncate|link|linkat|symlink|symlinkat)\(' \
    "$work/strace.log" | grep -vE '= -1 '
  grep -E '^[0-9]+ +(write|writev|pwrite64|pwritev|pwritev2|ftruncate)\([0-9]+</' "$work/strace.log" |
    grep -vE "^[0-9]+ +[a-z0-9]+\([0-9]+($not_a_file)"
} >"$work/writes"
calls=$(wc -l <"$work/strace.log")
if [ -s "$work/writes" ]; then
  fail "the program wrote to files:"
  sed 's/^/  /' "$work/writes" | head -n 50
else
  echo "ok: strace shows no file written ($calls calls traced)"
fi
# What was tried and refused, for the record.
grep -E '^[0-9]+ +(open|openat|openat2)\(' "$work/strace.log" | grep -E 'O_WRONLY|O_RDWR|O_CREAT' |
  grep -E '= -1 ' | sed 's/^[0-9]* */  tried, refused: /' | sort -u | head -n 10
# The session bus's daemon (not the program) keeps its directory there.
left=$(find "$work/home" "$work/runtime" -mindepth 1 -path "$work/runtime/dbus-1" -prune -o -print | head -n 5)
[ -z "$left" ] && echo "ok: the home and runtime directories are still empty" ||
  fail "files left behind: $left"

# MEMCHECK_LOGS=DIR keeps the full logs for a closer look.
if [ -n "${MEMCHECK_LOGS:-}" ]; then
  mkdir -p "$MEMCHECK_LOGS" && cp "$work"/*.log "$work"/*.out "$MEMCHECK_LOGS"/
fi

[ "$failures" -eq 0 ] && echo "all memcheck and strace checks passed" || echo "$failures checks failed"
exit $((failures > 0))
