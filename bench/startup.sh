#!/usr/bin/env bash
# Start-up of the real screensaver: process start to first frame.
#   bench/startup.sh [RUNS] [WxH...]      (default 5 runs at 1920x1080 and 3840x2160)
# Runs build/wintervale /S (with the generator's pack in build/Wintervale) in
# an Xvfb of each size, timed with strace (see saver_first_frame in
# xvfb-lib.sh), and ends it with SIGTERM; twice a run: a first start on an
# empty cache, which paints the scene for the size, then a later start, which
# loads that painting from the cache. The later start's yardstick, timed just
# before: decoding the 1080p pack's 17 pictures (BG.jpg, COL01..COL16.gif)
# once on one core (BM_DecodePack in build/wintervale-bench). Prints medians
# with min and max, of both start-ups and of the later one's ratio to the
# yardstick. Last, with openbox and three xclock windows on the screen,
# `wintervale /S --desktop`: the desktop read and its 16 layers made in
# memory, never cached, at every start.
set -euo pipefail
cd "$(dirname "$0")/.."
BUILD_DIR=${BUILD_DIR:-build}
source bench/xvfb-lib.sh
runs=${1:-5}
shift || true
sizes=("$@")
[[ ${#sizes[@]} -gt 0 ]] || sizes=(1920x1080 3840x2160)

results=$(mktemp)
trap 'stop_xvfb; rm -f "$results"' EXIT

# Milliseconds of one decoding of the 17 pictures (mean of the benchmark's 5).
decode_ms() {
  "$BUILD_DIR/wintervale-bench" --benchmark_filter='^BM_DecodePack' --benchmark_format=csv 2>/dev/null |
    awk -F, '/^"BM_DecodePack/ { print $3 }'
}

# A desktop to snow on: openbox and three clocks, one over another's corner.
# Prints the saver's start-up with --desktop, as saver_first_frame does.
desktop_first_frame() {
  local helpers=() geometry
  openbox >/dev/null 2>&1 &
  helpers+=($!)
  for geometry in 400x300+100+200 300x300+400+100 500x200+1000+600; do
    xclock -geometry "$geometry" >/dev/null 2>&1 &
    helpers+=($!)
  done
  sleep 2 # the windows mapped and framed
  saver_first_frame --desktop
  kill "${helpers[@]}" 2>/dev/null || true
  wait "${helpers[@]}" 2>/dev/null || true
}

# Each start-up is paired with a decoding timed just before it, and the ratio
# taken pair by pair: the load of the shared machine changes within a run.
for ((run = 1; run <= runs; ++run)); do
  for size in "${sizes[@]}"; do
    start_xvfb "$size"
    rm -rf "$BENCH_CACHE"
    first=$(saver_first_frame)
    decode=$(decode_ms | awk '{ print $1 / 1000 }')
    frame=$(saver_first_frame)
    desktop=$(desktop_first_frame)
    stop_xvfb
    echo "$size ${frame% *} $decode ${first% *} ${desktop% *}" >>"$results"
  done
done

echo "First start on an empty cache (painting the scene for the size), median of $runs runs:"
for size in "${sizes[@]}"; do
  read -r median low high < <(awk -v s="$size" '$1 == s { print $4 }' "$results" | stats)
  awk -v s="$size" -v m="$median" -v l="$low" -v h="$high" 'BEGIN {
    printf "  %-9s  %.3f s (min %.3f, max %.3f)\n", s, m, l, h }'
done
echo "Start-up, process start to first frame, loading from the cache, median of $runs runs:"
for size in "${sizes[@]}"; do
  read -r median low high < <(awk -v s="$size" '$1 == s { print $2 }' "$results" | stats)
  read -r ratio ratio_low ratio_high < <(awk -v s="$size" '$1 == s { print $2 / $3 }' "$results" | stats)
  awk -v s="$size" -v m="$median" -v l="$low" -v h="$high" 'BEGIN {
    printf "  %-9s  %.3f s (min %.3f, max %.3f);", s, m, l, h }'
  awk -v m="$ratio" -v l="$ratio_low" -v h="$ratio_high" 'BEGIN {
    printf " %.2f x decoding the pack (min %.2f, max %.2f)\n", m, l, h }'
done
echo "Start-up with --desktop (openbox, three windows), process start to first frame, median of $runs runs:"
for size in "${sizes[@]}"; do
  read -r median low high < <(awk -v s="$size" '$1 == s { print $5 }' "$results" | stats)
  awk -v s="$size" -v m="$median" -v l="$low" -v h="$high" 'BEGIN {
    printf "  %-9s  %.3f s (min %.3f, max %.3f)\n", s, m, l, h }'
done
read -r decode low high < <(awk '{ print $3 }' "$results" | stats)
awk -v m="$decode" -v l="$low" -v h="$high" 'BEGIN {
  printf "  yardstick: decoding BG.jpg + COL01..16.gif once on one core: %.3f s", m
  printf " (min %.3f, max %.3f)\n", l, h }'
