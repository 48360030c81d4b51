#!/usr/bin/env bash
# Memory after set-up, at each screen size.
#   bench/memory.sh [RUNS] [WxH...]      (default 3 runs at 1920x1080 and 3840x2160)
# Prints the headless renderer's resident memory (VmRSS) right after set-up
# (wintervale-render --frames 0 --memory, on the dummy driver), and the real
# saver's peak resident memory (VmHWM) at its first frame in Xvfb, the median
# of RUNS start-ups. Both use the 1920x1080 pack in build/Wintervale, scaled
# to the screen.
set -euo pipefail
cd "$(dirname "$0")/.."
BUILD_DIR=${BUILD_DIR:-build}
source bench/xvfb-lib.sh
runs=${1:-3}
shift || true
sizes=("$@")
[[ ${#sizes[@]} -gt 0 ]] || sizes=(1920x1080 3840x2160)

out=$(mktemp -d)
trap 'stop_xvfb; rm -rf "$out"' EXIT

mib() { awk -v k="$1" 'BEGIN { printf "%.1f MiB (%d kB)", k / 1024, k }'; }

echo "Renderer, VmRSS after set-up (wintervale-render --frames 0 --memory):"
for size in "${sizes[@]}"; do
  rss=$("$BUILD_DIR/wintervale-render" --size "$size" --frames 0 --memory --out "$out" |
    awk '/^frame 0\t/ { print $(NF - 1) }')
  echo "  $(printf '%-9s' "$size")  $(mib "$rss")"
done

echo "Saver in Xvfb, VmHWM at its first frame, median of $runs runs:"
for size in "${sizes[@]}"; do
  start_xvfb "$size"
  peaks=()
  for ((run = 1; run <= runs; ++run)); do
    frame=$(saver_first_frame)
    peaks+=("${frame#* }")
  done
  stop_xvfb
  read -r median low high < <(printf '%s\n' "${peaks[@]}" | stats)
  awk -v s="$size" -v m="$median" -v l="$low" -v h="$high" 'BEGIN {
    printf "  %-9s  %.1f MiB (%d kB; min %.1f, max %.1f MiB)\n", s, m / 1024, m, l / 1024, h / 1024 }'
done
