#!/usr/bin/env Rscript
# A second implementation of SIBTEST (Shealy and Stout 1993), Crossing
# SIBTEST (Li and Stout 1996) and poly-SIBTEST (Chang, Mazzeo and Roussos
# 1996), written from the published formulas in base R, to check quarn's
# dif-sibtest item by item.
#
#   Rscript sibtest_reference.R FILE FIRST-LAST GROUPVAR REFERENCE FOCAL [options]
#
#   --anchors FIRST-LAST|A,B,...  the matching items (default: all items)
#   --min-cases N                 a used score has more than N cases of each group (default 5)
#   --weights total|focal         p_k from both groups or from the focal group (default total)
#   --scores ITEM                 print the per-score table of one item instead of the items
#   --peer-shortcuts              compute as mirt::SIBTEST does (see below), to find the items
#                                 where its shortcuts change a number
#
# FILE is space delimited with "." for a missing value. The studied item is
# matched on the rest score of the matching items (never on itself). A case
# takes part in an item when its group value is REFERENCE or FOCAL and it
# has the item and every matching item. At each observed matching score k:
# n_g(k), the mean Ybar_g(k) and the variance s2_g(k) (n - 1) of the item
# score. A score is used when both groups have more than N cases there, it
# is neither the lowest nor the highest observed score and the item score
# varies within each group there. Per group: the mean matching score,
# coefficient alpha of the matching items (covariances with n - 1), Kelley's
# regressed true score V_g(k) = (mean_g + alpha_g (k - mean_g)) / n_items,
# V(k) their mean; Y*_g(k) = Ybar_g(k) + M_g (V(k) - V_g(k)) with M_g the
# slope of Ybar_g over V_g between the nearest scores either side of k that
# hold cases of g (k and the nearest on one side where the other has none,
# 0 where neither has one). beta_uni = sum p_k (Y*_R - Y*_F) over the used
# scores, SE = sqrt(sum p_k^2 (s2_F/n_F + s2_R/n_R)).
# Crossing: a weighted least-squares line of d(k) = Y*_R - Y*_F (0 at
# scores not used) on k over the scores where both groups have cases and
# max(n_R, n_F) / N > 0.01, weights max(n_R, n_F); the crossing score is
# where the line is 0. beta_cross is |sum below - sum above| of p_k d(k)
# (below: k <= crossing); its chi-square sums (beta_side / se_side)^2 over
# the sides whose SE is not 0, with that many df. A line without a slope
# has no crossing: every used score is below.
#
# --peer-shortcuts: the slope M_g takes the neighbouring entries of the
# table of observed scores, where a group without a case has a mean of 0;
# the crossing score is rounded to one significant digit before the sides
# are taken.

args <- commandArgs(trailingOnly = TRUE)
option <- function(name, default) {
  at <- match(name, args)
  if (is.na(at)) default else args[at + 1]
}
numbers <- function(text) {
  parts <- strsplit(text, ",")[[1]]
  unlist(lapply(parts, function(part) {
    ends <- as.integer(strsplit(part, "-")[[1]])
    if (length(ends) == 2) ends[1]:ends[2] else ends
  }))
}
path <- args[1]
items <- numbers(args[2])
group_var <- as.integer(args[3])
reference <- as.numeric(args[4])
focal <- as.numeric(args[5])
anchors <- numbers(option("--anchors", args[2]))
min_cases <- as.integer(option("--min-cases", "5"))
weights <- option("--weights", "total")
scores_of <- as.integer(option("--scores", NA))
peer <- "--peer-shortcuts" %in% args

d <- read.table(path, na.strings = ".", header = FALSE)
g <- d[[group_var]]

alpha_of <- function(x) {
  n <- ncol(x)
  if (n < 2 || nrow(x) < 2) return(NA)
  total <- var(rowSums(x))
  if (total == 0) return(NA)
  (n / (n - 1)) * (1 - sum(apply(x, 2, var)) / total)
}

