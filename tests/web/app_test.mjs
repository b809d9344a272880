// The page as a phone app: installable; kept by its service worker, so a second visit with the host
// gone starts and plays; a new build takes over whole, never mixed with the old one; a hidden page
// stops its frames and counts its absence as no time; a phone's safe area keeps the game's screen in.
import assert from 'node:assert/strict';
import { execFileSync } from 'node:child_process';
import { cpSync, mkdtempSync, readFileSync, readdirSync, rmSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { after, test } from 'node:test';

import { address, config, launch, pageTrace, serve, source, traceAt } from './harness.mjs';

const scratch = mkdtempSync(join(tmpdir(), 'quorral-app-'));
after(() => rmSync(scratch, { recursive: true, force: true }));

const files = (folder) => JSON.parse(readFileSync(join(folder, 'files.json'), 'utf8'));

// Waits until the service worker has this build's cache filled and controls the page.
async function kept(page, build) {
  const until = Date.now() + 60000;
  for (;;) {
    const keys = await page.evaluate(async () => (navigator.serviceWorker.controller ? caches.keys() : []));
    if (keys.length === 1 && keys[0] === 'quorral-' + build) return;
    if (Date.now() > until) {
      const workers = await page.evaluate(async () => (await navigator.serviceWorker.getRegistrations()).map((r) =>
        [r.active && r.active.state, r.waiting && r.waiting.state, r.installing && r.installing.state]));
      throw new Error(`the worker keeps ${JSON.stringify(keys)}, not build ${build} (workers ${JSON.stringify(workers)})`);
    }
    await new Promise((resolve) => setTimeout(resolve, 100));
  }
}

// The build's own files the page loaded (its address, the page and every file it fetched).
async function loaded(page) {
  return page.evaluate(() => performance.getEntriesByType('resource').map((e) => new URL(e.name).pathname.slice(1)));
}

test('installable, and with the host gone a second visit starts from the kept build and plays level 1', async () => {
  const server = await serve();
  const browser = await launch();
  try {
    const page = await browser.context.newPage();
    await pageTrace(page, server.url, 5);
    const cdp = await browser.context.newCDPSession(page);
    const manifest = await cdp.send('Page.getAppManifest');
    assert.deepEqual(manifest.errors, [], 'the manifest parses');
    const build = files(config.web).build;
    await kept(page, build);
    const { installabilityErrors } = await cdp.send('Page.getInstallabilityErrors');
    assert.deepEqual(installabilityErrors, [], 'Chromium would install it');
    const first = await page.evaluate(() => window.quorralFirstFrameMs);

    server.close();
    await new Promise((resolve) => setTimeout(resolve, 300));
    await pageTrace(page, address(server.url, { seed: 4, fixed: 1, trace: 1, autoplay: 1 }), 1);
    const second = await page.evaluate(() => window.quorralFirstFrameMs);
    await page.waitForFunction(() => window.quorralTrace.some((l) => l.includes('"Enemy.OnKilled"')), null, { timeout: 240000, polling: 100 });
    const played = (await page.evaluate(() => window.quorralTrace)).map((l) => JSON.parse(l));
    const firstLevel = JSON.parse(readFileSync(join(source, 'data', 'levels', 'index.json'), 'utf8')).levels[0].replace(/\.json$/, '');
    assert.ok(played.some((e) => e.event === 'LevelManager.OnLevelLoaded' && e.index === 0 && e.level === firstLevel), 'level 1 loads');
    assert.ok(played.some((e) => e.event === 'MyButton.OnClick' && e.button === 'StartButton'), 'it starts');
    assert.ok(played.some((e) => e.event === 'Enemy.OnKilled'), 'and is played: an enemy falls');
    console.log(`first frame: ${first.toFixed(0)} ms on the first visit, ${second.toFixed(0)} ms on the second (offline)`);
  } finally {
    await browser.close();
    server.close();
  }
});

// A second build of the same module: the page's script changed, so the page, the worker and the build
// id change while the module's files keep their names.
function secondBuild() {
  const sources = join(scratch, 'sources');
  cpSync(join(source, 'app', 'web'), sources, { recursive: true });
  writeFileSync(join(sources, 'page.js'), readFileSync(join(sources, 'page.js'), 'utf8') + '\n// the next build\n');
  const out = join(scratch, 'next');
  execFileSync(process.execPath, [join(sources, 'package.mjs'), join(source, 'build', 'web-cmake', 'module'), out], { stdio: 'ignore' });
  return out;
}

// Puts a build in the served folder as package.mjs does: its files first, then its list, then the
// old build's files go.
function deploy(from, to) {
  for (const name of readdirSync(from)) if (name !== 'files.json') cpSync(join(from, name), join(to, name));
  cpSync(join(from, 'files.json'), join(to, 'files.json'));
  const keep = new Set(readdirSync(from));
  for (const name of readdirSync(to)) if (!keep.has(name)) rmSync(join(to, name));
}

test('the cover is painted before the game is fetched, and the game starts a file a step', async () => {
  const server = await serve();
  const browser = await launch();
  try {
    const page = await browser.context.newPage();
    await pageTrace(page, server.url, 1);
    const seen = await page.evaluate(() => ({
      paint: performance.getEntriesByName('first-contentful-paint')[0]?.startTime,
      fetches: performance.getEntriesByType('resource').filter((e) => /\.(wasm|data)$/.test(e.name)).map((e) => e.startTime),
      steps: window.quorralStartup.map(([name]) => name),
    }));
    // A download begun before the first paint counts against it where the network is slow.
    assert.ok(seen.paint > 0, 'the cover is painted');
    assert.equal(seen.fetches.length, 2, 'the module and its data are fetched');
    for (const start of seen.fetches) assert.ok(start >= seen.paint, `a fetch at ${start} ms, before the paint at ${seen.paint} ms`);
    // Each level of the index is read in a step of its own, in the index's order.
    const index = JSON.parse(readFileSync(join(source, 'data', 'levels', 'index.json'), 'utf8')).levels;
    assert.deepEqual(seen.steps.filter((n) => n.startsWith('level ') && n !== 'level index'), index.map((l) => 'level ' + l));
  } finally {
    await browser.close();
    server.close();
  }
});

test('a new build replaces the old whole: each visit loads one build\'s files only', async () => {
  const live = join(scratch, 'live');
  cpSync(config.web, live, { recursive: true });
  const next = secondBuild();
  const [a, b] = [files(live), files(next)];
  assert.notEqual(a.build, b.build);
  const server = await serve(live);
  const browser = await launch();
  try {
    const page = await browser.context.newPage();
    const visit = async () => {
      await pageTrace(page, server.url, 3);
      return { build: await page.evaluate(() => window.quorralBuild), files: await loaded(page) };
    };
    await visit();
    await kept(page, a.build);
    const cached = await visit();
    assert.equal(cached.build, a.build);

    deploy(next, live);
    // This visit still runs the kept build, whole, while the worker fetches the new one.
    const during = await visit();
    assert.equal(during.build, a.build);
    for (const f of during.files) assert.ok(Object.hasOwn(a.files, f), `${f} is the old build's`);
    await page.goto(server.url + 'not-the-game');  // the old build's page is closed
    await kept(page, b.build);

    const after = await visit();
    assert.equal(after.build, b.build);
    for (const f of after.files) assert.ok(Object.hasOwn(b.files, f), `${f} is the new build's`);
    assert.deepEqual(await page.evaluate(() => caches.keys()), ['quorral-' + b.build], 'the old cache is gone');
  } finally {
    await browser.close();
    server.close();
  }
});

// The page's visibility as the browser reports it when the tab goes to the background and back.
async function setHidden(page, hidden) {
  await page.evaluate((h) => {
    Object.defineProperty(document, 'hidden', { value: h, configurable: true });
    Object.defineProperty(document, 'visibilityState', { value: h ? 'hidden' : 'visible', configurable: true });
    document.dispatchEvent(new Event('visibilitychange'));
  }, hidden);
}

test('a hidden page stops its frames, leaves the time scale alone and counts its absence as no time', async () => {
  const server = await serve();
  const browser = await launch();
  try {
    const page = await browser.context.newPage();
    await pageTrace(page, address(server.url, { seed: 7, trace: 1 }), 20);
    // Every frame's count and the game's clock of real time, as the page hears of them.
    await page.evaluate(() => {
      window.clock = [];
      const shown = window.Module.onFrame;
      window.Module.onFrame = function (frames, ms, w, h, real) { window.clock.push([frames, real]); return shown.apply(this, arguments); };
    });
    await page.waitForFunction(() => window.clock.length >= 5);
    await setHidden(page, true);
    const [frame, real] = await page.evaluate(() => window.clock.at(-1));
    await new Promise((resolve) => setTimeout(resolve, 2000));
    assert.equal(await page.evaluate(() => window.quorralFrames), frame, 'no frame while hidden');
    await setHidden(page, false);
    await page.waitForFunction((f) => window.quorralFrames >= f + 5, frame);

    const clock = await page.evaluate(() => window.clock);
    const back = clock.find(([f]) => f === frame + 1);
    assert.ok(back, 'the frames go on from where they stopped');
    assert.ok(back[1] - real < 0.05, `the first frame back moved the real-time clock ${(back[1] - real).toFixed(3)} s`);
    const trace = (await page.evaluate(() => window.quorralTrace)).map((l) => JSON.parse(l));
    const hidden = trace.filter((e) => e.event === 'Window.Hidden');
    assert.deepEqual(hidden.map((e) => [e.value, e.frame]), [[true, frame], [false, frame]]);
    const at = trace.indexOf(hidden[0]);
    assert.ok(!trace.slice(at).some((e) => e.event === 'Time.TimeScale'), 'the time scale is not touched');
  } finally {
    await browser.close();
    server.close();
  }
});

test('on a phone with a notch the game keeps inside the safe area, and the first tap is still a press', async () => {
  const server = await serve();
  const browser = await launch({ touch: true, scale: 3, viewport: { width: 390, height: 844 } });
  try {
    const page = await browser.context.newPage();
    const cdp = await browser.context.newCDPSession(page);
    const insets = { top: 47, bottom: 34, left: 0, right: 0 };
    await cdp.send('Emulation.setSafeAreaInsetsOverride', { insets });
    await pageTrace(page, address(server.url, { sandbox: 1, fixed: 1, trace: 1 }), 10);
    const box = await page.evaluate(() => {
      const r = document.getElementById('canvas').getBoundingClientRect();
      return [r.left, r.top, r.right, r.bottom];
    });
    assert.deepEqual(box, [0, insets.top, 390, 844 - insets.bottom], 'the canvas fills the safe area, no more');
    await page.waitForFunction(() => window.quorralCanvas[1] === (844 - 47 - 34) * 2);  // pixel ratio at most 2
    if (process.env.QUORRAL_SHOTS) await page.screenshot({ path: join(process.env.QUORRAL_SHOTS, 'browser_safe_area.png') });

    const before = await page.evaluate(() => window.quorralFrames);
    await page.touchscreen.tap(195, 420);
    const trace = await traceAt(page, before + 10);
    const thrown = trace.filter((e) => e.event === 'Lasso.OnThrowing' && e.value === true);
    assert.equal(thrown.length, 1, 'the first tap throws');
    await page.waitForFunction(() => document.fullscreenElement !== null, null, { timeout: 10000 });
  } finally {
    await browser.close();
    server.close();
  }
});
