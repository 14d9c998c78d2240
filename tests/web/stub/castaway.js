// castaway.js (stand-in) — plays the compiled game's part towards the page, so the
// page's own behaviour is tested without a WebAssembly build:
//   FS, store       a file system, and a browser store (store.js's part) whose
//                   write-outs finish when the test says
//   main            notes its arguments and the pixel ratio it sees, draws a frame
//   exports         _castaway_background, _castaway_back, _castaway_store_flushed
// Everything it is asked is noted in window.stub.log.
'use strict';
(function () {
  const stub = (window.stub = { log: [], syncs: [], files: {}, version: 'STUB_VERSION' });
  const note = (line) => stub.log.push(line);
  let deps = 0, started = false;
  window.FS = {
    mkdir: (p) => note('mkdir ' + p),
    writeFile: (p, text) => { stub.files[p] = String(text); },
  };
  window.castawayStore.open = () => ({
    load: async () => ({ files: 0, notice: '' }),
    write: () => { note('write out'); return new Promise((done) => stub.syncs.push(done)); },
    estimate: async () => ({ usage: 0, quota: 0, persisted: false }),
  });
  stub.finishSync = (ok = true) => stub.syncs.shift()(ok ? { ok: true, why: '' }
    : { ok: false, kind: 'full', why: 'the browser\'s storage for the game is full' });
  window.addRunDependency = () => { deps++; };
  window.removeRunDependency = () => { if (--deps === 0) main(); };
  Module._castaway_background = (hidden) => note('background ' + hidden);
  Module._castaway_back = () => note('back');
  Module._castaway_store_flushed = (id, ok) => note('flushed ' + id + ' ' + ok);
  function main() {
    if (started) return;
    started = true;
    stub.arguments = Module.arguments.slice();
    stub.ratio = window.devicePixelRatio;
    stub.wasmBytes = Module.wasmBinary ? Module.wasmBinary.byteLength : 0;
    stub.audio = new AudioContext();
    const gl = Module.canvas.getContext('webgl2', { preserveDrawingBuffer: true });
    Module.canvas.width = Math.round(Module.canvas.clientWidth * stub.ratio);
    Module.canvas.height = Math.round(Module.canvas.clientHeight * stub.ratio);
    gl.viewport(0, 0, Module.canvas.width, Module.canvas.height);
    gl.clearColor(0.4, 0.7, 0.9, 1);
    gl.clear(gl.COLOR_BUFFER_BIT);
    Module.castawayReady();
  }
  for (const f of Module.preRun) f();
  if (deps === 0) main();
})();
