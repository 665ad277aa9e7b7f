# A second, independent model of quarn-batch's reports, written from the
# report rules alone and in another language, for differential testing: the
# compare_*.py scripts generate data sets and requests and compare its output
# with quarn-batch byte for byte. Not part of the build.
# Usage: python3 reference.py DATAFILE --analysis NAME [options]
import math, struct, sys, re

def f32(x):
    if math.isinf(x) or math.isnan(x): return x
    try: return struct.unpack('f', struct.pack('f', x))[0]
    except OverflowError: return math.inf if x > 0 else -math.inf

MISSING = 9999999.0
CRLF = "\r\n"

def rhe(x, n):
    p = 10.0 ** n
    return round(x * p) / p if math.isfinite(x) else x

def fmt_d(x):
    if x is None or not math.isfinite(x): return "."
    if x == 0: x = 0.0
    return ('%.15G' % x)
def fmt_f(x):
    if x is None or not math.isfinite(x): return "."
    if x == 0: x = 0.0
    return ('%.7G' % x)
def fmt_i(x): return str(int(x))

def fit(t, k, w, left):
    t = t[:k]
    return t.ljust(w) if left else t.rjust(w)

# ---------- import
num_re = re.compile(r'^[ \t]*[+-]?(\d+\.?\d*|\.\d+)([eE][+-]?\d+)?[ \t]*$')
def parse_number_token(tok):
    if not num_re.match(tok): return None
    return tok.strip(' \t')

def import_file(path, delim):
    data = open(path, 'rb').read()
    if data.startswith(b'\xef\xbb\xbf'): data = data[3:]
    text = data.decode('latin-1')
    lines = re.split(r'\r\n|\r|\n', text)
    if lines and lines[-1] == '': lines.pop()
    rows = []
    for i, line in enumerate(lines, 1):
        if line == '':
            rows.append([]); continue
        toks = line.split(delim)
        row = []
        for k, tok in enumerate(toks, 1):
            if k > 1000: return ('err', "Row %d has more than 1000 variables." % i)
            n = parse_number_token(tok)
            if n is not None:
                v = f32(float(n))  # note: double rounding differences ignored (tests use short numbers)
                if math.isinf(v): return ('err', "Row %d of Column %d has an invalid entry for analysis." % (i, k))
                row.append(v)
            elif tok in ('', ' ', '.'):
                row.append(MISSING)
            else:
                return ('err', "Row %d of Column %d has an invalid entry for analysis." % (i, k))
        rows.append(row)
    nv = max((len(r) for r in rows), default=0)
    for r in rows: r.extend([0.0] * (nv - len(r)))
    return ('ok', rows, nv)

def import_report(path, rows, nv):
    return "Opened the text file: " + path + CRLF + "Number of Cases: %d" % len(rows) + CRLF + "Number of Variables: %d" % nv + CRLF * 5

# ---------- valid number text ('.' locale)
whole_re = re.compile(r'^[ \t]*([+-]?(\d+\.?\d*|\.\d+)([eE][+-]?\d+)?)[ \t]*$')
def leading_value(t):
    s = re.sub(r'[ \t\n]', '', t)
    m = re.match(r'[+-]?(\d+\.?\d*|\.\d+)([eE][+-]?\d+)?', s)
    if not m: return 0.0
    try: return float(m.group(0))
    except: return 0.0
def valid_number(t):
    m = whole_re.match(t)
    if not m: return None
    v = float(m.group(1))
    if math.isinf(v): return None
    if v != leading_value(t): return None
    return v

# ---------- descriptives
def descriptives(rows, items):
    out = "DESCRIPTIVES" + CRLF + "-" * 60 + CRLF
    out += "".join(fit(t, 9, 10, i == 0) for i, t in enumerate(["Name", "Mean", "SD", "Min", "Max", "N"])) + CRLF + "-" * 60 + CRLF
    for v in items:
        n = 0; s = 0.0; ss = 0.0; mn = mx = None
        for r in rows:
            x = r[v - 1] if v - 1 < len(r) else 0.0
            if x == MISSING: continue
            if mn is None: mn = mx = x
            s = f32(s + x); ss = f32(ss + x * x); n += 1
            if mn > x: mn = x
            elif mx < x: mx = x
        mean = fmt_d(rhe(s / n, 4)) if n >= 1 else "."
        if n >= 2:
            var = f32((ss - s * s / n) * (1.0 / (n - 1)))
            sd = fmt_d(rhe(math.sqrt(var), 4)) if var > 0 else "0"
        else: sd = "."
        cells = ["Var %d" % v, mean, sd, fmt_f(mn) if n else ".", fmt_f(mx) if n else ".", str(n)]
        out += "".join(fit(t, 9, 10, i == 0) for i, t in enumerate(cells)) + CRLF
    return out + "-" * 60 + CRLF * 4

