// store.js — the game's files kept in the browser's own storage (IndexedDB).
//
//   castawayStore.open(opts)   one store: the files of the game's folder in
//                              memory, written out to IndexedDB as whole generations
//   load()                     the newest generation that checks out goes into the
//                              folder; one cut off or damaged gives way to the
//                              one before it, with one notice
//   write()                    every file of the folder as the next generation, in
//                              the slot of the older one, read back and checked;
//                              answers {ok, why} within a few seconds whatever the
//                              browser does (a full quota may never answer at all)
//   newest() / replace(files)  the newest good generation's files (export), and a
//                              whole new generation from elsewhere (import)
//   estimate()                 how much the browser lets the game keep, and uses
//   legacyFiles(path)          a store kept by earlier builds of the page
//
// Two slots per store, so the newest good generation is never the one written
// over. A connection the browser closed (its storage cleared while the game
// runs) is dropped and opened anew by the next write, which writes everything.
'use strict';

(function () {
  const DB = 'castaway-store';
  const SLOTS = 'generations';
  const HEADER = 'SQLite format 3\0';

  // CRC-32: catches a generation cut off or garbled, cheaply and anywhere
  // (crypto.subtle is missing on pages served over plain http).
  const table = new Uint32Array(256);
  for (let n = 0; n < 256; n++) {
    let c = n;
    for (let k = 0; k < 8; k++) c = c & 1 ? 0xedb88320 ^ (c >>> 1) : c >>> 1;
    table[n] = c >>> 0;
  }
  function crc(parts) {
    let c = 0xffffffff;
    for (const p of parts) for (let i = 0; i < p.length; i++) c = table[(c ^ p[i]) & 0xff] ^ (c >>> 8);
    return (c ^ 0xffffffff) >>> 0;
  }
  const utf8 = (s) => new TextEncoder().encode(s);
  function sumOf(files) {
    const parts = [];
    for (const f of files) parts.push(utf8(f.name + '\0' + f.bytes.length + '\0'), f.bytes);
    return crc(parts);
  }
  // What a database file must begin with (an empty one is a store not yet made).
  function looksLikeStore(bytes) {
    if (bytes.length === 0) return true;
    if (bytes.length < HEADER.length) return false;
    for (let i = 0; i < HEADER.length; i++) if (bytes[i] !== HEADER.charCodeAt(i)) return false;
    return true;
  }
  function checked(record) {
    if (!record || !Array.isArray(record.files) || typeof record.gen !== 'number') return false;
    if (sumOf(record.files) !== record.sum) return false;
    return record.files.every((f) => !f.name.endsWith('.sqlite') || looksLikeStore(f.bytes));
  }

  // The player's words for why a write-out failed.
  const WHY = {
    full: 'the browser\'s storage for the game is full',
    refused: 'the browser did not keep the game\'s storage',
    slow: 'the browser\'s storage did not answer',
    elsewhere: 'the game is open in another tab',
  };
  function whyOf(error) {
    const name = (error && error.name) || '';
    if (name === 'QuotaExceededError' || /quota/i.test(String(error && error.message))) return 'full';
    return 'refused';
  }

  const request = (r) => new Promise((resolve, reject) => {
    r.onsuccess = () => resolve(r.result);
    r.onerror = () => reject(r.error);
  });
  // A transaction ends in complete, error or abort: each is an answer.
  const finished = (tx) => new Promise((resolve, reject) => {
    tx.oncomplete = () => resolve();
    tx.onerror = () => reject(tx.error);
    tx.onabort = () => reject(tx.error || new DOMException('aborted', 'AbortError'));
  });
  function withTimeout(promise, ms) {
    let timer;
    const late = new Promise((_, reject) => {
      timer = setTimeout(() => reject(Object.assign(new Error('no answer in ' + ms + ' ms'), { slow: true })), ms);
    });
    return Promise.race([promise, late]).finally(() => clearTimeout(timer));
  }

  function open({ name, dir, fs, log = () => {}, timeoutMs = 5000, keep = (f) => !/-journal$|-wal$|-shm$|^castaway-nav-/.test(f) }) {
    let db = null;      // the open connection, or null: opened on the next use
    let gen = 0;        // the newest generation written or loaded
    let slot = -1;      // where it lives; the next goes to the other

    function connect() {
      if (db) return Promise.resolve(db);
      const r = indexedDB.open(DB, 1);
      r.onupgradeneeded = () => r.result.createObjectStore(SLOTS);
      return request(r).then((opened) => {
        // Storage cleared, or the browser's own reasons: the next use opens anew.
        opened.onclose = () => { if (db === opened) db = null; };
        opened.onversionchange = () => { opened.close(); if (db === opened) db = null; };
        db = opened;
        return db;
      });
    }
    async function readSlots() {
      const d = await connect();
      const tx = d.transaction(SLOTS, 'readonly');
      const store = tx.objectStore(SLOTS);
      const got = await Promise.all([0, 1].map((s) => request(store.get([name, s]))));
      return got;
    }
    // The folder's files as they are now.
    function snapshot() {
      const files = [];
      for (const f of fs.readdir(dir)) {
        if (f === '.' || f === '..' || !keep(f)) continue;
        const path = dir + '/' + f;
        if (!fs.isFile(fs.stat(path).mode)) continue;
        files.push({ name: f, bytes: fs.readFile(path) });
      }
      return files;
    }
    function place(files) {
      for (const f of files) fs.writeFile(dir + '/' + f.name, f.bytes);
    }

    async function load() {
      let slots;
      try {
        slots = await withTimeout(readSlots(), timeoutMs);
      } catch (e) {
        db = null;
        return { files: 0, notice: 'The game could not read its storage (' + (e.message || e) + '); it starts without it.' };
      }
      const found = slots.map((r, s) => ({ r, s })).filter((x) => x.r);
      const good = found.filter((x) => checked(x.r)).sort((a, b) => b.r.gen - a.r.gen);
      const newest = found.reduce((m, x) => Math.max(m, x.r.gen || 0), 0);
      gen = newest;
      if (!good.length) {
        slot = found.length ? found[0].s : 1;
        return { files: 0, notice: found.length ? 'The game\'s storage is damaged; it starts without it.' : '' };
      }
      const best = good[0];
      slot = best.s;
      place(best.r.files);
      // The newer one is the cut-off or damaged one: it is the next written over.
      const notice = best.r.gen < newest
        ? 'The game\'s last write-out to the browser\'s storage was cut off; it goes on from the copy kept before it ('
          + new Date(best.r.time).toLocaleString() + ').'
        : '';
      return { files: best.r.files.length, notice };
    }

    async function put(files) {
      const next = { gen: gen + 1, time: Date.now(), files, sum: sumOf(files) };
      const into = slot === 0 ? 1 : 0;
      const d = await connect();
      const tx = d.transaction(SLOTS, 'readwrite');
      tx.objectStore(SLOTS).put(next, [name, into]);
      await finished(tx);
      // Read back: only a generation that checks out takes the old one's place.
      const back = await request(d.transaction(SLOTS, 'readonly').objectStore(SLOTS).get([name, into]));
      if (!checked(back) || back.gen !== next.gen) throw new Error('the written store did not read back whole');
      gen = next.gen;
      slot = into;
    }

    async function write(files = snapshot()) {
      try {
        await withTimeout(put(files), timeoutMs);
        return { ok: true, why: '' };
      } catch (e) {
        // Whatever went wrong, the next write starts from a fresh connection.
        if (db) { try { db.close(); } catch (_) { /* closing already */ } }
        db = null;
        const kind = e && e.slow ? 'slow' : whyOf(e);
        log('the game\'s store was not written out (' + (e && (e.name || '')) + ' ' + (e && e.message) + ')');
        return { ok: false, kind, why: WHY[kind] };
      }
    }

    async function newest() {
      const slots = await withTimeout(readSlots(), timeoutMs);
      const good = slots.filter(checked).sort((a, b) => b.gen - a.gen);
      return good.length ? good[0].files : snapshot();
    }

    async function estimate() {
      const s = navigator.storage;
      const [e, persisted] = await Promise.all([
        s && s.estimate ? s.estimate().catch(() => null) : null,
        s && s.persisted ? s.persisted().catch(() => false) : false,
      ]);
      return { usage: e ? e.usage : 0, quota: e ? e.quota : 0, persisted: !!persisted };
    }

    return { load, write, newest, replace: write, estimate, snapshot, WHY };
  }

  // Earlier builds kept the folder in IndexedDB through emscripten's IDBFS:
  // a database named after the folder, one record a file, keyed by its path.
  async function legacyFiles(dir) {
    if (!indexedDB.databases) return [];
    const names = (await indexedDB.databases()).map((d) => d.name);
    if (!names.includes(dir)) return [];
    const d = await request(indexedDB.open(dir));
    try {
      if (!d.objectStoreNames.contains('FILE_DATA')) return [];
      const store = d.transaction('FILE_DATA', 'readonly').objectStore('FILE_DATA');
      const [keys, values] = await Promise.all([request(store.getAllKeys()), request(store.getAll())]);
      const files = [];
      keys.forEach((k, i) => {
        const v = values[i];
        if (typeof k !== 'string' || !k.startsWith(dir + '/') || !v || !v.contents) return;
        files.push({ name: k.slice(dir.length + 1), bytes: new Uint8Array(v.contents) });
      });
      return files.filter((f) => !f.name.includes('/'));
    } finally {
      d.close();
    }
  }

  // ---- one writer -----------------------------------------------------------
  // The page that holds the store's lock (for its whole life) is the only one
  // that writes it. Another page waits; its take() asks the holder over a
  // channel to write out and let go, and resolves once this page holds it.
  // letGo() is the holder's part: write out, stop writing, then the lock goes.
  function claim(name, letGo) {
    const locks = navigator.locks;
    if (!locks) return Promise.resolve({ held: true, guarded: false });
    const lockName = 'castaway-store:' + name;
    const channel = typeof BroadcastChannel === 'function' ? new BroadcastChannel(lockName) : null;
    let release = null;
    const holding = (granted) => (lock) => {
      granted(!!lock);
      return lock ? new Promise((r) => { release = r; }) : null;
    };
    if (channel) {
      channel.onmessage = async (e) => {
        if (!e.data || e.data.type !== 'take' || !release) return;
        try { await letGo(); } finally {
          const r = release;
          release = null;
          r();
        }
      };
    }
    const take = () => {
      const got = new Promise((resolve) => locks.request(lockName, holding(resolve)));
      if (channel) channel.postMessage({ type: 'take' });
      return got;
    };
    return new Promise((resolve) => locks.request(lockName, { ifAvailable: true }, holding(resolve)))
      .then((held) => ({ held, guarded: true, take }));
  }

  window.castawayStore = { open, claim, legacyFiles, sumOf, looksLikeStore };
})();
