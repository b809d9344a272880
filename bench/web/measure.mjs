// The browser build's figures: download sizes, time to the first frame, frame rate in headless
// Chromium at 540x960, and the engine's simulated frame in the page against the native game's.
// Screenshots at 540x960 with a device pixel ratio of 2 go to the folder given by --shots.
//
//   ./run build && ./run web --no-serve && ./run test   (once: the page, the native game, playwright-core)
//   node bench/web/measure.mjs [--shots DIR]
import { execFileSync } from 'node:child_process';
import { readFileSync } from 'node:fs';
import { join } from 'node:path';
import { gzipSync } from 'node:zlib';

import { address, config, launch, serve, source } from '../../tests/web/harness.mjs';

const shots = process.argv.includes('--shots') ? process.argv[process.argv.indexOf('--shots') + 1] : null;
const release = join(source, 'build', 'release', 'quorral');
const SCRIPT = join(source, 'data', 'scripts', 'sandbox_catch_and_hurl.jsonl');
const mb = (n) => (n / 1048576).toFixed(2) + ' MB';

// Sizes as sent: raw, and gzipped as the server sends them.
let rawTotal = 0, gzTotal = 0;
for (const name of ['index.html', 'page.js', 'quorral.js', 'quorral.wasm', 'quorral.data']) {
  const bytes = readFileSync(join(config.web, name));
  const gz = gzipSync(bytes, { level: 6 }).length;
  rawTotal += bytes.length;
  gzTotal += gz;
  console.log(`size ${name}: ${mb(bytes.length)} raw, ${mb(gz)} gzip`);
}
console.log(`size total: ${mb(rawTotal)} raw, ${mb(gzTotal)} gzip`);

const server = await serve();
try {
  // Time to the first frame, from the start of navigation, over fresh profiles (nothing cached).
  const firsts = [];
  for (let i = 0; i < 3; ++i) {
    const b = await launch();
    const page = await b.context.newPage();
    await page.goto(address(server.url, { seed: 1 }));
    await page.waitForFunction(() => window.quorralFrames >= 1, null, { timeout: 60000 });
    firsts.push(await page.evaluate(() => window.quorralFirstFrameMs));
    await b.close();
  }
  console.log(`first frame: ${firsts.map((t) => t.toFixed(0)).join(', ')} ms after navigation`);

  // Frame rate in real time, the canvas at 540x960 CSS pixels, at pixel ratios 1 and 2.
  for (const scale of [1, 2]) {
    const b = await launch({ scale });
    const page = await b.context.newPage();
    await page.goto(address(server.url, { seed: 1 }));
    await page.waitForFunction(() => window.quorralFrames >= 30, null, { timeout: 120000 });
    const f0 = await page.evaluate(() => window.quorralFrames);
    const t0 = Date.now();
    await page.waitForTimeout(6000);
    const f1 = await page.evaluate(() => window.quorralFrames);
    const canvas = await page.evaluate(() => window.quorralCanvas);
    console.log(`fps at 540x960, device pixel ratio ${scale}: ${((f1 - f0) * 1000 / (Date.now() - t0)).toFixed(1)} ` +
                `(canvas ${canvas[0]}x${canvas[1]} pixels at the end)`);
    await b.close();
  }

  // The engine's own time per frame, headless (nothing drawn), in the page and natively; each run's
  // start-up and first frames taken off by subtracting a shorter run of the same; best of three.
  // The catch and hurl from frame 1: the page's module is still being compiled to fast code then
  // (Chromium starts on a quick baseline compile). The render demo from frame 600 on: warmed up.
  const script = readFileSync(SCRIPT, 'utf8');
  const webRun = async (params) => {
    const b = await launch();
    const page = await b.context.newPage();
    await page.goto(address(server.url, { seed: 7, headless: 1, ...params }));
    await page.waitForFunction(() => window.quorralMainEndMs !== undefined, null, { timeout: 240000 });
    const ms = await page.evaluate(() => window.quorralMainEndMs - window.quorralMainStartMs);
    await b.close();
    return ms;
  };
  const nativeRun = async (params) => {
    const args = ['--headless', '--frames', String(params.frames), '--seed', '7', '--save', '/dev/null/none'];
    if (params.script) args.push('--input', SCRIPT);
    if (params.sandbox) args.push('--sandbox');
    if (params.demo) args.push('--demo', params.demo);
    const t = process.hrtime.bigint();
    execFileSync(release, args, { stdio: 'ignore' });
    return Number(process.hrtime.bigint() - t) / 1e6;
  };
  const best = async (run, params) => Math.min(await run(params), await run(params), await run(params));
  const perFrame = async (run, params, from, to) =>
    ((await best(run, { ...params, frames: to })) - (await best(run, { ...params, frames: from }))) / (to - from);
  for (const [name, params, from, to] of [['sandbox catch and hurl, frames 1-240', { script, sandbox: 1 }, 1, 240],
                                          ['render demo, frames 600-1800', { demo: 'render' }, 600, 1800]]) {
    const webMs = await perFrame(webRun, params, from, to), nativeMs = await perFrame(nativeRun, params, from, to);
    console.log(`simulated frame, ${name}: browser ${webMs.toFixed(3)} ms, native ${nativeMs.toFixed(3)} ms, ` +
                `ratio ${(webMs / nativeMs).toFixed(2)}`);
  }
  const FRAMES = 240;

  // The same inside the live page (engine.frame only, the UI's batches included), fixed frames.
  const live = await launch();
  const livePage = await live.context.newPage();
  await livePage.goto(address(server.url, { sandbox: 1, seed: 7, fixed: 1, frames: FRAMES, script }));
  await livePage.waitForFunction((n) => window.quorralFrames >= n, FRAMES, { timeout: 240000 });
  const liveMs = await livePage.evaluate((n) => window.quorralSimMs / n, FRAMES);
  await live.close();
  console.log(`simulated frame in the live page: ${liveMs.toFixed(3)} ms`);

  if (shots) {
    // Before the start, and mid-swing (the swing runs from frame 42 to 106 of this script).
    for (const [name, frames] of [['web_start', 3], ['web_swing', 80]]) {
      const s = await launch({ scale: 2 });
      const p = await s.context.newPage();
      await p.goto(address(server.url, { sandbox: 1, seed: 7, fixed: 1, frames, script: readFileSync(SCRIPT, 'utf8') }));
      await p.waitForFunction((n) => window.quorralFrames >= n, frames, { timeout: 120000 });
      await p.waitForTimeout(300);
      await p.screenshot({ path: join(shots, `${name}.png`) });
      await s.close();
      console.log(`screenshot ${join(shots, name + '.png')} at frame ${frames}`);
    }
  }
} finally {
  server.close();
}
