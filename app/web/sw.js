// The page's service worker: keeps one build whole, so a later visit starts without the network. A new
// build (a new sw.js, since it names the build) caches every file of its own before it takes over; it
// then drops the older caches. Every file but the page carries its content's hash in its name, and the
// cached page is checked to be this build's, so a page and the files it names always belong together.
const BUILD = '{{build}}';
const FILES = {{files}};
const CACHE = 'quorral-' + BUILD;
const scope = new URL(self.registration.scope);

async function fill() {
  const cache = await caches.open(CACHE);
  await Promise.all(FILES.map(async (file) => {
    // The page and the unhashed files are asked of the host itself; a hashed one may come from any cache.
    const response = await fetch(new Request(new URL(file, scope), { cache: /\.[0-9a-f]{16}\./.test(file) ? 'default' : 'no-cache' }));
    if (!response.ok) throw new Error(`${file}: ${response.status}`);
    if (file === './' && !(await response.clone().text()).includes(BUILD)) throw new Error('the host serves another build\'s page');
    await cache.put(new URL(file, scope), response);
  }));
}

self.addEventListener('install', (event) => {
  event.waitUntil(fill().then(() => self.skipWaiting()));
});

self.addEventListener('activate', (event) => {
  event.waitUntil((async () => {
    for (const key of await caches.keys()) if (key.startsWith('quorral-') && key !== CACHE) await caches.delete(key);
    await self.clients.claim();
  })());
});

self.addEventListener('fetch', (event) => {
  const request = event.request;
  if (request.method !== 'GET') return;
  const url = new URL(request.url);
  if (url.origin !== scope.origin || !url.pathname.startsWith(scope.pathname)) return;
  const path = url.pathname.slice(scope.pathname.length);
  const page = request.mode === 'navigate' && (path === '' || path === 'index.html');
  if (!page && !FILES.includes(path)) return;  // not this build's: the host answers
  event.respondWith((async () => {
    // A hashed file is the same in any build's cache; the page must be this build's (the check keeps
    // a cache that a newer worker dropped from being made anew).
    const hit = page ? (await caches.has(CACHE)) && (await (await caches.open(CACHE)).match(new URL('./', scope)))
                     : await caches.match(new URL(path, scope));
    return hit || fetch(request);
  })());
});