def round_even_int(x):
    return int(round(x))

def frequencies(rows, items):
    out = ""
    for v in items:
        total = len(rows); counts = {}; missing = 0
        for r in rows:
            x = r[v - 1]
            iv = round_even_int(x)
            if iv == 9999999: missing += 1; continue
            counts[iv] = counts.get(iv, 0) + 1
        present = total - missing
        def row(cells): return "".join(fit(t, 9, 10, i == 0) for i, t in enumerate(cells)) + CRLF
        out += "FREQUENCIES AND PERCENTAGES FOR: Var %d" % v + CRLF + "-" * 50 + CRLF
        out += row(["Value", "Freq", "% Total", "% Pres", "Cum %"]) + "-" * 50 + CRLF
        cum = 0
        for val in sorted(counts):
            f = counts[val]; cum += f
            out += row([str(val), str(f), fmt_d(rhe(f * 100 / total, 2)), fmt_d(rhe(f * 100 / present, 2)), fmt_d(rhe(cum * 100 / present, 2))])
        out += " " * 50 + CRLF
        pct = lambda a: fmt_d(rhe(a * 100 / total, 2)) if total else "."
        out += row(["Present", str(present), pct(present), "", ""])
        out += row(["Missing", str(missing), pct(missing), "", ""])
        out += row(["Total", str(total), pct(total), "", ""])
        out += "-" * 50 + CRLF * 4
    return out

# ---------- set-up
def validate(req):
    if not req['items']: return "At least one item must be selected."
    if not req['group']: return "A grouping variable must be selected."
    rv = valid_number(req['ref'])
    if rv is None: return "The reference group value provided is not valid."
    fv = valid_number(req['foc'])
    if fv is None: return "The focal group value provided is not valid."
    if req['external'] and not req['strat']: return "An external stratifying variable must be selected."
    sz = valid_number(req['size'])
    if sz is None or not sz > 0: return "The stratum size value provided is not valid."
    req['refv'] = f32(float(whole_re.match(req['ref']).group(1)))
    req['focv'] = f32(float(whole_re.match(req['foc']).group(1)))
    req['sizev'] = sz
    return None

def assign(rows, req):
    strata = []; groups = []; mn = 9999999; mx = -9999999; rc = fc = 0
    for r in rows:
        if req['external']:
            sc = r[req['strat'] - 1]
            ok = sc != MISSING
        else:
            sc = 0.0; ok = True
            for it in req['items']:
                x = r[it - 1]
                if x == MISSING: ok = False; break
                sc = f32(sc + x)
        if ok:
            st = math.trunc((sc - 0.0001) / req['sizev'] + 1)
            mn = min(mn, st); mx = max(mx, st)
        else: st = None
        g = r[req['group'] - 1]
        if g == req['refv'] and st is not None: gc = 1; rc += 1
        elif g == req['focv'] and st is not None: gc = 0; fc += 1
        else: gc = None
        strata.append(st); groups.append(gc)
    return strata, groups, mn, mx, rc, fc

def header(title, req, mn, mx, rc, fc):
    L = [title,
         "Stratifying variable: External variable = Var %d" % req['strat'] if req['external'] else "Stratifying variable: Sum of item responses",
         "Stratum size: " + fmt_d(rhe(req['sizev'], 3)),
         "Number of strata: %d" % (mx - mn + 1),
         "Number of reference group members: %d" % rc,
         "Number of focal group members: %d" % fc,
         "Grouping variable: Var%d" % req['group'],
         "Reference Value = " + req['ref'] + ", Focal Value = " + req['foc']]
    return CRLF.join(L) + CRLF * 3

def stratum_table(mn, mx, reff, focf):
    out = "STRATUM-LEVEL INFORMATION" + CRLF + "-" * 36 + CRLF + "          Reference   Focal" + CRLF + "Stratum   Frequency   Frequency" + CRLF + "-" * 36 + CRLF
    for s in range(mn, mx + 1):
        out += fit(str(s), 9, 12, True) + fit(str(reff[s]), 9, 12, True) + fit(str(focf[s]), 9, 12, True) + CRLF
    return out + "-" * 36 + CRLF * 3

