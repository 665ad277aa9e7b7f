#!/usr/bin/env Rscript
# Reference values of logistic regression DIF (0/1 items, base R's glm) and
# of ordinal logistic regression DIF (polytomous items, MASS::polr), to check
# quarn's dif-logistic and dif-ordinal on the sum of the items.
#
#   Rscript logistic_reference.R binary  FILE FIRST-LAST GROUPVAR REFERENCE FOCAL > out.csv
#   Rscript logistic_reference.R ordinal FILE FIRST-LAST GROUPVAR REFERENCE FOCAL > out.csv
#   Rscript logistic_reference.R purify  FILE FIRST-LAST GROUPVAR REFERENCE FOCAL [MAXSTEPS] [ALPHA] > out.csv
#
# purify: the binary analysis purified as difR's difLogistic does it, by the
# likelihood-ratio test of both (2 df): step 0 matches every item on the sum
# of all items; each later step on the sum of the items not flagged at the
# step before, with the studied item added to its own sum; a flag is the
# statistic above qchisq(1 - alpha, 2). It stops when no item is flagged at
# step 0, when the flags repeat those of the step before (converged) or of
# an earlier step (cycled), or after MAXSTEPS steps. One CSV row per step
# and item.
#
# FILE is space delimited, "." missing. S is the sum of the items FIRST-LAST
# (the studied item in its own sum, stratum size 1, so the stratum is the
# sum); a case takes part in an item's models when it is in the reference or
# the focal group, has every item of the sum and (binary) answers the item
# with 0 or 1. G is 1 for the focal group, 0 for the reference group. The fits
# are taken to convergence far beyond the defaults: glm with epsilon 1e-15,
# its covariance taken as the inverse information at the estimates; polr
# refitted from its own default fit by optim's BFGS with reltol 1e-15, which
# settles the log-likelihoods to about 1e-12 and the coefficients to about
# 1e-7 (BFGS converges far more slowly than Newton). Nagelkerke's R^2 of a model is
# (1 - exp(2 (LL0 - LL) / n)) / (1 - exp(2 LL0 / n)), which cannot underflow;
# the changes are differences of these.

suppressPackageStartupMessages(library(MASS))
args <- commandArgs(trailingOnly = TRUE)
kind <- args[1]
path <- args[2]
range <- as.integer(strsplit(args[3], "-")[[1]])
items <- range[1]:range[2]
group_var <- as.integer(args[4])
reference <- as.numeric(args[5])
focal <- as.numeric(args[6])

d <- read.table(path, na.strings = ".", header = FALSE)
g <- d[[group_var]]
x <- as.matrix(d[, items, drop = FALSE])
member <- !is.na(g) & (g == reference | g == focal)
has_score <- rowSums(is.na(x)) == 0
S_all <- rowSums(x)
G_all <- as.numeric(g == focal)

nagelkerke <- function(ll, ll0, n) (1 - exp(2 * (ll0 - ll) / n)) / (1 - exp(2 * ll0 / n))
cox_snell <- function(ll, ll0, n) 1 - exp(2 * (ll0 - ll) / n)
fmt <- function(v) sprintf("%.15g", v)

lr_both <- function(item, sum_items) {
  y <- d[[item]]
  xs <- x[, match(sum_items, items), drop = FALSE]
  keep <- member & rowSums(is.na(xs)) == 0 & !is.na(y) & (y == 0 | y == 1)
  y <- y[keep]; S <- rowSums(xs[keep, , drop = FALSE]); G <- G_all[keep]
  control <- glm.control(epsilon = 1e-15, maxit = 200)
  m1 <- glm(y ~ S, family = binomial, control = control)
  m3 <- glm(y ~ S * G, family = binomial, control = control)
  m1$deviance - m3$deviance
}

