#!/usr/bin/env node
// Screenshots of the phone page itself: the built site (build/web/site, made by
// the web preset) in headless Chromium as a 915x412 landscape phone at a pixel
// ratio of 2.625, touch only. Each screen is reached by a runner script in the
// page's ?script= address, on a store of its own, and shot when it has run.
//
//   node scripts/web-shots.mjs [DIR]     default docs/screens, files web-NAME-915x412.png
import { mkdirSync } from 'node:fs';
import { join } from 'node:path';
import { consoleLines, launchPhone, repo, serve, waitForConsole } from '../tests/web/harness.mjs';

const dir = process.argv[2] || join(repo, 'docs/screens');
const site = process.env.CASTAWAY_SITE || join(repo, 'build/web/site');
const island = 'scene Light\nframes 5\nstore set-int Done 1\nscene Light\nframes 5\ngoto TreeResource\nframes 20\n';
const offer = 'seconds 95\n';
const first = 'store clear\nscene Light\nframes 5\nseconds 12\ngoto TreeResource\nframes 20\n';
const shots = {
  island: island,
  'workbench-offer': island + offer + 'goto OnVerstackEnter\nframes 3\n',
  'bag-offer': island + offer + 'tap CanvasContoller.InventoryCanvasOn\nframes 2\n',
  'build-offer': island + offer + 'tap CanvasContoller.BuildCanvasOn\nframes 2\n',
  'hungry-tip-offer': island + offer + 'set PlayerController.foodCount 0.15\nframes 3\n',
  'tutorial-1-wood': first,
  'tutorial-3-build': first + 'set Resources.woodResource 4\nset Resources.stoneResource 2\nframes 3\n',
  'tutorial-4-choose': first + 'set Resources.woodResource 4\nset Resources.stoneResource 2\nframes 3\ntap CanvasContoller.BuildCanvasOn\nframes 2\n',
  native: island + 'goto OboregWalk\nshift 0 0 -5\nseconds 1.5\n',
};

mkdirSync(dir, { recursive: true });
const { server, url } = await serve(site);
const phone = await launchPhone();
try {
  const lines = consoleLines(phone.page);
  let n = 0;
  for (const [name, script] of Object.entries(shots)) {
    lines.length = 0;
    await phone.page.goto(`${url}?store=shot-${n++}&script=${encodeURIComponent(script)}`);
    const end = await waitForConsole(lines, /^\d+ passed, \d+ failed$/, 300000);
    const errors = lines.filter((l) => l.startsWith('error'));
    if (errors.length) throw new Error(`${name}: ${errors.join('\n')}`);
    await new Promise((r) => setTimeout(r, 500)); // the frame after the script's last
    const file = join(dir, `web-${name}-915x412.png`);
    await phone.page.screenshot({ path: file });
    console.log(file, end);
  }
} finally {
  await phone.close();
  server.close();
}
