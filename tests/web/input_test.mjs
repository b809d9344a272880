// The page's own pointer: a finger's tap and a mouse click on the canvas reach the game as the SDL
// window's do. A tap that begins and ends between two frames still throws, in the frame it began.
import assert from 'node:assert/strict';
import { after, before, test } from 'node:test';

import { address, launch, pageTrace, serve, traceAt } from './harness.mjs';

let server;
before(async () => { server = await serve(); });
after(() => server.close());

const throws = (trace) => trace.filter((e) => e.event === 'Lasso.OnThrowing' && e.value === true);
const GROUND = { x: 270, y: 470 };  // CSS pixels: open ground between the character and the enemies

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
      if (kind === 'touch') await page.touchscreen.tap(GROUND.x, GROUND.y);
      else await page.mouse.click(GROUND.x, GROUND.y);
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
