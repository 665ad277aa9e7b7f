# Times data.table's fread on a quarn-generate file, for the comparison in bench/README.md:
#   Rscript bench/peers/fread.R FILE THREADS      (Debian: r-cran-data.table)
library(data.table)
args <- commandArgs(trailingOnly=TRUE)
setDTthreads(as.integer(args[2]))
t <- system.time(d <- fread(args[1], sep=" ", header=FALSE, na.strings="."))
cat(sprintf("fread threads=%s elapsed=%.3f rows=%d cols=%d\n", args[2], t[["elapsed"]], nrow(d), ncol(d)))
