// The page's offline copy. On the first visit it keeps every file the game needs in a cache
// named by the build (web/build.sh writes BUILD); afterwards it serves them from there, so the
// game starts without a network. A new build is a new worker, whose cache replaces the old.
'use strict';
const BUILD = 'dev';
const CACHE = 'carcare-' + BUILD;
const FILES = ['index.html', 'carcare.js', 'carcare.wasm', 'carcare.data', 'manifest.webmanifest',
               'icon-192.png', 'icon-512.png'];

self.addEventListener('install', (event) => {
  // Fetched again past the browser's own cache: the files must be this build's.
  event.waitUntil(caches.open(CACHE)
    .then((cache) => cache.addAll(FILES.map((f) => new Request(f, { cache: 'reload' }))))
    .then(() => self.skipWaiting()));
});

self.addEventListener('activate', (event) => {
  event.waitUntil(caches.keys()
    .then((keys) => Promise.all(keys.filter((k) => k.startsWith('carcare-') && k !== CACHE)
                                    .map((k) => caches.delete(k))))
    .then(() => self.clients.claim()));
});

self.addEventListener('fetch', (event) => {
  const request = event.request;
  if (request.method !== 'GET' || new URL(request.url).origin !== self.location.origin) return;
  // The page under any query (?scene=...) or as the folder itself is the one page.
  event.respondWith(caches.open(CACHE).then(async (cache) => {
    const hit = await cache.match(request, { ignoreSearch: true }) ||
                (request.mode === 'navigate' ? await cache.match('index.html') : undefined);
    return hit || fetch(request);
  }));
});
