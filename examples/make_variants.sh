#!/usr/bin/env bash
# Makes the cut-down and re-delimited example files from the public data sets
# in tests/data_files/data (their sources and licences are in
# examples/README.md). Values are copied unchanged; lines end with CR LF.
set -euo pipefail
cd "$(dirname "$0")"
data=../tests/data_files/data

# anxiety.txt: gender, the items R1 to R10, and the total score of all 29
# items as an external matching variable.
awk '{ sub(/\r$/, ""); total = 0; for (i = 4; i <= 32; ++i) total += $i
       line = $2; for (i = 4; i <= 13; ++i) line = line " " $i
       printf "%s %d\r\n", line, total }' "$data/anxiety.txt" >anxiety.txt

# msatb_comma.dat: the biology admission test, comma-delimited.
awk '{ sub(/\r$/, ""); gsub(/ /, ","); printf "%s\r\n", $0 }' "$data/msatb.txt" >msatb_comma.dat

# bfi_tab.txt: the agreeableness items A1 to A5, gender, education and age,
# tab-delimited, a missing value as an empty field.
awk '{ sub(/\r$/, ""); line = ""
       split("1 2 3 4 5 26 27 28", columns, " ")
       for (c = 1; c <= 8; ++c) { value = $columns[c]; if (value == ".") value = ""
                                  line = line (c > 1 ? "\t" : "") value }
       printf "%s\r\n", line }' "$data/bfi.txt" >bfi_tab.txt
