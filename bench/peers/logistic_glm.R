# Times the model fits of logistic regression DIF as difR's difLogistic makes
# them (three glm fits per item on the single cases, y ~ S, y ~ S + G and
# y ~ S * G with S the sum of the items), on a quarn-generate file, for the
# comparison in bench/README.md; ITEMS of the fifty are fitted and the time
# is scaled to fifty:
#   Rscript bench/peers/logistic_glm.R FILE ITEMS
args <- commandArgs(trailingOnly = TRUE)
d <- read.table(args[1], header = FALSE, na.strings = ".", colClasses = "numeric")
fitted <- as.integer(args[2])
S <- rowSums(d[, 1:50]); G <- as.numeric(d[[51]] == 1)
t <- system.time(for (item in seq_len(fitted)) {
  y <- d[[item]]
  glm(y ~ S, family = binomial); glm(y ~ S + G, family = binomial); glm(y ~ S * G, family = binomial)
})
cat(sprintf("glm items=%d elapsed=%.3f per fifty items=%.1f s\n", fitted, t[["elapsed"]], t[["elapsed"]] * 50 / fitted))
