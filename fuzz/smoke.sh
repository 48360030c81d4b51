#!/usr/bin/env bash
# fuzz/smoke.sh BUILD_DIR [SECONDS]: every fuzz target, first on the inputs
# kept in tests/fuzz/found/ (each read once), then for SECONDS (60) from its
# seeds in a fresh corpus. Stops at the first crash, hang over a second,
# leak or sanitizer report, which libFuzzer writes to BUILD_DIR/artifacts/.
set -euo pipefail
build=$(cd "${1:?usage: fuzz/smoke.sh BUILD_DIR [SECONDS]}" && pwd)
seconds=${2:-60}
root=$(cd "$(dirname "$0")/.." && pwd)
targets=(gif lz4_picture pack_marker pack_name photo_input)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir -p "$build/artifacts"

for target in "${targets[@]}"; do
  fuzzer=$build/fuzz-$target
  options=(-timeout=1 -rss_limit_mb=2048 -artifact_prefix="$build/artifacts/$target-")
  found=("$root/tests/fuzz/found/$target"/*)
  if [[ -e ${found[0]} ]]; then
    "$fuzzer" "${options[@]}" "${found[@]}" >"$work/$target-found.log" 2>&1 ||
      { tail -n 60 "$work/$target-found.log"; echo "fuzz-smoke: $target fails on a kept input"; exit 1; }
  fi
  seeds=("$root/fuzz/seeds/$target")
  [[ $target == photo_input ]] && seeds+=("$root/tests/tools/fixtures")
  mkdir -p "$work/$target"
  if ! "$fuzzer" "${options[@]}" -max_total_time="$seconds" -print_final_stats=1 \
    -dict="$root/fuzz/dict/$target.dict" "$work/$target" "${seeds[@]}" >"$work/$target.log" 2>&1; then
    tail -n 60 "$work/$target.log"
    echo "fuzz-smoke: $target found a fault; the input is in $build/artifacts/"
    exit 1
  fi
  runs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$work/$target.log")
  cov=$(grep -o 'cov: [0-9]*' "$work/$target.log" | tail -n 1)
  echo "fuzz-smoke: $target clean: $runs runs in ${seconds} s, $cov"
done
