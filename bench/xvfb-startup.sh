#!/usr/bin/env bash
# Start-up time of the real screensaver in Xvfb: from the process's start to
# its first frame, in ms, for each run, and their median.
#   bench/xvfb-startup.sh [RUNS] [WxH] [BINARY]   (default 5, 1920x1080, build/wintervale)
# The binary loads the data folder beside it (build/Wintervale). strace sees
# two moments: the execve, and the first clock_nanosleep, which is the frame
# pace's wait before the second frame (nothing sleeps during loading); on a
# machine too busy for the frame pace to wait at all there is none, and the
# run reads "none" after 30 s. Every run is stopped with SIGTERM once it has
# drawn its first frame.
set -euo pipefail
cd "$(dirname "$0")/.."
runs=${1:-5}
size=${2:-1920x1080}
binary=${3:-build/wintervale}

displayFile=$(mktemp)
trace=$(mktemp)
# -noreset: the server would reset when a run's connection closes, and the
# next run could find it in the middle of that.
Xvfb -displayfd 5 -screen 0 "${size}x24" -nolisten tcp -noreset 5>"$displayFile" 2>/dev/null &
xvfb=$!
stop() {
  kill "$xvfb" 2>/dev/null || true
  cat "$trace.err" >&2
  rm -f "$displayFile" "$trace" "$trace.err"
}
trap stop EXIT
for _ in $(seq 100); do
  [[ -s "$displayFile" ]] && xdpyinfo -display ":$(head -1 "$displayFile")" >/dev/null 2>&1 && break
  sleep 0.1
done
display=:$(head -1 "$displayFile")

times=()
for _ in $(seq "$runs"); do
  : >"$trace" # no line of the run before may be taken for this one's
  DISPLAY=$display strace -f --seccomp-bpf -ttt -e trace=execve,clock_nanosleep -o "$trace" \
    "$binary" /S 2>>"$trace.err" &
  tracer=$!
  for _ in $(seq 600); do grep -q clock_nanosleep "$trace" 2>/dev/null && break; sleep 0.05; done
  saver=$(pgrep -P "$tracer" || true)
  if [[ -n "$saver" ]]; then kill -TERM "$saver"; else kill "$tracer"; fi
  wait "$tracer" || true
  times+=("$(awk '/execve/ && !s {s = $2} /clock_nanosleep/ && !e {e = $2}
                  END {if (e) printf "%.0f", (e - s) * 1000; else print "none"}' "$trace")")
done
sorted=$(printf '%s\n' "${times[@]}" | sort -n)
echo "$size, start to first frame (ms): $(echo $sorted)"
echo "median: $(echo "$sorted" | sed -n "$(( (runs + 1) / 2 ))p") ms"
