// store_test.mjs — the game's store in a phone's browser, attacked as a phone
// and its owner would (headless Chromium, 915x412, touch only, the built site):
//
//   two tabs       the second waits behind a notice and writes nothing, even
//                  when it goes to the background; "Play here" moves the game
//                  across with nothing lost, and the first never writes again
//   quota          a few kB of room: the player reads that storage is full, no
//                  "Game saved"; once the room is back, the next save lands
//   cleared        the browser's storage deleted while playing: the next save
//                  lands, and a reload finds it
//   cut off        the newest generation garbled as a write-out cut off half way
//                  leaves it: the last good store loads, with one notice
//   continue       the page closed in the background after walking and
//                  gathering, never saved: the start menu offers Continue, and
//                  vitals, inventory and place are back
import assert from 'node:assert/strict';
import { existsSync } from 'node:fs';
import { join } from 'node:path';
import { after, before, test } from 'node:test';
import { consoleLines, game, launchPhone, repo, serve, sleep, startPage } from './harness.mjs';

const site = process.env.CASTAWAY_SITE || join(repo, 'build/web/site');
let server, url;
before(async () => {
  assert.ok(existsSync(join(site, 'castaway.wasm')), `${site} has no build: build the web preset first (scripts/test does)`);
  ({ server, url } = await serve(site));
});
after(() => server && server.close());

// From the start menu onto the island, the HUD up.
async function toIsland(g, how = 'NewGameButton') {
  await g.tap('StartButton');
  if (how === 'LoadButton') await g.until('Load usable', async () => (await g.qa('ui SatrtCanv.LoadGame interactable')) === '1');
  await g.tap(how);
  // A new game plays the ship and the opening first; the HUD comes after.
  await g.until('the island', async () => (await g.qa('scene')) === 'Light', 60000);
  await g.target('Joystick');
  await g.target('SaveButton');
}

// Taps Save and waits for its answer: 'saved' or the not-saved notice's text.
async function save(g, timeoutMs = 30000) {
  await g.tap('SaveButton');
  let answer = null;
  await g.until('the save\'s answer', async () => {
    if ((await g.qa('active SaveLoad.savedCanvas')) === '1') answer = 'saved';
    else if ((await g.qa('active SaveLoad.notSavedCanvas')) === '1') answer = await g.qa('text SaveLoad.notSavedText');
    return answer !== null;
  }, timeoutMs);
  return answer;
}
// Waits until neither notice shows, so the next save's answer is its own.
const noticesGone = (g) => g.until('the notices gone', async () =>
  (await g.qa('active SaveLoad.savedCanvas')) === '0' && (await g.qa('active SaveLoad.notSavedCanvas')) === '0', 20000);

// The store's generations in IndexedDB as the page sees them: [{gen, sum}] per slot.
const generations = (page) => page.evaluate(() => new Promise((resolve, reject) => {
  const r = indexedDB.open('castaway-store', 1);
  r.onerror = () => reject(r.error);
  r.onupgradeneeded = () => r.result.createObjectStore('generations');
  r.onsuccess = () => {
    const all = r.result.transaction('generations').objectStore('generations').getAll();
    all.onsuccess = () => { r.result.close(); resolve(all.result.map((x) => ({ gen: x.gen, sum: x.sum }))); };
    all.onerror = () => reject(all.error);
  };
}));
const newestGen = async (page) => Math.max(0, ...(await generations(page)).map((x) => x.gen));

test('two tabs: the second is told and writes nothing; "Play here" moves the game across with nothing lost', { timeout: 600000 }, async () => {
  const phone = await launchPhone();
  try {
    const a = phone.page;
    await startPage(a, url);
    const ga = game(a);
    await toIsland(ga);
    assert.equal(await save(ga), 'saved');

    const b = await phone.context.newPage();
    await b.goto(url);
    await b.waitForFunction(() => window.castawayShell && window.castawayShell.waitingForStore);
    assert.match(await b.textContent('#elsewhere-note'), /open in another tab/);
    assert.ok(await b.isVisible('#elsewhere-play'), 'Play here is offered');
    // B in the background and back writes nothing: its game never started.
    const before = await generations(a);
    await b.evaluate(() => {
      Object.defineProperty(document, 'visibilityState', { configurable: true, get: () => 'hidden' });
      document.dispatchEvent(new Event('visibilitychange'));
      window.dispatchEvent(new Event('pagehide'));
    });
    await sleep(1500);
    assert.deepEqual(await generations(a), before, 'the waiting tab wrote nothing');
    assert.equal(await b.evaluate(() => window.castawayShell.readyAt), 0, 'no game runs in the waiting tab');

    // A, in front again, saves once more: B's stale copy must not undo it.
    await a.bringToFront();
    await noticesGone(ga);
    assert.equal(await save(ga), 'saved');
    const saved = { x: await ga.num('store float PlayerPosX'), wood: await ga.num('store int Wood'), done: await ga.num('store int Done') };

    await b.evaluate(() => {
      Object.defineProperty(document, 'visibilityState', { configurable: true, get: () => 'visible' });
      document.dispatchEvent(new Event('visibilitychange'));
    });
    await b.bringToFront();
    await b.tap('#elsewhere-play');
    await b.waitForFunction(() => window.castawayShell.readyAt > 0, null, { timeout: 90000 });
    await a.waitForFunction(() => window.castawayShell.released);
    assert.match(await a.textContent('#elsewhere-note'), /played in another tab/);
    const gb = game(b);
    assert.equal(await gb.num('store float PlayerPosX'), saved.x);
    assert.equal(await gb.num('store int Wood'), saved.wood);
    assert.equal(await gb.num('store int Done'), saved.done);

    // The first page never writes again, whatever happens to it.
    const flushes = await a.evaluate(() => window.castawayShell.flushes);
    await a.evaluate(() => {
      document.dispatchEvent(new Event('freeze'));
      document.dispatchEvent(new Event('resume'));
      Module.castawayFlush(999);
    });
    await sleep(500);
    assert.equal(await a.evaluate(() => window.castawayShell.flushes), flushes, 'the released page wrote nothing');
  } finally {
    await phone.close();
  }
});

