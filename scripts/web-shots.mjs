#!/usr/bin/env node
// Screenshots of the phone page itself: the built site (build/web/site, made by
// the web preset) in headless Chromium as a 915x412 landscape phone at a pixel
// ratio of 2.625, played by touch only as a newcomer plays it: Start, New game,
// past the ship to the island and its tutorial; then, once the Free materials
// offer is up, the Bag and the Build list opened over it.
//
//   node scripts/web-shots.mjs [DIR]     default docs/screens, files web-NAME-915x412.png
import { mkdirSync } from 'node:fs';
import { join } from 'node:path';
import { launchPhone, repo, serve } from '../tests/web/harness.mjs';

const dir = process.argv[2] || join(repo, 'docs/screens');
const site = process.env.CASTAWAY_SITE || join(repo, 'build/web/site');
const sleep = (ms) => new Promise((r) => setTimeout(r, ms));

mkdirSync(dir, { recursive: true });
const { server, url } = await serve(site);
const phone = await launchPhone();
const { page } = phone;
const targets = () => page.evaluate(() => JSON.parse(Module.UTF8ToString(Module._castaway_ui_targets())));
async function target(name, timeoutMs = 180000) {
  const end = Date.now() + timeoutMs;
  for (;;) {
    const t = (await targets()).find((x) => x.name === name);
    if (t) return { x: t.x + t.w / 2, y: t.y + t.h / 2 };
    if (Date.now() > end) throw new Error(`${name} never came up; on screen: ${(await targets()).map((x) => x.name)}`);
    await sleep(250);
  }
}
async function tap(name) {
  const t = await target(name);
  await page.touchscreen.tap(t.x, t.y);
  await sleep(600);
}
async function shot(name) {
  const file = join(dir, `web-${name}-915x412.png`);
  await page.screenshot({ path: file });
  console.log(file);
}
try {
  await page.goto(url);
  await page.waitForFunction(() => window.castawayShell && window.castawayShell.readyAt > 0, null, { timeout: 90000 });
  await tap('StartButton');
  await tap('NewGameButton');
  await target('Hint'); // the tutorial's Build button, after the opening
  await sleep(1000);
  await shot('tutorial-1-wood');
  await target('WatchButton'); // the offer comes up about a minute and a half in
  await shot('offer');
  await tap('InventoryButton');
  await shot('bag-offer');
  await tap('Close');
  await tap('Hint');
  await shot('build-offer');
} finally {
  await phone.close();
  server.close();
}