sibtest <- function(item) {
  matching <- setdiff(anchors, item)
  if (length(matching) == 0) return(NULL)
  x <- as.matrix(d[, matching, drop = FALSE])
  takes_part <- !is.na(g) & g %in% c(reference, focal) & rowSums(is.na(x)) == 0 & !is.na(d[[item]])
  x <- x[takes_part, , drop = FALSE]
  y <- d[[item]][takes_part]
  is_ref <- g[takes_part] == reference
  k_case <- rowSums(x)
  scores <- sort(unique(k_case))
  N <- length(y)
  per_group <- function(in_group) {
    n <- sapply(scores, function(k) sum(in_group & k_case == k))
    ybar <- sapply(scores, function(k) if (any(in_group & k_case == k)) mean(y[in_group & k_case == k]) else NA)
    s2 <- sapply(scores, function(k) if (sum(in_group & k_case == k) > 1) var(y[in_group & k_case == k]) else NA)
    mean_g <- mean(k_case[in_group])
    alpha_g <- alpha_of(x[in_group, , drop = FALSE])
    v <- (mean_g + alpha_g * (scores - mean_g)) / length(matching)
    list(n = n, ybar = ybar, s2 = s2, mean = mean_g, alpha = alpha_g, v = v)
  }
  R <- per_group(is_ref)
  F <- per_group(!is_ref)
  used <- R$n > min_cases & F$n > min_cases & scores != min(scores) & scores != max(scores) &
    !is.na(R$s2) & R$s2 > 0 & !is.na(F$s2) & F$s2 > 0
  mass <- if (weights == "focal") F$n else R$n + F$n
  p <- ifelse(used, mass, 0) / sum(mass[used])
  V <- (R$v + F$v) / 2
  corrected <- function(G) {
    ystar <- rep(NA, length(scores))
    for (i in which(used)) {
      if (peer) {
        yb <- ifelse(is.na(G$ybar), 0, G$ybar)
        M <- (yb[i + 1] - yb[i - 1]) / (G$v[i + 1] - G$v[i - 1])
      } else {
        held <- which(G$n > 0)
        below <- held[held < i]
        above <- held[held > i]
        lo <- if (length(below)) max(below) else i
        hi <- if (length(above)) min(above) else i
        M <- if (lo == hi) 0 else (G$ybar[hi] - G$ybar[lo]) / (G$v[hi] - G$v[lo])
      }
      ystar[i] <- G$ybar[i] + M * (V[i] - G$v[i])
    }
    ystar
  }
  ystar_r <- corrected(R)
  ystar_f <- corrected(F)
  diff <- ifelse(used, ystar_r - ystar_f, 0)
  part <- ifelse(used, p^2 * (F$s2 / F$n + R$s2 / R$n), 0)
  beta <- sum(p * diff)
  se <- sqrt(sum(part))
  chi <- (beta / se)^2
  fit <- R$n > 0 & F$n > 0 & pmax(R$n, F$n) / N > 0.01
  w <- pmax(R$n, F$n)[fit]
  kf <- scores[fit]
  df_fit <- diff[fit]
  crossing <- NA
  if (length(unique(kf)) >= 2) {
    kbar <- sum(w * kf) / sum(w)
    dbar <- sum(w * df_fit) / sum(w)
    slope <- sum(w * (kf - kbar) * (df_fit - dbar)) / sum(w * (kf - kbar)^2)
    if (slope != 0) crossing <- kbar - dbar / slope
  }
  side_at <- if (is.na(crossing)) scores > Inf else scores > (if (peer) signif(crossing, 1) else crossing)
  beta_below <- sum((p * diff)[!side_at])
  beta_above <- sum((p * diff)[side_at])
  se_below <- sqrt(sum(part[!side_at]))
  se_above <- sqrt(sum(part[side_at]))
  cross_chi <- 0
  cross_df <- 0
  if (se_below > 0) { cross_chi <- cross_chi + (beta_below / se_below)^2; cross_df <- cross_df + 1 }
  if (se_above > 0) { cross_chi <- cross_chi + (beta_above / se_above)^2; cross_df <- cross_df + 1 }
  if (!is.na(scores_of) && item == scores_of) {
    table <- data.frame(score = scores, n_reference = R$n, n_focal = F$n, mean_reference = R$ybar,
                        mean_focal = F$ybar, variance_reference = R$s2, variance_focal = F$s2, used = used,
                        weight = p, corrected_reference = ystar_r, corrected_focal = ystar_f, difference = diff)
    text <- sapply(table, function(column) {
      if (is.logical(column)) ifelse(column, "TRUE", "FALSE") else ifelse(is.na(column), "NA", sprintf("%.15g", column))
    })
    cat(paste(names(table), collapse = ","), "\n", sep = "")
    cat(apply(text, 1, paste, collapse = ","), sep = "\n")
    cat("\n")
  }
  list(n_reference = sum(is_ref), n_focal = sum(!is_ref), beta_uni = beta, beta_uni_se = se, sibtest_chi = chi,
       sibtest_p = pchisq(chi, 1, lower.tail = FALSE), beta_cross = abs(beta_below - beta_above),
       csibtest_chi = cross_chi, csibtest_df = cross_df, csibtest_p = pchisq(cross_chi, cross_df, lower.tail = FALSE),
       crossing_score = crossing, scores_used = sum(used), cases_used = sum((R$n + F$n)[used]),
       alpha_reference = R$alpha, alpha_focal = F$alpha)
}

if (is.na(scores_of)) {
  columns <- c("variable", "n_reference", "n_focal", "beta_uni", "beta_uni_se", "sibtest_chi", "sibtest_p",
               "beta_cross", "csibtest_chi", "csibtest_df", "csibtest_p", "crossing_score", "scores_used",
               "cases_used", "alpha_reference", "alpha_focal")
  cat(paste(columns, collapse = ","), "\n", sep = "")
  for (item in items) {
    r <- sibtest(item)
    if (is.null(r)) next
    values <- sapply(r, function(v) if (is.na(v)) "NA" else sprintf("%.15g", v))
    cat(paste(c(item, values), collapse = ","), "\n", sep = "")
  }
} else {
  invisible(sibtest(scores_of))
}
