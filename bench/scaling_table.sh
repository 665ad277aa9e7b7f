#!/bin/sh
# Prints the Markdown table of bench/README.md: wall time and peak resident
# size of quarn-batch for the import alone and for the dichotomous DIF of
# fifty items, on generated files of 10k, 100k, 1M and 10M cases.
#
#   bench/scaling_table.sh [BUILD_DIR] [CASES...]
#
# The files are written to ${TMPDIR:-/tmp} once and kept there for the next
# run (the 10M file is about 1 GB); nothing is written inside the source tree.
set -eu

build=${1:-build}
[ $# -gt 0 ] && shift
[ $# -gt 0 ] || set -- 10000 100000 1000000 10000000
tmp=${TMPDIR:-/tmp}
export LC_ALL=C

# Runs quarn-batch under /usr/bin/time -v and prints "seconds|mebibytes".
measure() {
  /usr/bin/time -v "$build/quarn-batch" "$@" 2>"$tmp/quarn_scale_time.txt" >/dev/null
  awk -F': ' '
    /Elapsed \(wall clock\)/ { n = split($2, t, ":"); s = 0; for (i = 1; i <= n; i++) s = s * 60 + t[i] }
    /Maximum resident set size/ { kb = $2 }
    END { printf "%.2f s|%.0f MiB", s, kb / 1024 }' "$tmp/quarn_scale_time.txt"
}

echo "| cases | file | import: wall | import: peak RSS | DIF: wall | DIF: peak RSS |"
echo "|---:|---:|---:|---:|---:|---:|"
for cases in "$@"; do
  file="$tmp/quarn_scale_$cases.txt"
  [ -f "$file" ] || "$build/bench/quarn-generate" --cases "$cases" --items 50 --seed 3 --out "$file"
  megabytes=$(( $(stat -c %s "$file") / 1000000 ))
  # The import alone: the descriptives of one variable add one pass over one column.
  import=$(measure "$file" --analysis descriptives --items 1)
  dif=$(measure "$file" --analysis dif-dichotomous --items 1-50 --group 51 --reference 0 --focal 1)
  echo "| $cases | $megabytes MB | $(echo "$import" | sed 's/|/ | /') | $(echo "$dif" | sed 's/|/ | /') |"
done
