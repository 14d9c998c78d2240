// sw.js — the offline copy of the game: the service worker.
//
//   install    every file of this build into a cache named by the build's hash,
//              but for those the page already put there as it downloaded them
//              (shell.js keeps the program and its data it fetched on a first
//              visit), so a first visit fetches each file once
//   activate   the caches of older builds are dropped; this one takes the page
//   fetch      the game's files from the cache first, so it starts offline;
//              anything else from the network
//
// The site builder puts `const BUILD = {hash, files}` in front of this file, so
// a new build is a new service worker script: the browser installs it in the
// background and the next start runs the new build.
/* global BUILD */
'use strict';

const CACHE = 'castaway-' + BUILD.hash;

self.addEventListener('install', (event) => {
  event.waitUntil((async () => {
    const cache = await caches.open(CACHE);
    await fillCache(cache);
    await self.skipWaiting();
  })());
});

// Fetches what the cache lacks. A file the page kept counts only at this
// build's size; the page itself ('./') is its index.html, fetched once.
async function fillCache(cache) {
  const missing = [];
  for (const f of BUILD.files) {
    if (f === './') continue;
    if (!(await keptWhole(cache, f))) missing.push(f);
  }
  // Revalidate past the HTTP cache: the files must be this build's.
  const answers = await Promise.all(missing.map(async (f) => {
    const response = await fetch(new Request(f, { cache: 'reload' }));
    if (!response.ok) throw new Error(f + ': ' + response.status);
    return [f, response];
  }));
  for (const [f, response] of answers) {
    if (f === 'index.html') await cache.put('./', response.clone());
    await cache.put(f, response);
  }
  if (!missing.includes('index.html') && !(await cache.match('./'))) {
    const page = await cache.match('index.html');
    if (page) await cache.put('./', page);
  }
}

async function keptWhole(cache, f) {
  const hit = await cache.match(f);
  if (!hit) return false;
  const size = BUILD.sizes && BUILD.sizes[f];
  return size === undefined || (await hit.clone().arrayBuffer()).byteLength === size;
}

self.addEventListener('activate', (event) => {
  event.waitUntil((async () => {
    for (const name of await caches.keys())
      if (name.startsWith('castaway-') && name !== CACHE) await caches.delete(name);
    await self.clients.claim();
  })());
});

self.addEventListener('fetch', (event) => {
  const request = event.request;
  if (request.method !== 'GET' || new URL(request.url).origin !== self.location.origin) return;
  event.respondWith((async () => {
    const cache = await caches.open(CACHE);
    // The page's address carries its options (?scale=, ?store=): one cached page serves them all.
    const hit = await cache.match(request, { ignoreSearch: request.mode === 'navigate' });
    if (hit) return hit;
    return fetch(request);
  })());
});
