#!/usr/bin/env bash
# The soak: the sanitized renderer for 200,000 frames (about 1 h 50 min of
# snow on the virtual clock) at 1920x1080 and then at 3840x2160, with the
# resident memory after set-up and at every checkpoint. Fails on any
# sanitizer report or a failed run. `make soak` builds what it needs.
#
#   tools/checks/soak.sh RENDERER DATA_DIR
#
# Environment: FRAMES (default 200000), EVERY (frames between checkpoints,
# default 20000), SIZES (default "1920x1080 3840x2160").
#
# Output, per size: the "frame N<TAB>VmRSS K kB" lines of the renderer, each
# after the time of day (UTC) it came at, then
# one summary line: the memory after set-up, at the first checkpoint and at
# the end, and the run's time. The memory is that of the sanitized process:
# AddressSanitizer keeps freed blocks in a quarantine before reusing them
# (capped here at 64 MB), which the checkpoints' frame pictures fill over
# the first checkpoints; from then on the figure must stay flat.
set -uo pipefail

render=$1
data=$2
frames=${FRAMES:-200000}
every=${EVERY:-20000}
sizes=${SIZES:-"1920x1080 3840x2160"}

export ASAN_OPTIONS=detect_leaks=1:abort_on_error=1:halt_on_error=1:quarantine_size_mb=64
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1

failed=0
for size in $sizes; do
  out=$(mktemp -d "${TMPDIR:-/tmp}/wintervale-soak.XXXXXX")
  echo "== $size: $frames frames, a checkpoint every $every, $(date -u '+%F %T') UTC"
  start=$(date +%s)
  "$render" --data "$data" --size "$size" --frames "$frames" --every "$every" --memory --out "$out" \
    2>"$out/stderr" | while IFS= read -r line; do echo "$(date -u +%T) $line"; done | tee "$out/memory"
  status=${PIPESTATUS[0]}
  seconds=$(($(date +%s) - start))
  cat "$out/stderr"
  report=no
  grep -qE 'Sanitizer|runtime error' "$out/stderr" && report=yes
  awk -v size="$size" -v status="$status" -v report="$report" -v seconds="$seconds" '
    { for (i = 1; i < NF; ++i) if ($i == "VmRSS") kb[NR] = $(i + 1) }
    END {
      printf "== %s: status %d, sanitizer report: %s, %d s\n", size, status, report, seconds
      printf "== %s: VmRSS after set-up %d kB, at the first checkpoint %d kB, at the end %d kB", \
        size, kb[1], kb[2], kb[NR]
      printf " (%+d kB since the first checkpoint)\n", kb[NR] - kb[2]
    }' "$out/memory"
  [[ $status -eq 0 && $report == no ]] || failed=1
  rm -rf "$out"
done
if [[ $failed -eq 0 ]]; then echo "soak: passed"; else echo "soak: FAILED"; fi
exit $failed
