// sw.js — the offline copy of the game: the service worker.
//
//   install    every file of this build into a cache named by the build's hash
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
    // Revalidate past the HTTP cache: the files must be this build's.
    await cache.addAll(BUILD.files.map((f) => new Request(f, { cache: 'reload' })));
    await self.skipWaiting();
  })());
});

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