test('a quota of a few kB: the player reads that storage is full, no "Game saved"; with room again the next save lands', { timeout: 600000 }, async () => {
  const phone = await launchPhone();
  try {
    const { page, context } = phone;
    const lines = consoleLines(page);
    await startPage(page, url);
    const g = game(page);
    await toIsland(g);
    const cdp = await context.newCDPSession(page);
    const origin = new URL(url).origin;
    await cdp.send('Storage.overrideQuotaForOrigin', { origin, quotaSize: 3000 });
    const answer = await save(g);
    assert.match(answer, /storage for the game is full/, answer);
    assert.equal(await g.qa('active SaveLoad.savedCanvas'), '0', 'no "Game saved"');
    assert.match(await page.textContent('#storage-note'), /storage for the game is full/);
    // The game keeps asking on its own; none of its asks may say saved while full.
    await sleep(5000);
    assert.equal(await g.qa('active SaveLoad.savedCanvas'), '0', 'no "Game saved" while full');

    await cdp.send('Storage.overrideQuotaForOrigin', { origin });
    await noticesGone(g).catch(() => {});
    // The retry of the first save may land first; either way a save lands.
    await g.until('a save lands', async () => (await g.qa('active SaveLoad.savedCanvas')) === '1' || (await save(g)) === 'saved', 40000);
    assert.ok(lines.some((l) => /storage works again/.test(l)), 'the player is told it works again');
  } finally {
    await phone.close();
  }
});

test('storage deleted while playing: the next save lands, and a reload finds it', { timeout: 600000 }, async () => {
  const phone = await launchPhone();
  try {
    const { page, context } = phone;
    await startPage(page, url);
    const g = game(page);
    await toIsland(g);
    assert.equal(await save(g), 'saved');
    const cdp = await context.newCDPSession(page);
    await cdp.send('Storage.clearDataForOrigin', { origin: new URL(url).origin, storageTypes: 'indexeddb' });
    assert.equal(await newestGen(page), 0, 'the browser dropped the store');
    await noticesGone(g);
    assert.equal(await save(g), 'saved');
    const saved = { x: await g.num('store float PlayerPosX'), done: await g.num('store int Done') };

    await startPage(page, url);
    await toIsland(g, 'LoadButton');
    assert.equal(await g.num('store float PlayerPosX'), saved.x);
    assert.equal(await g.num('store int Done'), saved.done);
  } finally {
    await phone.close();
  }
});

test('a write-out cut off half way: the last good store loads, with one notice', { timeout: 600000 }, async () => {
  const phone = await launchPhone();
  try {
    const { page } = phone;
    const lines = consoleLines(page);
    await startPage(page, url);
    const g = game(page);
    await toIsland(g);
    assert.equal(await save(g), 'saved');
    const saved = { x: await g.num('store float PlayerPosX'), done: await g.num('store int Done') };
    // What a write-out stopped half way leaves: the next generation's record with
    // only part of the database in it (a crash between two pages, a browser that
    // kept only some of a write).
    await page.evaluate(() => new Promise((resolve, reject) => {
      const r = indexedDB.open('castaway-store', 1);
      r.onsuccess = () => {
        const store = r.result.transaction('generations', 'readwrite').objectStore('generations');
        const keys = store.getAllKeys();
        const all = store.getAll();
        all.onsuccess = () => {
          const i = all.result.reduce((best, x, n) => (x.gen > all.result[best].gen ? n : best), 0);
          const newest = all.result[i];
          const cut = { ...newest, gen: newest.gen + 1, files: newest.files.map((f) =>
            (f.name.endsWith('.sqlite') ? { name: f.name, bytes: f.bytes.slice(0, f.bytes.length >> 1) } : f)) };
          const other = [keys.result[i][0], keys.result[i][1] === 0 ? 1 : 0];
          store.put(cut, other).onsuccess = () => { r.result.close(); resolve(); };
        };
        all.onerror = () => reject(all.error);
      };
    }));

    lines.length = 0;
    await startPage(page, url);
    assert.equal(lines.filter((l) => /cut off/.test(l)).length, 1, lines.join('\n'));
    assert.match(await page.textContent('#storage-note'), /cut off/);
    assert.equal(await g.num('store float PlayerPosX'), saved.x);
    assert.equal(await g.num('store int Done'), saved.done);
    // The next write-out goes over the cut-off one, never over the good one.
    await toIsland(g, 'LoadButton');
    assert.equal(await save(g), 'saved');
    await startPage(page, url);
    assert.ok(!(await page.isVisible('#storage-note')), 'no notice once a good store is newest');
  } finally {
    await phone.close();
  }
});

