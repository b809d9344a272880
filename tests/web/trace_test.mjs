// The browser build plays a scripted run as the native game does: the page is given the script and
// the seed in its address, runs on fixed 1/60 s frames, and writes its trace to the console; the
// native headless run of the same scene, script and seed must give the same events in the same order
// on the same frames through the catch, the swing and the release; the blow the hurled body strikes
// comes within two frames.
//
// Not bit for bit: the browser's C library rounds sin, cos, acos and atan2 differently in the last bit
// from the desktop's (sqrt, exp and pow agree), and Bullet's joints use them, so a swung ragdoll's pose
// drifts by about 0.001 over a second of swing, enough to move the blow by a frame. Hence numbers are
// compared to a tolerance, and the bodies' tumbling after the blow (where they land, which falls into
// the pit and when) is not compared.
import assert from 'node:assert/strict';
import { readFileSync } from 'node:fs';
import { join } from 'node:path';
import { after, before, test } from 'node:test';

import { address, describe, launch, nativeTrace, pageTrace, serve, source } from './harness.mjs';

const SCRIPT = join(source, 'data', 'scripts', 'sandbox_catch_and_hurl.jsonl');
const SEED = 7;
const FRAMES = 150;  // past the hurled body's blow

let server;
before(async () => { server = await serve(); });
after(() => server.close());

// Numbers agree to 0.01, or to 10 % for large ones (an impact's speed).
function close(a, b) {
  if (typeof a === 'number' && typeof b === 'number') return Math.abs(a - b) <= Math.max(0.01, 0.1 * Math.abs(b));
  if (Array.isArray(a) && Array.isArray(b)) return a.length === b.length && a.every((x, i) => close(x, b[i]));
  if (a && b && typeof a === 'object' && typeof b === 'object') {
    const keys = Object.keys(b);
    return keys.length === Object.keys(a).length && keys.every((k) => close(a[k], b[k]));
  }
  return a === b;
}

// The run header says how each was started (headless or not, where the script came from).
function played(trace) {
  return trace.map((e) => {
    if (e.event !== 'run') return e;
    const { headless, script, ...rest } = e;
    return rest;
  });
}

// Everything up to and including the release, and the first blow a hurled body strikes.
function throughTheBlow(trace) {
  const blow = trace.find((e) => e.event === 'Enemy.OnKilled' && e.cause === 'impact');
  const release = trace.find((e) => e.event === 'Lasso.Released');
  assert.ok(blow && release, 'the swung body is released and strikes an enemy');
  return { played: trace.filter((e) => e.frame <= release.frame), blow };
}

test('a scripted run in the page gives the native headless trace, frame for frame', async () => {
  const native = throughTheBlow(played(nativeTrace({ script: SCRIPT, seed: SEED, frames: FRAMES, extra: ['--sandbox'] })));
  const browser = await launch();
  try {
    const page = await browser.context.newPage();
    const url = address(server.url, { sandbox: 1, seed: SEED, fixed: 1, trace: 1, frames: FRAMES, script: readFileSync(SCRIPT, 'utf8') });
    const web = throughTheBlow(played(await pageTrace(page, url, FRAMES)));
    for (const name of ['scene', 'Lasso.Caught', 'Lasso.OnRotating', 'Lasso.Released'])
      assert.ok(web.played.some((e) => e.event === name), `no ${name} in the page's trace`);
    // Same events, same order, same frames: exactly.
    const heads = (trace) => trace.map((e) => `${e.frame} ${e.event}`);
    assert.deepEqual(heads(web.played), heads(native.played));
    // Their fields: to the tolerance above.
    web.played.forEach((e, i) =>
      assert.ok(close(e, native.played[i]), `${describe([e])[0]}\n  native: ${describe([native.played[i]])[0]}`));
    assert.equal(web.blow.enemy, native.blow.enemy);
    assert.equal(web.blow.by, native.blow.by);
    assert.ok(Math.abs(web.blow.frame - native.blow.frame) <= 2, `blow at ${web.blow.frame}, natively ${native.blow.frame}`);
  } finally {
    await browser.close();
  }
});

test('without WebGL 2 the page says so instead of staying blank', async () => {
  const browser = await launch({ webgl: false });
  try {
    const page = await browser.context.newPage();
    await page.goto(server.url);
    const text = await page.locator('#status').innerText();
    assert.match(text, /needs WebGL 2/);
    assert.equal(await page.evaluate(() => typeof window.Module), 'undefined', 'the module should not load');
  } finally {
    await browser.close();
  }
});

// The game itself, from a fresh save, through the scripted turns (a win by key, a loss, a restart, a win
// by the bot's play): the page shows the same windows in the same order and loads the same levels.
// The coins are not compared: they come from the bot's bonus throw, which the last-bit drift above can
// turn from a hit into a miss (with the twelve-level set it hits natively and misses in the page); the
// page must still settle the throw, and store the coins of a hit.
const TURNS = join(source, 'data', 'scripts', 'game_turns.jsonl');
const TURN_FRAMES = 2100;  // past the win by play on the second level, its bonus throw and stored coins included
const WINDOWS = new Set(['GameWindow.OnEnableAll', 'VictoryWindow.OnEnableAll', 'LosingWindow.OnEnableAll']);

function turns(trace) {
  const shown = [];
  for (const e of trace) {
    if (e.event === 'Level.OnLevelLoaded') shown.push(`loaded ${e.level}`);
    if (WINDOWS.has(e.event) && e.value === true && shown.at(-1) !== e.event) shown.push(e.event);
    if (e.event === 'Store.Write' && e.key !== 'Coins') shown.push(`${e.key}=${e.value}`);
  }
  return shown;
}

function bonusThrow(trace) {
  const hit = trace.find((e) => e.event === 'BonusGame.OnHitting');
  const settled = hit || trace.find((e) => e.event === 'BonusGame.OnMissing');
  assert.ok(settled, 'the bonus throw hits or misses');
  if (hit) assert.ok(trace.some((e) => e.event === 'Store.Write' && e.key === 'Coins' && e.value === hit.coins),
                     `the ${hit.coins} coins of the hit are stored`);
}

test('the game plays its levels in the page as natively: the same windows, levels and stored progress', async () => {
  const nativeRun = nativeTrace({ script: TURNS, seed: SEED, frames: TURN_FRAMES });
  bonusThrow(nativeRun);
  const native = turns(nativeRun);
  assert.equal(native.filter((s) => s === 'VictoryWindow.OnEnableAll').length, 2, native.join('\n'));
  const browser = await launch();
  try {
    const page = await browser.context.newPage();
    const url = address(server.url, { seed: SEED, fixed: 1, trace: 1, frames: TURN_FRAMES, script: readFileSync(TURNS, 'utf8') });
    const webRun = await pageTrace(page, url, TURN_FRAMES);
    bonusThrow(webRun);
    assert.deepEqual(turns(webRun), native);
  } finally {
    await browser.close();
  }
});