def intervals(mn, mx):
    w = f32(f32(float(mx - mn)) / 10)
    b = [f32(mn - 0.001)] + [f32(w * j + mn) for j in range(1, 11)]
    b[10] = f32(b[10] + 0.1)
    return w, b

def counts(rows, it, strata, groups, mn, mx):
    A = {s: 0 for s in range(mn, mx + 1)}; B = dict(A); C = dict(A); D = dict(A)
    for r, st, gc in zip(rows, strata, groups):
        if st is None: continue
        x = r[it - 1]
        if gc == 1 and x == 1: A[st] += 1
        elif gc == 1 and x == 0: B[st] += 1
        elif gc == 0 and x == 1: C[st] += 1
        elif gc == 0 and x == 0: D[st] += 1
    return A, B, C, D

def mh(A, B, C, D, mn, mx):
    sa = 0; se = sv = 0.0
    for s in range(mn, mx + 1):
        a, b, c, d = A[s], B[s], C[s], D[s]; T = a + b + c + d
        if T <= 1: continue
        nr, nf, m1, m0 = a + b, c + d, a + c, b + d
        sa += a; se += (m1 * nr) / T; sv += (m0 * m1 / (T - 1)) * (nr * nf / (T * T))
    chi = rhe((abs(sa - se) - 0.5) ** 2 / sv, 4) if sv > 0 else None
    sr = ss = 0.0
    for s in range(mn, mx + 1):
        a, b, c, d = A[s], B[s], C[s], D[s]; T = a + b + c + d
        if T >= 1: sr += a * d / T; ss += b * c / T
    if sr > 0 and ss > 0:
        lor = rhe(math.log(sr / ss), 4); alpha = f32(sr / ss)
    else: lor = None; alpha = MISSING
    var = None; se_ = None
    spq = srr = 0.0
    if alpha != MISSING:
        for s in range(mn, mx + 1):
            a, b, c, d = A[s], B[s], C[s], D[s]; T = a + b + c + d
            if a + b > 0 and c + d > 0:
                P = alpha * b * c + a * d; Q = alpha * (b + c) + (a + d)
                spq += (1 / (T * T)) * P * Q; srr += a * d / T
    if srr > 0:
        var = spq / (2 * srr * srr); se_ = rhe(math.sqrt(var), 4)
    z = rhe(lor / se_, 4) if lor is not None and se_ is not None and se_ != 0 else None
    return chi, lor, se_, z, alpha, var

def bd(A, B, C, D, mn, mx, alpha):
    if alpha == MISSING: return None
    U = W0 = W1 = W2 = 0.0
    for s in range(mn, mx + 1):
        a, b, c, d = A[s], B[s], C[s], D[s]; T = a + b + c + d
        nr, nf, m1, m0 = a + b, c + d, a + c, b + d
        if not (m0 > 0 and m1 > 0): continue
        if alpha == 1.0:
            ah = f32(nr * m1 / T)
        else:
            bb = (m1 - nf) - alpha * nr - alpha * m1; cc = alpha * nr * m1
            disc = bb * bb - 4 * (alpha - 1) * cc
            if disc < 0: return None
            r1 = f32((-bb - math.sqrt(disc)) / (2 * (alpha - 1)))
            r2 = f32((-bb + math.sqrt(disc)) / (2 * (alpha - 1)))
            ah = r2 if (r2 > 0 and nr - r2 > 0 and m1 - r2 > 0 and nf - m1 + r2 > 0) else r1
        cells = [ah, f32(nr - ah), f32(m1 - ah), f32(nf - m1 + ah)]
        rs = 0.0
        for x in cells: rs = f32(rs + (0.0 if x == 0 else f32(1.0 / x)))
        V = 1.0 / rs
        k = s
        U += (a - ah) * k; W2 += k * k * V; W1 += k * V; W0 += V
    if W0 == 0: return None
    den = W2 - W1 * W1 / W0
    if abs(den) <= 1e-9 * max(abs(W2), abs(W1 * W1 / W0)): return None
    return rhe(U * U / den, 3)