test('the page closed in the background after walking and gathering, no Save: the start menu offers to continue, and all is back', { timeout: 600000 }, async () => {
  const phone = await launchPhone();
  try {
    const { context } = phone;
    let page = phone.page;
    await startPage(page, url);
    let g = game(page);
    await toIsland(g);
    // Walking: a thumb on the stick for a while.
    const stick = await g.target('Joystick');
    const cdp = await context.newCDPSession(page);
    const touch = (type, points) => cdp.send('Input.dispatchTouchEvent', { type, touchPoints: points });
    const from = { x: await g.num('x PlayerController'), z: await g.num('z PlayerController') };
    await touch('touchStart', [{ x: stick.cx, y: stick.cy, id: 1 }]);
    for (let i = 1; i <= 20; i++) {
      await touch('touchMove', [{ x: stick.cx, y: stick.cy - Math.min(i * 4, stick.h * 0.45), id: 1 }]);
      await sleep(100);
    }
    await touch('touchEnd', []);
    // Gathering: berries off a bush, by its take button (the walk there is a QA shortcut).
    // The bush's take button is the one that comes up with it (a hint may come too).
    const targets = (await g.targets()).map((t) => t.name);
    await g.do('goto BobbiesZone');
    const berries = await g.num('Resources.bobsResource');
    const newButton = async () => (await g.targets()).find((t) => !targets.includes(t.name) && t.name !== 'Hint');
    await g.until('the take button', newButton);
    const take = await newButton();
    await page.touchscreen.tap(take.x + take.w / 2, take.y + take.h / 2);
    await g.until('berries taken', async () => (await g.num('Resources.bobsResource')) > berries);
    await g.do('shift 1.5 0 1.5 30'); // away from the bush: the place is not one Save knows
    await sleep(300);
    const was = {
      x: await g.num('x PlayerController'), z: await g.num('z PlayerController'), yaw: await g.num('yaw PlayerController'),
      berries: await g.num('Resources.bobsResource'), food: await g.num('PlayerController.foodCount'),
      energy: await g.num('PlayerController.energyCount'),
    };
    assert.ok(Math.hypot(was.x - from.x, was.z - from.z) > 0.5, 'walked and moved');
    assert.equal(await g.num('store int Done'), 0, 'never saved');

    // The phone switches apps; later it ends the page without a word.
    const flushes = await page.evaluate(() => window.castawayShell.flushes);
    await page.evaluate(() => {
      Object.defineProperty(document, 'visibilityState', { configurable: true, get: () => 'hidden' });
      document.dispatchEvent(new Event('visibilitychange'));
    });
    await page.waitForFunction((n) => window.castawayShell.flushes > n && window.castawayShell.lastWrite.ok, flushes);
    await page.close({ runBeforeUnload: false });

    page = await context.newPage();
    await startPage(page, url);
    g = game(page);
    await g.tap('StartButton');
    await g.tap('ContinueButton');
    await g.target('Joystick');
    const back = {
      x: await g.num('x PlayerController'), z: await g.num('z PlayerController'), yaw: await g.num('yaw PlayerController'),
      berries: await g.num('Resources.bobsResource'), food: await g.num('PlayerController.foodCount'),
      energy: await g.num('PlayerController.energyCount'),
    };
    assert.ok(Math.hypot(back.x - was.x, back.z - was.z) < 0.3, `back at ${JSON.stringify(back)}, was ${JSON.stringify(was)}`);
    assert.ok(Math.abs(((back.yaw - was.yaw + 540) % 360) - 180) < 2, `facing ${back.yaw}, was ${was.yaw}`);
    assert.equal(back.berries, was.berries);
    assert.ok(Math.abs(back.food - was.food) < 0.01 && Math.abs(back.energy - was.energy) < 0.01, JSON.stringify({ back, was }));
  } finally {
    await phone.close();
  }
});
