#!/usr/bin/env Rscript
# The standard error of the Mantel-Haenszel log odds ratio by Robins, Breslow
# and Greenland (1986), from base R's mantelhaen.test: its confidence
# interval of the common odds ratio uses that variance, so the SE is the
# interval's width on the log scale over 2 qnorm(0.975). To check the GMH
# run's lor_se_k of 0/1 items.
#
#   Rscript rbg_se_reference.R FILE FIRST-LAST GROUPVAR REFERENCE FOCAL ITEM...
#
# FILE is space delimited without missing values; the strata are the sums of
# the items FIRST-LAST; only the strata holding both groups take part.

args <- commandArgs(trailingOnly = TRUE)
d <- read.table(args[1])
range <- as.integer(strsplit(args[2], "-")[[1]])
group <- d[[as.integer(args[3])]]
reference <- as.numeric(args[4])
focal <- as.numeric(args[5])
member <- group %in% c(reference, focal)
score <- rowSums(d[, range[1]:range[2]])
for (item in as.integer(args[-(1:5)])) {
  t <- table(factor(group[member], levels = c(reference, focal)), factor(d[[item]][member], levels = c(1, 0)),
             score[member])
  both <- apply(t, 3, function(m) sum(m[1, ]) > 0 && sum(m[2, ]) > 0)
  ci <- mantelhaen.test(t[, , both], correct = FALSE)$conf.int
  cat(item, sprintf("%.17g", (log(ci[2]) - log(ci[1])) / (2 * qnorm(0.975))), "\n")
}
