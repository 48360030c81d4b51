#!/usr/bin/env bash
# fuzz/coverage.sh COVERAGE_BUILD_DIR TARGET CORPUS_DIR...: the lines and
# branches of the target's reader that the corpus reaches, by llvm-cov.
# The build folder is one configured with -DWINTERVALE_FUZZ_COVERAGE=ON.
set -euo pipefail
build=$(cd "${1:?usage: fuzz/coverage.sh COVERAGE_BUILD_DIR TARGET CORPUS_DIR...}" && pwd)
target=${2:?target}
shift 2
root=$(cd "$(dirname "$0")/.." && pwd)
declare -A sources=(
  [gif]=toolkit/gif.cpp
  [lz4_picture]=toolkit/lz4_picture.cpp
  [pack_marker]=shell/pack_marker.cpp
  [pack_name]=shell/pack_name.cpp
  [photo_input]=tools/photo/photo_input.cpp
)
profile=$(mktemp -d)
trap 'rm -rf "$profile"' EXIT
LLVM_PROFILE_FILE="$profile/run.profraw" "$build/fuzz-$target" -runs=0 "$@" >/dev/null 2>&1
llvm-profdata merge -sparse "$profile/run.profraw" -o "$profile/run.profdata"
llvm-cov report "$build/fuzz-$target" -instr-profile="$profile/run.profdata" "$root/${sources[$target]}"
