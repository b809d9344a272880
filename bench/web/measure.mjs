// The browser build's figures: download sizes, time to the first frame, frame rate in headless
// Chromium at 540x960 while the bot plays a level (the camera following the character), and the
// engine's simulated frame in the page against the native game's, in the heaviest level of the index
// (the one whose frames take longest natively).
// Screenshots of the game at 540x960 with a device pixel ratio of 2 go to the folder given by --shots.
//
//   ./run build && ./run web --no-serve && ./run test   (once: the page, the native game, playwright-core)
//   node bench/web/measure.mjs [--shots DIR]
import { execFileSync } from 'node:child_process';
import { existsSync, readFileSync, statSync } from 'node:fs';
import { join } from 'node:path';

import { address, config, launch, serve, source } from '../../tests/web/harness.mjs';

const shots = process.argv.includes('--shots') ? process.argv[process.argv.indexOf('--shots') + 1] : null;
const release = join(source, 'build', 'release', 'quorral');
const mb = (n) => (n / 1048576).toFixed(2) + ' MB';
const FPS_LEVEL = 'level_01';

// Sizes as sent: raw, and the build's gzip and Brotli copies (what a browser gets from serve.mjs).
const listing = JSON.parse(readFileSync(join(config.web, 'files.json'), 'utf8')).files;
let rawTotal = 0, gzTotal = 0, brTotal = 0;
for (const [name, entry] of Object.entries(listing)) {
  const size = (file) => (file ? statSync(join(config.web, file)).size : statSync(join(config.web, name)).size);
  const raw = size(), gz = size(entry.encodings.gzip), br = size(entry.encodings.br);
  rawTotal += raw;
  gzTotal += gz;
  brTotal += br;
  if (raw > 65536) console.log(`size ${name}: ${mb(raw)} raw, ${mb(gz)} gzip, ${mb(br)} Brotli`);
}
console.log(`size total (${Object.keys(listing).length} files): ${mb(rawTotal)} raw, ${mb(gzTotal)} gzip, ${mb(brTotal)} Brotli`);

// Each level of the index with the input that plays it: its winning script where it has one, else the bot.
const levels = JSON.parse(readFileSync(join(source, 'data', 'levels', 'index.json'), 'utf8')).levels
  .map((file) => file.replace(/\.json$/, ''))
  .map((name) => {
    const script = join(source, 'data', 'scripts', `${name}_win.jsonl`);
    return existsSync(script) ? { name, script } : { name, autoplay: true };
  });

