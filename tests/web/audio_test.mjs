// Sound in the page: the browser holds the page's audio until the player's first touch, which starts
// it; the sound switch tapped off in the game stays off after a reload, and nothing sounds then.
import assert from 'node:assert/strict';
import { after, before, test } from 'node:test';

import { address, launch, pageTrace, savedWrite, serve, traceAt } from './harness.mjs';

// The sound switch, left of the vibration switch in the top row (540x960 CSS pixels, the canvas 1080
// units wide), and the start button at the bottom.
const SOUND_SWITCH = { x: 431, y: 41 };
const START = { x: 270, y: 845 };  // CSS pixels: the start button's middle at 540x960
const START_AND_LOSE = '{"t": 0.5, "tap": "StartButton"}\n{"t": 1.5, "key": "Backspace"}\n';
const LOSS_FRAMES = 240;  // past the losing window's delay

let server;
before(async () => { server = await serve(); });
after(() => server.close());

// Headless Chromium lets any page play, whatever its autoplay flag says. A phone's browser that a
// player opens the game in for the first time holds the page's audio until a gesture: its contexts
// start suspended and resume only from the player's touch, click or key, and a touch counts once the
// finger lifts (not while it goes down). The page is given that browser's rule.
function holdAudioUntilAGesture() {
  let during = null;  // the input event being handled now
  for (const type of ['pointerdown', 'touchstart', 'touchend', 'mousedown', 'mouseup', 'click', 'keydown']) {
    window.addEventListener(type, (e) => {
      during = e.type;
      setTimeout(() => { during = null; });
    }, true);
  }
  const Real = window.AudioContext;
  window.AudioContext = class extends Real {
    constructor(options) {
      super(options);
      this.suspend();
    }
    resume() {
      const fingerDown = during === 'touchstart' || during === 'pointerdown';
      if (!navigator.userActivation.hasBeenActive || fingerDown) {
        return Promise.reject(new DOMException('no gesture yet', 'NotAllowedError'));
      }
      return super.resume();
    }
  };
}

async function withPage(fn) {
  const browser = await launch({ touch: true });
  try {
    const page = await browser.context.newPage();
    await page.addInitScript(holdAudioUntilAGesture);
    await fn(page);
  } finally {
    await browser.close();
  }
}

const sounds = (trace) => trace.filter((e) => e.event === 'Audio.Played').map((e) => e.sound);
const audioState = (page) => page.evaluate(() => window.Module.audioState);

test('the page\'s audio waits for the first touch and starts with it; the start tap sounds', async () => {
  await withPage(async (page) => {
    const before = await pageTrace(page, address(server.url, { seed: 7, trace: 1 }), 60);
    assert.notEqual(await audioState(page), 'running', 'no sound before the player has touched the page');
    assert.ok(sounds(before).includes('music_menu'), 'the start screen\'s tune is playing, unheard until then');

    await page.touchscreen.tap(START.x, START.y);
    await page.waitForFunction(() => window.Module.audioState === 'running', null, { timeout: 30000, polling: 50 });
    const frames = await page.evaluate(() => window.quorralFrames);
    const after = await traceAt(page, frames + 30);
    const tap = after.findIndex((e) => e.event === 'MyButton.OnClick' && e.button === 'StartButton');
    assert.ok(tap >= 0, 'the touch was the start tap');
    assert.deepEqual(sounds(after.slice(tap)).slice(0, 1), ['button_tap']);
    assert.ok(sounds(after).includes('music_level'), 'the tune of play follows');
  });
});

test('the sound switch tapped off stays off after a reload: nothing sounds', async () => {
  await withPage(async (page) => {
    await pageTrace(page, address(server.url, { seed: 7, trace: 1 }), 30);
    await page.touchscreen.tap(SOUND_SWITCH.x, SOUND_SWITCH.y);
    // The switch's write, and the sync to IndexedDB after it, before the page goes away.
    await savedWrite(page, 'Sound', 0);

    const trace = await pageTrace(page, address(server.url, { seed: 7, fixed: 1, trace: 1, frames: LOSS_FRAMES,
      script: START_AND_LOSE }), LOSS_FRAMES);
    assert.ok(trace.some((e) => e.event === 'MyButton.OnClick' && e.button === 'StartButton'), 'the start tap reached the game');
    assert.ok(trace.some((e) => e.event === 'LosingWindow.OnEnableAll' && e.value === true), 'the level was lost');
    assert.deepEqual(sounds(trace), []);
  });
});
