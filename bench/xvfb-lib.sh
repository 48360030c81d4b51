# Sourced by the bench scripts: a private Xvfb, and the real saver run up to
# its first frame. Needs BUILD_DIR (the build folder) and the current folder
# at the top of the source tree.
#
# The saver paints the default scene for each screen size into its cache
# once: the benches give it their own cache folder, BENCH_CACHE, so that they
# never touch the user's and can start it empty.
BENCH_CACHE=$(realpath -m "${BENCH_CACHE:-$BUILD_DIR/bench-cache}")
export XDG_CACHE_HOME=$BENCH_CACHE

# start_xvfb WxH: starts Xvfb on a free display with a 24-bit screen of that
# size, sets XVFB_PID and exports DISPLAY. -noreset: otherwise Xvfb resets when
# a saver disconnects, and one started in that moment finds no display.
start_xvfb() {
  local fifo display=
  fifo=$(mktemp -u) && mkfifo "$fifo"
  Xvfb -displayfd 3 -screen 0 "$1x24" -nolisten tcp -noreset 3>"$fifo" 2>/dev/null &
  XVFB_PID=$!
  read -r -t 30 display <"$fifo" || true
  rm -f "$fifo"
  [[ -n "$display" ]] || { echo "Xvfb did not start at $1" >&2; return 1; }
  export DISPLAY=:$display
}

stop_xvfb() {
  [[ -n "${XVFB_PID:-}" ]] || return 0
  kill "$XVFB_PID" 2>/dev/null || true
  wait "$XVFB_PID" 2>/dev/null || true
  XVFB_PID=
}

# saver_first_frame [OPTION...]: runs $BUILD_DIR/wintervale /S with the
# options on $DISPLAY (the pack beside it) until its first frame is on the
# screen, ends it with SIGTERM and prints two numbers: seconds from its
# execve to that frame, and its peak resident memory then (VmHWM, kB).
#
# The saver never sleeps while it loads; it paces its frames with SDL_Delay,
# i.e. clock_nanosleep, and the first frame does not wait, so its first
# clock_nanosleep is the wait of the second frame. The last writev before it
# is Xlib sending the first frame's image to the X server (the flip); that is
# the moment taken, so the second frame's work is not counted. This holds
# while the second frame's work takes less than a frame interval (33 ms), or
# it does not wait and the moment falls a frame or more late. With
# --seccomp-bpf strace stops the saver only at the three traced calls.
saver_first_frame() {
  local trace tracer pid= peak= i
  trace=$(mktemp)
  strace -f --seccomp-bpf -ttt -e trace=execve,clock_nanosleep,writev -o "$trace" \
    "$BUILD_DIR/wintervale" /S "$@" &
  tracer=$!
  for ((i = 0; i < 1200; ++i)); do # 60 s at most
    grep -q clock_nanosleep "$trace" && break
    kill -0 "$tracer" 2>/dev/null || break
    sleep 0.05
  done
  pid=$(awk '/execve\(/ && /wintervale/ {print $1; exit}' "$trace")
  if [[ -n "$pid" ]]; then
    peak=$(awk '/^VmHWM/ {print $2}' "/proc/$pid/status" 2>/dev/null || true)
    kill -TERM "$pid" 2>/dev/null || true
  fi
  wait "$tracer" 2>/dev/null || true
  awk -v pid="$pid" -v peak="${peak:-0}" '
    $1 != pid { next }
    /execve\(/ && start == "" { start = $2 }
    /writev\(/ { flip = $2 }
    /clock_nanosleep\(/ {
      if (flip == "") flip = $2
      printf "%.4f %d\n", flip - start, peak
      found = 1
      exit
    }
    END { if (!found) exit 1 }' "$trace" ||
    { echo "wintervale showed no frame (is $BUILD_DIR/Wintervale there?)" >&2; rm -f "$trace"; return 1; }
  rm -f "$trace"
}

# stats: the median, lowest and highest of the numbers on stdin, one a line.
stats() {
  sort -g | awk '{ v[NR] = $1 } END {
    m = NR % 2 ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2
    printf "%g %g %g\n", m, v[1], v[NR] }'
}
