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
//   carry          the settings screen's Export downloads the store as kept; on
//                  a fresh profile its Import refuses a file that is not a save
//                  and takes the exported one: the same bytes, the same save
import assert from 'node:assert/strict';
import { join } from 'node:path';
import { test } from 'node:test';
import { consoleLines, game, launchPhone, serveBuiltSite, sleep, startPage } from './harness.mjs';

const served = serveBuiltSite();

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
    await startPage(a, served.url);
    const ga = game(a);
    await toIsland(ga);
    assert.equal(await save(ga), 'saved');

    const b = await phone.context.newPage();
    await b.goto(served.url);
    await b.waitForFunction(() => window.castawayShell && window.castawayShell.waitingForStore);
    assert.match(await b.textContent('#elsewhere-note'), /open in another tab/);
    assert.ok(await b.isVisible('#elsewhere-play'), 'Play here is offered');
    // B in the background and back writes nothing: its game never started. (A's
    // own write-outs after its save are let finish first.)
    await sleep(2500);
    const before = await generations(a);
    await b.evaluate(() => {
      Object.defineProperty(document, 'visibilityState', { configurable: true, get: () => 'hidden' });
      document.dispatchEvent(new Event('visibilitychange'));
      window.dispatchEvent(new Event('pagehide'));
    });
    await sleep(1500);
    assert.deepEqual(await generations(a), before, 'the waiting tab wrote nothing');
    assert.equal(await b.evaluate(() => window.castawayShell.readyAt), 0, 'no game runs in the waiting tab');
    assert.equal(await b.evaluate(() => window.castawayShell.flushes), 0, 'the waiting tab wrote nothing');

    // A, in front again, saves once more: B's stale copy must not undo it.
    await a.bringToFront();
    await noticesGone(ga);
    assert.equal(await save(ga), 'saved');
    const saved = { x: await ga.num('store float PlayerPosX'), wood: await ga.num('store int Wood'), done: await ga.num('store int Done') };
    // And walks on without saving: that goes across too, as the point to continue from.
    await ga.do('shift 1.5 0 1.5');
    const walked = await ga.num('x PlayerController');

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
    assert.equal(await gb.num('store int ResumeMark'), 1);
    assert.ok(Math.abs((await gb.num('store float ResumePlayerPosX')) - walked) < 0.01, 'the walk after the save came across');
    await gb.tap('StartButton');
    await gb.target('ContinueButton');

    // The first page never writes again, whatever happens to it.
    const flushes = await a.evaluate(() => window.castawayShell.flushes);
    await a.evaluate(() => {
      document.dispatchEvent(new Event('freeze'));
      document.dispatchEvent(new Event('resume'));
      Module.castawayFlush(999);
    });
    await sleep(500);
    assert.equal(await a.evaluate(() => window.castawayShell.flushes), flushes, 'the released page wrote nothing');

    // And back: the first page's own "Play here" takes the game home again.
    await a.bringToFront();
    await a.tap('#elsewhere-play');
    await a.waitForFunction(() => window.castawayShell && window.castawayShell.readyAt > 0, null, { timeout: 90000 });
    await b.waitForFunction(() => window.castawayShell.released);
    assert.equal(await game(a).num('store int Done'), saved.done);
  } finally {
    await phone.close();
  }
});

