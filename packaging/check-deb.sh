#!/usr/bin/env bash
# Builds the Debian package, lets lintian judge it, installs it with dpkg and
# starts the installed program on a virtual X display, as a user's desktop
# would. Usage: packaging/check-deb.sh [BUILD_DIR] [--keep]
# BUILD_DIR defaults to build-deb/ in the source tree. Run as root: it
# installs what it needs and the package itself, and removes the package
# again at the end unless --keep is given.
set -eu
source "$(dirname "$0")/../scripts/lib.sh"

dir=$top/build-deb
keep=no
for arg in "$@"; do
  case $arg in
  --keep) keep=yes ;;
  -*) echo "usage: $0 [BUILD_DIR] [--keep]" >&2; exit 2 ;;
  *) dir=$arg ;;
  esac
done

if [ "$(id -u)" -ne 0 ]; then
  echo "error: run this as root: it installs the package with dpkg" >&2
  exit 1
fi
# The test suite's packages, since the build configures the tests and the
# data checks run from it (a fresh system without GoogleTest stops at the
# configure step); dpkg-dev for dpkg-shlibdeps and dpkg-buildflags; xvfb,
# xauth and x11-utils for the start on a virtual display.
ensure_packages "${build_packages[@]}" "${test_packages[@]}" dpkg-dev lintian xvfb xauth x11-utils desktop-file-utils appstream
export LC_ALL=C.UTF-8

echo "== build in $dir"
# Built with the flags Debian builds its own packages with, every hardening
# feature included, as a distribution's package of this program would be.
export DEB_BUILD_MAINT_OPTIONS=hardening=+all
if [ ! -f "$dir/build.ninja" ]; then
  CXXFLAGS="$(dpkg-buildflags --get CXXFLAGS) $(dpkg-buildflags --get CPPFLAGS)" \
    LDFLAGS="$(dpkg-buildflags --get LDFLAGS)" \
    cmake -S "$top" -B "$dir" -G Ninja -DCMAKE_BUILD_TYPE=Release
fi
nice cmake --build "$dir" -j2
(cd "$dir" && ctest --output-on-failure -R '^data\.')

echo "== cpack"
rm -f "$dir"/quendle_*.deb
(cd "$dir" && cpack -G DEB)
deb=$(ls "$dir"/quendle_*.deb)
dpkg-deb --info "$deb"
dpkg-deb --contents "$deb"
recommends=$(dpkg-deb -f "$deb" Recommends)
for wanted in qt6-wayland qt6-translations-l10n; do
  case ", $recommends," in
  *", $wanted,"* | *", $wanted "*) ;;
  *) echo "error: the package does not recommend $wanted (Recommends: $recommends)" >&2; exit 1 ;;
  esac
done

echo "== lintian"
lintian --display-info --pedantic --fail-on error "$deb"

echo "== install"
dpkg -i "$deb"
[ "$keep" = yes ] || trap 'echo "== remove"; dpkg --purge quendle' EXIT
desktop-file-validate /usr/share/applications/org.quendle.Quendle.desktop
bash "$top/data/check-metainfo.sh" appstreamcli validate /usr/share/metainfo/org.quendle.Quendle.metainfo.xml

echo "== start the installed program"
# The window must appear on the display within ten seconds and the program
# must still be running a second later; then it is stopped.
# -noreset: the probe for the window may be the only client for a moment, and
# a server resetting as it leaves would refuse the program's connection.
xvfb-run -a -s "-screen 0 1280x1024x24 -noreset" env QT_QPA_PLATFORM=xcb bash -c '
  /usr/bin/quendle & pid=$!
  for _ in $(seq 100); do
    xwininfo -root -tree | grep -q "\"Quendle\"" && break
    kill -0 $pid 2>/dev/null || { wait $pid; echo "error: quendle exited with $? before showing its window" >&2; exit 1; }
    sleep 0.1
  done
  xwininfo -root -tree | grep "\"Quendle\"" || { echo "error: no window named Quendle appeared" >&2; kill $pid; exit 1; }
  sleep 1
  kill -0 $pid 2>/dev/null || { wait $pid; echo "error: quendle exited with $? after showing its window" >&2; exit 1; }
  kill $pid
  wait $pid || true
'
echo "== the package builds, passes lintian, installs and starts"
