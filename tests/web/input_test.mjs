// The page's own pointer: a finger's tap and a mouse click on the canvas reach the game as the SDL
// window's do. A tap that begins and ends between two frames still throws, in the frame it began; in
// the game's first level a real tap on the start button and a real press on an enemy catch it.
import assert from 'node:assert/strict';
import { readFileSync } from 'node:fs';
import { join } from 'node:path';
import { after, before, test } from 'node:test';

import { address, launch, nativeTrace, pageTrace, serve, source, traceAt } from './harness.mjs';

let server;
before(async () => { server = await serve(); });
after(() => server.close());

const throws = (trace) => trace.filter((e) => e.event === 'Lasso.OnThrowing' && e.value === true);
const GROUND = { x: 270, y: 470 };  // CSS pixels: open ground between the character and the enemies

async function press(page, kind, { x, y }) {
  if (kind === 'touch') await page.touchscreen.tap(x, y);
  else await page.mouse.click(x, y);
}

for (const kind of ['touch', 'mouse']) {
  test(`a ${kind} press on the canvas throws the lasso`, async () => {
    const browser = await launch({ touch: kind === 'touch' });
    try {
      const page = await browser.context.newPage();
      const before = await pageTrace(page, address(server.url, { sandbox: 1, fixed: 1, trace: 1 }), 20);
      assert.equal(throws(before).length, 0);
      // The last frame shown when the press reached the page: the next one must act on it.
      await page.evaluate((type) => document.getElementById('canvas').addEventListener(type, () => {
        window.pressedAfter = window.quorralFrames;
      }, { capture: true, once: true }), kind === 'touch' ? 'touchstart' : 'mousedown');
      await press(page, kind, GROUND);
      const pressedAfter = await page.evaluate(() => window.pressedAfter);
      const trace = await traceAt(page, pressedAfter + 10);
      const thrown = throws(trace);
      assert.equal(thrown.length, 1, 'one press, one throw');
      assert.equal(thrown[0].frame, pressedAfter + 1, 'the press acts in the next frame');
    } finally {
      await browser.close();
    }
  });
}

// The first level of the shipped set, started by a real tap on START. Where an enemy stands on the
// screen comes from the native game: the same run, START clicked on the frame the page's tap was (a
// scripted tap goes down on its frame and clicks on the next),
// then a scripted press at the enemy; the page gets a real finger or mouse press at that point on the
// frame before (a real event acts on the next frame, or a few later on a busy machine: the character is
// slowed down by the first hint by then, so the enemy has hardly moved). A finger at device pixel
// ratio 2 (a phone), the mouse at 1.
const START = { x: 270, y: 845 };    // CSS pixels: the start button's middle at 540x960
const SCREEN = { x: 540, y: 960 };   // the native headless screen
const ENEMY = 'Enemy 1';
const PRESS_AFTER = 89;              // frames after the start tap
const FIRST = JSON.parse(readFileSync(join(source, 'data', 'levels', 'index.json'), 'utf8')).levels[0].replace(/\.json$/, '');

function nativePress(started) {
  const trace = nativeTrace({ seed: 7, frames: started + PRESS_AFTER + 60, scriptText:
    `{"frame": ${started - 1}, "tap": "StartButton"}\n{"frame": ${started + PRESS_AFTER}, "press_at": "${ENEMY}"}\n` });
  const click = trace.find((e) => e.event === 'MyButton.OnClick' && e.button === 'StartButton');
  assert.equal(click?.frame, started, 'natively the start tap acts on the same frame');
  const pressed = trace.find((e) => e.event === 'Lasso.Pressed');
  const caught = trace.find((e) => e.event === 'Lasso.Caught');
  assert.ok(pressed && caught, 'natively the scripted press catches something');
  assert.equal(caught.body, ENEMY);
  return { x: pressed.screen[0] / SCREEN.x, y: pressed.screen[1] / SCREEN.y };
}

for (const [kind, scale] of [['touch', 2], ['mouse', 1]]) {
  test(`in the first level a ${kind} tap starts the run and a ${kind} press on an enemy catches it`, async () => {
    const browser = await launch({ touch: kind === 'touch', scale });
    try {
      const page = await browser.context.newPage();
      const shown = await pageTrace(page, address(server.url, { seed: 7, fixed: 1, trace: 1 }), 20);
      assert.ok(shown.some((e) => e.event === 'Level.OnLevelLoaded' && e.level === FIRST), `the set opens on ${FIRST}`);
      await press(page, kind, START);
      await page.waitForFunction(() => window.quorralTrace.some((l) => l.includes('"MyButton.OnClick"')), null,
                                 { timeout: 60000, polling: 50 });
      const click = (await traceAt(page, 1)).find((e) => e.event === 'MyButton.OnClick');
      assert.equal(click.button, 'StartButton', 'the tap pressed START');
      const at = nativePress(click.frame);

      const before = await traceAt(page, click.frame + PRESS_AFTER - 1, { polling: 'raf' });
      assert.equal(throws(before).length, 0, 'the tap on START throws nothing');
      await press(page, kind, { x: at.x * SCREEN.x, y: at.y * SCREEN.y });
      const frame = await page.evaluate(() => window.quorralFrames);
      const trace = await traceAt(page, frame + 30);
      const pressed = trace.filter((e) => e.event === 'Lasso.Pressed');
      assert.equal(pressed.length, 1, 'one press, one throw');
      // The canvas has the device's pixels: the game's screen point is the CSS point times the ratio
      // (the page's events come in whole CSS pixels).
      assert.ok(Math.abs(pressed[0].screen[0] - at.x * SCREEN.x * scale) <= scale &&
                Math.abs(pressed[0].screen[1] - at.y * SCREEN.y * scale) <= scale, JSON.stringify(pressed[0]));
      const caught = trace.find((e) => e.event === 'Lasso.Caught');
      assert.ok(caught, `the press catches (pressed on frame ${pressed[0].frame}, natively ${click.frame + PRESS_AFTER})`);
      assert.equal(caught.body, ENEMY);
      assert.ok(trace.some((e) => e.event === 'Enemy.OnKilled' && e.enemy === ENEMY && e.cause === 'lasso'));
    } finally {
      await browser.close();
    }
  });
}
