# Shared by the README's commands: package checks and the build directories.
# shellcheck shell=bash

top=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)

# The fonts the tests draw text with: together they cover Latin, Cyrillic,
# Greek, Arabic and Hebrew (DejaVu), CJK (WenQuanYi Micro Hei), Thai (Loma),
# Devanagari (Lohit Devanagari) and emoji with their ZWJ sequences, skin tones
# and flags (Noto Color Emoji).
font_packages=(fonts-dejavu-core fonts-wqy-microhei fonts-tlwg-loma-otf fonts-lohit-deva fonts-noto-color-emoji)
# What building the program needs (ICU for the characters' boundaries), and
# what the test suite needs on top (among them Qt's private platform headers
# for the tests' input method, weston with Qt's Wayland plugin for starting
# the program on Wayland, and Unicode's own GraphemeBreakTest.txt from
# unicode-data).
build_packages=(cmake ninja-build g++ pkg-config qt6-base-dev qt6-base-dev-tools libgl-dev libicu-dev)
test_packages=(openbox wmctrl xdotool libgtest-dev libbenchmark-dev xvfb xauth x11-utils dbus at-spi2-core python3-pyatspi
  clang libclang-rt-dev desktop-file-utils appstream valgrind strace qt6-translations-l10n "${font_packages[@]}"
  qt6-base-private-dev weston qt6-wayland unicode-data)
# What bench/run needs on top of building: Google Benchmark, an X server and
# the X client library for the start-up figures, Python for the report,
# gnuplot for the plot, and the tests' fonts, so that long mixed text is
# measured as drawn with real glyphs rather than boxes.
bench_packages=(libbenchmark-dev libxcb1-dev xvfb xauth python3 gnuplot-nox fontconfig "${font_packages[@]}")

# Installs whichever of the named Debian packages are missing, and nothing
# when all are there.
ensure_packages() {
  local missing=() p
  for p in "$@"; do
    dpkg-query -W -f='${Status}\n' "$p" 2>/dev/null | grep -q '^install ok installed$' || missing+=("$p")
  done
  [ ${#missing[@]} -eq 0 ] && return 0
  if [ "$(id -u)" -ne 0 ]; then
    echo "error: these Debian packages are missing: ${missing[*]}" >&2
    echo "       run this command as root, or install them with: sudo apt-get install ${missing[*]}" >&2
    exit 1
  fi
  echo "Installing Debian packages: ${missing[*]}"
  export DEBIAN_FRONTEND=noninteractive
  apt-get update -qq || { echo "error: apt-get update failed" >&2; exit 1; }
  apt-get install -y -qq --no-install-recommends "${missing[@]}" ||
    { echo "error: could not install: ${missing[*]}" >&2; exit 1; }
}

# configure_build DIR [CMAKE OPTIONS...]: configures DIR with the options
# given and builds what changed. The options are applied on every run, so a
# directory first configured by another command still gets them; CMake only
# reconfigures when they change something.
configure_build() {
  local dir=$1
  shift
  cmake -S "$top" -B "$dir" -G Ninja "$@" || exit 1
  cmake --build "$dir" || exit 1
}
