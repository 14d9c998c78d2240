// shell.js — the page around the game on a phone.
//
//   options        what the address asks for: ?scale= (render scale), ?store= (a
//                  named store), ?script= (run a runner script, print to the console)
//   download       castaway.wasm and castaway.data fetched with a progress bar,
//                  then castaway.js started on them
//   store          the game's files kept in IndexedDB by store.js: loaded before
//                  main(), written out after every save and when the page goes
//                  away; every failure told, the quota watched
//   one writer     a second tab waits behind a notice until 'Play here'
//   viewport       the canvas follows the visual viewport, rotation and the notch
//   first tap      full screen, landscape lock, sound unlocked, storage kept
//   background     hidden, frozen, left or held upright: pause, silence, write
//                  the store out; back again: resume
//   back gesture   Android's back acts as the game's Escape key
//   offline        the service worker that keeps the game for offline starts
//   governor       the game's frame governor: the drawing buffer's scale as it
//                  steps it, and the screen kept on while the game is played
//
// The C++ side calls Module.castawayFlush / castawayFlushSoon / castawayReady /
// castawayPlaying / castawayRenderScale and
// exports _castaway_background(hidden) and _castaway_back(); every call into it is
// guarded, so the page still works with a build that lacks one of them.
'use strict';

(function () {
  const params = new URLSearchParams(location.search);
  const el = (id) => document.getElementById(id);
  const log = (...a) => console.log('[castaway]', ...a);

  // ---- options ---------------------------------------------------------------
  const script = params.get('script');
  // A store name is one plain word: it becomes a file name in the game's folder.
  const storeName = (params.get('store') || 'settings').replace(/[^A-Za-z0-9_-]/g, '') || 'settings';
  const storePath = '/data/' + storeName + '.sqlite';
  const deviceRatio = window.devicePixelRatio || 1;
  // Full device resolution costs a phone's GPU 2-3x the pixels it can fill at
  // 60 fps; about 1.5 pixels per CSS pixel still looks sharp on a small screen.
  const defaultScale = Math.min(1, 1.5 / deviceRatio);
  const asked = parseFloat(params.get('scale'));
  const renderScale = Number.isFinite(asked) ? Math.min(1, Math.max(0.25, asked)) : defaultScale;
  const shell = (window.castawayShell = {
    deviceRatio, renderScale, renderRatio: deviceRatio * renderScale, storePath, script,
    startedAt: performance.now(), readyAt: 0, flushes: 0, background: false,
    governorScale: 1, wakeLock: false,
  });
  // SDL sizes the drawing buffer by the page's pixel ratio: it sees the scaled one.
  Object.defineProperty(window, 'devicePixelRatio', { configurable: true, get: () => shell.renderRatio });

  // ---- failure and progress -------------------------------------------------
  function fail(message) {
    el('failure-note').textContent = message;
    el('failure').classList.remove('hidden');
    el('loading').classList.add('hidden');
    console.error('[castaway] ' + message);
  }
  function progress(fraction, note) {
    el('loading-fill').style.width = Math.round(Math.max(0, Math.min(1, fraction)) * 100) + '%';
    if (note) el('loading-note').textContent = note;
  }

  if (!script) {
    const probe = document.createElement('canvas');
    if (!probe.getContext('webgl2')) {
      fail('This browser cannot draw the game: it has no WebGL2. Update the browser, or turn on ' +
           'hardware acceleration in its settings, and open the page again.');
      return;
    }
  }

  // ---- sound: every context the game makes, resumed by the first tap --------
  const audioContexts = [];
  const NativeAudio = window.AudioContext || window.webkitAudioContext;
  if (NativeAudio) {
    class TrackedAudioContext extends NativeAudio {
      constructor(...args) {
        super(...args);
        audioContexts.push(this);
        if (!unlocked || shell.background) this.suspend().catch(() => {});
      }
    }
    window.AudioContext = window.webkitAudioContext = TrackedAudioContext;
  }
  let unlocked = false;
  function setSound(on) {
    for (const c of audioContexts) (on ? c.resume() : c.suspend()).catch(() => {});
  }

  // ---- the store in IndexedDB -------------------------------------------------
  // store.js keeps the folder's files as whole, checked generations. One
  // write-out at a time: a save asked for while one runs is only safe after the
  // next one, which has seen its file. Every write-out answers (a full quota or
  // cleared storage included), and its answer reaches the game and the player.
  let syncing = false, again = false, waiting = [], running = [], soonTimer = 0, retryTimer = 0;
  let storage = null;     // store.js's store, once this page holds it
  let released = false;   // the game went to another tab: this page never writes again
  // The program's file system (exported on Module; a global in older builds).
  const files = () => Module.FS || window.FS;
  // How a write-out ended, as _castaway_store_flushed takes it (browser.cpp reads it).
  const FLUSH_CODE = { ok: 1, refused: 0, full: 2, slow: 3, elsewhere: 4 };
  function syncNow() {
    if (syncing) { again = true; return; }
    if (released) { settle(waiting.splice(0), 'elsewhere'); return; }
    if (!storage) { settle(waiting.splice(0), 'ok'); return; }
    syncing = true; again = false;
    running = waiting.splice(0);
    storage.write().then((answer) => {
      syncing = false;
      shell.flushes++;
      shell.lastWrite = answer;
      settle(running.splice(0), answer.ok ? 'ok' : answer.kind);
      storageTold(answer);
      if (again || waiting.length) syncNow();
    });
  }
  function settle(ids, kind) {
    const code = FLUSH_CODE[kind] === undefined ? 0 : FLUSH_CODE[kind];
    for (const id of ids) {
      if (typeof id !== 'number') continue; // the page's own write-outs
      if (Module._castaway_store_flushed) Module._castaway_store_flushed(id, code);
    }
  }
  function flushSoon() {
    // Frame commits (the camp as it is built) go out within a second.
    if (!soonTimer) soonTimer = setTimeout(() => { soonTimer = 0; syncNow(); }, 1000);
  }
  // Resolves once the folder as it is now was written out (or failed to be).
  let pageWrites = 0;
  function writeOutNow() {
    return new Promise((resolve) => {
      const id = 'page-' + (++pageWrites);
      const check = () => (waiting.includes(id) || running.includes(id) ? setTimeout(check, 50) : resolve());
      waiting.push(id);
      syncNow();
      check();
    });
  }

  // ---- what the player is told about the storage ------------------------------
  // A page-side line over the game: a failed write-out (a save's own notice says
  // it too), the quota running out, a damaged store replaced by its last good copy.
  let noteTimer = 0;
  function storageNote(text, seconds = 6) {
    const note = el('storage-note');
    if (!note) return;
    note.textContent = text;
    note.classList.remove('hidden');
    clearTimeout(noteTimer);
    if (seconds) noteTimer = setTimeout(() => note.classList.add('hidden'), seconds * 1000);
    log('storage: ' + text);
  }
  let failingSince = 0, quotaWarned = false;
  function storageTold(answer) {
    if (!answer.ok) {
      if (answer.kind === 'elsewhere') return;
      if (!failingSince) failingSince = Date.now();
      const why = answer.why.charAt(0).toUpperCase() + answer.why.slice(1);
      storageNote(why + '. The game keeps your camp in memory and tries again.', 0);
      // Retried on the next save or change, and every 15 s while it fails.
      clearTimeout(retryTimer);
      retryTimer = setTimeout(syncNow, 15000);
      return;
    }
    if (failingSince) {
      failingSince = 0;
      storageNote('The game\'s storage works again: everything is kept.');
    }
    watchQuota();
  }
  // Said once, before a write-out fails for want of room.
  function watchQuota() {
    if (quotaWarned || !storage) return;
    storage.estimate().then((e) => {
      shell.storage = e;
      if (!e.quota) return;
      if (e.quota - e.usage < Math.max(512 * 1024, e.quota * 0.1)) {
        quotaWarned = true;
        storageNote('The browser\'s storage for the game is almost full (' + Math.round(e.usage / 1024) +
                    ' kB of ' + Math.round(e.quota / 1024) + ' kB). Free some space so the camp can be kept.', 10);
      }
    });
  }

  // ---- one writer ---------------------------------------------------------------
  // Two tabs, or the installed app and a tab, on one store: only the page holding
  // the store writes. Another waits behind a notice; its "Play here" asks the
  // holder to write out and let go, then loads the store and starts.
  function showElsewhere(text, onPlayHere) {
    el('elsewhere-note').textContent = text;
    el('elsewhere').classList.remove('hidden');
    const button = el('elsewhere-play');
    button.disabled = false;
    button.onclick = () => { button.disabled = true; onPlayHere(); };
  }
  async function letGo() {
    // The game commits what it has as it goes to the background; that goes out last.
    if (Module._castaway_background) Module._castaway_background(1);
    setSound(false);
    await writeOutNow();
    released = true;
    shell.released = true;
    showElsewhere('The game is now played in another tab or window. Nothing was lost.', () => {
      sessionStorage.setItem('castaway-take', storeName);
      location.reload();
    });
  }
  async function holdStore() {
    const claim = await window.castawayStore.claim(storeName, letGo);
    shell.guarded = claim.guarded;
    if (claim.held) return;
    shell.waitingForStore = true;
    await new Promise((resolve) => {
      const take = () => {
        el('elsewhere-note').textContent = 'Moving the game here…';
        claim.take().then(resolve);
      };
      showElsewhere('Castaway is open in another tab or window. Play it there, or move it here.', take);
      if (sessionStorage.getItem('castaway-take') === storeName) {
        sessionStorage.removeItem('castaway-take');
        el('elsewhere-play').disabled = true;
        take();
      }
    });
    shell.waitingForStore = false;
    el('elsewhere').classList.add('hidden');
  }
  // Held, then loaded: the newest good generation, else what an earlier build kept.
  async function openStorage(fs) {
    await holdStore();
    storage = window.castawayStore.open({ name: storeName, dir: '/data', fs, log });
    shell.store = storage;
    const loaded = await storage.load();
    if (!loaded.files && !loaded.notice) {
      const old = await window.castawayStore.legacyFiles('/data').catch(() => []);
      for (const f of old) fs.writeFile('/data/' + f.name, f.bytes);
      if (old.length) log('the store kept by an earlier build was taken over');
    }
    if (loaded.notice) storageNote(loaded.notice, 10);
    shell.storeLoaded = true;
  }

  // ---- the module ---------------------------------------------------------
  const Module = (window.Module = window.Module || {});
  Module.canvas = el('canvas');
  // The window's size is the canvas's, taken when the program starts.
  const programArguments = () => (script
    ? ['--headless', '--script', '/tmp/page.qa', '--store', storePath]
    : ['--store', storePath, '--width', String(Module.canvas.clientWidth), '--height', String(Module.canvas.clientHeight)]);
  Module.print = (text) => console.log(text);
  Module.printErr = (text) => console.error(text);
  Module.castawayFlush = (id) => { waiting.push(id); syncNow(); };
  Module.castawayFlushSoon = flushSoon;
  Module.castawayReady = () => {
    if (shell.readyAt) return;
    shell.readyAt = performance.now();
    el('loading').classList.add('hidden');
    log('first frame after ' + Math.round(shell.readyAt - shell.startedAt) + ' ms');
  };
  Module.onAbort = (what) => fail('The game stopped: ' + what);
  Module.onExit = (status) => log('exited with status ' + status);
  Module.preRun = [function () {
    const fs = files();
    const depends = Module.addRunDependency || window.addRunDependency;
    const resolved = Module.removeRunDependency || window.removeRunDependency;
    fs.mkdir('/data');
    if (script) fs.writeFile('/tmp/page.qa', script);
    depends('castaway-store');
    openStorage(fs).catch((e) => console.error('[castaway] could not read the game\'s store from the browser storage', e))
      .finally(() => resolved('castaway-store'));
  }];
  // The loading bar says what happens; the program's own status lines would only repeat it.
  Module.setStatus = () => {};

  // ---- download -------------------------------------------------------------
  async function fetchWithProgress(name, onBytes) {
    const response = await fetch(name);
    if (!response.ok) throw new Error(name + ': ' + response.status + ' ' + response.statusText);
    if (!response.body || !response.body.getReader) {
      const all = await response.arrayBuffer();
      onBytes(all.byteLength);
      return all;
    }
    const reader = response.body.getReader();
    const parts = [];
    let got = 0;
    for (;;) {
      const { done, value } = await reader.read();
      if (done) break;
      parts.push(value);
      got += value.length;
      onBytes(value.length);
    }
    const out = new Uint8Array(got);
    let at = 0;
    for (const p of parts) { out.set(p, at); at += p.length; }
    return out.buffer;
  }

  async function download() {
    let build = { files: {} };
    try {
      build = await (await fetch('build.json')).json();
    } catch (e) {
      log('no build.json; progress is counted by file');
    }
    const names = ['castaway.wasm', 'castaway.data'];
    const total = names.reduce((n, f) => n + (build.files[f] || 0), 0);
    let got = 0;
    const [wasm, data] = await Promise.all(names.map((name) => fetchWithProgress(name, (n) => {
      got += n;
      progress(total ? got / total * 0.9 : 0.5, 'Downloading… ' + (got / 1048576).toFixed(1) + ' MB');
    }).catch((e) => {
      // A build without packaged files (.data) is fine; a missing program is not.
      if (name === 'castaway.data') return null;
      throw e;
    })));
    keepForOffline(build.hash, { 'castaway.wasm': wasm, 'castaway.data': data, 'build.json': build });
    Module.wasmBinary = wasm;
    if (data) Module.getPreloadedPackage = (packageName) => (packageName.endsWith('castaway.data') ? data : null);
    progress(0.92, 'Building the island…');
    Module.arguments = programArguments();
    const program = document.createElement('script');
    program.src = 'castaway.js';
    program.onerror = () => fail('castaway.js could not be loaded. Check the connection and open the page again.');
    document.body.appendChild(program);
  }
  // What a first visit downloaded goes into the offline copy's cache as it is,
  // so the service worker, installed after it, does not fetch it all again.
  // A visit the worker already serves has nothing to add.
  let keptForOffline;
  const offlineKept = new Promise((done) => { keptForOffline = done; });
  function keepForOffline(hash, files) {
    if (!hash || !window.caches || (navigator.serviceWorker && navigator.serviceWorker.controller)) {
      keptForOffline();
      return;
    }
    const types = { '.wasm': 'application/wasm', '.data': 'application/octet-stream', '.json': 'application/json' };
    caches.open('castaway-' + hash).then((cache) => Promise.all(Object.entries(files).map(([name, bytes]) => {
      if (!bytes) return null;
      const body = name.endsWith('.json') ? JSON.stringify(bytes) : bytes;
      const type = types[name.slice(name.lastIndexOf('.'))];
      return cache.put(name, new Response(body, { headers: { 'Content-Type': type } }));
    }))).catch((e) => log('the offline copy fetches the game again: ' + e.message)).finally(keptForOffline);
  }
  download().catch((e) => { keptForOffline(); fail('The game could not be downloaded (' + e.message + '). Check the connection and open the page again.'); });

  // ---- viewport -------------------------------------------------------------
  // The canvas fills the visual viewport less the notch's safe area; SDL takes
  // its new size from the window's resize event.
  const safe = document.createElement('div');
  safe.style.cssText = 'position:fixed;visibility:hidden;pointer-events:none;' +
    'padding:env(safe-area-inset-top,0px) env(safe-area-inset-right,0px) env(safe-area-inset-bottom,0px) env(safe-area-inset-left,0px)';
  document.documentElement.appendChild(safe);
  let lastLayout = '';
  function layout() {
    const vv = window.visualViewport;
    const cs = getComputedStyle(safe);
    const inset = (side) => parseFloat(cs['padding' + side]) || 0;
    const vw = vv ? vv.width : window.innerWidth, vh = vv ? vv.height : window.innerHeight;
    const left = (vv ? vv.offsetLeft : 0) + inset('Left'), top = (vv ? vv.offsetTop : 0) + inset('Top');
    const w = Math.max(1, Math.floor(vw - inset('Left') - inset('Right')));
    const h = Math.max(1, Math.floor(vh - inset('Top') - inset('Bottom')));
    const key = [left, top, w, h].join(',');
    if (key === lastLayout) return;
    lastLayout = key;
    const c = Module.canvas.style;
    c.left = left + 'px'; c.top = top + 'px'; c.width = w + 'px'; c.height = h + 'px';
    window.dispatchEvent(new Event('resize'));
  }
  if (window.visualViewport) {
    window.visualViewport.addEventListener('resize', layout);
    window.visualViewport.addEventListener('scroll', layout);
  }
  window.addEventListener('resize', () => requestAnimationFrame(layout));
  window.addEventListener('orientationchange', () => setTimeout(layout, 100));
  layout();

  // ---- no page gestures -----------------------------------------------------
  const stop = (e) => e.preventDefault();
  document.addEventListener('contextmenu', stop);
  document.addEventListener('selectstart', stop);
  document.addEventListener('dblclick', stop, { passive: false });
  document.addEventListener('gesturestart', stop);
  // Pinch zoom and scrolling: the page never moves under the game's fingers.
  document.addEventListener('touchmove', (e) => { if (e.cancelable) e.preventDefault(); }, { passive: false });

  // ---- the first tap ------------------------------------------------------------
  // Browsers grant full screen, orientation lock and sound only from a tap, on
  // its lift; the tap itself still reaches the game (its Start button, most
  // likely), so the player never taps twice.
  function firstTap() {
    if (unlocked) return;
    unlocked = true;
    setSound(!shell.background);
    if (navigator.storage && navigator.storage.persist) {
      navigator.storage.persist().then((kept) => log(kept ? 'storage is persistent' : 'storage may be cleared by the browser'));
    }
    const root = document.documentElement;
    const request = root.requestFullscreen || root.webkitRequestFullscreen;
    if (request && !document.fullscreenElement) {
      Promise.resolve(request.call(root, { navigationUI: 'hide' }))
        .then(() => screen.orientation && screen.orientation.lock ? screen.orientation.lock('landscape') : null)
        .catch((e) => log('full screen or landscape lock refused: ' + e.message))
        .finally(layout);
    }
  }
  for (const type of ['touchend', 'pointerup', 'click', 'keydown'])
    document.addEventListener(type, firstTap, { capture: true, passive: true });

  // ---- background -------------------------------------------------------------
  // Away for any reason (hidden, frozen, left, or a phone held upright, when the
  // game waits behind the notice: nothing may happen to the castaway unseen).
  const away = { hidden: false, upright: false };
  function setAway(reason, on) {
    away[reason] = on;
    // A page that gave the game to another tab stays paused for good.
    if (released) return;
    const hidden = away.hidden || away.upright;
    if (shell.background === hidden) return;
    shell.background = hidden;
    if (Module._castaway_background) Module._castaway_background(hidden ? 1 : 0);
    setSound(!hidden && unlocked);
    // The game committed its store just now: write it out while the page may still run.
    if (hidden) syncNow();
  }
  const toBackground = (hidden) => setAway('hidden', hidden);
  document.addEventListener('visibilitychange', () => toBackground(document.visibilityState === 'hidden'));
  window.addEventListener('pagehide', () => toBackground(true));
  window.addEventListener('pageshow', () => { if (document.visibilityState === 'visible') toBackground(false); });
  document.addEventListener('freeze', () => toBackground(true));
  document.addEventListener('resume', () => { if (document.visibilityState === 'visible') toBackground(false); });
  const upright = matchMedia('(orientation: portrait) and (pointer: coarse)');
  upright.addEventListener('change', () => setAway('upright', upright.matches));
  if (upright.matches) setAway('upright', true);

  // ---- Android's back gesture ----------------------------------------------------
  // A history entry of our own catches the gesture: it becomes Escape, and the
  // trap is set again so the next back does the same instead of leaving.
  if (!script) {
    history.pushState({ castaway: true }, '');
    window.addEventListener('popstate', () => {
      if (Module._castaway_back) Module._castaway_back();
      history.pushState({ castaway: true }, '');
    });
  }

  // ---- governor -------------------------------------------------------------------
  governor();
  function governor() {
    // A share of the start's resolution: SDL takes the new drawing buffer size
    // from the resize event, as after a rotation.
    Module.castawayRenderScale = (scale) => {
      shell.governorScale = scale;
      shell.renderRatio = deviceRatio * renderScale * scale;
      window.dispatchEvent(new Event('resize'));
    };
    // The screen stays on while the game is played; paused, hidden or left, the
    // lock is let go (a hidden page loses it anyway) and taken again on return.
    let playing = false, lock = null, asking = false;
    async function keepOn() {
      const want = playing && document.visibilityState === 'visible' && !shell.background;
      if (!want && lock) {
        const held = lock;
        lock = null;
        shell.wakeLock = false;
        await held.release().catch(() => {});
        return;
      }
      if (!want || lock || asking || !navigator.wakeLock) return;
      asking = true;
      try {
        lock = await navigator.wakeLock.request('screen');
        shell.wakeLock = true;
        lock.addEventListener('release', () => { if (lock && lock.released) { lock = null; shell.wakeLock = false; } });
      } catch (e) {
        log('the screen may turn off while playing: ' + e.message);
      } finally {
        asking = false;
        // The answer may come after the game paused or the page was hidden.
        if (lock && !(playing && document.visibilityState === 'visible')) keepOn();
      }
    }
    Module.castawayPlaying = (on) => { playing = on; keepOn(); };
    document.addEventListener('visibilitychange', keepOn);
  }

  // ---- offline -------------------------------------------------------------------
  if ('serviceWorker' in navigator && !script) {
    // After the download is kept (or failed): the worker then finds it in its cache.
    offlineKept.then(() => navigator.serviceWorker.register('sw.js')).then(
      (reg) => log('offline copy: ' + (reg.active ? 'ready' : 'being made')),
      (e) => log('no offline copy: ' + e.message));
    // A new build took over: it is used from the next start, never mid-game.
    navigator.serviceWorker.addEventListener('controllerchange', () => log('a new build is ready for the next start'));
  }
})();