def dif_dich(rows, req):
    strata, groups, mn, mx, rc, fc = assign(rows, req)
    if mn == 9999999: return None, "The stratifying variable has no valid values."
    if mn < 0 or mx > 1000: return None, "RANGE"
    w, b = intervals(mn, mx)
    out = header("DIF analysis: Nonparametric tests for dichotomous items", req, mn, mx, rc, fc)
    stats = []; cds = []
    for it in req['items']:
        A, B, C, D = counts(rows, it, strata, groups, mn, mx)
        chi, lor, se_, z, alpha, var = mh(A, B, C, D, mn, mx)
        bdv = bd(A, B, C, D, mn, mx, alpha)
        cdr = "." if chi is None or bdv is None else ("Flag" if chi > 5.02 or bdv > 5.02 else "OK")
        if lor is None or se_ is None or not se_ > 0 or chi is None: ets = "."
        else:
            L = abs(lor); zp = (L - 0.426) / se_
            ets = "A" if (chi < 3.84 or L < 0.426) else ("C" if L > 0.638 and abs(zp) > 1.96 else "B")
        stats.append(["Var %d" % it, fmt_d(chi), fmt_d(lor), fmt_d(se_), fmt_d(z), fmt_d(bdv), cdr, ets])
        RC = [0] * 11; FC = [0] * 11; RT = [0] * 11; FT = [0] * 11
        for s in range(mn, mx + 1):
            for j in range(1, 11):
                if b[j - 1] < s <= b[j]:
                    RC[j] += A[s]; FC[j] += C[s]; RT[j] += A[s] + B[s]; FT[j] += C[s] + D[s]
        cds.append(["Var %d" % it] + [("." if FT[j] < 1 or RT[j] < 1 else fmt_d(rhe(RC[j] / RT[j] - FC[j] / FT[j], 2))) for j in range(1, 11)])
    if req['print']:
        out += stratum_table(mn, mx, {s: A[s] + B[s] for s in A}, {s: C[s] + D[s] for s in C})
    out += "DIF STATISTICS: DICHOTOMOUS ITEMS" + CRLF + "-" * 80 + CRLF
    row = lambda cells: "".join(fit(t, 9, 10, i == 0) for i, t in enumerate(cells)) + CRLF
    out += row(["Name", "MH CHI", "MH LOR", "LOR SE", "LOR Z", "BD", "CDR", "ETS"]) + "-" * 80 + CRLF
    for r in stats: out += row(r)
    out += "-" * 80 + CRLF * 3
    row8 = lambda cells: "".join(fit(t, 7, 8, i == 0) for i, t in enumerate(cells)) + CRLF
    out += "CONDITIONAL DIFFERENCES: Intervals of size " + fmt_f(f32(rhe(w, 2))) + CRLF + "-" * 88 + CRLF
    out += row8(["Lower"] + [fmt_f(f32(rhe(b[j - 1], 1))) for j in range(1, 11)])
    out += row8(["Upper"] + [fmt_f(f32(rhe(b[j], 1))) for j in range(1, 11)])
    out += "-" * 88 + CRLF
    for r in cds: out += row8(r)
    out += "-" * 88 + CRLF * 4
    return out, None

def dtf_estimators(lors, vars_):
    # Unweighted and inverse-variance weighted variance of the item log odds ratios.
    # Each term is taken in double from the stored 32-bit inputs; the 32-bit running
    # sums are rounded to float after every addition, the sums of weights stay double.
    valid = [(l, v) for l, v in zip(lors, vars_) if l != MISSING and v != MISSING]
    n = len(valid)
    if n <= 1: return [".", ".", "."], [".", ".", "."]
    sl = 0.0; sv = 0.0
    for l, v in valid: sl = f32(sl + l); sv = f32(sv + v)
    mean = f32(sl / n); ss = 0.0
    for l, v in valid: ss = f32(ss + (l - mean) ** 2)
    val = rhe((ss - sv) / n, 3); se_ = rhe(math.sqrt((ss / n) ** 2 * (2 / n)), 3)
    t_row = [fmt_d(val), fmt_d(se_), fmt_d(rhe(val / se_, 3)) if se_ > 0 else "."]
    if any(v == 0 for l, v in valid): return t_row, [".", ".", "."]
    swl = 0.0; sw = 0.0; sw2 = 0.0
    for l, v in valid:
        w = 1.0 / v; swl = f32(swl + w * l); sw += w; sw2 += w * w
    mu = f32(swl / sw); ssw = 0.0
    for l, v in valid:
        w = 1.0 / v; ssw = f32(ssw + w * w * (l - mu) ** 2)
    val = rhe((ssw - sw) / sw2, 3); se_ = rhe(math.sqrt((ssw / sw2) ** 2 * (2 / n)), 3)
    return t_row, [fmt_d(val), fmt_d(se_), fmt_d(rhe(val / se_, 3)) if se_ > 0 else "."]

