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

// Damaged records of the browser's storage itself, each planted where the progress file belongs: the
// record is set aside beside it with what it held, the console says so, the game starts from defaults
// and its saves last. A file whose folder record is missing keeps its progress: the folder is made again.
const SAVED = 'Level=5\nCurrentLevelNumber=4\n';
const WIN_FIRST = '{"t": 0.5, "tap": "StartButton"}\n{"t": 1.0, "key": "Space"}\n';  // a win, so a save
const PROGRESS = '/persistent/quorral/progress';
const RECORDS = [
  // name, what the set-aside file holds (null: no file set aside), the Level saved after the win
  ['contents a string', SAVED, 2],
  ['no contents', /^\{"timestamp":"[^"]+","mode":33206\}$/, 2],
  ['mode 0', SAVED, 2],
  ['a bare number', '42', 2],
  ['a 20 MB record', 20 << 20, 2],
  ['a folder at the progress path', 'folder', 2],
  ['a file under a missing folder', null, 6],
];

// Replaces the whole storage, from a page of the same origin that is not the game.
async function plant(page, kind) {
  await page.goto(server.url + 'not-the-game');
  await page.evaluate(async ({ kind, saved, path }) => {
    const now = new Date(), bytes = new TextEncoder().encode(saved);
    const file = (contents) => ({ timestamp: now, mode: 33206, contents });
    const records = { '/persistent/quorral': { timestamp: now, mode: 16895 } };
    if (kind === 'contents a string') records[path] = file(saved);
    if (kind === 'no contents') records[path] = { timestamp: now, mode: 33206 };
    if (kind === 'mode 0') records[path] = { timestamp: now, mode: 0, contents: bytes };
    if (kind === 'a bare number') records[path] = 42;
    if (kind === 'a 20 MB record') records[path] = file(new Uint8Array(20 << 20).fill(65));
    if (kind === 'a folder at the progress path') {
      records[path] = { timestamp: now, mode: 16895 };
      records[path + '/inside'] = file(bytes);
    }
    if (kind === 'a file under a missing folder') {
      delete records['/persistent/quorral'];
      records[path] = file(new Int8Array(bytes.buffer));  // as a file the game wrote is stored
    }
    const db = await new Promise((resolve, reject) => {
      const open = indexedDB.open('/persistent', 21);
      open.onupgradeneeded = () => open.result.createObjectStore('FILE_DATA').createIndex('timestamp', 'timestamp');
      open.onsuccess = () => resolve(open.result);
      open.onerror = () => reject(open.error);
    });
    const transaction = db.transaction(['FILE_DATA'], 'readwrite');
    const store = transaction.objectStore('FILE_DATA');
    store.clear();
    for (const [key, value] of Object.entries(records)) store.put(value, key);
    await new Promise((resolve, reject) => { transaction.oncomplete = resolve; transaction.onerror = () => reject(transaction.error); });
    db.close();
  }, { kind, saved: SAVED, path: PROGRESS });
}

// What the storage holds: path -> 'folder', the text of a file, or the size of a file over 1 kB.
async function stored(page) {
  return page.evaluate(() => new Promise((resolve, reject) => {
    const open = indexedDB.open('/persistent', 21);
    open.onerror = () => reject(open.error);
    open.onsuccess = () => {
      const out = {};
      open.result.transaction(['FILE_DATA']).objectStore('FILE_DATA').openCursor().onsuccess = (e) => {
        const cursor = e.target.result;
        if (!cursor) return resolve(out);
        const v = cursor.value;
        out[cursor.primaryKey] = (v.mode & 0o170000) === 0o040000 ? 'folder'
          : v.contents.length > 1024 ? v.contents.length : new TextDecoder().decode(v.contents);
        cursor.continue();
      };
    };
  }));
}

test('a damaged record of the browser storage is set aside, said on the console, and saving goes on', async () => {
  await withPage(async (page) => {
    await pageTrace(page, address(server.url, { seed: 7, frames: 5 }), 5);
    for (const [kind, held, level] of RECORDS) {
      await plant(page, kind);
      const warnings = [];
      const listen = (m) => { if (m.type() === 'warning') warnings.push(m.text()); };
      page.on('console', listen);
      await page.goto(address(server.url, { seed: 7, fixed: 1, trace: 1, script: WIN_FIRST }));
      await page.waitForFunction(() => window.quorralFailed ||
        window.quorralTrace.some((l) => l.includes('"Store.Saved"')), null, { timeout: 120000, polling: 50 });
      page.off('console', listen);
      assert.equal(await page.evaluate(() => window.quorralFailed), undefined, kind);
      const trace = (await page.evaluate(() => window.quorralTrace)).map((l) => JSON.parse(l));
      const levels = trace.filter((e) => e.event === 'Store.Write' && e.key === 'Level').map((e) => e.value);
      assert.deepEqual(levels, [level], `${kind}: the win is stored from ${level === 2 ? 'defaults' : 'the kept progress'}`);
      assert.ok(!warnings.some((w) => /no persistent storage/.test(w)), `${kind}: ${warnings.join('\n')}`);

      const files = await stored(page);
      assert.match(files[PROGRESS], new RegExp(`^Level=${level}$`, 'm'), `${kind}: the saved progress`);
      const asides = Object.keys(files).filter((k) => k.startsWith(PROGRESS + '.damaged-') && !k.slice(PROGRESS.length).includes('/'));
      if (held === null) {
        assert.deepEqual(asides, [], kind);
        assert.ok(warnings.some((w) => w.includes('/persistent/quorral was missing; made it again')), `${kind}: ${warnings.join('\n')}`);
        continue;
      }
      assert.equal(asides.length, 1, `${kind}: one record set aside: ${Object.keys(files).join(' ')}`);
      assert.ok(warnings.some((w) => w.includes(`${PROGRESS} is damaged`) && w.includes(`moved it to ${asides[0]}`)),
                `${kind}: ${warnings.join('\n')}`);
      const aside = files[asides[0]];
      if (held instanceof RegExp) assert.match(aside, held, kind);
      else assert.equal(aside, held, kind);
      if (held === 'folder') assert.equal(files[asides[0] + '/inside'], SAVED, `${kind}: the folder moves whole`);
    }
  });
});
