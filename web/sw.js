// Offline play: the game's files are cached when the app is installed and
// on every visit. Online, the network answers first (so an update shows at
// once) and refreshes the cache; offline, the cache answers.
//
// Each build caches under its own name (the build writes a hash of the
// game's files into VERSION), and a new worker drops the caches of older
// builds, so an old wasm is never paired with a new page.
const VERSION = 'dev';
const CACHE = 'knotwork-' + VERSION;
const FILES = [
  './', 'index.html', 'index.js', 'index.wasm', 'index.data', 'manifest.webmanifest',
  'icon-192.png', 'icon-512.png', 'icon-maskable-512.png',
];

self.addEventListener('install', (event) => {
  event.waitUntil(caches.open(CACHE).then((c) => c.addAll(FILES)).then(() => self.skipWaiting()));
});

self.addEventListener('activate', (event) => {
  event.waitUntil(
    caches.keys()
      .then((keys) => Promise.all(keys
        .filter((k) => k !== CACHE && (k === 'knotwork' || k.startsWith('knotwork-')))
        .map((k) => caches.delete(k))))
      .then(() => self.clients.claim()));
});

self.addEventListener('fetch', (event) => {
  const req = event.request;
  if (req.method !== 'GET' || new URL(req.url).origin !== self.location.origin) return;
  event.respondWith(
    fetch(req)
      .then((res) => {
        if (res.ok) {
          const copy = res.clone();
          caches.open(CACHE).then((c) => c.put(req, copy));
        }
        return res;
      })
      // Offline: the cached file; only a page visit falls back to the start
      // page (a missing wasm or data file answered with HTML would fail
      // later and far less clearly).
      .catch(() => caches.open(CACHE)
        .then((c) => c.match(req, { ignoreSearch: true })
          .then((hit) => hit || (req.mode === 'navigate' ? c.match('index.html') : Response.error()))))
  );
});
