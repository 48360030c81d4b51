#!/usr/bin/env bash
# Remakes the README's gallery: four photos of bench/photos/SET, each made into
# a pack by wintervale-photo at 960x540 and snowed on for an hour by
# wintervale-render, as NAME-before.jpg (the photo as the pack fits it) and
# NAME-after.jpg (the last frame) beside this script.
#   docs/gallery/make.sh            (BUILD_DIR=build by default; make build first)
# The photos come from Debian packages (tools/install-deps.sh --bench-photos).
# The output depends only on the photos and the programs: the renderer runs on
# a virtual clock with its fixed default seed.
set -euo pipefail
cd "$(dirname "$0")/../.."
BUILD_DIR=${BUILD_DIR:-build}
out=docs/gallery
set_file=bench/photos/SET
size=960x540
# The saver waits 33 ms between frames (kFrameIntervalMs), so an hour is
# 3,600,000 / 33 = 109,090.9 frames, rounded up.
frames=109091
# Small enough for a README that shows eight of them, sharp enough to see the
# snow on a ledge.
quality=80
largest_kb=150
# A mountain, a single building, a coast and a dusk: the last three are from the
# half the derivation was not tuned on.
photos=(picosdeeuropa building bridge sunset)

tool=$BUILD_DIR/wintervale-photo
render=$BUILD_DIR/wintervale-render
for program in "$tool" "$render"; do
  [[ -x $program ]] || { echo "make.sh: $program is missing: build first (make build)" >&2; exit 1; }
done
command -v convert >/dev/null || { echo "make.sh: convert is missing: install imagemagick" >&2; exit 1; }
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# photo_path NAME: the photo's path from the set, or nothing
photo_path() {
  awk -F'\t' -v n="$1" '$1 == n { print $3 }' "$set_file"
}

for name in "${photos[@]}"; do
  path=$(photo_path "$name")
  [[ -n $path ]] || { echo "make.sh: no photo named $name in $set_file" >&2; exit 1; }
  [[ -f $path ]] || { echo "make.sh: $path is missing: tools/install-deps.sh --bench-photos" >&2; exit 1; }
  pack=$work/$name
  # The tool's first line says which way the ledges came; worth seeing here.
  "$tool" --size "$size" "$path" "$pack" 2>&1 | sed -n 1p
  "$render" --data "$pack" --size "$size" --frames "$frames" --out "$work/$name-snow" >/dev/null
  convert "$pack/BG.jpg" -strip -quality "$quality" "$out/$name-before.jpg"
  convert "$work/$name-snow/frame-$frames.png" -strip -quality "$quality" "$out/$name-after.jpg"
  for picture in "$out/$name-before.jpg" "$out/$name-after.jpg"; do
    kb=$(($(stat -c %s "$picture") / 1024))
    echo "$picture: $kb KB"
    ((kb < largest_kb)) || { echo "make.sh: $picture is over $largest_kb KB" >&2; exit 1; }
  done
done
