import os, random, subprocess, sys, tempfile
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import reference as ref
B = os.environ.get('QUARN_BATCH', 'build/quarn-batch')
random.seed(int(sys.argv[1]) if len(sys.argv) > 1 else 1)
N = int(sys.argv[2]) if len(sys.argv) > 2 else 200
D = tempfile.mkdtemp(prefix='quarn_imports_')
toks = ['1', '0', '2.5', ' 4 ', '+3', '-2', '1e2', '5.', '.5', '.', '', ' ', '  ', 'a', '-', '1a', '1e', '1e39', '-1e39', '\t7', '1,5', '0.1', '1E-3', '+', '9999999', '1e-50', '12345678', '.e1', '3.25e+1']
ends = ['\r\n', '\r', '\n']
bad = 0
for t in range(N):
    delim = random.choice(['space', 'comma', 'tab']); dc = {'space': ' ', 'comma': ',', 'tab': '\t'}[delim]
    lines = []
    for i in range(random.randint(0, 6)):
        n = random.randint(0, 6)
        ts = [random.choice(toks[:12]) if random.random() < 0.9 else random.choice(toks) for _ in range(n)]
        lines.append(dc.join(ts))
    content = ''.join(l + random.choice(ends) for l in lines)
    if random.random() < 0.3 and content: content = content.rstrip('\r\n')
    path = D + '/d%d.txt' % t
    open(path, 'w', newline='').write(content)
    args = [path, '--delimiter', delim, '--analysis', 'descriptives', '--items', '1']
    p = subprocess.run([B] + args, capture_output=True)
    o, e, c = ref.run(args)
    if p.stdout.decode('latin-1') != o or p.stderr.decode().strip() != e:
        if p.returncode == 2 and 'not a variable' in p.stderr.decode(): continue
        bad += 1
        if bad < 5: print('MISMATCH', repr(content), delim, p.stderr.decode()[:200], '|', e, repr(p.stdout[:300]), repr(o[:300]))
print('cases', N, 'bad', bad)