def dtf_table(kind, labels, t_row, w_row):
    row = lambda cells: "".join(fit(t, 14, 15, i == 0) for i, t in enumerate(cells)) + CRLF
    out = "DTF STATISTICS: " + kind + " ITEMS" + CRLF + "-" * 60 + CRLF + row(["Statistic", "Value", "SE", "Z"]) + "-" * 60 + CRLF
    return out + row([labels[0]] + t_row) + row([labels[1]] + w_row) + "-" * 60 + CRLF * 4

def dtf_dich(rows, req):
    strata, groups, mn, mx, rc, fc = assign(rows, req)
    if mn == 9999999: return None, "The stratifying variable has no valid values."
    if mn < 0 or mx > 1000: return None, "RANGE"
    out = header("DTF analysis: Variance estimator for dichotomous items", req, mn, mx, rc, fc)
    lors = []; vars_ = []
    for it in req['items']:
        A, B, C, D = counts(rows, it, strata, groups, mn, mx)
        chi, lor, se_, z, alpha, var = mh(A, B, C, D, mn, mx)
        lors.append(f32(lor) if lor is not None else MISSING)
        vars_.append(f32(rhe(var, 4)) if var is not None else MISSING)
    if req['print']:
        out += stratum_table(mn, mx, {s: A[s] + B[s] for s in A}, {s: C[s] + D[s] for s in C})
    t_row, w_row = dtf_estimators(lors, vars_)
    return out + dtf_table("DICHOTOMOUS", ["Tau^2", "Weighted Tau^2"], t_row, w_row), None

# ---------- polytomous items: category range, count table, Liu-Agresti
MAX_CATEGORY = 9
RESPONSE_OUTSIDE = "A counted response lies outside the categories 0 to 9."

class AnalysisFault(Exception):
    pass

def round_whole(x):
    # to the nearest whole number, halves to even
    return int(round(x))

def item_ranges(rows, items):
    # lowest and highest response in 0..9 of each item over every case, each bound on its own
    rng = {}
    for it in items:
        lo = 999.0; hi = 0.0
        for r in rows:
            x = r[it - 1]
            if 0 <= x <= MAX_CATEGORY:
                if x < lo: lo = x
                if x > hi: hi = x
        rng[it] = (lo, hi)
    return rng

def category_values(lo, hi):
    # ItemMin, ItemMin + 1, ... up to ItemMax, stepped in single precision
    vals = []; c = lo
    while c <= hi:
        vals.append(c); c = f32(c + 1)
    return vals

class ItemTable:
    # CategoryCounts of one item: cells [group][stratum][category] counted from the
    # members of both groups, with the item's category values and its cut points
    def __init__(self, rows, it, strata, groups, mn, mx, rng):
        self.lo, self.hi = rng
        self.cats = category_values(self.lo, self.hi)
        self.cuts = self.cats[:-1]
        self.mn, self.mx = mn, mx
        cells = {(g, s, round_whole(c)): 0 for g in (0, 1) for s in range(mn, mx + 1) for c in self.cats}
        for r, st, gc in zip(rows, strata, groups):
            if gc is None: continue
            x = r[it - 1]
            if x == MISSING: continue
            k = round_whole(x)
            if not 0 <= k <= MAX_CATEGORY: raise AnalysisFault(RESPONSE_OUTSIDE)
            cells[(gc, st, k)] = cells.get((gc, st, k), 0) + 1
        self.cells = cells
        self._totals = {}; self._cumulative = {}
        for st in range(mn, mx + 1):
            nr = sum(self.n(1, st, c) for c in self.cats); nf = sum(self.n(0, st, c) for c in self.cats)
            self._totals[st] = (nr, nf, nr + nf)
            cum = []; rl = fl = 0
            for c in self.cuts:
                rl += self.n(1, st, c); fl += self.n(0, st, c); cum.append((rl, fl))
            self._cumulative[st] = cum

    def n(self, g, s, c): return self.cells[(g, s, round_whole(c))]

    def totals(self, s): return self._totals[s]

    def cumulative(self, s):
        # (R<=, F<=) through each cut point in ascending order
        return self._cumulative[s]

def mantel_chi_square(t):
    sf = se = sv = 0.0
    for s in range(t.mn, t.mx + 1):
        nr, nf, N = t.totals(s)
        F = T = Q = 0
        for c in t.cats:
            n0, n1 = t.n(0, s, c), t.n(1, s, c)
            F = round_whole(F + c * n1); T = round_whole(T + c * (n0 + n1)); Q = round_whole(Q + c * c * (n0 + n1))
        if N > 1:
            sf += F; se += (nr / N) * T; sv += (nr * nf) / (N * N * (N - 1)) * (N * Q - T * T)
    return rhe((sf - se) ** 2 / sv, 3) if sv > 0 else None

