#!/usr/bin/env bash
# wintervale-photo's figures:
#   bench/photo.sh [--runs N] [--half tuning|held-back] [--photo NAME] [--fast]
#
# 1. Speed and peak memory (GNU time's maximum resident set), each a median
#    of N runs (default 5), of making a pack at 1920x1080 from
#    aitzgorri_by_Aitzol_Berasategi.jpg (3088x2056) and at 3840x2160 from
#    seeding_by_Clements_Engelhardt.jpg (5312x2988), beside a yardstick timed
#    in the same run: ImageMagick fitting the same photo to the same size and
#    writing it as a JPEG, which is the tool's first and last step without
#    the derivation between.
# 2. The derived ledges of the default scene's own BG.jpg against its true
#    layers (bench/photo_score.cpp): recall and precision within 3 px, and
#    the rank correlation of the depths.
# 3. Every photo of the validation set (bench/photos/SET), made into a pack
#    at 1920x1080 and snowed on for five minutes (9091 frames of
#    wintervale-render), against its skyline marked by hand
#    (bench/photos/NAME.skyline). Per photo:
#      snow%    columns with new snow within 15 px of the skyline (goal >= 85)
#      sky%     the sky more than 15 px above the skyline that is solid
#               (goal <= 0.5)
#      ledges   whether any ledge lies above the bottom tenth (goal: yes)
#      lum      piled snow's luminance over that of the photo just beneath
#               it, median over the piles
#      lumgoal  the same over the smaller of 1.25 x beneath and 235
#               (goal >= 1)
#      s, MB    the tool's time and peak memory for the pack
#      cones    ledge pieces of one depth narrower than 3% of the width, of
#               all of them (a short ledge grows a lone cone of snow)
#      pile%    how tall new snow stands on its layer's solid top, as % of
#               the height: 99th percentile/largest over columns (a long
#               flat ledge grows a dome or a slab)
#    then the medians of each half, and how many of its photos meet each
#    goal (time: at most 2 s; memory: at most 500 MB). "-" where a figure
#    has nothing to measure: no sky, or no pile of snow.
#
# --half and --photo pick photos of the set (parts 1 and 2 are left out);
# --fast renders 1500 frames instead and times one run, for trying changes.
# The photos come from Debian packages (tools/install-deps.sh --bench-photos).
set -euo pipefail
cd "$(dirname "$0")/.."
BUILD_DIR=${BUILD_DIR:-build}
runs=5 half= only= frames=9091 whole=1
usage() {
  echo "usage: bench/photo.sh [--runs N] [--half tuning|held-back] [--photo NAME] [--fast]" >&2
  exit 2
}
while (($#)); do
  case $1 in
  --runs) [[ ${2:-} =~ ^[1-9][0-9]*$ ]] || usage; runs=$2; shift ;;
  --half) [[ ${2:-} == tuning || ${2:-} == held-back ]] || usage; half=$2; whole=0; shift ;;
  --photo) [[ -n ${2:-} ]] || usage; only=$2; whole=0; shift ;;
  --fast) frames=1500 runs=1 ;;
  [1-9]*) runs=$1 ;; # the older form: bench/photo.sh RUNS
  *) usage ;;
  esac
  shift
done
tool=$BUILD_DIR/wintervale-photo
score=$BUILD_DIR/wintervale-photo-score
render=$BUILD_DIR/wintervale-render
set_file=bench/photos/SET
wallpapers=/usr/share/backgrounds
for program in "$tool" "$score" "$render"; do
  [[ -x $program ]] || { echo "photo.sh: $program is missing: build first (make build)" >&2; exit 1; }
done
if [[ -n $only ]] && ! awk -F'\t' -v n="$only" '$1 == n { found = 1 } END { exit !found }' "$set_file"; then
  echo "photo.sh: no photo named $only in $set_file" >&2
  exit 2
fi
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

