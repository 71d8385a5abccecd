// Haulage offline: the game's files are kept in a cache of this version. The network comes first
// (a new version is picked up as soon as the page is online); with no network the cache answers.
// A new version starts a new cache and drops the old ones; the player's progress lives in
// IndexedDB, which this worker never touches.
'use strict';

const CACHE = 'haulage-files-@HAULAGE_SITE_VERSION@';
const FILES = ['./', 'index.html', 'haulage.js', 'haulage.css', 'haulage_game.js', 'haulage_game.wasm',
  'haulage_game.data', 'haulage.webmanifest', 'icon.svg'];

self.addEventListener('install', (event) => {
  event.waitUntil(caches.open(CACHE).then((cache) => cache.addAll(FILES)).then(() => self.skipWaiting()));
});

self.addEventListener('activate', (event) => {
  event.waitUntil(caches.keys()
    .then((names) => Promise.all(names.filter((n) => n.startsWith('haulage-files-') && n !== CACHE)
      .map((n) => caches.delete(n))))
    .then(() => self.clients.claim()));
});

self.addEventListener('fetch', (event) => {
  const request = event.request;
  if (request.method !== 'GET' || new URL(request.url).origin !== self.location.origin) return;
  event.respondWith(fetch(request).then((response) => {
    if (response.ok) {
      const copy = response.clone();
      caches.open(CACHE).then((cache) => cache.put(request, copy));
    }
    return response;
  }).catch(() => caches.match(request, { ignoreSearch: true })
    .then((cached) => cached || Response.error())));
});
