#!/usr/bin/env bash
# Runs a widget test on a real X server with a window manager, through Qt's
# X11 platform: there the clipboard has the primary selection, which the
# offscreen platform lacks, and windows are mapped, framed and focused as on
# a desktop.
# Usage: on_x11.sh TEST [ARGUMENTS...]
set -u
for tool in Xvfb openbox xprop xwininfo; do
  command -v "$tool" >/dev/null || { echo "SKIP: $tool is missing"; exit 77; }
done
source "$(dirname "$0")/../process/desktop.sh"
start_desktop
QT_QPA_PLATFORM=xcb "$@"
