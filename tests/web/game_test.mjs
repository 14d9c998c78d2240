// game_test.mjs — the whole game on a phone's browser, played with touch only:
// headless Chromium as a 915x412 landscape phone (pixel ratio 2.625) opens the
// built site (build/web/site, which the web preset makes), taps Start and New
// game, waits past the ship (the island's navigation mesh loaded from the site,
// not built), walks with one thumb on the joystick while the
// other holds Hit, checks the picture (sky, ground, the bars), saves, reloads
// and loads the save back, goes back to the menu with the back gesture; then,
// offline, a reload still starts the game.
// Prints the time to the first interactive frame. After a reload the start
// menu's Load brings back the whole save, not only the place and the camp.
// And the QA address: a runner script in ?script= prints its lines, on a named
// store that a reload keeps.
import assert from 'node:assert/strict';
import { test } from 'node:test';
import { consoleLines, game, launchPhone, serveBuiltSite, sleep, startPage, waitForConsole } from './harness.mjs';

const served = serveBuiltSite();

// The screen's pixels as the player sees them, and the share of a region that
// matches a colour test. Regions are fractions of the screen.
async function screenPixels(page) {
  const png = (await page.screenshot()).toString('base64');
  return page.evaluate(async (data) => {
    const bitmap = await createImageBitmap(await (await fetch('data:image/png;base64,' + data)).blob());
    const c = new OffscreenCanvas(bitmap.width, bitmap.height);
    const g = c.getContext('2d');
    g.drawImage(bitmap, 0, 0);
    return { w: bitmap.width, h: bitmap.height, rgba: Array.from(g.getImageData(0, 0, bitmap.width, bitmap.height).data) };
  }, png);
}
function share(px, [x0, y0, x1, y1], test) {
  let hit = 0, all = 0;
  for (let y = Math.floor(y0 * px.h); y < Math.floor(y1 * px.h); y += 2)
    for (let x = Math.floor(x0 * px.w); x < Math.floor(x1 * px.w); x += 2) {
      const o = (y * px.w + x) * 4;
      all++;
      if (test(px.rgba[o], px.rgba[o + 1], px.rgba[o + 2])) hit++;
    }
  return hit / all;
}