test('a quota of a few kB: the player reads that storage is full, no "Game saved"; with room again the next save lands', { timeout: 600000 }, async () => {
  const phone = await launchPhone();
  try {
    const { page, context } = phone;
    const lines = consoleLines(page);
    await startPage(page, served.url);
    const g = game(page);
    await toIsland(g);
    const cdp = await context.newCDPSession(page);
    const origin = new URL(served.url).origin;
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
    await startPage(page, served.url);
    const g = game(page);
    await toIsland(g);
    assert.equal(await save(g), 'saved');
    const cdp = await context.newCDPSession(page);
    await cdp.send('Storage.clearDataForOrigin', { origin: new URL(served.url).origin, storageTypes: 'indexeddb' });
    assert.equal(await newestGen(page), 0, 'the browser dropped the store');
    await noticesGone(g);
    assert.equal(await save(g), 'saved');
    const saved = { x: await g.num('store float PlayerPosX'), done: await g.num('store int Done') };

    await startPage(page, served.url);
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
    await startPage(page, served.url);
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
    await startPage(page, served.url);
    assert.equal(lines.filter((l) => /cut off/.test(l)).length, 1, lines.join('\n'));
    assert.match(await page.textContent('#storage-note'), /cut off/);
    assert.equal(await g.num('store float PlayerPosX'), saved.x);
    assert.equal(await g.num('store int Done'), saved.done);
    // The next write-out goes over the cut-off one, never over the good one.
    await toIsland(g, 'LoadButton');
    assert.equal(await save(g), 'saved');
    await startPage(page, served.url);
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
    await startPage(page, served.url);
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
    await g.until('the take button', async () => (await g.qa('active BobbiesZone.bobbiesCanvas')) === '1' && newButton());
    // The button hangs over the bush: tapped once it stands still (the camera
    // settles behind the player after the jump).
    let take = await newButton();
    await g.until('berries taken', async () => {
      await sleep(400);
      const now = await newButton();
      if (now && Math.abs(now.x - take.x) < 1 && Math.abs(now.y - take.y) < 1) {
        await page.touchscreen.tap(now.x + now.w / 2, now.y + now.h / 2);
        await sleep(600);
      }
      take = now || take;
      return (await g.num('Resources.bobsResource')) > berries;
    });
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
    await startPage(page, served.url);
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

// The settings screen's controls, where a 915x412 phone draws them (the game's
// reference 1280x720 screen scaled by 412/720, the window centred): Export and
// Import are on its Game tab.
const SETTINGS = { gear: [457, 18], gameTab: [685, 66], exportSave: [547, 144], importSave: [714, 144] };
const tapAt = (page, [x, y]) => page.touchscreen.tap(x, y);

test('export then import on a fresh profile gives the same camp and save', { timeout: 600000 }, async () => {
  const one = await launchPhone();
  let exported, bytes, saved;
  try {
    const { page } = one;
    await startPage(page, served.url);
    const g = game(page);
    await toIsland(g);
    await g.do('shift 2 0 2 45');
    assert.equal(await save(g), 'saved');
    saved = { x: await g.num('store float PlayerPosX'), done: await g.num('store int Done'), walls: await g.num('store int WoodWall') };
    await tapAt(page, SETTINGS.gear);
    const download = page.waitForEvent('download');
    await sleep(500);
    await tapAt(page, SETTINGS.gameTab);
    await sleep(300);
    await tapAt(page, SETTINGS.exportSave);
    exported = await (await download).path();
    bytes = Array.from(await page.evaluate(async () => {
      const f = (await window.castawayShell.store.newest()).find((x) => x.name === 'settings.sqlite');
      return Array.from(f.bytes);
    }));
  } finally {
    // The download lives in the profile: read it before the profile goes.
    if (exported) exported = (await import('node:fs')).readFileSync(exported);
    await one.close();
  }
  assert.deepEqual(Array.from(exported), bytes, 'the download is the store as kept');

  const two = await launchPhone();
  try {
    const { page } = two;
    const lines = consoleLines(page);
    await startPage(page, served.url);
    const g = game(page);
    // A file that is not a save is refused, and nothing changes.
    await tapAt(page, SETTINGS.gear);
    await sleep(500);
    await tapAt(page, SETTINGS.gameTab);
    await sleep(300);
    const { writeFileSync, mkdtempSync } = await import('node:fs');
    const dir = mkdtempSync(join((await import('node:os')).tmpdir(), 'castaway-import-'));
    writeFileSync(join(dir, 'notes.sqlite'), 'SQLite format 3\0' + 'x'.repeat(600));
    writeFileSync(join(dir, 'castaway.sqlite'), exported);
    const pick = async (file) => {
      const chooser = page.waitForEvent('filechooser');
      await tapAt(page, SETTINGS.importSave);
      await (await chooser).setFiles(join(dir, file));
    };
    const before = await generations(page);
    await pick('notes.sqlite');
    await g.until('the refusal', async () => lines.some((l) => /notes\.sqlite is damaged.*nothing was changed/.test(l)));
    assert.deepEqual(await generations(page), before, 'a refused file is never kept');

    await pick('castaway.sqlite');
    await page.waitForFunction(() => window.castawayShell.imported);
    await page.waitForEvent('load');
    await page.waitForFunction(() => window.castawayShell && window.castawayShell.readyAt > 0, null, { timeout: 90000 });
    const kept = await page.evaluate(async () => {
      const f = (await window.castawayShell.store.newest()).find((x) => x.name === 'settings.sqlite');
      return Array.from(f.bytes);
    });
    assert.deepEqual(kept, bytes, 'the same store, byte for byte');
    await toIsland(g, 'LoadButton');
    assert.equal(await g.num('store float PlayerPosX'), saved.x);
    assert.equal(await g.num('store int Done'), saved.done);
    assert.equal(await g.num('store int WoodWall'), saved.walls);
    const back = await g.num('x PlayerController');
    assert.ok(Math.abs(back - saved.x) < 0.5, `the castaway stands where the save put it: ${back}, saved ${saved.x}`);
  } finally {
    await two.close();
  }
});
