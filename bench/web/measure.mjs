// The browser build's figures: download sizes, time to the first frame, frame rate in headless
// Chromium at 540x960 while the bot plays a level (the camera following the character), and the
// engine's simulated frame in the page against the native game's, in the heaviest level of the index.
// Screenshots of the game at 540x960 with a device pixel ratio of 2 go to the folder given by --shots.
//
//   ./run build && ./run web --no-serve && ./run test   (once: the page, the native game, playwright-core)
//   node bench/web/measure.mjs [--shots DIR]
import { execFileSync } from 'node:child_process';
import { existsSync, readFileSync } from 'node:fs';
import { join } from 'node:path';
import { gzipSync } from 'node:zlib';

import { address, config, launch, serve, source } from '../../tests/web/harness.mjs';

const shots = process.argv.includes('--shots') ? process.argv[process.argv.indexOf('--shots') + 1] : null;
const release = join(source, 'build', 'release', 'quorral');
const mb = (n) => (n / 1048576).toFixed(2) + ' MB';
const FPS_LEVEL = 'level_01';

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

// Each level of the index with the input that plays it: its winning script where it has one, else the bot.
const levels = JSON.parse(readFileSync(join(source, 'data', 'levels', 'index.json'), 'utf8')).levels
  .map((file) => file.replace(/\.json$/, ''))
  .map((name) => {
    const script = join(source, 'data', 'scripts', `${name}_win.jsonl`);
    return existsSync(script) ? { name, script } : { name, autoplay: true };
  });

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

  // Frame rate in real time, the canvas at 540x960 CSS pixels, at pixel ratios 1 and 2, while the bot
  // plays the first level: 6 s from its start tap on, the character running and the camera following.
  for (const scale of [1, 2]) {
    const b = await launch({ scale });
    const page = await b.context.newPage();
    await page.goto(address(server.url, { seed: 1, level: FPS_LEVEL, autoplay: 1, trace: 1 }));
    await page.waitForFunction(() => window.quorralTrace.some((l) => l.includes('"MyButton.OnClick"')), null,
                               { timeout: 120000, polling: 50 });
    const f0 = await page.evaluate(() => window.quorralFrames);
    const t0 = Date.now();
    await page.waitForTimeout(6000);
    const f1 = await page.evaluate(() => window.quorralFrames);
    const canvas = await page.evaluate(() => window.quorralCanvas);
    console.log(`fps at 540x960 in ${FPS_LEVEL} (the bot playing), device pixel ratio ${scale}: ` +
                `${((f1 - f0) * 1000 / (Date.now() - t0)).toFixed(1)} (canvas ${canvas[0]}x${canvas[1]} pixels at the end)`);
    await b.close();
  }

  // The engine's own time per frame, headless (nothing drawn), in the page and natively; each run's
  // start-up taken off by subtracting a shorter run of the same; best of three. Frames 60 to 500: the
  // level is being fought then (the wins come from frame 520 on).
  const FROM = 60, TO = 500;
  const webRun = async (level, frames) => {
    const b = await launch();
    const page = await b.context.newPage();
    const params = { seed: 7, headless: 1, level: level.name, frames };
    if (level.script) params.script = readFileSync(level.script, 'utf8');
    else params.autoplay = 1;
    await page.goto(address(server.url, params));
    await page.waitForFunction(() => window.quorralMainEndMs !== undefined, null, { timeout: 240000 });
    const ms = await page.evaluate(() => window.quorralMainEndMs - window.quorralMainStartMs);
    await b.close();
    return ms;
  };
  const nativeRun = async (level, frames) => {
    const args = ['--headless', '--frames', String(frames), '--seed', '7', '--save', '/dev/null/none', '--level', level.name];
    args.push(...(level.script ? ['--input', level.script] : ['--autoplay']));
    const t = process.hrtime.bigint();
    execFileSync(release, args, { stdio: 'ignore' });
    return Number(process.hrtime.bigint() - t) / 1e6;
  };
  const best = async (run, level, frames) => Math.min(await run(level, frames), await run(level, frames), await run(level, frames));
  const perFrame = async (run, level) => ((await best(run, level, TO)) - (await best(run, level, FROM))) / (TO - FROM);

  let heaviest = null;
  for (const level of levels) {
    level.nativeMs = await perFrame(nativeRun, level);
    console.log(`native simulated frame, ${level.name} (${level.script ? 'its winning script' : 'the bot'}), ` +
                `frames ${FROM}-${TO}: ${level.nativeMs.toFixed(3)} ms`);
    if (!heaviest || level.nativeMs > heaviest.nativeMs) heaviest = level;
  }
  const webMs = await perFrame(webRun, heaviest);
  console.log(`simulated frame, heaviest level ${heaviest.name}: browser ${webMs.toFixed(3)} ms, ` +
              `native ${heaviest.nativeMs.toFixed(3)} ms, ratio ${(webMs / heaviest.nativeMs).toFixed(2)}`);

  // The same inside the live page (engine.frame only, the UI's batches included), fixed frames.
  const live = await launch();
  const livePage = await live.context.newPage();
  const liveParams = { seed: 7, fixed: 1, level: heaviest.name, frames: TO };
  if (heaviest.script) liveParams.script = readFileSync(heaviest.script, 'utf8');
  else liveParams.autoplay = 1;
  await livePage.goto(address(server.url, liveParams));
  await livePage.waitForFunction((n) => window.quorralFrames >= n, TO, { timeout: 240000 });
  const liveMs = await livePage.evaluate((n) => window.quorralSimMs / n, TO);
  await live.close();
  console.log(`simulated frame in the live page, ${heaviest.name}, frames 1-${TO}: ${liveMs.toFixed(3)} ms`);

  if (shots) {
    // The first level: before the start, and mid-swing (the first enemy is caught at frame 126 and swung
    // from 130; at 165 it flies round overhead).
    const script = '{"t": 0.5, "tap": "StartButton"}\n{"t": 2.0, "press_at": "Enemy 1"}\n';
    for (const [name, frames] of [['browser_start', 20], ['browser_swing', 165]]) {
      const s = await launch({ scale: 2 });
      const p = await s.context.newPage();
      await p.goto(address(server.url, { seed: 7, fixed: 1, frames, script }));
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
