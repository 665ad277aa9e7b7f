#!/usr/bin/env bash
# Every request that examples/README.md shows runs on its example file, and
# the re-delimited and cut-down copies give the same statistics as the data
# sets they were made from, whose reports are golden files.
# Arguments: quarn-batch, the source folder.
set -uo pipefail
batch=$1
source=$2
failed=0

# run NAME ARGUMENTS...: quarn-batch from examples/, its exit status 0.
run() {
  local name=$1
  shift
  if ! (cd "$source/examples" && "$batch" "$@" >"$scratch/$name" 2>"$scratch/$name.err"); then
    echo "failed: quarn-batch $*"; cat "$scratch/$name.err"; failed=1
  fi
}

# The report from its first table on, without the import lines, whose file
# name and variable count differ between the copies, and with the variable
# numbers left out, which differ where columns were dropped.
tables() { tr -d '\r' <"$1" | sed -n '/STATISTICS\|DSF/,$p' | sed -E 's/Var ?[0-9]+/Var/g'; }

# same_tables EXAMPLE_OUTPUT GOLDEN
same_tables() {
  if ! diff <(tables "$1") <(tables "$source/tests/data_files/golden/$2") >/dev/null; then
    echo "$(basename "$1") differs from the golden $2"; failed=1
  fi
  [ -n "$(tables "$1")" ] || { echo "$(basename "$1") has no table"; failed=1; }
}

scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT

run verbal-dif verbal.txt --analysis dif-dichotomous --items 1-24 --group 26 --reference 0 --focal 1 --print-strata
run verbal-anger verbal.txt --analysis dif-dichotomous --items 1-24 --group 26 --reference 0 --focal 1 \
  --external 25 --stratum-size 3
run verbal-dtf verbal.txt --analysis dtf-dichotomous --items 1-24 --group 26 --reference 0 --focal 1
run poly-dif verbal_poly.txt --analysis dif-polytomous --items 1-24 --group 26 --reference 0 --focal 1
run poly-dtf verbal_poly.txt --analysis dtf-polytomous --items 1-24 --group 26 --reference 0 --focal 1
run anxiety-external anxiety.txt --analysis dif-polytomous --items 2-11 --group 1 --reference 0 --focal 1 \
  --external 12 --stratum-size 5
run anxiety-dsf anxiety.txt --analysis dsf-cumulative --items 2-8 --group 1 --reference 0 --focal 1 --print-strata
run anxiety-adjacent anxiety.txt --analysis dsf-adjacent --items 2-8 --group 1 --reference 0 --focal 1 \
  --stratum-size 2
run msatb msatb_comma.dat --delimiter comma --analysis dif-dichotomous --items 1-20 --group 21 \
  --reference 0 --focal 1 --stratum-size 2
run bfi bfi_tab.txt --delimiter tab --analysis dif-polytomous --items 1-5 --group 6 --reference 1 --focal 2
run bfi-descriptives bfi_tab.txt --delimiter tab --analysis descriptives --items 1-8
run small small_comma.dat --delimiter comma --analysis dif-dichotomous --items 1-5 --group 6 --reference 0 --focal 1

same_tables "$scratch/verbal-dif" verbal-dif-dichotomous.txt
same_tables "$scratch/verbal-anger" verbal-dif-dichotomous-anger.txt
same_tables "$scratch/poly-dtf" verbal_poly-dtf-polytomous.txt
same_tables "$scratch/anxiety-dsf" anxiety-dsf-cumulative.txt
same_tables "$scratch/anxiety-adjacent" anxiety-dsf-adjacent-size2.txt
same_tables "$scratch/msatb" msatb-dif-dichotomous-size2.txt
same_tables "$scratch/bfi" bfi-dif-polytomous-agreeableness.txt
exit $failed