const server = await serve();
try {
  // Time to the first frame, from the start of navigation: a first visit in a fresh profile (nothing
  // cached), then a second once the service worker keeps the build.
  const firsts = [], seconds = [];
  const firstFrame = async (page) => {
    await page.goto(address(server.url, { seed: 1 }));
    await page.waitForFunction(() => window.quorralFrames >= 1, null, { timeout: 60000 });
    return page.evaluate(() => window.quorralFirstFrameMs);
  };
  for (let i = 0; i < 3; ++i) {
    const b = await launch();
    const page = await b.context.newPage();
    firsts.push(await firstFrame(page));
    await page.waitForFunction(() => navigator.serviceWorker.controller !== null, null, { timeout: 60000 });
    await page.waitForTimeout(1000);
    seconds.push(await firstFrame(page));
    await b.close();
  }
  console.log(`first frame: ${firsts.map((t) => t.toFixed(0)).join(', ')} ms after navigation on a first visit; ` +
              `${seconds.map((t) => t.toFixed(0)).join(', ')} ms on the second (from the service worker's cache)`);

  // Frame rate in real time, the canvas at 540x960 CSS pixels, at pixel ratios 1 and 2, while the bot
  // plays the first level: 6 s from its start tap on, the character running and the camera following.
  // The page's own share of a frame (the engine and the GL calls, in its animation-frame callback) is
  // timed apart from the rest (the browser's GPU process drawing them, here in software), and an empty
  // WebGL 2 canvas of the same size shows how fast this Chromium can show frames at all.
  const timeCallbacks = () => {
    const raf = window.requestAnimationFrame.bind(window);
    window.callbackMs = [];
    window.requestAnimationFrame = (cb) => raf((t) => {
      const start = performance.now();
      cb(t);
      window.callbackMs.push(performance.now() - start);
    });
  };
  const fps = async (page, count) => {
    await page.evaluate(() => { window.callbackMs = []; });
    const f0 = await page.evaluate(count), t0 = Date.now();
    await page.waitForTimeout(6000);
    const f1 = await page.evaluate(count);
    const own = await page.evaluate(() => window.callbackMs.reduce((a, b) => a + b, 0) / window.callbackMs.length);
    return { fps: ((f1 - f0) * 1000 / (Date.now() - t0)).toFixed(1), own: own.toFixed(1) };
  };
  for (const scale of [1, 2]) {
    const b = await launch({ scale });
    const page = await b.context.newPage();
    await page.addInitScript(timeCallbacks);
    await page.goto(address(server.url, { seed: 1, level: FPS_LEVEL, autoplay: 1, trace: 1 }));
    await page.waitForFunction(() => window.quorralTrace.some((l) => l.includes('"MyButton.OnClick"')), null,
                               { timeout: 120000, polling: 50 });
    const game = await fps(page, () => window.quorralFrames);
    const canvas = await page.evaluate(() => window.quorralCanvas);
    await b.close();
    const bare = await launch({ scale });
    const blank = await bare.context.newPage();
    await blank.addInitScript(timeCallbacks);
    await blank.setContent(`<canvas id="c" style="width: 540px; height: 960px"></canvas><script>
      const c = document.getElementById('c'), gl = c.getContext('webgl2');
      c.width = 540 * devicePixelRatio; c.height = 960 * devicePixelRatio; window.shown = 0;
      (function frame() { gl.clearColor(Math.random(), 0.5, 0.5, 1); gl.clear(gl.COLOR_BUFFER_BIT); ++window.shown;
                          requestAnimationFrame(frame); })();</script>`);
    const empty = await fps(blank, () => window.shown);
    await bare.close();
    console.log(`fps at 540x960 in ${FPS_LEVEL} (the bot playing), device pixel ratio ${scale}: ${game.fps} ` +
                `(canvas ${canvas[0]}x${canvas[1]} pixels at the end; the page's own work ${game.own} ms a frame; ` +
                `an empty WebGL 2 canvas: ${empty.fps} fps)`);
  }

  // The engine's own time per frame (engine.frame: the game, its physics and the UI's batches; no
  // drawing), in the live page on fixed frames and in the native game headless, with the same level,
  // input and seed, so both simulate the same frames. Frames 60 to 500: the level is being fought then
  // (the wins come from frame 520 on), and the page's module has been compiled to its fast tier (the
  // browser starts on a quick baseline compile). Natively each run's start-up is taken off by
  // subtracting a shorter run of the same. The quickest of five native runs, of three in the page.
  const FROM = 60, TO = 500;
  const playing = (level) => (level.script ? { script: readFileSync(level.script, 'utf8') } : { autoplay: 1 });
  const webRun = async (level) => {
    const b = await launch();
    const page = await b.context.newPage();
    await page.goto(address(server.url, { seed: 7, fixed: 1, level: level.name, frames: TO, ...playing(level) }));
    const at = async (n) => {
      await page.waitForFunction((f) => window.quorralFrames >= f, n, { timeout: 240000, polling: 'raf' });
      return page.evaluate(() => [window.quorralFrames, window.quorralSimMs]);
    };
    const [f0, ms0] = await at(FROM), [f1, ms1] = await at(TO);
    await b.close();
    return (ms1 - ms0) / (f1 - f0);
  };
  const nativeRun = async (level, frames) => {
    const args = ['--headless', '--frames', String(frames), '--seed', '7', '--save', '/dev/null/none', '--level', level.name];
    args.push(...(level.script ? ['--input', level.script] : ['--autoplay']));
    const t = process.hrtime.bigint();
    execFileSync(release, args, { stdio: 'ignore' });
    return Number(process.hrtime.bigint() - t) / 1e6;
  };
  // The quickest of several runs: on a shared machine the others only add time taken by other work.
  const best = async (run, times) => {
    let quickest = Infinity;
    for (let i = 0; i < times; ++i) quickest = Math.min(quickest, await run());
    return quickest;
  };
  const nativePerFrame = async (level) =>
    ((await best(() => nativeRun(level, TO), 5)) - (await best(() => nativeRun(level, FROM), 5))) / (TO - FROM);

  let heaviest = null;
  for (const level of levels) {
    level.nativeMs = await nativePerFrame(level);
    console.log(`native simulated frame, ${level.name} (${level.script ? 'its winning script' : 'the bot'}), ` +
                `frames ${FROM}-${TO}: ${level.nativeMs.toFixed(3)} ms`);
    if (!heaviest || level.nativeMs > heaviest.nativeMs) heaviest = level;
  }
  const webMs = await best(() => webRun(heaviest), 3);
  console.log(`simulated frame, heaviest level ${heaviest.name}, frames ${FROM}-${TO}: browser ${webMs.toFixed(3)} ms, ` +
              `native ${heaviest.nativeMs.toFixed(3)} ms, ratio ${(webMs / heaviest.nativeMs).toFixed(2)}`);

  if (shots) {
    // The game as it opens (the first level of the index, the tutorial): before the start tap, once the
    // camera has come round to the character (from frame 60), and mid-swing (the first enemy is caught
    // at frame 130 and swung from 137, slowed down under the hint that points at the next one).
    const script = '{"t": 0.5, "tap": "StartButton"}\n{"t": 2.0, "press_at": "Enemy 1"}\n';
    for (const [name, frames, withScript] of [['browser_start', 90, false], ['browser_swing', 170, true]]) {
      const s = await launch({ scale: 2 });
      const p = await s.context.newPage();
      await p.goto(address(server.url, { seed: 7, fixed: 1, frames, ...(withScript ? { script } : {}) }));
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
