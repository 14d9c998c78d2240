// page_test.mjs — the phone page itself, around a stand-in program (stub/):
//
//   layout        the canvas fills the landscape screen; no zoom, scroll, selection
//                 or long-press menu; held upright, the turn-your-phone notice and
//                 the game paused behind it
//   render scale  the drawing buffer's pixel ratio by default, by ?scale=, clamped
//   first tap     sound unlocked, persistent storage asked
//   background    hidden and frozen pause the game and write the store out;
//                 visible again resumes it
//   store         one write-out at a time: a save asked for during one waits for the next
//   screen on     kept on while the game is played, let go when paused or hidden
//   back          Android's back gesture is the game's Escape, and the page stays
//   QA            ?script= and ?store= reach the program as its arguments
//   no WebGL2     a clear message instead of a black screen
//   installable   the manifest and its icons
//   offline       a first visit fetches each file once, compressed; a reload
//                 without network starts from the offline copy, and a new build
//                 served later replaces it
import assert from 'node:assert/strict';
import { mkdtempSync, readFileSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { after, before, describe, test } from 'node:test';
import { buildSite, consoleLines, launchPhone, repo, serve } from './harness.mjs';

// A program folder holding the stand-in, as a build of the given version.
function stubProgram(version) {
  const dir = mkdtempSync(join(tmpdir(), 'castaway-stub-'));
  const js = readFileSync(join(repo, 'tests/web/stub/castaway.js'), 'utf8').replace('STUB_VERSION', version);
  writeFileSync(join(dir, 'castaway.js'), js);
  writeFileSync(join(dir, 'castaway.wasm'), Buffer.alloc(300000, 7));
  return dir;
}

let site, server, url;
before(async () => {
  site = buildSite(stubProgram('one'));
  ({ server, url } = await serve(site));
});
after(() => server.close());

async function withPhone(address, options, body) {
  if (!body) [options, body] = [{}, options];
  const phone = await openPhone(address, options);
  try {
    await body(phone);
  } finally {
    await phone.close();
  }
}

async function openPhone(address = url, options = {}) {
  const phone = await launchPhone(options);
  phone.lines = consoleLines(phone.page);
  if (options.init) await phone.page.addInitScript(options.init);
  await phone.page.goto(address);
  return phone;
}
const ready = (page) => page.waitForFunction(() => window.castawayShell && window.castawayShell.readyAt > 0);
const stubLog = (page) => page.evaluate(() => window.stub.log.slice());

describe('layout', () => {
  test('the canvas fills the landscape screen and nothing of the page moves', async () => {
    await withPhone(url, async ({ page }) => {
      await ready(page);
      const seen = await page.evaluate(() => {
        const c = document.getElementById('canvas').getBoundingClientRect();
        const style = (el) => getComputedStyle(el);
        const menu = new MouseEvent('contextmenu', { bubbles: true, cancelable: true });
        document.getElementById('canvas').dispatchEvent(menu);
        return {
          layoutWidth: innerWidth, canvas: [c.left, c.top, c.width, c.height],
          loadingShown: style(document.getElementById('loading')).display !== 'none',
          turnShown: style(document.getElementById('turn')).display !== 'none',
          body: ['touchAction', 'userSelect', 'overscrollBehaviorY', 'overflow'].map((k) => style(document.body)[k]),
          canvasTouch: style(document.getElementById('canvas')).touchAction,
          menuPrevented: menu.defaultPrevented,
          viewport: document.querySelector('meta[name=viewport]').content,
        };
      });
      assert.equal(seen.layoutWidth, 915, 'the page is laid out at the phone\'s width, not zoomed out');
      assert.deepEqual(seen.canvas, [0, 0, 915, 412]);
      assert.equal(seen.loadingShown, false);
      assert.equal(seen.turnShown, false);
      assert.deepEqual(seen.body, ['none', 'none', 'none', 'hidden']);
      assert.equal(seen.canvasTouch, 'none');
      assert.equal(seen.menuPrevented, true, 'no long-press menu');
      for (const part of ['user-scalable=no', 'maximum-scale=1', 'viewport-fit=cover'])
        assert.ok(seen.viewport.includes(part), part);

      await page.touchscreen.tap(400, 200);
      await page.mouse.wheel(0, 800);
      assert.deepEqual(await page.evaluate(() => [scrollX, scrollY, visualViewport.scale]), [0, 0, 1]);

      await page.setViewportSize({ width: 412, height: 915 }); // held upright: the game waits
      await page.waitForFunction(() => getComputedStyle(document.getElementById('turn')).display !== 'none');
      await page.waitForFunction(() => window.stub.log.at(-2) === 'background 1');
      await page.setViewportSize({ width: 915, height: 412 });
      await page.waitForFunction(() => getComputedStyle(document.getElementById('turn')).display === 'none');
      await page.waitForFunction(() => window.stub.log.at(-1) === 'background 0');
      await page.waitForFunction(() => document.getElementById('canvas').getBoundingClientRect().width === 915,
                                 null, { timeout: 5000 });
    });
  });

  test('the drawing buffer\'s pixel ratio follows the render scale', async () => {
    // [address, ratio the program sees]
    const cases = [['', 1.5], ['?scale=1', 2.625], ['?scale=0.5', 1.3125], ['?scale=0.01', 0.65625], ['?scale=x', 1.5]];
    await withPhone(url, async ({ page }) => {
      for (const [query, ratio] of cases) {
        await page.goto(url + query);
        await ready(page);
        assert.equal(await page.evaluate(() => window.stub.ratio), ratio, query || 'default');
      }
      assert.equal(await page.evaluate(() => window.stub.wasmBytes), 300000, 'the program got the downloaded wasm');
    });
  });
});

describe('life on a phone', () => {
  test('the first tap unlocks sound and asks to keep the storage', async () => {
    await withPhone(url, {
      init: () => {
        window.persistAsked = 0;
        if (navigator.storage) navigator.storage.persist = async () => { window.persistAsked++; return true; };
      },
    }, async ({ page }) => {
      await ready(page);
      assert.equal(await page.evaluate(() => window.stub.audio.state), 'suspended');
      await page.touchscreen.tap(450, 200);
      await page.waitForFunction(() => window.stub.audio.state === 'running');
      assert.equal(await page.evaluate(() => window.persistAsked), 1);
    });
  });

  test('hidden, frozen or left, the game pauses, falls silent and its store is written out; back, it resumes', async () => {
    await withPhone(url, async ({ page }) => {
      await ready(page);
      await page.touchscreen.tap(450, 200);
      await page.waitForFunction(() => window.stub.audio.state === 'running');
      const visibility = (state) => page.evaluate((s) => {
        Object.defineProperty(document, 'visibilityState', { configurable: true, get: () => s });
        document.dispatchEvent(new Event('visibilitychange'));
      }, state);
      const fire = (target, type) => page.evaluate(([t, e]) => (t === 'window' ? window : document).dispatchEvent(new Event(e)), [target, type]);
      // [how the page goes away, how it comes back]
      const ways = [
        ['the phone switches apps', () => visibility('hidden'), () => visibility('visible')],
        ['the screen turns off and the page is frozen', () => fire('document', 'freeze'), () => fire('document', 'resume')],
        ['the tab is left', () => fire('window', 'pagehide'), () => fire('window', 'pageshow')],
      ];
      for (const [way, leave, back] of ways) {
        const before = (await stubLog(page)).length;
        await leave();
        await page.waitForFunction(() => window.stub.audio.state === 'suspended');
        const log = (await stubLog(page)).slice(before);
        assert.deepEqual(log, ['background 1', 'write out'], way + ': the store goes out after the game committed it');
        await page.evaluate(() => window.stub.finishSync());
        await back();
        await page.waitForFunction(() => window.stub.audio.state === 'running');
        assert.equal((await stubLog(page)).at(-1), 'background 0', way);
      }
    });
  });

  test('the screen stays on while the game is played, and is let go when it pauses or the page hides', async () => {
    await withPhone(url, async ({ page }) => {
      await ready(page);
      const lock = async (expected, why) => {
        await page.waitForFunction((e) => window.castawayShell.wakeLock === e, expected, { timeout: 5000 })
          .catch(() => assert.fail(why));
      };
      const visibility = (state) => page.evaluate((s) => {
        Object.defineProperty(document, 'visibilityState', { configurable: true, get: () => s });
        document.dispatchEvent(new Event('visibilitychange'));
      }, state);
      await lock(false, 'not before the game says it is played');
      await page.evaluate(() => Module.castawayPlaying(true));
      await lock(true, 'played: the screen stays on');
      await page.evaluate(() => Module.castawayPlaying(false));
      await lock(false, 'paused: let go');
      await page.evaluate(() => Module.castawayPlaying(true));
      await lock(true, 'played again');
      await visibility('hidden');
      await lock(false, 'hidden: let go');
      await visibility('visible');
      await lock(true, 'back while played: taken again');
    });
  });

  test('a save asked for while the store is being written out is only told after the next write-out', async () => {
    await withPhone(url, async ({ page }) => {
      await ready(page);
      const flushed = async () => (await stubLog(page)).filter((l) => l.startsWith('flushed'));
      await page.evaluate(() => Module.castawayFlush(1));
      await page.evaluate(() => Module.castawayFlush(2)); // while the first runs
      assert.equal(await page.evaluate(() => window.stub.syncs.length), 1, 'one write-out at a time');
      await page.evaluate(() => window.stub.finishSync());
      assert.deepEqual(await flushed(), ['flushed 1 1']);
      assert.equal(await page.evaluate(() => window.stub.syncs.length), 1, 'the second save gets its own');
      await page.evaluate(() => window.stub.finishSync(false));
      assert.deepEqual(await flushed(), ['flushed 1 1', 'flushed 2 2'], 'a failed write-out is told as one, with why');
    });
  });

  test('a store kept by an earlier build (in the file system\'s own IndexedDB) is taken over', async () => {
    await withPhone(url, async ({ page }) => {
      await ready(page);
      // What earlier builds left: a database named after the folder, a record a file.
      await page.evaluate(() => new Promise((resolve, reject) => {
        const r = indexedDB.open('/data', 21);
        r.onupgradeneeded = () => r.result.createObjectStore('FILE_DATA');
        r.onerror = () => reject(r.error);
        r.onsuccess = () => {
          const tx = r.result.transaction('FILE_DATA', 'readwrite');
          tx.objectStore('FILE_DATA').put({ timestamp: new Date(), mode: 33206, contents: new Uint8Array([83, 81, 76]) }, '/data/settings.sqlite');
          tx.objectStore('FILE_DATA').put({ timestamp: new Date(), mode: 16877 }, '/data');
          tx.oncomplete = () => { r.result.close(); resolve(); };
        };
      }));
      await page.reload();
      await ready(page);
      assert.equal(await page.evaluate(() => window.stub.files['/data/settings.sqlite']), '83,81,76');
    });
  });

  test('Android\'s back gesture is the game\'s Escape, every time, and the page stays', async () => {
    await withPhone(url, async ({ page }) => {
      await ready(page);
      for (let i = 1; i <= 2; i++) {
        await page.goBack({ waitUntil: 'commit' }).catch(() => {});
        await page.waitForFunction((n) => window.stub.log.filter((l) => l === 'back').length === n, i);
      }
      assert.equal(new URL(page.url()).pathname, '/');
      assert.ok(await page.evaluate(() => !!window.stub), 'still the same page');
    });
  });
});

describe('QA and failures', () => {
  test('?script= and ?store= become the program\'s arguments', async () => {
    const text = 'frames 2\nexpect scene == Light\n';
    const address = url + '?script=' + encodeURIComponent(text) + '&store=qa-1../x';
    await withPhone(address, async ({ page }) => {
      await ready(page);
      const { args, file } = await page.evaluate(() => ({ args: window.stub.arguments, file: window.stub.files['/tmp/page.qa'] }));
      assert.deepEqual(args, ['--headless', '--script', '/tmp/page.qa', '--store', '/data/qa-1x.sqlite']);
      assert.equal(file, text);
    });
  });

  test('without WebGL2 the page says why instead of staying black', async () => {
    await withPhone(url, {
      init: () => {
        const real = HTMLCanvasElement.prototype.getContext;
        HTMLCanvasElement.prototype.getContext = function (kind, ...rest) {
          return kind === 'webgl2' ? null : real.call(this, kind, ...rest);
        };
      },
    }, async ({ page }) => {
      await page.waitForSelector('#failure:not(.hidden)');
      assert.match(await page.textContent('#failure-note'), /WebGL2/);
      assert.equal(await page.evaluate(() => !!window.stub), false, 'the program is not even downloaded');
    });
  });
});

describe('installable and offline', () => {
  test('the manifest asks for full screen and landscape, and its icons are real images', async () => {
    await withPhone(url, async ({ page }) => {
      const manifest = await page.evaluate(async () => (await fetch('manifest.webmanifest')).json());
      assert.equal(manifest.display, 'fullscreen');
      assert.equal(manifest.orientation, 'landscape');
      assert.ok(manifest.icons.some((i) => i.purpose === 'maskable'));
      for (const icon of manifest.icons) {
        const size = await page.evaluate(async (src) => {
          const bitmap = await createImageBitmap(await (await fetch(src)).blob());
          return `${bitmap.width}x${bitmap.height}`;
        }, icon.src);
        assert.equal(size, icon.sizes, icon.src);
      }
    });
  });

  test('a first visit fetches every file once, compressed, and the offline copy holds them all', async () => {
    const ownSite = buildSite(stubProgram('one'));
    const own = await serve(ownSite);
    const asked = new Map(); // path -> [content encodings sent]
    own.server.prependListener('request', (req, res) => {
      const path = new URL(req.url, 'http://x').pathname;
      const writeHead = res.writeHead;
      res.writeHead = (status, headers) => {
        if (!asked.has(path)) asked.set(path, []);
        asked.get(path).push((headers && headers['Content-Encoding']) || 'none');
        return writeHead.call(res, status, headers);
      };
    });
    try {
      await withPhone(own.url, async ({ page }) => {
        await ready(page);
        await page.evaluate(() => navigator.serviceWorker.ready);
        await page.waitForFunction(() => !!navigator.serviceWorker.controller);
        const cached = await page.evaluate(async () => {
          const names = await caches.keys();
          const cache = await caches.open(names[0]);
          return (await cache.keys()).map((r) => new URL(r.url).pathname);
        });
        for (const f of ['/', '/index.html', '/shell.js', '/castaway.js', '/castaway.wasm', '/build.json'])
          assert.ok(cached.includes(f), f + ' is in the offline copy: ' + cached.join(' '));
        // The page's own download is kept; the worker fetches only what the browser
        // fetched for itself (the page, its script and style, the program's script).
        // Brotli only where the browser takes it (over HTTPS and on localhost), else gzip.
        for (const f of ['/castaway.wasm', '/build.json'])
          assert.equal(asked.get(f).length, 1, f + ' fetched once: ' + JSON.stringify([...asked]));
        assert.ok(['br', 'gzip'].includes(asked.get('/castaway.wasm')[0]), 'the program goes out compressed');
        // The browser's own requests for the icons (manifest, tab) are its own business.
        for (const [f, encodings] of asked)
          if (!f.startsWith('/icons/')) assert.ok(encodings.length <= 2, `${f} fetched ${encodings.length} times`);
      });
    } finally {
      own.server.close();
    }
  });

  test('after the first visit a reload starts offline, and a new build served later takes over', async () => {
    const ownSite = buildSite(stubProgram('one'));
    const own = await serve(ownSite);
    try {
      await withPhone(own.url, async ({ page, context }) => {
        await ready(page);
        await page.evaluate(() => navigator.serviceWorker.ready);
        // Ready is an active worker, perhaps still taking the page; offline it must
        // already serve it, so wait until it does.
        await page.waitForFunction(() => !!navigator.serviceWorker.controller);
        await context.setOffline(true);
        await page.reload();
        await ready(page);
        assert.equal(await page.evaluate(() => window.stub.version), 'one', 'started from the offline copy');

        await context.setOffline(false);
        const next = stubProgram('two');
        buildSite(next, ownSite);
        // The browser finds the new service worker on a visit; the start after that runs the new build.
        await page.reload();
        await ready(page);
        await page.evaluate(async () => {
          const reg = await navigator.serviceWorker.getRegistration();
          await reg.update();
          for (let i = 0; i < 100 && (reg.installing || reg.waiting); i++) await new Promise((r) => setTimeout(r, 100));
      });
      await page.reload();
      await ready(page);
      assert.equal(await page.evaluate(() => window.stub.version), 'two');
      const caches = await page.evaluate(() => window.caches.keys());
      assert.equal(caches.length, 1, 'the old build\'s copy is gone: ' + caches.join(', '));
      });
    } finally {
      own.server.close();
    }
  });
});
