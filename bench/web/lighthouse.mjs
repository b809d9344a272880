// Lighthouse's four scores for the browser build, mobile form factor, against Debian's Chromium: once
// served by app/web/serve.mjs (precompressed files, cache lifetimes) and once by a plain static server
// (Python's http.server: no compression, no cache headers). Installs Lighthouse 12.2.3 into
// build/lighthouse on first use.
//
//   ./run web --no-serve && node bench/web/lighthouse.mjs [--runs N] [--keep DIR]
// --runs: runs per server (default 1; the median of each score is printed); --keep: the JSON reports.
import { execFileSync, spawn } from 'node:child_process';
import { cpSync, existsSync, mkdirSync, mkdtempSync, readFileSync, rmSync } from 'node:fs';
import { createServer } from 'node:net';
import { loadavg, tmpdir } from 'node:os';
import { dirname, join } from 'node:path';
import { fileURLToPath } from 'node:url';

const here = dirname(fileURLToPath(import.meta.url));
const source = join(here, '..', '..');
const web = join(source, 'build', 'web');
const tools = join(source, 'build', 'lighthouse');
const arg = (name, fallback) => (process.argv.includes(name) ? process.argv[process.argv.indexOf(name) + 1] : fallback);
const runs = Number(arg('--runs', '1'));
const keep = arg('--keep', null);

if (!existsSync(join(web, 'files.json'))) {
  console.error('lighthouse: no browser build; make it with ./run web --no-serve');
  process.exit(1);
}
const lock = join(here, 'lighthouse', 'package-lock.json');
if (!existsSync(join(tools, 'node_modules', 'lighthouse', 'package.json')) ||
    readFileSync(lock, 'utf8') !== (existsSync(join(tools, 'package-lock.json')) ? readFileSync(join(tools, 'package-lock.json'), 'utf8') : '')) {
  mkdirSync(tools, { recursive: true });
  cpSync(join(here, 'lighthouse', 'package.json'), join(tools, 'package.json'));
  cpSync(lock, join(tools, 'package-lock.json'));
  execFileSync('npm', ['ci', '--ignore-scripts', '--no-audit', '--no-fund'], { cwd: tools, stdio: ['ignore', 'ignore', 'inherit'] });
}

const freePort = () => new Promise((resolve) => {
  const s = createServer().listen(0, '127.0.0.1', () => { const { port } = s.address(); s.close(() => resolve(port)); });
});
async function started(command, args, port) {
  const child = spawn(command, args, { stdio: 'ignore' });
  for (let i = 0; i < 100; ++i) {
    try {
      const r = await fetch(`http://127.0.0.1:${port}/`);
      if (r.ok) return child;
    } catch {}
    await new Promise((resolve) => setTimeout(resolve, 100));
  }
  child.kill();
  throw new Error(`${command} did not start`);
}

const chromium = execFileSync('sh', ['-c', 'command -v chromium || command -v chromium-browser'], { encoding: 'utf8' }).trim();
// Software WebGL, as the browser tests use; the sandbox is left on unless the user is root.
const flags = ['--headless=new', '--use-angle=swiftshader', '--enable-unsafe-swiftshader'];
if (process.getuid && process.getuid() === 0) flags.push('--no-sandbox');

function lighthouse(url, out) {
  const profile = mkdtempSync(join(tmpdir(), 'quorral-lighthouse-'));
  try {
    execFileSync(process.execPath, [join(tools, 'node_modules', 'lighthouse', 'cli', 'index.js'), url, '--quiet',
      '--form-factor=mobile', '--output=json', `--output-path=${out}`, `--chrome-flags=${[...flags, `--user-data-dir=${profile}`].join(' ')}`],
    { env: { ...process.env, CHROME_PATH: chromium }, stdio: ['ignore', 'ignore', 'inherit'] });
    return JSON.parse(readFileSync(out, 'utf8'));
  } finally {
    rmSync(profile, { recursive: true, force: true });
  }
}

const median = (values) => [...values].sort((a, b) => a - b)[Math.floor(values.length / 2)];
const reports = keep || mkdtempSync(join(tmpdir(), 'quorral-reports-'));
mkdirSync(reports, { recursive: true });
const servers = [
  ['serve.mjs', (port) => [process.execPath, [join(source, 'app', 'web', 'serve.mjs'), web, '--port', String(port)]]],
  ['a plain static server', (port) => ['python3', ['-m', 'http.server', String(port), '--bind', '127.0.0.1', '--directory', web]]],
];
for (const [label, command] of servers) {
  const port = await freePort();
  const [program, args] = command(port);
  const server = await started(program, args, port);
  try {
    const scores = {}, metrics = {};
    const loads = [loadavg()[0]];
    for (let i = 0; i < runs; ++i) {
      const slug = label.replace(/\W+/g, '-');
      const report = lighthouse(`http://127.0.0.1:${port}/`, join(reports, `${slug}-${i + 1}.json`));
      for (const [key, category] of Object.entries(report.categories)) (scores[key] ||= []).push(Math.round(category.score * 100));
      for (const key of ['first-contentful-paint', 'largest-contentful-paint', 'total-blocking-time', 'speed-index', 'cumulative-layout-shift'])
        (metrics[key] ||= []).push(report.audits[key].numericValue);
    }
    loads.push(loadavg()[0]);
    const shown = Object.entries(scores).map(([k, v]) => `${k} ${median(v)}${runs > 1 ? ` (${v.join(', ')})` : ''}`).join(', ');
    // The simulated figures follow how busy the machine is.
    console.log(`lighthouse, mobile, ${label}: ${shown}; load ${loads.map((l) => l.toFixed(0)).join(' to ')}`);
    const ms = (k) => `${(median(metrics[k]) / 1000).toFixed(2)} s`;
    console.log(`  first contentful paint ${ms('first-contentful-paint')}, largest ${ms('largest-contentful-paint')}, ` +
                `speed index ${ms('speed-index')}, total blocking time ${median(metrics['total-blocking-time']).toFixed(0)} ms, ` +
                `layout shift ${median(metrics['cumulative-layout-shift']).toFixed(3)}`);
  } finally {
    server.kill();
  }
}
if (!keep) rmSync(reports, { recursive: true, force: true });
