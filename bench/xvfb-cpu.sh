#!/usr/bin/env bash
# CPU time and peak memory of the real screensaver in Xvfb.
#   bench/xvfb-cpu.sh [SECONDS] [WxH]      (default 30 s at 1920x1080)
# Runs build/wintervale /S with the pack in build/Wintervale, waits until the
# loading screen is over (a few seconds), then reads the process's CPU time
# over SECONDS and its peak resident memory, and compares that with the size
# of the screen-sized surfaces it must hold (screen, background, 16 layers).
set -euo pipefail
cd "$(dirname "$0")/.."
seconds=${1:-30}
size=${2:-1920x1080}
width=${size%x*}
height=${size#*x}

exec 3< <(Xvfb -displayfd 1 -screen 0 "${size}x24" -nolisten tcp 2>/dev/null)
read -r display <&3
xvfb=$(pgrep -n -f "Xvfb -displayfd 1 -screen 0 ${size}x24")
saver=
stop() {
  [[ -n "$saver" ]] && kill "$saver" 2>/dev/null && wait "$saver" 2>/dev/null
  kill "$xvfb" 2>/dev/null || true
}
trap stop EXIT

DISPLAY=:$display build/wintervale /S &
saver=$!
sleep 8   # loading and flake set-up
kill -0 "$saver" 2>/dev/null || { echo "wintervale did not start (is build/Wintervale there?)" >&2; exit 1; }

ticks() { awk '{print $14 + $15}' /proc/$saver/stat; }
hz=$(getconf CLK_TCK)
before=$(ticks)
sleep "$seconds"
after=$(ticks)
peak_kb=$(awk '/VmHWM/ {print $2}' /proc/$saver/status)

surfaces_kb=$(( width * height * 4 * 18 / 1024 ))
awk -v t=$((after - before)) -v hz="$hz" -v s="$seconds" -v peak="$peak_kb" -v surf="$surfaces_kb" 'BEGIN {
  printf "CPU: %.1f%% of one core over %d s\n", 100 * t / hz / s, s
  printf "Peak memory: %.0f MiB; screen-sized surfaces: %.0f MiB; ratio %.2f\n", peak / 1024, surf / 1024, peak / surf
}'
