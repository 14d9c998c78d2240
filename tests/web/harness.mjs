// harness.mjs — what the browser tests share: a built site, a server, a phone.
//
//   buildSite(programDir)   the static site from a folder holding castaway.js/.wasm
//   serve(siteDir)          the site on a free localhost port
//   launchPhone()           headless Chromium as a landscape phone: 915x412 CSS px,
//                           pixel ratio 2.625, touch only, a fresh profile
//   consoleLines(page)      every console line the page printed, as it comes
//   waitForConsole(...)     until a console line matches
//   startPage(page, url)    the game's page opened, until its first frame
//   game(page)              what the page's QA calls see of the running game
//
// Chromium is Debian's, found on PATH; WebGL2 runs on SwiftShader.
import { execFileSync } from 'node:child_process';
import { mkdtempSync, rmSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { dirname, join } from 'node:path';
import { fileURLToPath } from 'node:url';
import assert from 'node:assert/strict';
import { chromium } from 'playwright-core';
import { startServer } from '../../src/web/serve.mjs';

export const repo = join(dirname(fileURLToPath(import.meta.url)), '..', '..');

export function findChromium() {
  for (const name of ['chromium', 'chromium-browser']) {
    try {
      return execFileSync('sh', ['-c', `command -v ${name}`], { encoding: 'utf8' }).trim();
    } catch { /* next */ }
  }
  throw new Error('chromium is not on PATH (scripts/deps installs it)');
}

export function buildSite(programDir, siteDir = mkdtempSync(join(tmpdir(), 'castaway-site-'))) {
  execFileSync(process.execPath, [join(repo, 'src/web/build_site.mjs'), programDir, siteDir], { stdio: 'pipe' });
  return siteDir;
}

export async function serve(siteDir) {
  return startServer({ root: siteDir, host: '127.0.0.1', port: 0 });
}

export const PHONE = { viewport: { width: 915, height: 412 }, deviceScaleFactor: 2.625, hasTouch: true, isMobile: true };

export async function launchPhone(options = {}) {
  const profile = mkdtempSync(join(tmpdir(), 'castaway-profile-'));
  const context = await chromium.launchPersistentContext(profile, {
    executablePath: findChromium(),
    headless: true,
    args: ['--no-first-run', '--disable-background-networking', '--disable-component-update',
           '--disable-sync', '--disable-quic', '--use-gl=angle', '--use-angle=swiftshader',
           '--enable-unsafe-swiftshader', ...(options.args || [])],
    ...PHONE,
    ...(options.context || {}),
  });
  // A loaded CI machine with a software rasteriser can take longer than
  // Playwright's 30 s default for one navigation; a real hang still fails.
  context.setDefaultTimeout(90000);
  context.setDefaultNavigationTimeout(90000);
  const close = async () => {
    await context.close();
    rmSync(profile, { recursive: true, force: true });
  };
  return { context, page: context.pages()[0] || (await context.newPage()), close };
}

export function consoleLines(page) {
  const lines = [];
  page.on('console', (m) => lines.push(m.text()));
  page.on('pageerror', (e) => lines.push('pageerror: ' + e.message));
  return lines;
}

export async function waitForConsole(lines, pattern, timeoutMs = 60000) {
  const end = Date.now() + timeoutMs;
  for (;;) {
    const hit = lines.find((l) => pattern.test(l));
    if (hit) return hit;
    if (Date.now() > end) throw new Error(`no console line matched ${pattern} in ${timeoutMs} ms; got:\n` + lines.slice(-40).join('\n'));
    await new Promise((r) => setTimeout(r, 100));
  }
}

export const sleep = (ms) => new Promise((r) => setTimeout(r, ms));

// What the page's QA calls see of the running game.
export function game(page) {
  const api = {
    targets: () => page.evaluate(() => JSON.parse(Module.UTF8ToString(Module._castaway_ui_targets()))),
    qa: (expr) => page.evaluate((e) => Module.ccall('castaway_qa', 'string', ['string'], [e]), expr),
    // A runner command (`goto BobbiesZone`): a QA shortcut, not a player's act.
    do: async (line) => {
      const why = await page.evaluate((l) => Module.ccall('castaway_qa_do', 'string', ['string'], [l]), line);
      assert.equal(why, '', `${line}: ${why}`);
    },
    num: async (expr) => {
      const v = await api.qa(expr);
      assert.ok(!v.startsWith('error'), `${expr}: ${v}`);
      return Number(v);
    },
    target: async (name, timeoutMs = 150000) => {
      const end = Date.now() + timeoutMs;
      for (;;) {
        const t = (await api.targets()).find((x) => x.name === name);
        if (t) return { ...t, cx: t.x + t.w / 2, cy: t.y + t.h / 2 };
        if (Date.now() > end) throw new Error(`${name} never came up; on screen: ${(await api.targets()).map((x) => x.name)}`);
        await sleep(250);
      }
    },
    tap: async (name) => {
      const t = await api.target(name);
      await page.touchscreen.tap(t.cx, t.cy);
      return t;
    },
    until: async (what, check, timeoutMs = 20000) => {
      const end = Date.now() + timeoutMs;
      while (!(await check())) {
        if (Date.now() > end) throw new Error('timed out waiting for ' + what);
        await sleep(100);
      }
    },
  };
  return api;
}

export async function startPage(page, address) {
  await page.goto(address);
  await page.waitForFunction(() => window.castawayShell && window.castawayShell.readyAt > 0, null, { timeout: 90000 });
  return page.evaluate(() => window.castawayShell.readyAt);
}
