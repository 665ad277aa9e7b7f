import os, random, subprocess, sys, tempfile
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import reference as ref
B = os.environ.get('QUARN_BATCH', 'build/quarn-batch')
random.seed(int(sys.argv[1]) if len(sys.argv) > 1 else 1)
N = int(sys.argv[2]) if len(sys.argv) > 2 else 200
FZ = tempfile.mkdtemp(prefix='quarn_reports_')
bad = 0
for t in range(N):
    ncase = random.choice([1, 2, 5, 30, 200, 1000])
    nitems = random.randint(1, 12)
    pm = random.choice([0, 0, 0.05, 0.3])
    p2 = random.choice([0, 0, 0.05])
    rows = []
    ability = [random.gauss(0, 1) for _ in range(ncase)]
    for i in range(ncase):
        g = random.choice([0, 1, 1, 2, 0.5]) if random.random() < 0.9 else random.choice(['.', 3])
        r = []
        for k in range(nitems):
            u = random.random()
            if u < pm: r.append('.')
            elif u < pm + p2: r.append(random.choice(['2', '0.5', '-1']))
            else:
                th = ability[i] + random.gauss(0, 1) + (0.5 if (g == 1 and k % 3 == 0) else 0)
                r.append('1' if th > random.gauss(0, 1) else '0')
        ext = random.choice(['.', str(random.randint(0, 40)), str(round(random.uniform(0, 30), 2))]) if random.random() < 0.95 else '-3'
        r.append(str(g)); r.append(ext)
        rows.append(' '.join(r))
    path = FZ + '/d%d.txt' % t
    open(path, 'w', newline='').write('\r\n'.join(rows) + '\r\n')
    an = random.choice(['dif-dichotomous', 'dtf-dichotomous', 'descriptives', 'frequencies'])
    args = [path, '--analysis', an]
    if random.random() < 0.97:
        items = sorted(random.sample(range(1, nitems + 1), random.randint(1, nitems)))
        args += ['--items', ','.join(map(str, items))]
    if random.random() < 0.97: args += ['--group', str(nitems + 1)]
    ref_v, foc_v = random.choice([('0', '1'), ('1', '0'), ('1', '1'), ('0', '2'), (' 1 ', '0.5'), ('1', 'x'), ('', '0')])
    args += ['--reference', ref_v, '--focal', foc_v]
    if random.random() < 0.3: args += ['--external', str(nitems + 2)]
    args += ['--stratum-size', random.choice(['1', '1', '2', '3', '0.5', '2.5', '0', 'a', '7'])]
    if random.random() < 0.5: args.append('--print-strata')
    p = subprocess.run([B] + args, capture_output=True)
    o, e, c = ref.run(args)
    e2 = p.stderr.decode().strip()
    if e == "Analysis Error: RANGE":
        ok = p.returncode == 1 and e2.startswith("Analysis Error:") and p.stdout.decode('latin-1') == o
    else:
        ok = p.stdout.decode('latin-1') == o and p.returncode == c and e2 == e
    if not ok:
        bad += 1
        if bad <= 5:
            print('MISMATCH', args, p.returncode, c, e2, '|', e)
            open(FZ + '/got%d' % t, 'wb').write(p.stdout); open(FZ + '/exp%d' % t, 'wb').write(o.encode('latin-1'))
print('cases', N, 'bad', bad)
