// What the browser tests share: serving the browser build on loopback, Debian's Chromium through
// playwright-core, the page's trace, and the native game's headless trace of the same run.
import { execFileSync, spawn } from 'node:child_process';
import { mkdtempSync, readFileSync, rmSync, writeFileSync } from 'node:fs';
import { createRequire } from 'node:module';
import { tmpdir } from 'node:os';
import { dirname, join } from 'node:path';
import { fileURLToPath } from 'node:url';

const here = dirname(fileURLToPath(import.meta.url));
export const source = join(here, '..', '..');

// Set by CMake for ctest; the defaults fit a worktree after ./run test.
export const config = {
  web: process.env.QUORRAL_WEB_BUILD || join(source, 'build', 'web'),
  binary: process.env.QUORRAL_BINARY || join(source, 'build', 'test', 'quorral'),
  deps: process.env.QUORRAL_WEB_TEST_DEPS || join(source, 'build', 'test', 'web-test'),
};

const { chromium } = createRequire(join(config.deps, 'package.json'))('playwright-core');

function findChromium() {
  if (process.env.QUORRAL_CHROMIUM) return process.env.QUORRAL_CHROMIUM;
  for (const name of ['chromium', 'chromium-browser']) {
    try {
      return execFileSync('sh', ['-c', `command -v ${name}`], { encoding: 'utf8' }).trim();
    } catch {}
  }
  throw new Error('no chromium on PATH (set QUORRAL_CHROMIUM)');
}

// The build (or another folder made as it is) on 127.0.0.1 at a free port.
export async function serve(folder = config.web) {
  const server = spawn(process.execPath, [join(source, 'app', 'web', 'serve.mjs'), folder, '--port', '0'], {
    stdio: ['ignore', 'pipe', 'inherit'],
  });
  const url = await new Promise((resolve, reject) => {
    let out = '';
    server.stdout.on('data', (d) => {
      out += d;
      const m = out.match(/serving (http:\/\/127\.0\.0\.1:\d+\/)/);
      if (m) resolve(m[1]);
    });
    server.on('exit', (code) => reject(new Error(`the server stopped (${code}) before it listened`)));
  });
  return { url, close: () => server.kill('SIGTERM') };
}

// Software WebGL: headless Chromium has no GPU here. webgl: false turns WebGL off altogether.
export async function launch({ webgl = true, touch = false, scale = 1, viewport = { width: 540, height: 960 } } = {}) {
  const profile = mkdtempSync(join(tmpdir(), 'quorral-chromium-'));
  const args = ['--disable-quic', '--no-first-run', '--disable-background-networking', '--disable-component-update',
    '--disable-sync', '--disable-gpu'];
  args.push(...(webgl ? ['--use-angle=swiftshader', '--enable-unsafe-swiftshader'] : ['--disable-webgl']));
  const context = await chromium.launchPersistentContext(profile, {
    executablePath: findChromium(), headless: true, args, viewport, deviceScaleFactor: scale,
    hasTouch: touch, isMobile: touch,
  });
  return { context, close: async () => { await context.close(); rmSync(profile, { recursive: true, force: true }); } };
}

export function address(base, params) {
  return base + '?' + new URLSearchParams(params).toString();
}

// Waits until the page has shown `frames` frames in all; returns its trace so far as parsed lines.
// polling: 'raf' answers on the page's own frame, for a real event that must reach a given frame.
export async function traceAt(page, frames, { timeoutMs = 240000, polling = 50 } = {}) {
  await page.waitForFunction((n) => window.quorralFrames >= n || window.quorralFailed, frames, { timeout: timeoutMs, polling });
  const failed = await page.evaluate(() => window.quorralFailed);
  if (failed) throw new Error(`the page failed: ${failed}`);
  return (await page.evaluate(() => window.quorralTrace)).map((l) => JSON.parse(l));
}

// Waits until the store has written `key` = `value` and then saved it to IndexedDB, as a switch's
// tap does, so the page may be reloaded.
export async function savedWrite(page, key, value) {
  await page.waitForFunction(([k, v]) => {
    const lines = window.quorralTrace.map((l) => JSON.parse(l));
    const write = lines.findIndex((e) => e.event === 'Store.Write' && e.key === k && e.value === v);
    return write >= 0 && lines.slice(write).some((e) => e.event === 'Store.Saved');
  }, [key, value], { timeout: 60000, polling: 50 });
}

// Loads the page and waits until it has shown `frames` frames; returns the trace.
export async function pageTrace(page, url, frames, options = {}) {
  const problems = [];
  page.on('pageerror', (e) => problems.push(String(e)));
  await page.goto(url);
  const trace = await traceAt(page, frames, options);
  if (problems.length) throw new Error(`page errors: ${problems.join('; ')}`);
  return trace;
}

// The native game's headless trace of the same scene, script and seed. The script is a file, or
// its text as scriptText.
export function nativeTrace({ script, scriptText, seed, frames, extra = [] }) {
  const dir = mkdtempSync(join(tmpdir(), 'quorral-native-'));
  try {
    const trace = join(dir, 'trace.jsonl');
    const args = ['--headless', '--frames', String(frames), '--seed', String(seed), '--trace', trace,
      '--save', join(dir, 'progress'), ...extra];
    if (scriptText !== undefined) {
      script = join(dir, 'input.jsonl');
      writeFileSync(script, scriptText);
    }
    if (script) args.push('--input', script);
    execFileSync(config.binary, args, { stdio: ['ignore', 'ignore', 'inherit'] });
    return readFileSync(trace, 'utf8').split('\n').filter(Boolean).map((l) => JSON.parse(l));
  } finally {
    rmSync(dir, { recursive: true, force: true });
  }
}

// "frame event name..." lines, for messages that show where two traces part.
export function describe(events) {
  return events.map((e) => {
    const { frame, t, event, ...rest } = e;
    return `${frame} ${event} ${JSON.stringify(rest)}`;
  });
}
