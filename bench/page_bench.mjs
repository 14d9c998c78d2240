// page_bench.mjs — the phone page in headless Chromium at CPU throttling 1, 4 and 6.
//
//   node bench/page_bench.mjs [RATES] [--site DIR] [--seconds N]
//        RATES: comma-separated throttling rates (default 1,4,6); the site
//        defaults to build/web/site (the web preset makes it)
//
//   visit     three fresh profiles per rate, each a first visit as a 915x412
//             phone at pixel ratio 2.625 with touch: the time until the start
//             menu answers a tap (its first frame), and the bytes the server
//             sent until the offline copy serves the page
//   island    the first profile plays on: Start, New game, past the ship; the
//             longest frame while the island loads, then N seconds (default 8)
//             of frames on the island: the main-loop callback's time, median
//             and 95th percentile
//   calls     then as many seconds again with every WebGL2 call counted: calls
//             per frame, vertexAttribPointer per frame, uniform look-ups by name
//             per frame, and the game's heap allocations per frame
//
// The throttling is Chrome's own (CDP Emulation.setCPUThrottlingRate), on the
// page's thread; WebGL runs on SwiftShader in the GPU process, unthrottled.
// Not part of the test suite: it takes a few minutes and its times depend on
// the machine's load.
import { existsSync } from 'node:fs';
import { join } from 'node:path';
import { launchPhone, repo, serve } from '../tests/web/harness.mjs';

const args = process.argv.slice(2);
const option = (name, fallback) => (args.includes(name) ? args[args.indexOf(name) + 1] : fallback);
const rates = (args.find((a, i) => !a.startsWith('--') && !args[i - 1]?.startsWith('--')) || '1,4,6')
  .split(',').map(Number);
const site = option('--site', join(repo, 'build/web/site'));
const seconds = Number(option('--seconds', 8));
if (!existsSync(join(site, 'castaway.wasm'))) {
  console.error(`page_bench: ${site} has no build (cmake --build --preset web)`);
  process.exit(1);
}

const sleep = (ms) => new Promise((r) => setTimeout(r, ms));
const median = (xs) => quantile(xs, 0.5);
function quantile(xs, q) {
  if (!xs.length) return NaN;
  const s = [...xs].sort((a, b) => a - b);
  return s[Math.min(s.length - 1, Math.floor(q * s.length))];
}

// Every animation-frame callback timed, in the page before anything runs; the
// WebGL2 counters are put in front of the context's methods only when asked,
// so the timed frames pay nothing for them.
const probe = () => {
  const frames = (window.benchFrames = []);
  const raf = window.requestAnimationFrame.bind(window);
  // The game's counter, once its program runs (a call before that would throw).
  const allocations = () => {
    try {
      return typeof Module !== 'undefined' && Module.calledRun && Module._castaway_allocations
        ? Module._castaway_allocations() : NaN;
    } catch (e) {
      return NaN;
    }
  };
  window.requestAnimationFrame = (cb) => raf((t) => {
    const a0 = allocations();
    const c = window.benchCalls;
    const g0 = c ? c.all : 0, v0 = c ? c.vertexAttribPointer : 0, u0 = c ? c.getUniformLocation : 0;
    const start = performance.now();
    cb(t);
    const end = performance.now();
    frames.push({ at: start, ms: end - start, allocs: allocations() - a0,
                  gl: c ? c.all - g0 : NaN, vap: c ? c.vertexAttribPointer - v0 : NaN,
                  ul: c ? c.getUniformLocation - u0 : NaN });
  });
  window.benchCount = () => {
    const c = (window.benchCalls = { all: 0, vertexAttribPointer: 0, getUniformLocation: 0 });
    const proto = WebGL2RenderingContext.prototype;
    for (const name of Object.getOwnPropertyNames(proto)) {
      const d = Object.getOwnPropertyDescriptor(proto, name);
      if (typeof d.value !== 'function' || name === 'constructor') continue;
      const f = d.value;
      proto[name] = function (...a) {
        c.all++;
        if (name in c) c[name]++;
        return f.apply(this, a);
      };
    }
  };
};

function game(page) {
  const qa = (e) => page.evaluate((x) => Module.ccall('castaway_qa', 'string', ['string'], [x]), e);
  const target = async (name, timeoutMs = 300000) => {
    const end = Date.now() + timeoutMs;
    for (;;) {
      const list = await page.evaluate(() => JSON.parse(Module.UTF8ToString(Module._castaway_ui_targets())));
      const t = list.find((x) => x.name === name);
      if (t) return t;
      if (Date.now() > end) throw new Error(`${name} never came up`);
      await sleep(200);
    }
  };
  const tap = async (name) => {
    const t = await target(name);
    await page.touchscreen.tap(t.x + t.w / 2, t.y + t.h / 2);
  };
  return { qa, target, tap };
}

