#!/usr/bin/env bash
# wintervale-photo on damaged photos: COUNT (1000) copies of small photos
# (the test fixtures and the fuzz seeds: JPEG with and without EXIF, PNG,
# GIF), each with a few bytes changed by zzuf, made into scenes at 320x180.
# Every run must end within LIMIT seconds (20) with either a scene (status
# 0, the folder whole) or a refusal (status 1, one line on stderr, no folder
# and nothing half-written beside it), and stay under 1 GB resident.
#
#   tools/checks/photo-mutations.sh PHOTO_TOOL [COUNT] [WORK_DIR]
#
# Prints one line per fault and a summary: results and refusals, the
# commonest reasons, the slowest run (time of day and CPU) and the largest
# memory. Exit status 1
# when any run broke a rule. The damaged photos of failed runs stay in
# WORK_DIR (default: a temporary folder, removed when all is well).
set -uo pipefail

tool=$(realpath "${1:?usage: photo-mutations.sh PHOTO_TOOL [COUNT] [WORK_DIR]}")
count=${2:-1000}
root=$(cd "$(dirname "$0")/../.." && pwd)
work=${3:-$(mktemp -d)}
limit=${LIMIT:-20}
most_kb=$((1024 * 1024))
mkdir -p "$work"
command -v zzuf >/dev/null || { echo "photo-mutations: zzuf is missing (install-deps.sh --fuzz)"; exit 2; }

photos=()
for photo in "$root"/tests/tools/fixtures/*.jpg "$root"/fuzz/seeds/photo_input/*; do
  photos+=("$photo")
done

# The files a whole scene holds, from an undamaged photo.
"$tool" --size 320x180 "${photos[0]}" "$work/whole" 2>/dev/null || { echo "photo-mutations: $tool fails on ${photos[0]}"; exit 2; }
whole_files=$(ls "$work/whole" | wc -l)
rm -rf "$work/whole"

faults=0 made=0 refused=0 slowest=0 slowest_run="" costliest=0 costliest_run="" largest=0 largest_run=""
reasons=$work/reasons
: >"$reasons"
fault() {
  echo "photo-mutations: run $1 ($2): $3"
  faults=$((faults + 1))
  keep=1
}
for ((i = 0; i < count; i++)); do
  photo=${photos[i % ${#photos[@]}]}
  ext=${photo##*.}
  damaged=$work/run-$i.$ext
  # A tenth of the runs may damage the magic bytes too; the rest keep them,
  # so the decoders behind them are reached.
  ratio=$(awk -v i="$i" 'BEGIN { r[0] = 0.0002; r[1] = 0.0005; r[2] = 0.002; r[3] = 0.01; print r[i % 4] }')
  range=(-b 8-)
  ((i % 10 == 9)) && range=()
  zzuf -s "$i" -r "$ratio" "${range[@]}" <"$photo" >"$damaged"
  out=$work/out-$i
  keep=0
  start=$(date +%s.%N)
  /usr/bin/time -f '%M %U %S' -o "$work/time" timeout -s KILL "$limit" \
    "$tool" --size 320x180 "$damaged" "$out" 2>"$work/stderr" >/dev/null
  status=$?
  seconds=$(awk -v s="$start" -v e="$(date +%s.%N)" 'BEGIN { printf "%.2f", e - s }')
  read -r kb user system < <(tail -n 1 "$work/time") || kb=0
  [[ $kb =~ ^[0-9]+$ ]] || kb=0
  cpu=$(awk -v u="${user:-0}" -v s="${system:-0}" 'BEGIN { printf "%.2f", u + s }')
  lines=$(wc -l <"$work/stderr")
  if ((status == 137)) || grep -q 'Command terminated by signal 9' "$work/time"; then
    fault "$i" "$photo" "did not end within $limit s"
  elif grep -q 'Command terminated by signal' "$work/time" || ((status > 3)); then
    fault "$i" "$photo" "crashed: status $status, $(head -c 300 "$work/stderr")"
  elif ((status == 0)); then
    made=$((made + 1))
    files=$(ls "$out" 2>/dev/null | wc -l)
    ((files == whole_files)) || fault "$i" "$photo" "a scene of $files files, not $whole_files"
    tail -n 1 "$work/stderr" | grep -q ': written$' || fault "$i" "$photo" "no 'written' line"
  elif ((status == 1)); then
    refused=$((refused + 1))
    ((lines == 1)) || fault "$i" "$photo" "$lines lines for a refusal: $(head -c 300 "$work/stderr")"
    [[ -e $out ]] && fault "$i" "$photo" "a refusal left $out"
    sed -e "s|^wintervale-photo: $damaged: ||" -e 's/[0-9][0-9]*/N/g' "$work/stderr" >>"$reasons"
  else
    fault "$i" "$photo" "status $status: $(head -c 300 "$work/stderr")"
  fi
  compgen -G "$work/.out-$i.part-*" >/dev/null && fault "$i" "$photo" "a half-written folder is left"
  ((kb > most_kb)) && fault "$i" "$photo" "$kb kB resident, over 1 GB"
  ((kb > largest)) && largest=$kb largest_run=$i
  if awk -v a="$seconds" -v b="$slowest" 'BEGIN { exit !(a > b) }'; then slowest=$seconds slowest_run=$i; fi
  if awk -v a="$cpu" -v b="$costliest" 'BEGIN { exit !(a > b) }'; then costliest=$cpu costliest_run=$i; fi
  rm -rf "$out"
  ((keep)) || rm -f "$damaged"
done

echo "photo-mutations: $count runs: $made scenes, $refused refusals, $faults faults"
echo "photo-mutations: slowest run $slowest s (run $slowest_run), most CPU $costliest s (run $costliest_run)," \
  "largest $((largest / 1024)) MB resident (run $largest_run)"
echo "photo-mutations: commonest refusals:"
sort "$reasons" | uniq -c | sort -rn | head -n 12
if ((faults > 0)); then
  echo "photo-mutations: the damaged photos of the faults are in $work"
  exit 1
fi
[[ -z ${3:-} ]] && rm -rf "$work"
exit 0
