#!/usr/bin/env bash
# Renders the icon's PNGs from the SVG master and the spin arrows from their
# XPM pixel maps. The results are committed, so a build never needs the
# renderers; rerun this after changing a drawing.
# Needs rsvg-convert (librsvg2-bin) and ImageMagick's convert (imagemagick).
set -eu
here=$(cd "$(dirname "$0")" && pwd)
resources=$here/../../app/resources
svg=$here/org.quendle.Quendle.svg

# No time stamps or other metadata, so that rerunning the script on an
# unchanged drawing changes no file.
plain=(-strip -define png:exclude-chunks=date,time)

for size in 16 22 24 32 48 64 128 256; do
  mkdir -p "$here/${size}x${size}"
  rsvg-convert -w "$size" -h "$size" "$svg" |
    convert png:- "${plain[@]}" "$here/${size}x${size}/org.quendle.Quendle.png"
done

# The program's own icon: 32 x 32 in a 16-colour palette, with all-or-nothing
# transparency as such small palette icons have.
mkdir -p "$resources"
rsvg-convert -w 32 -h 32 "$svg" |
  convert png:- -channel A -threshold 50% +channel -colors 16 "${plain[@]}" \
    -define png:color-type=3 -define png:bit-depth=4 "$resources/MAINICON.png"

# Black arrows on a transparent ground; the spin button centres them and
# greys them out when it is disabled.
for arrow in SPINUP SPINDOWN; do
  convert "$here/$arrow.xpm" "${plain[@]}" "$resources/$arrow.png"
done