async function visit(server, rate, play) {
  let bytes = 0;
  const onConnection = (socket) => socket.on('close', () => { bytes += socket.bytesWritten; });
  const sockets = new Set();
  const track = (s) => { sockets.add(s); onConnection(s); };
  server.on('connection', track);
  const phone = await launchPhone();
  const { page, context } = phone;
  try {
    await page.addInitScript(probe);
    const cdp = await context.newCDPSession(page);
    await cdp.send('Emulation.setCPUThrottlingRate', { rate });
    await page.goto(server.url);
    await page.waitForFunction(() => window.castawayShell && window.castawayShell.readyAt > 0, null, { timeout: 180000 });
    const ready = await page.evaluate(() => window.castawayShell.readyAt);
    await page.evaluate(() => navigator.serviceWorker.ready);
    await page.waitForFunction(() => !!navigator.serviceWorker.controller, null, { timeout: 180000 });
    await sleep(500);
    const wire = bytes + [...sockets].filter((s) => !s.destroyed).reduce((n, s) => n + s.bytesWritten, 0);
    const out = { ready, wire };
    if (play) Object.assign(out, await island(page));
    return out;
  } finally {
    server.off('connection', track);
    await phone.close();
  }
}

async function island(page) {
  const g = game(page);
  await g.tap('StartButton');
  await g.tap('NewGameButton');
  const shipFrom = await page.evaluate(() => performance.now());
  await g.target('Joystick'); // the island's interface, past the ship
  await sleep(2000);
  const loading = await page.evaluate((t) => window.benchFrames.filter((f) => f.at >= t), shipFrom);
  const longest = loading.reduce((m, f) => (f.ms > m.ms ? f : m), { ms: 0 });
  const at = (await page.evaluate(() => performance.now()));
  await sleep(seconds * 1000);
  const timed = await page.evaluate((t) => window.benchFrames.filter((f) => f.at >= t), at);
  await page.evaluate(() => window.benchCount());
  const countFrom = await page.evaluate(() => performance.now());
  await sleep(seconds * 1000);
  const counted = await page.evaluate((t) => window.benchFrames.filter((f) => f.at >= t), countFrom);
  const scene = await g.qa('scene');
  const canvas = await page.evaluate(() => [Module.canvas.width, Module.canvas.height, window.castawayShell.governorScale]);
  return {
    scene, canvas, loadingMs: longest.ms, frames: timed.length,
    over100: loading.concat(timed).filter((f) => f.ms > 100).length,
    median: median(timed.map((f) => f.ms)), p95: quantile(timed.map((f) => f.ms), 0.95),
    gl: median(counted.map((f) => f.gl)), glMax: Math.max(...counted.map((f) => f.gl)),
    vap: Math.max(...counted.map((f) => f.vap)), ul: Math.max(...counted.map((f) => f.ul)),
    allocs: counted.reduce((n, f) => n + f.allocs, 0) / Math.max(1, counted.length),
    allocsMax: Math.max(...counted.map((f) => f.allocs)),
  };
}

const { server, url } = await serve(site);
server.url = url;
const f1 = (x) => (Number.isFinite(x) ? x.toFixed(1) : '-');
const f2 = (x) => (Number.isFinite(x) ? x.toFixed(2) : '-');
try {
  console.log(`page benchmark: ${site}, ${seconds} s of island frames per phase`);
  for (const rate of rates) {
    const visits = [];
    for (let i = 0; i < 3; i++) visits.push(await visit(server, rate, i === 0));
    const p = visits[0];
    console.log(`\nCPU throttling ${rate}x`);
    console.log(`  page ready (start menu's first frame), 3 fresh profiles: ${visits.map((v) => (v.ready / 1000).toFixed(2)).join(', ')} s; ` +
                `median ${(median(visits.map((v) => v.ready)) / 1000).toFixed(2)} s`);
    console.log(`  bytes over the wire, first visit until the offline copy serves: ${visits.map((v) => (v.wire / 1048576).toFixed(2)).join(', ')} MB`);
    console.log(`  the frame that loads the island: ${f1(p.loadingMs)} ms; frames over 100 ms: ${p.over100}`);
    console.log(`  game CPU per frame on the island (main-loop callback, ${p.frames} frames): median ${f2(p.median)} ms, p95 ${f2(p.p95)} ms`);
    console.log(`  WebGL2 calls per frame: median ${p.gl}, most ${p.glMax}; vertexAttribPointer per frame: most ${p.vap}; ` +
                `getUniformLocation per frame: most ${p.ul}`);
    console.log(`  the game's heap allocations per frame: ${f2(p.allocs)} on average, most ${p.allocsMax}`);
    console.log(`  (scene ${p.scene}, drawing buffer ${p.canvas[0]}x${p.canvas[1]}, governor scale ${f2(p.canvas[2])})`);
  }
} finally {
  server.close();
}