median() {
  sort -g | awk '{ v[NR] = $1 } END { if (NR == 0) print "-"; else print (NR % 2 ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2) }'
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

if ((whole)); then
  speed 1920x1080 "$wallpapers/aitzgorri_by_Aitzol_Berasategi.jpg" 2
  speed 3840x2160 "$wallpapers/seeding_by_Clements_Engelhardt.jpg" 6
  echo "default scene (goal >= 0.6 each):"
  "$tool" "$BUILD_DIR/Wintervale/BG.jpg" "$work/default"
  "$score" "$BUILD_DIR/Wintervale" "$work/default" | sed 's/^/  /'
fi

# field KEY FILE: the scorer's figure KEY, or "-"
field() {
  awk -F'\t' -v k="$1" '$1 == k { print $2; found = 1 } END { if (!found) print "-" }' "$2"
}
percent() {
  awk -v v="$1" 'BEGIN { if (v == "-") print "-"; else printf "%.1f", 100 * v }'
}

# One row per photo into $work/rows: name half snow% sky% ledges lum lumgoal s MB cones pile%.
: >"$work/rows"
printf '%-14s %-9s %6s %6s %6s %6s %7s %6s %5s %7s %9s\n' photo half snow% sky% ledges lum lumgoal s MB cones pile%
while IFS=$'\t' read -r name package path photo_half kind licence; do
  [[ $name == \#* || $name == name ]] && continue
  [[ -n $half && $photo_half != "$half" ]] && continue
  [[ -n $only && $name != "$only" ]] && continue
  if [[ ! -f $path ]]; then
    echo "photo.sh: $path is missing: tools/install-deps.sh --bench-photos installs $package" >&2
    exit 1
  fi
  pack=$work/$name
  /usr/bin/time -f "%e %M" -o "$work/t" "$tool" --size 1920x1080 "$path" "$pack" 2>"$work/$name.log"
  read -r seconds kilobytes <"$work/t"
  "$render" --data "$pack" --size 1920x1080 --frames "$frames" --dump --out "$pack-snow" >/dev/null
  "$score" --skyline "bench/photos/$name.skyline" --snow "$pack-snow" "$pack" >"$work/$name.score"
  snow=$(field skyline_snow_share "$work/$name.score")
  [[ $(field skyline_columns "$work/$name.score") == 0 ]] && snow=-
  sky=$(field sky_solid_share_15px "$work/$name.score")
  grep -q '^sky none' "bench/photos/$name.skyline" && sky=-
  ledges=$(awk -v v="$(field ledge_columns_above_bottom_tenth "$work/$name.score")" \
    'BEGIN { print (v > 0 ? "yes" : "no") }')
  lum=- lumgoal=-
  if [[ $(field snow_piles_measured "$work/$name.score") != 0 ]]; then
    lum=$(field snow_luminance_ratio "$work/$name.score")
    lumgoal=$(field snow_luminance_goal "$work/$name.score")
  fi
  cones="$(field short_ledges "$work/$name.score")/$(field ledges "$work/$name.score")"
  pile="$(percent "$(field pile_height_p99 "$work/$name.score")")/$(percent "$(field pile_height_max "$work/$name.score")")"
  row=$(printf '%-14s %-9s %6s %6s %6s %6s %7s %6s %5s %7s %9s' "$name" "$photo_half" "$(percent "$snow")" \
    "$(percent "$sky")" "$ledges" "$lum" "$lumgoal" "$seconds" "$((kilobytes / 1024))" "$cones" "$pile")
  echo "$row"
  echo "$row" >>"$work/rows"
done <"$set_file"

# Medians of each half, over the photos where a figure was measured.
for h in tuning held-back; do
  awk -v h="$h" '$2 == h' "$work/rows" >"$work/half"
  [[ -s $work/half ]] || continue
  col() { awk -v c="$1" '$c != "-" { print $c }' "$work/half" | median; }
  printf '%-14s %-9s %6s %6s %6s %6s %7s %6s %5s %7s %9s\n' median "$h" "$(col 3)" "$(col 4)" \
    "$(awk '$5 == "yes"' "$work/half" | wc -l)/$(wc -l <"$work/half")" "$(col 6)" "$(col 7)" "$(col 8)" "$(col 9)" \
    "$(awk '{ split($10, c, "/"); print c[1] }' "$work/half" | median)" \
    "$(awk '{ split($11, c, "/"); print c[1] }' "$work/half" | median)/$(awk '{ split($11, c, "/"); print c[2] }' "$work/half" | median)"
  # How many photos meet each goal, of those where it could be measured.
  awk -v h="$h" '
    function tally(c, ok) { if ($c != "-") { n[c]++; m[c] += ok } }
    { tally(3, $3 >= 85); tally(4, $4 <= 0.5); tally(5, $5 == "yes"); tally(7, $7 >= 1); tally(8, $8 <= 2);
      tally(9, $9 <= 500) }
    END { printf "goals met      %-9s snow %d/%d  sky %d/%d  ledges %d/%d  lum %d/%d  time %d/%d  memory %d/%d\n", h,
      m[3], n[3], m[4], n[4], m[5], n[5], m[7], n[7], m[8], n[8], m[9], n[9] }' "$work/half"
done