def cox_beta(t):
    D = V = 0.0
    for s in range(t.mn, t.mx + 1):
        nr, nf, N = t.totals(s)
        T = Q = 0
        for c in t.cats:
            nc = t.n(0, s, c) + t.n(1, s, c)
            T = round_whole(T + c * nc); Q = round_whole(Q + c * c * nc)
        if N >= 1:
            for c in t.cats:
                nc = t.n(0, s, c) + t.n(1, s, c)
                E = f32((nc * nr) / N)
                D += (t.n(1, s, c) - E) * c
        if N > 1:
            V += (nr * nf) / ((N - 1) * N) * (Q - (T * T) * (1 / N))
    if not V > 0: return None, None, None
    b = rhe(D / V, 3); se_ = rhe(math.sqrt(1 / V), 4)
    return b, se_, (rhe(b / se_, 3) if se_ != 0 else None)

def liu_agresti(t):
    # the odds ratio psi (32-bit) or MISSING, the unrounded log odds ratio -ln psi and the
    # variance of the log odds ratio (None where they do not exist); callers round them
    A = B = 0.0
    for s in range(t.mn, t.mx + 1):
        nr, nf, N = t.totals(s)
        if not (nr > 0 and nf > 0): continue
        for rl, fl in t.cumulative(s):
            A += ((nf - fl) * rl) / N; B += ((nr - rl) * fl) / N
    if not (A > 0 and B > 0): return MISSING, None, None
    psi = f32(A / B)
    S = 0.0
    for s in range(t.mn, t.mx + 1):
        nr, nf, N = t.totals(s)
        if not (nr >= 1 and nf >= 1): continue
        cum = t.cumulative(s)
        for m, (rm, fm) in enumerate(cum):
            for k in range(m + 1):
                rn, fn = cum[k]
                c0 = (nf * nr) / (N * N)
                a = psi * (nr - rm) * fn / nr
                b = (psi - 1) * fm / nf + 1
                d = (nf - fm) * rn / nf
                e = psi - (rm / nr) * (psi - 1)
                term = (e * d + b * a) * c0
                S += term * 2 if k != m else term
    return psi, -math.log(psi), S / (A * A)

def z_of(a, b):
    # z from two printed values; "." when either is "." or the divisor prints as 0
    return rhe(a / b, 3) if a is not None and b is not None and b != 0 else None

def poly_setup(rows, req):
    strata, groups, mn, mx, rc, fc = assign(rows, req)
    if mn == 9999999: raise AnalysisFault("The stratifying variable has no valid values.")
    if mn < 0 or mx > 1000: raise AnalysisFault("RANGE")
    return strata, groups, mn, mx, rc, fc, item_ranges(rows, req['items'])

def table_frequencies(t):
    tot = {s: t.totals(s) for s in range(t.mn, t.mx + 1)}
    return {s: v[0] for s, v in tot.items()}, {s: v[1] for s, v in tot.items()}

def dif_poly(rows, req):
    strata, groups, mn, mx, rc, fc, rng = poly_setup(rows, req)
    w, b = intervals(mn, mx)
    stats = []; cds = []
    for it in req['items']:
        t = ItemTable(rows, it, strata, groups, mn, mx, rng[it])
        chi = mantel_chi_square(t)
        cb, cse, cz = cox_beta(t)
        psi, lor, var = liu_agresti(t)
        lor_p = rhe(lor, 3) if lor is not None else None
        se_p = rhe(math.sqrt(var), 3) if var is not None else None
        stats.append(["Var %d" % it] + [fmt_d(x) for x in (chi, lor_p, se_p, z_of(lor_p, se_p), cb, cse, cz)])
        RS = [0] * 11; FS = [0] * 11; RT = [0] * 11; FT = [0] * 11
        for s in range(mn, mx + 1):
            for j in range(1, 11):
                if b[j - 1] < s <= b[j]:
                    for c in t.cats:
                        n0, n1 = t.n(0, s, c), t.n(1, s, c)
                        RS[j] = round_whole(RS[j] + c * n1); FS[j] = round_whole(FS[j] + c * n0)
                        RT[j] += n1; FT[j] += n0
        cds.append(["Var %d" % it] + [("." if FT[j] < 1 or RT[j] < 1 else fmt_d(rhe(RS[j] / RT[j] - FS[j] / FT[j], 2))) for j in range(1, 11)])
    out = header("DIF analysis: Nonparametric tests for polytomous items", req, mn, mx, rc, fc)
    if req['print']: out += stratum_table(mn, mx, *table_frequencies(t))
    row = lambda cells: "".join(fit(x, 9, 10, i == 0) for i, x in enumerate(cells)) + CRLF
    out += "DIF STATISTICS: POLYTOMOUS ITEMS" + CRLF + "-" * 80 + CRLF
    out += row(["Name", "Mantel", "L-A LOR", "LOR SE", "LOR Z", "COX'S B", "COX SE", "COX Z"]) + "-" * 80 + CRLF
    for r in stats: out += row(r)
    out += "-" * 80 + CRLF + "Reference Value = " + req['ref'] + ", Focal Value = " + req['foc'] + CRLF * 4
    row8 = lambda cells: "".join(fit(x, 7, 8, i == 0) for i, x in enumerate(cells)) + CRLF
    out += "CONDITIONAL DIFFERENCES: Intervals of size " + fmt_f(f32(rhe(w, 2))) + CRLF + "-" * 88 + CRLF
    out += row8(["Lower"] + [fmt_f(f32(rhe(b[j - 1], 1))) for j in range(1, 11)])
    out += row8(["Upper"] + [fmt_f(f32(rhe(b[j], 1))) for j in range(1, 11)])
    out += "-" * 88 + CRLF
    for r in cds: out += row8(r)
    return out + "-" * 88 + CRLF * 4

