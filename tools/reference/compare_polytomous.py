import os, random, subprocess, sys, tempfile
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import reference as ref
B = os.environ.get('QUARN_BATCH', 'build/quarn-batch')
random.seed(int(sys.argv[1]) if len(sys.argv) > 1 else 1)
N = int(sys.argv[2]) if len(sys.argv) > 2 else 200
FZ = tempfile.mkdtemp(prefix='quarn_polytomous_')
ANALYSES = ['dif-polytomous', 'dtf-polytomous', 'dsf-cumulative', 'dsf-adjacent']
# Messages whose wording is not fixed: a run that ends with one of them is compared on
# standard output, exit status and the message title only, and a difference in the text
# after the title is counted on its own.
LOOSE = {"Analysis Error: RANGE": 'strata outside 0..1000',
         "Analysis Error: " + ref.RESPONSE_OUTSIDE: 'response outside 0..9'}

def item_shape():
    # the categories an item is answered in: a range that may start above 0, may hold
    # a single category, and may leave categories inside it unchosen
    lo = random.choice([0, 0, 0, 1, 1, 2, 3])
    hi = min(9, lo + random.choice([0, 1, 1, 2, 3, 4, 4, 5, 6, 9]))
    cats = list(range(lo, hi + 1))
    if len(cats) > 2 and random.random() < 0.3:
        cats.remove(random.choice(cats[1:-1]))
    return cats

def response(cats, theta, odd, k):
    # an ordered response: the number of thresholds passed, mapped onto the item's categories
    u = random.random()
    if u < odd['missing']: return '.'
    u -= odd['missing']
    if u < odd['outside'] and k >= odd['outside_from']: return random.choice(['10', '-1', '12', '9.6', '-0.6', '99'])
    u -= odd['outside']
    if u < odd['fractional']: return random.choice(['0.5', '1.5', '2.5', '1.25', '9.4', '-0.4', '3.7'])
    k = len(cats)
    steps = sum(1 for t in range(1, k) if theta + random.gauss(0, 1) > (t - k / 2) * 0.8)
    return str(cats[steps])

def data_set(t):
    ncase = random.choice([1, 2, 3, 5, 30, 200, 1000, 3000])
    nitems = random.randint(1, 10)
    shapes = [item_shape() for _ in range(nitems)] if random.random() < 0.6 else [item_shape()] * nitems
    odd = {'missing': random.choice([0, 0, 0.05, 0.3]),
           'outside': random.choice([0, 0, 0, 0, 0.0005, 0.01]),
           'fractional': random.choice([0, 0, 0, 0, 0.001, 0.02]),
           'outside_from': random.choice([0, nitems // 2, nitems - 1])}
    segregated = random.random() < 0.1
    ext_kind = random.choice(['int', 'int', 'int', 'fraction', 'constant', 'wide'])
    ext_odd = random.choice([0, 0, 0, 0.05])
    rows = []
    for i in range(ncase):
        theta = random.gauss(0, 1)
        if segregated:
            g = 1 if theta > 0 else 0
        else:
            g = random.choice([0, 1, 1, 2, 0.5]) if random.random() < 0.9 else random.choice(['.', 3])
        r = [response(shapes[k], theta + (0.5 if g == 1 and k % 3 == 0 else 0), odd, k) for k in range(nitems)]
        if random.random() < ext_odd: ext = random.choice(['.', '-3'])
        elif ext_kind == 'int': ext = str(max(0, int(round(theta * 6 + 15))))
        elif ext_kind == 'fraction': ext = str(round(random.uniform(0, 30), 2))
        elif ext_kind == 'constant': ext = '4'
        else: ext = str(random.randint(0, 2500))
        r.append(str(g)); r.append(ext)
        rows.append(' '.join(r))
    path = FZ + '/d%d.txt' % t
    open(path, 'w', newline='').write('\r\n'.join(rows) + '\r\n')
    return path, nitems, odd

def request(path, nitems):
    an = random.choice(ANALYSES)
    args = [path, '--analysis', an]
    if random.random() < 0.97:
        items = sorted(random.sample(range(1, nitems + 1), random.randint(1, nitems)))
        args += ['--items', ','.join(map(str, items))]
    if random.random() < 0.97: args += ['--group', str(nitems + 1)]
    ref_v, foc_v = random.choice([('0', '1')] * 12 + [('1', '0'), ('1', '1'), ('0', '2'), (' 1 ', '0.5'), ('1', 'x'), ('', '0')])
    args += ['--reference', ref_v, '--focal', foc_v]
    if random.random() < 0.4: args += ['--external', str(nitems + 2)]
    args += ['--stratum-size', random.choice(['1'] * 6 + ['2', '3', '0.5', '2.5', '7', '0.25', '0', 'a'])]
    if random.random() < 0.5: args.append('--print-strata')
    return an, args

bad = 0; wording = {k: 0 for k in LOOSE.values()}; bad_fractional = 0; by_analysis = {a: 0 for a in ANALYSES}; outcomes = {}
for t in range(N):
    path, nitems, odd = data_set(t)
    an, args = request(path, nitems)
    try:
        p = subprocess.run([B] + args, capture_output=True, timeout=120)
    except subprocess.TimeoutExpired:
        p = subprocess.CompletedProcess(args, 'timeout', b'', b'quarn-batch took more than 120 s')
    o, e, c = ref.run(args)
    kind = 'report' if c == 0 else ('partial report' if 'DSF for Var' in o else e)
    outcomes[kind] = outcomes.get(kind, 0) + 1
    got_out, got_err = p.stdout.decode('latin-1'), p.stderr.decode('latin-1').strip()
    same_frame = got_out == o and p.returncode == c
    if e in LOOSE:
        ok = same_frame and got_err.startswith("Analysis Error: ")
        if ok and got_err != e:
            wording[LOOSE[e]] += 1
            if wording[LOOSE[e]] <= 2: print('WORDING', args, '|', got_err, '|', e)
    else:
        ok = same_frame and got_err == e
    if not ok:
        bad += 1; by_analysis[an] += 1
        if odd['fractional']: bad_fractional += 1
        if bad <= 5:
            print('MISMATCH', args, p.returncode, c, got_err, '|', e)
            open(FZ + '/got%d' % t, 'wb').write(p.stdout); open(FZ + '/exp%d' % t, 'wb').write(o.encode('latin-1'))
print('model outcomes:', '; '.join('%s %d' % kv for kv in sorted(outcomes.items(), key=lambda kv: -kv[1])))
print('cases', N, 'bad', bad, '| message wording only:', ', '.join('%s %d' % kv for kv in wording.items()))
print('bad by analysis', ' '.join('%s %d' % kv for kv in by_analysis.items()),
      '| of them on data sets generated with fractional responses:', bad_fractional)
