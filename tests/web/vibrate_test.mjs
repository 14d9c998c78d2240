// vibrate_test.mjs — the phone page buzzes where the game asks: headless
// Chromium as the 915x412 touch phone, navigator.vibrate recorded; a new game
// played by touch to the island, then a tap on the berries button with no
// berries (a refused tap) buzzes once, briefly, and nothing buzzes on its own.
import assert from 'node:assert/strict';
import { existsSync } from 'node:fs';
import { join } from 'node:path';
import { after, before, test } from 'node:test';
import { launchPhone, repo, serve } from './harness.mjs';

const site = process.env.CASTAWAY_SITE || join(repo, 'build/web/site');
let server, url;
before(async () => {
  assert.ok(existsSync(join(site, 'castaway.wasm')), `${site} has no build: build the web preset first`);
  ({ server, url } = await serve(site));
});
after(() => server && server.close());

const sleep = (ms) => new Promise((r) => setTimeout(r, ms));

test('a refused tap buzzes the phone once, briefly', { timeout: 600000 }, async () => {
  const phone = await launchPhone();
  const { page } = phone;
  try {
    await page.addInitScript(() => {
      window.buzzes = [];
      navigator.vibrate = (ms) => (window.buzzes.push(ms), true);
    });
    await page.goto(url);
    await page.waitForFunction(() => window.castawayShell && window.castawayShell.readyAt > 0, null, { timeout: 90000 });
    const targets = () => page.evaluate(() => JSON.parse(Module.UTF8ToString(Module._castaway_ui_targets())));
    const find = async (name) => {
      const end = Date.now() + 180000;
      for (;;) {
        const t = (await targets()).find((x) => x.name === name);
        if (t) return t;
        if (Date.now() > end) throw new Error(`${name} never came up`);
        await sleep(250);
      }
    };
    const tap = async (name) => {
      const t = await find(name);
      await page.touchscreen.tap(t.x + t.w / 2, t.y + t.h / 2);
      await sleep(800);
    };
    await tap('StartButton');
    await tap('NewGameButton');
    await find('Joystick');
    await sleep(1000);
    assert.deepEqual(await page.evaluate(() => window.buzzes), [], 'nothing buzzes on its own');
    await tap('BobbiesButton');
    const buzzes = await page.evaluate(() => window.buzzes);
    assert.equal(buzzes.length, 1, `one buzz: ${buzzes}`);
    assert.ok(buzzes[0] > 0 && buzzes[0] <= 30, `brief: ${buzzes[0]} ms`);
  } finally {
    await phone.close();
  }
});