def dtf_poly(rows, req):
    strata, groups, mn, mx, rc, fc, rng = poly_setup(rows, req)
    lors = []; vars_ = []
    for it in req['items']:
        t = ItemTable(rows, it, strata, groups, mn, mx, rng[it])
        psi, lor, var = liu_agresti(t)
        lors.append(f32(rhe(lor, 3)) if lor is not None else MISSING)
        vars_.append(f32(rhe(var, 5)) if var is not None else MISSING)
    out = header("DTF analysis: Variance estimator for polytomous items", req, mn, mx, rc, fc)
    if req['print']: out += stratum_table(mn, mx, *table_frequencies(t))
    t_row, w_row = dtf_estimators(lors, vars_)
    return out + dtf_table("POLYTOMOUS", ["Nu^2", "Weighted Nu^2"], t_row, w_row)

# ---------- differential step functioning
def step_log_odds_ratio(tables):
    # tables: the (R<=, R>, F<=, F>) of the strata taking part at one step.
    # Sums over strata are 32-bit floats: each term in double, each addition rounded.
    P = Q = 0.0
    for rl, rg, fl, fg in tables:
        N = rl + rg + fl + fg
        P = f32(P + (rl * fg) / N); Q = f32(Q + (rg * fl) / N)
    if not (P > 0 and Q > 0): return None, None, None
    psi = f32(P / Q)
    lor = rhe(-math.log(psi), 3)
    V = W = 0.0
    for rl, rg, fl, fg in tables:
        N = rl + rg + fl + fg
        V = f32(V + ((rl * fg) / psi + rg * fl) * (rl / psi + rg + fl + fg / psi) / (N * N))
        W = f32(W + (rg * fl) / N)
    if not (V > 0 and W > 0): return lor, None, None
    se_ = rhe(math.sqrt(V / (2 * W * W)), 5)
    return lor, se_, z_of(lor, se_)

def dsf_field(text):
    # left-aligned in 10 characters; a longer text is written whole and followed by one blank
    return text.ljust(10) if len(text) <= 10 else text + " "

def dsf_cumulative_item(t):
    steps = []
    taking = [s for s in range(t.mn, t.mx + 1) if t.totals(s)[0] > 0 and t.totals(s)[1] > 0]
    cum = {s: t.cumulative(s) for s in taking}
    for k, j in enumerate(t.cuts):
        tabs = []
        for s in taking:
            nr, nf, N = t.totals(s); rl, fl = cum[s][k]
            tabs.append((rl, nr - rl, fl, nf - fl))
        steps.append((j, step_log_odds_ratio(tabs)))
    psi, lor, var = liu_agresti(t)
    item_line = "L-A LOR = " + fmt_d(rhe(lor, 3) if lor is not None else None) + "   LOR SE = " + fmt_d(rhe(math.sqrt(var), 3) if var is not None else None)
    return steps, item_line

