#!/usr/bin/env bash
# Runs the sanitized renderer (build-asan/, made by `make sanitize`) with the
# given arguments, in a scratch output folder. Any report of AddressSanitizer,
# LeakSanitizer or UndefinedBehaviorSanitizer ends the run at once and fails
# it. Status 77 (a skip to CTest) when the sanitized renderer is not built.
#
#   tools/checks/sanitized-run.sh RENDERER [renderer arguments...]
set -uo pipefail

render=$1
shift
if [[ ! -x "$render" ]]; then
  echo "no sanitized renderer at $render; 'make sanitize' builds it"
  exit 77
fi

out=$(mktemp -d "${TMPDIR:-/tmp}/wintervale-sanitized.XXXXXX")
trap 'rm -rf "$out"' EXIT

export ASAN_OPTIONS=detect_leaks=1:abort_on_error=1:halt_on_error=1
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
"$render" "$@" --out "$out" 2>"$out/stderr"
status=$?
cat "$out/stderr" >&2
if grep -qE 'Sanitizer|runtime error' "$out/stderr"; then
  echo "sanitizer report (status $status)" >&2
  exit 1
fi
exit "$status"
