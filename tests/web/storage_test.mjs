// Saves in the browser's storage: what the page's file system keeps under the store's folder is there
// again after a reload, so a stored "Vibration=0" silences every haptic effect of the next visit (no
// trace record, no call of the page's vibration API); a damaged save is moved aside as on disk and the
// game plays on.
import assert from 'node:assert/strict';
import { readFileSync } from 'node:fs';
import { join } from 'node:path';
import { after, before, test } from 'node:test';

import { address, launch, pageTrace, savedWrite, serve, source } from './harness.mjs';

const SCRIPT = readFileSync(join(source, 'data', 'scripts', 'sandbox_catch_and_hurl.jsonl'), 'utf8');
const FRAMES = 200;  // the catch and the blow each vibrate when vibration is on

let server;
before(async () => { server = await serve(); });
after(() => server.close());

// Writes the store's file as a save would leave it, and waits until IndexedDB has it.
async function store(page, text) {
  await page.evaluate((contents) => new Promise((resolve, reject) => {
    const FS = window.Module.FS;
    try { FS.mkdir('/persistent/quorral'); } catch (e) { /* there already */ }
    FS.writeFile('/persistent/quorral/progress', contents);
    FS.syncfs(false, (error) => (error ? reject(new Error(String(error))) : resolve()));
  }), text);
}

async function play(page) {
  const warnings = [];
  page.on('console', (m) => { if (m.type() === 'warning') warnings.push(m.text()); });
  const trace = await pageTrace(page, address(server.url, { sandbox: 1, seed: 7, fixed: 1, trace: 1, frames: FRAMES, script: SCRIPT }), FRAMES);
  const vibrations = await page.evaluate(() => window.vibrations);
  return { trace, vibrations, warnings };
}

async function withPage(fn) {
  const browser = await launch({ touch: true });
  try {
    const page = await browser.context.newPage();
    // Counts the page's own vibration calls, whatever the trace says.
    await page.addInitScript(() => {
      window.vibrations = [];
      navigator.vibrate = (ms) => { window.vibrations.push(ms); return true; };
    });
    await fn(page);
  } finally {
    await browser.close();
  }
}

const haptics = (trace) => trace.filter((e) => e.event === 'Haptics.Played').map((e) => e.effect);

test('vibration stored off stays off after a reload: no haptic event, no vibration call', async () => {
  await withPage(async (page) => {
    const on = await play(page);
    assert.deepEqual(haptics(on.trace), ['LightImpact', 'LightImpact', 'vibrate 30ms'], 'the run vibrates with the switch on');
    assert.deepEqual(on.vibrations, [20, 20, 30]);

    await store(page, 'Vibration=0\n');
    const off = await play(page);
    assert.ok(off.trace.some((e) => e.event === 'Enemy.OnKilled' && e.enemy === 'Enemy 3'), 'the run still strikes');
    assert.deepEqual(haptics(off.trace), []);
    assert.deepEqual(off.vibrations, []);
  });
});

test('a damaged save in the browser is set aside and the game plays from defaults', async () => {
  await withPage(async (page) => {
    await play(page);
    await store(page, 'Vibration=banana\n');
    const run = await play(page);
    assert.ok(run.warnings.some((w) => /progress .* is damaged .*moved it to/.test(w)), run.warnings.join('\n'));
    const files = await page.evaluate(() => window.Module.FS.readdir('/persistent/quorral'));
    assert.ok(files.some((f) => f.startsWith('progress.damaged-')), files.join(' '));
    assert.deepEqual(haptics(run.trace), ['LightImpact', 'LightImpact', 'vibrate 30ms'], 'vibration is on by default');
  });
});

// The game's own screen: a finger on the switch at the top right (540x960 CSS pixels, the canvas 1080
// units wide), the page reloaded, then a start tap and a loss, neither of which may vibrate.
const SWITCH = { x: 485, y: 60 };
const START_AND_LOSE = '{"t": 0.5, "tap": "StartButton"}\n{"t": 1.5, "key": "Backspace"}\n';
const LOSS_FRAMES = 240;  // past the losing window's delay

test('the vibration switch tapped off in the game stays off after a reload: no haptic event afterwards', async () => {
  await withPage(async (page) => {
    await pageTrace(page, address(server.url, { seed: 7, trace: 1 }), 30);
    await page.touchscreen.tap(SWITCH.x, SWITCH.y);
    // The switch's write, and the sync to IndexedDB after it, before the page goes away.
    await savedWrite(page, 'Vibration', 0);

    const trace = await pageTrace(page, address(server.url, { seed: 7, fixed: 1, trace: 1, frames: LOSS_FRAMES,
      script: START_AND_LOSE }), LOSS_FRAMES);
    assert.ok(trace.some((e) => e.event === 'MyButton.OnClick' && e.button === 'StartButton'), 'the start tap reached the game');
    assert.ok(trace.some((e) => e.event === 'LosingWindow.OnEnableAll' && e.value === true), 'the level was lost');
    assert.deepEqual(haptics(trace), []);
    assert.deepEqual(await page.evaluate(() => window.vibrations), []);
  });
});
