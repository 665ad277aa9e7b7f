#!/usr/bin/env Rscript
# A second implementation of the purification of the generalized
# Mantel-Haenszel test of several focal groups, on base R's mantelhaen.test
# (the general association statistic of a groups x categories x strata
# table), to check quarn's dif-gmh with --purify.
#
#   Rscript gmh_purification_reference.R FILE FIRST-LAST GROUPVAR REFERENCE FOCAL1,FOCAL2,... [MAXSTEPS] [ALPHA]
#
# FILE is space delimited, "." missing. Matching on the sum of the matching
# set with the studied item added, stratum size 1 (the sum is the stratum); a
# case takes part when every item of that sum is present and its group value
# is the reference or a focal value (no pooling). Strata of one case are left
# out (mantelhaen.test refuses them; they add nothing). The categories are
# those the remaining strata hold. Step 0 matches on all items; each later
# step on the items not flagged at the step before; a flag is the statistic
# above qchisq(1 - alpha, df). It stops when the flags repeat those of the
# step before (converged) or of an earlier step (cycled), or at MAXSTEPS.
# Prints one CSV row per step and item.

args <- commandArgs(trailingOnly = TRUE)
path <- args[1]
range <- as.integer(strsplit(args[2], "-")[[1]])
items <- range[1]:range[2]
group_var <- as.integer(args[3])
reference <- as.numeric(args[4])
focal <- as.numeric(strsplit(args[5], ",")[[1]])
max_steps <- if (length(args) >= 6) as.integer(args[6]) else 10L
alpha <- if (length(args) >= 7) as.numeric(args[7]) else 0.05

d <- read.table(path, na.strings = ".", header = FALSE)
g <- d[[group_var]]
member <- !is.na(g) & g %in% c(reference, focal)

gmh <- function(item, sum_items) {
  x <- as.matrix(d[, sum_items, drop = FALSE])
  takes_part <- member & rowSums(is.na(x)) == 0
  score <- rowSums(x[takes_part, , drop = FALSE])
  response <- d[takes_part, item]
  group <- g[takes_part]
  sizes <- table(score)
  kept <- score %in% as.numeric(names(sizes)[sizes > 1])
  categories <- sort(unique(response[kept]))
  if (length(categories) < 2) return(c(NA, NA, NA))
  counts <- table(factor(group[kept], levels = c(focal, reference)), factor(response[kept], levels = categories),
                  score[kept])
  test <- tryCatch(mantelhaen.test(counts, correct = FALSE), error = function(e) NULL)
  if (is.null(test)) return(c(NA, NA, NA))
  c(unname(test$statistic), unname(test$parameter), test$p.value)
}

cat("step,item,in_matching,statistic,df,p,flagged\n")
matching <- rep(TRUE, length(items))
history <- list()
for (step in 0:max_steps) {
  results <- sapply(seq_along(items), function(k) {
    own <- matching
    own[k] <- TRUE
    gmh(items[k], items[own])
  })
  flagged <- !is.na(results[1, ]) & results[1, ] > qchisq(1 - alpha, results[2, ])
  for (k in seq_along(items)) {
    cat(sprintf("%d,%d,%s,%.17g,%s,%.17g,%s\n", step, items[k], matching[k], results[1, k],
                ifelse(is.na(results[2, k]), "NA", sprintf("%d", as.integer(results[2, k]))), results[3, k],
                flagged[k]))
  }
  if (step == 0 && !any(flagged)) break
  if (step > 0 && identical(flagged, history[[step]])) break
  if (any(sapply(history, function(earlier) identical(earlier, flagged)))) break
  history[[step + 1]] <- flagged
  if (step == max_steps) break
  matching <- !flagged
}