def dsf_adjacent_item(t):
    # per step, the (R_lo, R_up, F_lo, F_up) of the strata with both groups in its two categories
    per_step = [[] for _ in t.cuts]; AI = BI = 0.0
    for s in range(t.mn, t.mx + 1):
        for k, j in enumerate(t.cuts):
            rl, ru = t.n(1, s, j), t.n(1, s, f32(j + 1)); fl, fu = t.n(0, s, j), t.n(0, s, f32(j + 1))
            if not (rl + ru > 0 and fl + fu > 0): continue
            per_step[k].append((rl, ru, fl, fu))
            N = rl + ru + fl + fu
            AI += (rl * fu) / N; BI += (ru * fl) / N
    steps = [(j, step_log_odds_ratio(tabs)) for j, tabs in zip(t.cuts, per_step)]
    lor = rhe(-math.log(f32(AI / BI)), 3) if AI > 0 and BI > 0 else None
    return steps, "Item-Level LOR = " + fmt_d(lor)

def dsf(rows, req, adjacent):
    strata, groups, mn, mx, rc, fc, rng = poly_setup(rows, req)
    out = ""
    try:
        for i, it in enumerate(req['items']):
            t = ItemTable(rows, it, strata, groups, mn, mx, rng[it])
            steps, item_line = (dsf_adjacent_item if adjacent else dsf_cumulative_item)(t)
            if i == 0:
                out += header("DSF Analysis: " + ("Adjacent categories" if adjacent else "Cumulative") + " dichotomization", req, mn, mx, rc, fc)
                if req['print']: out += stratum_table(mn, mx, *table_frequencies(t))[:-2]
            blk = "DSF for Var %d" % it + CRLF + "-" * 40 + CRLF
            blk += ("Step      AC-LOR    SE        Z" if adjacent else "Step      CU-LOR    SE        Z") + CRLF + "-" * 40 + CRLF
            for j, (lor, se_, z) in steps:
                blk += "".join(dsf_field(x) for x in (fmt_f(f32(j + 1)), fmt_d(lor), fmt_d(se_), fmt_d(z))) + CRLF
            if not steps: blk += CRLF
            out += blk + "-" * 40 + CRLF + item_line + CRLF * 3
    except AnalysisFault as f:
        f.partial = out
        raise
    return out + CRLF * 4

def parse_items(s):
    out = set()
    for part in s.split(','):
        if '-' in part:
            a, b = part.split('-'); out.update(range(int(a), int(b) + 1))
        else: out.add(int(part))
    return sorted(out)

def run(argv):
    path = argv[0]; opts = {}
    i = 1; flags = set()
    while i < len(argv):
        a = argv[i]
        if a in ('--print-strata', '--external-unset'): flags.add(a); i += 1
        else: opts[a] = argv[i + 1]; i += 2
    delim = {'space': ' ', 'comma': ',', 'tab': '\t'}[opts.get('--delimiter', 'space')]
    imp = import_file(path, delim)
    if imp[0] == 'err': return "", "Data Editor: " + imp[1], 1
    rows, nv = imp[1], imp[2]
    out = import_report(path, rows, nv)
    an = opts['--analysis']
    items = parse_items(opts['--items']) if '--items' in opts else []
    if an in ('descriptives', 'frequencies'):
        if not items: return out, "Analysis Error: At least one item must be selected.", 1
        return out + (descriptives(rows, items) if an == 'descriptives' else frequencies(rows, items)), "", 0
    req = {'items': items, 'group': int(opts.get('--group', 0)), 'ref': opts.get('--reference', ''),
           'foc': opts.get('--focal', ''), 'external': '--external' in opts or '--external-unset' in flags,
           'strat': int(opts.get('--external', 0)), 'size': opts.get('--stratum-size', '1'), 'print': '--print-strata' in flags}
    msg = validate(req)
    if msg: return out, "Analysis Error: " + msg, 1
    if an in ('dif-dichotomous', 'dtf-dichotomous'):
        rep, err = (dif_dich if an == 'dif-dichotomous' else dtf_dich)(rows, req)
        if err: return out, "Analysis Error: " + err, 1
        return out + rep, "", 0
    fn = {'dif-polytomous': dif_poly, 'dtf-polytomous': dtf_poly,
          'dsf-cumulative': lambda r, q: dsf(r, q, False), 'dsf-adjacent': lambda r, q: dsf(r, q, True)}[an]
    try:
        return out + fn(rows, req), "", 0
    except AnalysisFault as f:
        return out + getattr(f, 'partial', ''), "Analysis Error: " + str(f), 1

if __name__ == '__main__':
    o, e, c = run(sys.argv[1:])
    sys.stdout.buffer.write(o.encode('latin-1'))
    if e: sys.stderr.write(e + "\n")
    sys.exit(c)
