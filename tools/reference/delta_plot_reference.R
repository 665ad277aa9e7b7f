#!/usr/bin/env Rscript
# Angoff's delta plot written from its formulas (Angoff and Ford 1973; Magis
# and Facon 2012, 2014) in base R, to check quarn's delta plot of a
# dif-dichotomous run.
#
#   Rscript delta_plot_reference.R CASE FILE FIRST-LAST GROUPVAR REFERENCE FOCAL THRESHOLD PURIFY ALPHA
#
# FILE is space delimited, "." missing. THRESHOLD is "norm" (the normal
# approximation) or a fixed value; PURIFY is none, ipp1, ipp2 or ipp3. The
# proportion of an item in a group is the mean response of the group's
# members who answered it 0 or 1; it is kept within 0.001 and 0.999 for the
# delta 4 qnorm(1 - p) + 13. The major axis delta_F = a + b delta_R has the
# larger root b of the covariance matrix (n - 1); the distance of an item is
# (b delta_R - delta_F + a) / sqrt(b^2 + 1), flagged when its absolute value
# is above the threshold. The normal threshold is qnorm(1 - alpha / 2) times
# the standard deviation of the distances under the covariance matrix.
# Purification refits the axis on the items not flagged, at most 10 fits in
# all, until the flags repeat: ipp1 keeps the first threshold, ipp2 takes the
# new slope with the covariance of all items, ipp3 the new slope and the
# covariance of the items not flagged; a fixed threshold stays fixed.
# Prints one CSV row per item (without a header line).

args <- commandArgs(trailingOnly = TRUE)
case <- args[1]
path <- args[2]
range <- as.integer(strsplit(args[3], "-")[[1]])
items <- range[1]:range[2]
group_var <- as.integer(args[4])
reference <- as.numeric(args[5])
focal <- as.numeric(args[6])
threshold_rule <- args[7]
purify <- args[8]
alpha <- as.numeric(args[9])

d <- read.table(path, na.strings = ".", header = FALSE)
g <- d[[group_var]]

proportion <- function(item, value) {
  x <- d[[item]][!is.na(g) & g == value]
  x <- x[!is.na(x) & (x == 0 | x == 1)]
  mean(x)
}
p_ref <- sapply(items, proportion, value = reference)
p_foc <- sapply(items, proportion, value = focal)
delta <- function(p) 4 * qnorm(1 - pmin(pmax(p, 0.001), 0.999)) + 13
d_ref <- delta(p_ref)
d_foc <- delta(p_foc)

axis_of <- function(keep) {
  s <- cov(cbind(d_ref[keep], d_foc[keep]))
  roots <- (s[2, 2] - s[1, 1] + c(-1, 1) * sqrt((s[2, 2] - s[1, 1])^2 + 4 * s[1, 2]^2)) / (2 * s[1, 2])
  b <- max(roots)
  a <- mean(d_foc[keep]) - b * mean(d_ref[keep])
  list(a = a, b = b, s = s)
}
distances <- function(fit) (fit$b * d_ref - d_foc + fit$a) / sqrt(fit$b^2 + 1)
normal_threshold <- function(b, s) {
  v <- (b^2 * s[1, 1] - 2 * b * s[1, 2] + s[2, 2]) / (b^2 + 1)
  qnorm(1 - alpha / 2) * sqrt(v)
}

all_items <- rep(TRUE, length(items))
fit <- axis_of(all_items)
first_threshold <- if (threshold_rule == "norm") normal_threshold(fit$b, fit$s) else as.numeric(threshold_rule)
threshold <- first_threshold
flagged <- abs(distances(fit)) > threshold
steps <- 0
if (purify != "none" && any(flagged)) {
  for (k in 2:10) {
    refit <- axis_of(!flagged)
    if (threshold_rule == "norm") {
      threshold <- switch(purify,
                          ipp1 = first_threshold,
                          ipp2 = normal_threshold(refit$b, fit$s),
                          ipp3 = normal_threshold(refit$b, refit$s))
    }
    steps <- k - 1
    new_flags <- abs(distances(refit)) > threshold
    same <- all(new_flags == flagged)
    flagged <- new_flags
    last_fit <- refit
    if (same) break
  }
  fit <- last_fit
}
dist <- distances(fit)
num <- function(x) sprintf("%.17g", x)
cat(paste(case, items, num(p_ref), num(p_foc), num(d_ref), num(d_foc), num(dist),
          ifelse(flagged, "TRUE", "FALSE"), num(fit$a), num(fit$b), num(threshold), steps, sep = ","),
    sep = "\n")
cat("\n")