test('a whole visit on a phone: new game, walk and hit at once, save, reload, load, back, offline', { timeout: 900000 }, async () => {
  const phone = await launchPhone();
  const { page, context } = phone;
  const lines = consoleLines(page);
  try {
    const firstFrame = await startPage(page, served.url);
    console.log(`first interactive frame after ${Math.round(firstFrame)} ms (headless Chromium, SwiftShader, first visit)`);
    const g = game(page);
    assert.equal(await g.qa('scene'), 'StartScene');

    await g.tap('StartButton');
    await g.tap('NewGameButton');
    await g.until('the ship', async () => (await g.qa('scene')) === 'ShipScene', 30000);
    const stick = await g.target('Joystick'); // the island's HUD, past the ship
    const hit = await g.target('AttackButton');
    assert.equal(await g.qa('scene'), 'Light');
    // The island's navigation mesh came with the game: a mesh built in the page
    // would have been kept beside the store.
    const meshes = await page.evaluate(() => ({ shipped: Module.FS.readdir('/nav'), kept: Module.FS.readdir('/data') }));
    assert.ok(meshes.shipped.includes('castaway-nav-Light.bin'), `shipped: ${meshes.shipped}`);
    assert.ok(!meshes.kept.some((f) => f.startsWith('castaway-nav-')), `built in the page: ${meshes.kept}`);

    // The picture: sky above, ground below, the four bars in the top-left corner.
    const px = await screenPixels(page);
    // Either side of the Settings button at the top centre.
    const isSky = (r, gr, b) => b > 150 && b > r + 20;
    const sky = Math.min(share(px, [0.3, 0.02, 0.43, 0.08], isSky), share(px, [0.57, 0.02, 0.64, 0.08], isSky));
    const ground = share(px, [0.3, 0.75, 0.55, 0.95], (r, gr, b) => !(b > 150 && b > r + 20) && r + gr > 200);
    const bar = (test) => share(px, [0, 0, 0.22, 0.18], test);
    assert.ok(sky > 0.8, `sky at the top: ${sky}`);
    assert.ok(ground > 0.8, `ground below: ${ground}`);
    assert.ok(bar((r, gr, b) => r > 180 && gr < 90 && b < 90) > 0.02, 'the red health bar');
    assert.ok(bar((r, gr, b) => b > 170 && r < 120) > 0.02, 'the blue water bar');
    assert.ok(bar((r, gr, b) => r > 180 && gr > 160 && b < 90) > 0.02, 'the yellow energy bar');

    // One thumb pushes the stick forward while the other holds Hit.
    const cdp = await context.newCDPSession(page);
    const touch = (type, points) => cdp.send('Input.dispatchTouchEvent', { type, touchPoints: points });
    const from = { x: await g.num('x PlayerController'), z: await g.num('z PlayerController') };
    const thumb = (dy) => ({ x: stick.cx, y: stick.cy - dy, id: 1, radiusX: 8, radiusY: 8 });
    const finger = { x: hit.cx, y: hit.cy, id: 2, radiusX: 8, radiusY: 8 };
    await touch('touchStart', [thumb(0)]);
    await touch('touchStart', [thumb(0), finger]);
    let attacking = false;
    for (let i = 1; i <= 30; i++) {
      await touch('touchMove', [thumb(Math.min(i * 4, stick.h * 0.45)), finger]);
      await sleep(100);
      if ((await g.qa('anim PlayerController attack')) === '1') attacking = true;
    }
    const to = { x: await g.num('x PlayerController'), z: await g.num('z PlayerController') };
    await touch('touchEnd', []);
    const walked = Math.hypot(to.x - from.x, to.z - from.z);
    assert.ok(walked > 0.5, `walked ${walked} m with the stick held`);
    assert.ok(attacking, 'Hit was held at the same time');
    await g.until('Hit let go', async () => (await g.qa('anim PlayerController attack')) === '0');

    // Save: the notice comes once the store is in IndexedDB.
    await g.tap('SaveButton');
    await g.until('the saved notice', async () => (await g.qa('active SaveLoad.savedCanvas')) === '1');
    const saved = { x: await g.num('field SaveLoad.posX'), z: await g.num('field SaveLoad.posZ') };
    assert.ok(await page.evaluate(() => window.castawayShell.flushes) > 0, 'written out to the browser storage');

    // A reload finds the save: Load is usable and puts the player back.
    await startPage(page, served.url);
    await g.tap('StartButton');
    await g.until('Load usable', async () => (await g.qa('ui SatrtCanv.LoadGame interactable')) === '1');
    await g.tap('LoadButton');
    await g.target('Joystick');
    const back = { x: await g.num('x PlayerController'), z: await g.num('z PlayerController') };
    assert.ok(Math.hypot(back.x - saved.x, back.z - saved.z) < 0.5, `back at ${JSON.stringify(back)}, saved ${JSON.stringify(saved)}`);

    // Android's back gesture is the game's Escape: from the island back to the menu.
    await page.goBack({ waitUntil: 'commit' }).catch(() => {});
    await g.until('the start menu after a back gesture', async () => (await g.qa('scene')) === 'StartScene');
    assert.equal(new URL(page.url()).origin + '/', served.url, 'the page stays');

    // Offline after the first visit, the game still starts.
    await page.evaluate(() => navigator.serviceWorker.ready);
    // Ready is an active worker, perhaps still taking the page; offline it must
    // already serve it, so wait until it does.
    await page.waitForFunction(() => !!navigator.serviceWorker.controller);
    await context.setOffline(true);
    await startPage(page, served.url);
    assert.equal(await g.qa('scene'), 'StartScene');
    await context.setOffline(false);
    assert.ok(!lines.some((l) => l.startsWith('pageerror')), lines.filter((l) => l.startsWith('pageerror')).join('\n'));
  } finally {
    await phone.close();
  }
});

