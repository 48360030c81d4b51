#!/usr/bin/env bash
# wintervale-photo's figures, each a median of RUNS runs:
#   bench/photo.sh [RUNS]        (default 5)
#
# 1. Speed and peak memory (GNU time's maximum resident set) of making a pack
#    at 1920x1080 from aitzgorri_by_Aitzol_Berasategi.jpg (3088x2056) and at
#    3840x2160 from seeding_by_Clements_Engelhardt.jpg (5312x2988), beside a
#    yardstick timed in the same run: ImageMagick fitting the same photo to
#    the same size and writing it as a JPEG, which is the tool's first and
#    last step without the derivation between.
# 2. The derived ledges of the default scene's own BG.jpg against its true
#    layers (bench/photo_score.cpp): recall and precision within 3 px, and
#    the rank correlation of the depths.
# 3. The three photos with skylines marked by hand (bench/photos/*.skyline):
#    the share of the sky that is solid, and the share of columns with snow
#    within 15 px of the skyline after five minutes (9091 frames) of
#    wintervale-render.
# The photos come from lomiri-wallpapers-16.04 and opencv-doc
# (tools/install-deps.sh --bench-photos).
set -euo pipefail
cd "$(dirname "$0")/.."
BUILD_DIR=${BUILD_DIR:-build}
runs=${1:-5}
tool=$BUILD_DIR/wintervale-photo
score=$BUILD_DIR/wintervale-photo-score
render=$BUILD_DIR/wintervale-render
wallpapers=/usr/share/backgrounds
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

median() {
  sort -g | awk '{ v[NR] = $1 } END { print (NR % 2 ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2) }'
}
range() {
  sort -g | awk 'NR == 1 { lo = $1 } { hi = $1 } END { printf "%s..%s", lo, hi }'
}

# speed SIZE PHOTO LIMIT_S
speed() {
  local size=$1 photo=$2 limit=$3
  : >"$work/seconds"
  : >"$work/kilobytes"
  : >"$work/yardstick"
  for ((run = 1; run <= runs; ++run)); do
    /usr/bin/time -f "%e" -o "$work/t" convert "$photo" -resize "${size}^" -gravity center -extent "$size" \
      -quality 93 "$work/fitted.jpg"
    cat "$work/t" >>"$work/yardstick"
    rm -rf "$work/pack"
    /usr/bin/time -f "%e %M" -o "$work/t" "$tool" --size "$size" "$photo" "$work/pack"
    read -r seconds kilobytes <"$work/t"
    echo "$seconds" >>"$work/seconds"
    echo "$kilobytes" >>"$work/kilobytes"
  done
  local s y
  s=$(median <"$work/seconds")
  y=$(median <"$work/yardstick")
  printf 'photo %-9s %s s (%s; goal <= %s s)  peak %s MB  yardstick %s s  ratio %s\n' "$size" "$s" \
    "$(range <"$work/seconds")" "$limit" "$(($(median <"$work/kilobytes") / 1024))" "$y" \
    "$(awk -v s="$s" -v y="$y" 'BEGIN { printf "%.2f", s / y }')"
}

speed 1920x1080 "$wallpapers/aitzgorri_by_Aitzol_Berasategi.jpg" 2
speed 3840x2160 "$wallpapers/seeding_by_Clements_Engelhardt.jpg" 6

echo "default scene (goal >= 0.6 each):"
"$tool" "$BUILD_DIR/Wintervale/BG.jpg" "$work/default"
"$score" "$BUILD_DIR/Wintervale" "$work/default" | sed 's/^/  /'

for marks in bench/photos/*.skyline; do
  name=$(basename "$marks" .skyline)
  photo=$(awk '$1 == "photo" { print $2 }' "$marks")
  "$tool" "$photo" "$work/$name"
  "$render" --data "$work/$name" --size 1920x1080 --frames 9091 --dump --out "$work/$name-snow" >/dev/null
  printf '%s: ' "$name"
  "$score" --skyline "$marks" --snow "$work/$name-snow" "$work/$name" | tr '\n' ' '
  echo
done
