#!/usr/bin/env bash
# Makes the PNG fixtures of tests/fixtures/png/ with ImageMagick: 5 x 3 pixels
# in every colour type and bit depth, a few interlaced, one with gamma 1.0.
# The pixel values follow the formulas of tests/pictures/PngFixturesTest.cpp.
set -euo pipefail
out=$(cd "$(dirname "$0")/.." && pwd)/tests/fixtures/png
mkdir -p "$out"
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT

# Colour of pixel (x, y) for the colour fixtures; 16-bit samples carry noise in the low byte.
red() { echo $(( (60 * $1 + 20 * $2) % 256 )); }
green() { echo $(( 255 - 50 * $1 - 10 * $2 )); }
blue() { echo $(( 30 * $1 * $2 + 11 )); }
alpha() { echo $(( 255 - 40 * $1 - 25 * $2 )); }
noise() { echo $(( (37 * $1 + 91 * $2) % 256 )); }
# Grey level (x, y) of the 8-bit grey fixtures.
grey() { echo $(( (37 * ($1 + 5 * $2)) % 256 )); }

# Grey image of explicit levels with the given maximum (1, 3, 15).
levels() {  # name maxval rows...
  local name=$1 max=$2; shift 2
  { echo "P2 5 3 $max"; printf '%s\n' "$@"; } >"$tmp/$name.pgm"
}
levels grey1 1 "0 1 0 1 1" "1 0 0 1 0" "1 1 1 0 0"
levels grey2 3 "0 1 2 3 0" "3 2 1 0 1" "2 2 3 3 1"
levels grey4 15 "0 3 6 9 12" "15 1 4 7 10" "13 2 5 8 11"

pam() {  # name depth(bits) channels(1..4)
  local name=$1 bits=$2 ch=$3 max tuple
  max=$(( bits == 16 ? 65535 : 255 ))
  case $ch in 1) tuple=GRAYSCALE ;; 2) tuple=GRAYSCALE_ALPHA ;; 3) tuple=RGB ;; 4) tuple=RGB_ALPHA ;; esac
  {
    printf 'P7\nWIDTH 5\nHEIGHT 3\nDEPTH %d\nMAXVAL %d\nTUPLTYPE %s\nENDHDR\n' "$ch" "$max" "$tuple"
    for y in 0 1 2; do for x in 0 1 2 3 4; do
      local samples=()
      if [ "$ch" -le 2 ]; then samples=("$(grey $x $y)"); else samples=("$(red $x $y)" "$(green $x $y)" "$(blue $x $y)"); fi
      [ $(( ch % 2 )) -eq 0 ] && samples+=("$(alpha $x $y)")
      for s in "${samples[@]}"; do
        if [ "$bits" -eq 16 ]; then printf "\\x$(printf %02x "$s")\\x$(printf %02x "$(noise $x $y)")"; else printf "\\x$(printf %02x "$s")"; fi
      done
    done; done
  } >"$tmp/$name.pam"
}
pam g8 8 1; pam g16 16 1; pam ga8 8 2; pam ga16 16 2; pam rgb8 8 3; pam rgb16 16 3; pam rgba8 8 4; pam rgba16 16 4

png() {  # source target colour-type bit-depth [options...]
  local src=$1 dst=$2 ct=$3 bd=$4; shift 4
  convert "$tmp/$src" "$@" -define png:color-type="$ct" -define png:bit-depth="$bd" \
    -define png:exclude-chunks=date,time "PNG:$out/$dst.png"
}
png grey1.pgm grey-1 0 1
png grey2.pgm grey-2 0 2
png grey4.pgm grey-4 0 4
png g8.pam grey-8 0 8
png g16.pam grey-16 0 16
png ga8.pam greyalpha-8 4 8
png ga16.pam greyalpha-16 4 16
png rgb8.pam rgb-8 2 8
png rgb16.pam rgb-16 2 16
png rgba8.pam rgba-8 6 8
png rgba16.pam rgba-16 6 16
png grey1.pgm palette-1 3 1
png grey2.pgm palette-2 3 2
png rgb8.pam palette-4 3 4
png rgb8.pam palette-8 3 8
png grey1.pgm grey-1-interlaced 0 1 -interlace PNG
png grey2.pgm grey-2-interlaced 0 2 -interlace PNG
png rgb8.pam rgb-8-interlaced 2 8 -interlace PNG
png rgb8.pam palette-4-interlaced 3 4 -interlace PNG
png rgb16.pam rgba-16-interlaced 6 16 -interlace PNG
png g8.pam grey-8-gamma1 0 8 -set gamma 1.0