test('after a reload the start menu\'s Load brings back the vitals, the level, the bag and the tools', { timeout: 400000 }, async () => {
  const phone = await launchPhone();
  const { page } = phone;
  const lines = consoleLines(page);
  const store = 'qa-start-menu-load';
  try {
    // A game saved with all of it away from a new game's: set through a
    // runner script in the page, saved with the Save button's action.
    const save = [
      'seconds 0.5', 'tap SatrtCanv.StartGame', 'seconds 0.2', 'tap SatrtCanv.NewGame', 'seconds 22.5',
      'expect scene == Light',
      'set PlayerController.healthCount 0.85', 'set PlayerController.foodCount 0.55',
      'set PlayerController.waterCount 0.65', 'set PlayerController.energyCount 0.75',
      'set PlayerController.playerLVL 2', 'set Resources.woodResource 10', 'set Resources.stoneResource 10',
      'set Resources.bobsResource 3', 'store set-int Axes 1', 'store set-int Kirkes 2',
      'tap SaveLoad.SaveGame', 'seconds 0.5', 'expect store int Done == 1',
    ].join('\n');
    await page.goto(served.url + `?store=${store}&script=` + encodeURIComponent(save));
    assert.equal(await waitForConsole(lines, /^\d+ passed, \d+ failed$/, 300000), '2 passed, 0 failed', lines.join('\n'));
    await page.waitForFunction(() => window.castawayShell.flushes > 0);

    // A new visit on that store, by touch: Start, then Load.
    await startPage(page, served.url + `?store=${store}`);
    const g = game(page);
    await g.tap('StartButton');
    await g.until('Load usable', async () => (await g.qa('ui SatrtCanv.LoadGame interactable')) === '1');
    await g.tap('LoadButton');
    await g.target('Joystick');
    assert.equal(await g.qa('scene'), 'Light');
    const vitals = { healthCount: 0.85, foodCount: 0.55, waterCount: 0.65, energyCount: 0.75 };
    for (const [field, saved] of Object.entries(vitals)) {
      const now = await g.num('PlayerController.' + field);
      // A few seconds of the game's own fall (or rise) since the load.
      assert.ok(Math.abs(now - saved) < 0.05, `${field}: ${now}, saved ${saved}`);
    }
    const kept = {
      'PlayerController.playerLVL': 2, 'Resources.woodResource': 10, 'Resources.stoneResource': 10,
      'Resources.bobsResource': 3, 'ToolsChoys.axe': 1, 'ToolsChoys.axes': 1, 'ToolsChoys.kirka2': 1,
      'ToolsChoys.kirkes': 2,
    };
    for (const [expr, saved] of Object.entries(kept)) assert.equal(await g.num(expr), saved, expr);
  } finally {
    await phone.close();
  }
});

test('?script= runs a runner script in the page, printing its lines, on a ?store= that a reload keeps', { timeout: 300000 }, async () => {
  const phone = await launchPhone();
  const { page } = phone;
  const lines = consoleLines(page);
  const open = (script) => page.goto(served.url + '?store=qa-page&script=' + encodeURIComponent(script));
  try {
    await open('frames 3\nexpect scene == StartScene\nstore set-int Probe 7\nprint store int Probe\nexpect scene == Light\n');
    assert.equal(await waitForConsole(lines, /^\d+ passed, \d+ failed$/), '1 passed, 1 failed');
    assert.ok(lines.includes('store int Probe = 7'), lines.join('\n'));
    assert.ok(lines.some((l) => /^FAIL line 5: scene == Light/.test(l)), lines.join('\n'));
    // The run's end commits the store; it is kept once the page wrote it out.
    await page.waitForFunction(() => window.castawayShell.flushes > 0);
    lines.length = 0;
    await open('expect store int Probe == 7\n');
    assert.equal(await waitForConsole(lines, /^\d+ passed, \d+ failed$/), '1 passed, 0 failed');
  } finally {
    await phone.close();
  }
});
