// The browser build plays a scripted run as the native game does: the page is given the script and
// the seed in its address, runs on fixed 1/60 s frames, and writes its trace to the console; the
// native headless run of the same scene, script and seed must give the same events in the same order
// on the same frames.
import assert from 'node:assert/strict';
import { readFileSync } from 'node:fs';
import { join } from 'node:path';
import { after, before, test } from 'node:test';

import { address, describe, launch, nativeTrace, pageTrace, serve, source } from './harness.mjs';

const SCRIPT = join(source, 'data', 'scripts', 'sandbox_catch_and_hurl.jsonl');
const SEED = 7;
const FRAMES = 200;  // past the hurled body's blow

let server;
before(async () => { server = await serve(); });
after(() => server.close());

test('a scripted run in the page gives the native headless trace, frame for frame', async () => {
  const native = nativeTrace({ script: SCRIPT, seed: SEED, frames: FRAMES });
  const browser = await launch();
  try {
    const page = await browser.context.newPage();
    const url = address(server.url, { seed: SEED, fixed: 1, trace: 1, frames: FRAMES, script: readFileSync(SCRIPT, 'utf8') });
    const web = await pageTrace(page, url, FRAMES);
    // The scene record, the catch, the swing and the blow are all there before comparing the whole.
    for (const name of ['scene', 'Lasso.OnRotating', 'Enemy.OnKilled'])
      assert.ok(web.some((e) => e.event === name), `no ${name} in the page's trace`);
    // The run header says how each was started (headless or not, where the script came from).
    const played = (trace) => trace.map((e) => {
      if (e.event !== 'run') return e;
      const { headless, script, ...rest } = e;
      return rest;
    });
    assert.deepEqual(describe(played(web)), describe(played(native)));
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