if (kind == "purify") {
  max_steps <- if (length(args) >= 7) as.integer(args[7]) else 10L
  alpha <- if (length(args) >= 8) as.numeric(args[8]) else 0.05
  cat("step,item,in_matching,statistic,p,flagged\n")
  matching <- rep(TRUE, length(items))
  history <- list()
  for (step in 0:max_steps) {
    statistics <- sapply(seq_along(items), function(k) {
      own <- matching
      own[k] <- TRUE
      lr_both(items[k], items[own])
    })
    flagged <- statistics > qchisq(1 - alpha, 2)
    for (k in seq_along(items)) {
      cat(paste(c(step, items[k], as.integer(matching[k]), fmt(statistics[k]),
                  fmt(pchisq(statistics[k], 2, lower.tail = FALSE)), as.integer(flagged[k])), collapse = ","),
          "\n", sep = "")
    }
    if (step == 0 && !any(flagged)) break
    if (step > 0 && identical(flagged, history[[step]])) break
    if (any(sapply(history, function(h) identical(h, flagged)))) break
    history[[step + 1]] <- flagged
    matching <- !flagged
  }
} else if (kind == "binary") {
  cat("item,n_reference,n_focal,ll0,ll1,ll2,ll3,lr_uniform,lr_nonuniform,lr_both,",
      "wald_uniform,wald_nonuniform,wald_both,r2_uniform,r2_nonuniform,r2_both,",
      "b_group,b_group_se,b_interaction,b_interaction_se\n", sep = "")
  control <- glm.control(epsilon = 1e-15, maxit = 200)
  # glm's vcov is the inverse information at the weights of its last step's
  # start; this is the inverse information at the estimates themselves.
  information_inverse <- function(m) {
    X <- model.matrix(m)
    mu <- fitted(m)
    solve(crossprod(X, X * (mu * (1 - mu))))
  }
  for (item in items) {
    y <- d[[item]]
    keep <- member & has_score & !is.na(y) & (y == 0 | y == 1)
    y <- y[keep]; S <- S_all[keep]; G <- G_all[keep]; n <- length(y)
    m1 <- glm(y ~ S, family = binomial, control = control)
    m2 <- glm(y ~ S + G, family = binomial, control = control)
    m3 <- glm(y ~ S * G, family = binomial, control = control)
    ll0 <- -m1$null.deviance / 2
    ll <- -c(m1$deviance, m2$deviance, m3$deviance) / 2
    c2 <- coef(m2); v2 <- information_inverse(m2); c3 <- coef(m3); v3 <- information_inverse(m3)
    wald_u <- c2[3]^2 / v2[3, 3]
    wald_n <- c3[4]^2 / v3[4, 4]
    wald_b <- t(c3[3:4]) %*% solve(v3[3:4, 3:4]) %*% c3[3:4]
    r2 <- nagelkerke(ll, ll0, n)
    row <- c(item, sum(G == 0), sum(G == 1), ll0, ll,
             2 * (ll[2] - ll[1]), 2 * (ll[3] - ll[2]), 2 * (ll[3] - ll[1]),
             wald_u, wald_n, wald_b, r2[2] - r2[1], r2[3] - r2[2], r2[3] - r2[1],
             c3[3], sqrt(v3[3, 3]), c3[4], sqrt(v3[4, 4]))
    cat(paste(fmt(unname(row)), collapse = ","), "\n", sep = "")
  }
} else {
  cat("item,categories,n_reference,n_focal,ll0,ll1,ll2,ll3,lr_12,lr_23,lr_13,",
      "mcfadden_12,mcfadden_23,mcfadden_13,nagelkerke_12,nagelkerke_23,nagelkerke_13,",
      "cox_snell_12,cox_snell_23,cox_snell_13,beta_change,b_score_1,b_score_2\n", sep = "")
  fit <- function(formula, frame) {
    first <- polr(formula, data = frame, method = "logistic")
    polr(formula, data = frame, method = "logistic", start = c(coef(first), first$zeta),
         control = list(reltol = 1e-15, maxit = 10000))
  }
  for (item in items) {
    y <- d[[item]]
    keep <- member & has_score & !is.na(y)
    frame <- data.frame(y = factor(y[keep]), S = S_all[keep], G = G_all[keep])
    n <- nrow(frame)
    counts <- table(frame$y)
    ll0 <- sum(counts * log(counts / n))
    m1 <- fit(y ~ S, frame); m2 <- fit(y ~ S + G, frame); m3 <- fit(y ~ S * G, frame)
    ll <- -c(m1$deviance, m2$deviance, m3$deviance) / 2
    lr <- c(2 * (ll[2] - ll[1]), 2 * (ll[3] - ll[2]), 2 * (ll[3] - ll[1]))
    mcf <- 1 - ll / ll0; nag <- nagelkerke(ll, ll0, n); cs <- cox_snell(ll, ll0, n)
    change <- function(v) c(v[2] - v[1], v[3] - v[2], v[3] - v[1])
    beta <- abs((coef(m2)[["S"]] - coef(m1)[["S"]]) / coef(m1)[["S"]])
    row <- c(item, length(counts), sum(frame$G == 0), sum(frame$G == 1), ll0, ll, lr,
             change(mcf), change(nag), change(cs), beta, coef(m1)[["S"]], coef(m2)[["S"]])
    cat(paste(fmt(unname(row)), collapse = ","), "\n", sep = "")
  }
}
