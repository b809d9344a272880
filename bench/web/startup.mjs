// The page's start-up on its main thread, as Lighthouse's mobile run sees it: Debian's Chromium with
// Lighthouse's flags and its phone screen (412x823 CSS pixels at a pixel ratio of 1.75, touch), a
// fresh profile, the build served by app/web/serve.mjs. Prints the game's start-up steps with their
// times, then every task of the page's main thread longer than 12.5 ms from the first contentful
// paint to a few seconds after the first frame (what Lighthouse's simulation, four times slower, counts
// as blocking) and their sum of blocking time at four times.
//
//   ./run web --no-serve && ./run test   (once: the page and playwright-core)
//   node bench/web/startup.mjs [--runs N] [--after MS]
import { mkdtempSync, rmSync } from 'node:fs';
import { createRequire } from 'node:module';
import { tmpdir } from 'node:os';
import { join } from 'node:path';

import { address, config, serve } from '../../tests/web/harness.mjs';

const arg = (name, fallback) => (process.argv.includes(name) ? process.argv[process.argv.indexOf(name) + 1] : fallback);
const runs = Number(arg('--runs', '1'));
const after = Number(arg('--after', '3000'));  // ms of frames after the first
const { chromium } = createRequire(join(config.deps, 'package.json'))('playwright-core');
const LONG_MS = 12.5;  // four times this is Lighthouse's 50 ms

// What a task was, from the trace events inside it.
function kind(inner) {
  const names = new Set(inner.map((e) => e.name));
  const call = inner.find((e) => e.name === 'FunctionCall' && e.args?.data?.functionName);
  const script = inner.find((e) => e.name === 'EvaluateScript' && e.args?.data?.url);
  if (names.has('FireAnimationFrame')) return 'animation frame';
  if (call) return `call ${call.args.data.functionName}`;
  if (script) return `script ${script.args.data.url.split('/').pop()}`;
  if (names.has('v8.wasm.compileConsume')) return 'module download and compile';
  if (names.has('ParseHTML')) return 'page parse';
  if ([...names].some((n) => /GC/.test(n))) return 'garbage collection';
  return [...names].find((n) => !/RunTask|mojo|ThreadController/.test(n)) || 'other';
}

async function once() {
  const server = await serve();
  const profile = mkdtempSync(join(tmpdir(), 'quorral-startup-'));
  const context = await chromium.launchPersistentContext(profile, {
    executablePath: process.env.QUORRAL_CHROMIUM || '/usr/bin/chromium', headless: true,
    args: ['--use-angle=swiftshader', '--enable-unsafe-swiftshader'],
    viewport: { width: 412, height: 823 }, deviceScaleFactor: 1.75, hasTouch: true, isMobile: true,
  });
  try {
    const page = await context.newPage();
    const cdp = await context.newCDPSession(page);
    const events = [];
    cdp.on('Tracing.dataCollected', (d) => events.push(...d.value));
    const ended = new Promise((resolve) => cdp.on('Tracing.tracingComplete', resolve));
    await cdp.send('Tracing.start', {
      traceConfig: { includedCategories: ['toplevel', 'devtools.timeline', 'disabled-by-default-devtools.timeline', 'v8', 'loading', 'blink.user_timing'] },
      transferMode: 'ReportEvents',
    });
    await page.goto(address(server.url, { seed: 1 }));
    await page.waitForFunction(() => window.quorralFrames >= 1 || window.quorralFailed, null, { timeout: 120000 });
    await page.waitForTimeout(after);
    const shown = await page.evaluate(() => ({ first: window.quorralFirstFrameMs, steps: window.quorralStartup, failed: window.quorralFailed }));
    await cdp.send('Tracing.end');
    await ended;
    if (shown.failed) throw new Error(`the page failed: ${shown.failed}`);

    // The renderer's main thread: the CrRendererMain with the most tasks.
    const threads = events.filter((e) => e.name === 'thread_name' && e.args.name === 'CrRendererMain');
    const count = (t) => events.filter((e) => e.pid === t.pid && e.tid === t.tid && e.name === 'RunTask').length;
    const main = threads.sort((a, b) => count(b) - count(a))[0];
    const own = events.filter((e) => e.pid === main.pid && e.tid === main.tid && e.ph === 'X');
    const start = events.find((e) => e.name === 'navigationStart' && e.pid === main.pid)?.ts ?? own[0].ts;
    const fcp = events.find((e) => e.name === 'firstContentfulPaint' && e.pid === main.pid)?.ts ?? start;
    const tasks = own.filter((e) => e.name === 'RunTask' && e.ts >= fcp && e.dur / 1000 > LONG_MS).sort((a, b) => a.ts - b.ts);
    let blocking = 0;
    const lines = tasks.map((t) => {
      const ms = t.dur / 1000;
      blocking += 4 * ms - 50;
      const inner = own.filter((e) => e !== t && e.ts >= t.ts && e.ts + e.dur <= t.ts + t.dur);
      // The start-up steps that ended inside the task, the longest first.
      const from = (t.ts - start) / 1000, to = from + ms;
      const steps = shown.steps.filter(([, , end]) => end >= from && end <= to).sort((a, b) => b[1] - a[1]);
      const named = steps.length ? `: ${steps.slice(0, 4).map(([n, s]) => `${n} ${s.toFixed(1)}`).join(', ')}${steps.length > 4 ? ', ...' : ''}` : '';
      return `  ${from.toFixed(0).padStart(6)} ms  ${ms.toFixed(1).padStart(6)} ms  ${kind(inner)}${named}`;
    });
    return { first: shown.first, fcp: (fcp - start) / 1000, steps: shown.steps, lines, blocking };
  } finally {
    await context.close();
    rmSync(profile, { recursive: true, force: true });
    server.close();
  }
}

for (let i = 0; i < runs; ++i) {
  const r = await once();
  console.log(`run ${i + 1}: first contentful paint ${r.fcp.toFixed(0)} ms, first frame ${r.first.toFixed(0)} ms after navigation`);
  const total = r.steps.reduce((a, [, ms]) => a + ms, 0);
  console.log(`start-up steps (${r.steps.length}, ${total.toFixed(0)} ms; the longest first):`);
  for (const [name, ms] of [...r.steps].sort((a, b) => b[1] - a[1]).slice(0, 8)) console.log(`  ${ms.toFixed(1).padStart(7)} ms  ${name}`);
  console.log(`main-thread tasks over ${LONG_MS} ms after the first contentful paint (navigation time, length, what):`);
  console.log(r.lines.join('\n') || '  none');
  console.log(`blocking at four times: ${r.blocking.toFixed(0)} ms`);
}
