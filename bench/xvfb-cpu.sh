#!/usr/bin/env bash
# CPU time and peak memory of the real screensaver in Xvfb.
#   bench/xvfb-cpu.sh [SECONDS] [WxH] [OPTION ...]   (default 30 s at 1920x1080)
# Runs build/wintervale /S OPTION ... (the saver's settings, such as
# --density 1) with the pack in build/Wintervale, waits until the
# loading screen is over (8 s; start-up takes a few seconds at most), then
# reads the process's CPU time over SECONDS (in 5 s windows) and its peak
# resident memory, and compares that with the size of the screen-sized
# surfaces it must hold (screen, background, 16 layers). The saver paces
# itself at 30 frames a second.
set -euo pipefail
cd "$(dirname "$0")/.."
BUILD_DIR=${BUILD_DIR:-build}
source bench/xvfb-lib.sh
seconds=${1:-30}
size=${2:-1920x1080}
width=${size%x*}
height=${size#*x}
shift $(( $# < 2 ? $# : 2 ))
options=("$@")

saver=
stop() {
  [[ -n "$saver" ]] && kill "$saver" 2>/dev/null && wait "$saver" 2>/dev/null
  stop_xvfb
}
trap stop EXIT
start_xvfb "$size"

"$BUILD_DIR/wintervale" /S "${options[@]}" &
saver=$!
sleep 8   # loading and flake set-up
if ! kill -0 "$saver" 2>/dev/null; then
  echo "wintervale did not start (is $BUILD_DIR/Wintervale there?)" >&2
  exit 1
fi

# CPU time in windows of 5 s, so a busy moment of the shared machine shows as
# one window off the median.
window=5
windows=$(( (seconds + window - 1) / window ))
ticks() { awk '{print $14 + $15}' /proc/$saver/stat; }
hz=$(getconf CLK_TCK)
shares=()
for ((i = 0; i < windows; ++i)); do
  before=$(ticks)
  sleep "$window"
  used=$(( $(ticks) - before ))
  shares+=("$(awk -v t="$used" -v hz="$hz" -v w="$window" 'BEGIN { print 100 * t / hz / w }')")
done
read -r median low high < <(printf '%s\n' "${shares[@]}" | stats)
peak_kb=$(awk '/VmHWM/ {print $2}' /proc/$saver/status)

# What the saver must hold per screen pixel, at 32 bits: the screen and the
# background (4 bytes each), 16 collision layers of 8-bit pictures (1 byte
# each) and the record of the layers set at each pixel (2 bytes).
surfaces_kb=$(( width * height * 26 / 1024 ))
awk -v m="$median" -v l="$low" -v h="$high" -v n="$windows" -v w="$window" -v peak="$peak_kb" \
    -v surf="$surfaces_kb" -v size="$size" -v opts="${options[*]}" 'BEGIN {
  printf "Saver in Xvfb at %s%s, after loading:\n", size, (opts == "" ? "" : " with " opts)
  printf "  CPU: %.1f%% of one core, median of %d windows of %d s (min %.1f%%, max %.1f%%)\n", m, n, w, l, h
  printf "  Peak memory: %.0f MiB; screen-sized storage: %.0f MiB;", peak / 1024, surf / 1024
  printf " ratio %.2f\n", peak / surf
}'
