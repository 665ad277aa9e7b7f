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
    valid = [(l, v) for l, v in zip(lors, vars_) if l != MISSING and v != MISSING]
    n = len(valid)
    t_row = [".", ".", "."]; w_row = [".", ".", "."]
    if n > 1:
        sl = 0.0; sv = 0.0
        for l, v in valid: sl = f32(sl + l); sv = f32(sv + v)
        mean = f32(sl / n); ss = 0.0
        for l, v in valid: ss = f32(ss + f32((l - mean) ** 2))
        val = rhe((ss - sv) / n, 3); se_ = rhe(math.sqrt((ss / n) ** 2 * (2 / n)), 3)
        t_row = [fmt_d(val), fmt_d(se_), fmt_d(rhe(val / se_, 3)) if se_ > 0 else "."]
        if any(v == 0 for l, v in valid):
            w_row = [".", ".", "."]
        else:
            swl = 0.0; sw = 0.0; sw2 = 0.0
            for l, v in valid:
                w = f32(1 / v); swl = f32(swl + w * l); sw += w; sw2 += w * w
            mu = f32(swl / sw); ssw = 0.0
            for l, v in valid:
                w = f32(1 / v); ssw = f32(ssw + w * w * (l - mu) ** 2)
            val = rhe((ssw - sw) / sw2, 3); se_ = rhe(math.sqrt((ssw / sw2) ** 2 * (2 / n)), 3)
            w_row = [fmt_d(val), fmt_d(se_), fmt_d(rhe(val / se_, 3)) if se_ > 0 else "."]
    row = lambda cells: "".join(fit(t, 14, 15, i == 0) for i, t in enumerate(cells)) + CRLF
    out += "DTF STATISTICS: DICHOTOMOUS ITEMS" + CRLF + "-" * 60 + CRLF + row(["Statistic", "Value", "SE", "Z"]) + "-" * 60 + CRLF
    out += row(["Tau^2"] + t_row) + row(["Weighted Tau^2"] + w_row) + "-" * 60 + CRLF * 4
    return out, None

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
    fn = {'dif-dichotomous': dif_dich, 'dtf-dichotomous': dtf_dich}[an]
    rep, err = fn(rows, req)
    if err: return out, "Analysis Error: " + err, 1
    return out + rep, "", 0

if __name__ == '__main__':
    o, e, c = run(sys.argv[1:])
    sys.stdout.buffer.write(o.encode('latin-1'))
    if e: sys.stderr.write(e + "\n")
    sys.exit(c)
